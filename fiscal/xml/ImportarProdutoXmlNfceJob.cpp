#include "fiscal/xml/ImportarProdutoXmlNfceJob.h"

#include "core/text/lib.h"
#include "core/ui/Progress.h"
#include "fiscal/nfe/NotasFiscais.h"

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
    PessoasPorDocumento pessoas(db);
    QHash<QString, ProdutoRegistrado> produtos = produtosPorCodigo(db);
    PreparedSql inserir(db, sqlInserirProduto());
    PreparedSql atualizar(db, sqlAtualizarProdutoNfce());
    const QDate base(1899, 12, 30);

    percorrerNotas(db, notas, arquivos, progressoArquivos, progressoItens, resumo,
                   [&](const ArquivoXml &, NotaFiscal &nota) {
        const TNFe &n = nota.NFe();
        pessoas.registrar(n);
        const QDate emissao = dataDe(n.Ide.dEmi);
        for (int i = 0; i < n.Det.Count(); ++i) {
            const TDetCollectionItem &item = n.Det.Items(i);
            // The whole code both looks the product up and is stored, so a code longer
            // than 13 characters finds its product again on the next note.
            const QString codigo = StrZero(item.Prod.cProd, 13);
            const QString ean = StrZero(item.Prod.cEAN.left(13), 13);
            auto achado = produtos.find(codigo);
            if (achado == produtos.end()) {
                const qint64 id = inserirProduto(inserir, n, item, codigo, ean);
                produtos.insert(codigo, {id, emissao});
            } else {
                // The registration date is a day (midnight); a NULL one is the empty date.
                const double cadastro = achado->dtCadastro.isValid() ? double(base.daysTo(achado->dtCadastro)) : 0.0;
                if (cadastro < n.Ide.dEmi) {
                    Params p;
                    p.insert(QStringLiteral("CODIGO_EAN"), ean);
                    p.insert(QStringLiteral("NOME"), item.Prod.xProd.left(50).toUpper());
                    p.insert(QStringLiteral("NCM"), item.Prod.NCM);
                    p.insert(QStringLiteral("CFOP_NFCE"), item.Prod.CFOP);
                    p.insert(QStringLiteral("UNIDADE"), item.Prod.uCom);
                    p.insert(QStringLiteral("PRECO_VENDA"), item.Prod.vUnCom);
                    p.insert(QStringLiteral("CST"), cstDoItem(item));
                    p.insert(QStringLiteral("CSOSN"), csosnDoItem(n, item));
                    p.insert(QStringLiteral("ICMSSAIDA"), valorParam(item.Imposto.ICMS.pICMS));
                    p.insert(QStringLiteral("PISDEBITO"), valorParam(item.Imposto.PIS.vAliqProd));
                    p.insert(QStringLiteral("COFINSDEBITO"), valorParam(item.Imposto.COFINS.vAliqProd));
                    p.insert(QStringLiteral("CSTPISCOFINSSAIDA"), CstPisToCode(item.Imposto.PIS.CST));
                    p.insert(QStringLiteral("DT_CADASTRO"), dataParam(n.Ide.dEmi));
                    p.insert(QStringLiteral("ID"), achado->id);
                    atualizar.exec(p);
                    achado->dtCadastro = emissao;
                }
            }
            progressoItens.setPosition(i + 1);
        }
    });
    return resumo;
}
