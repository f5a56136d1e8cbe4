#include "fiscal/xml/ImportarProdutoXmlNfceJob.h"

#include "core/text/lib.h"
#include "core/pass/Progress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/PipelineNota.h"

#include <QSqlQuery>

QString sqlAtualizarProdutoNfce()
{
    return QStringLiteral(
        "UPDATE PRODUTOS\n"
        "SET CODIGO_EAN=:CODIGO_EAN,NOME=:NOME,NCM=:NCM,CFOP_NFCE=:CFOP_NFCE,UNIDADE=:UNIDADE,PRECO_VENDA=:PRECO_VENDA,\n"
        "CST=:CST,CSOSN=:CSOSN,ICMSSAIDA=:ICMSSAIDA,PISDEBITO=:PISDEBITO,COFINSDEBITO=:COFINSDEBITO,"
        "CSTPISCOFINSSAIDA=:CSTPISCOFINSSAIDA,\n"
        "DT_CADASTRO=:DT_CADASTRO\n"
        "WHERE ID=:ID");
}

ResumoXml importarProdutosXmlNfce(const QSqlDatabase &db, TNotasFiscais &notas, const QString &pasta,
                                  Progress &progressoArquivos, Progress &progressoItens)
{
    ResumoXml resumo;
    const QList<ArquivoXml> arquivos = listarArquivosXml(pasta);
    if (arquivos.isEmpty()) return resumo;

    // Persons and products are read once; what the run adds goes into the same hashes.
    QHash<QString, ProdutoRegistrado> produtos = produtosPorCodigo(db);
    PipelineNota pg(db);
    DestinatariosPorDocumento pessoas(db, pg);
    const int inserir = pg.preparar(sqlInserirProduto());
    const int atualizar = pg.preparar(sqlAtualizarProdutoNfce());
    const QDate base(1899, 12, 30);

    percorrerNotas(pg, notas, arquivos, progressoArquivos, progressoItens, resumo,
                   [&](const ArquivoXml &, NotaFiscal &nota) {
                       const TNFe &n = nota.NFe();
                       pessoas.registrar(n);
                       const QDate emissao = dataDe(n.Ide.dEmi);
                       QHash<QString, int> novos; // code -> place of its insert in the round
                       // The new products' ids, read back once the round is sent.
                       auto resolverNovos = [&] {
                           if (novos.isEmpty()) return;
                           const QList<QVariant> ids = pg.sincronizar();
                           for (auto it = novos.constBegin(); it != novos.constEnd(); ++it) {
                               const QVariant id = ids.value(it.value());
                               if (!id.isValid()) throw DbError(QStringLiteral("INSERT INTO PRODUTOS não devolveu o ID"));
                               produtos[it.key()].id = id.toLongLong();
                           }
                           novos.clear();
                       };
                       for (int i = 0; i < n.Det.Count(); ++i) {
                           const TDetCollectionItem &item = n.Det.Items(i);
                           // The whole code both looks the product up and is stored, so a code longer
                           // than 13 characters finds its product again on the next note.
                           const QString codigo = StrZero(item.Prod.cProd, 13);
                           const QString ean = StrZero(item.Prod.cEAN.left(13), 13);
                           // A code met twice in the note: the second item sees the product the first inserted.
                           if (novos.contains(codigo)) resolverNovos();
                           auto achado = produtos.find(codigo);
                           if (achado == produtos.end()) {
                               novos.insert(codigo, enviarProduto(pg, inserir, n, item, codigo, ean));
                               produtos.insert(codigo, {0, emissao});
                           } else {
                               // The registration date is a day (midnight); a NULL one is the empty date.
                               const double cadastro = achado->dtCadastro.isValid() ? double(base.daysTo(achado->dtCadastro)) : 0.0;
                               if (cadastro < n.Ide.dEmi) {
                                   Params p = dadosDoProduto(n, item, ean);
                                   p.insert(QStringLiteral("ID"), achado->id);
                                   pg.enviar(atualizar, p);
                                   achado->dtCadastro = emissao;
                               }
                           }
                           progressoItens.setPosition(i + 1);
                       }
                       resolverNovos();
                   });
    return resumo;
}
