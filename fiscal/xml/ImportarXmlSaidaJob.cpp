/*
 * Imports a folder of NF-e and NFC-e XML files as sales. Each note becomes a SAIDA row with its
 * items in SAIDA_PRODUTO and its payments in TP_FINALIZACAO, while cancellation files mark stored
 * sales as cancelled. importarXmlSaida reads products, existing sale keys and payment forms once,
 * prepares the statements on one PipelineNota, and sorts the files so a note precedes its
 * cancellation. It then drives percorrerNotas with two callbacks. antes applies cancellations
 * directly. The note callback sends each note in two rounds, the first bringing back the new sale
 * and product ids that the second needs.
 */
#include "fiscal/xml/ImportarXmlSaidaJob.h"

#include "core/text/lib.h"
#include "core/pass/Progress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/PipelineNota.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace {

// One payment form as read from FORMA_PAGAMENTO; tipo is the numeric type that the notes' payments
// are matched on.
struct FormaPagamento
{
    qint64 id = 0;
    QString nome;
    int tipo = 0;
};

// Rows arrive in id order and only the first row of each type is kept, so the lowest id wins: rows
// with ids 3 and 7, both of type 1, give type 1 the form with id 3. Rows whose TIPO is NULL are
// skipped.
QHash<int, FormaPagamento> formasPorTipo(const QSqlDatabase &db)
{
    QHash<int, FormaPagamento> formas;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID,NOME,TIPO FROM FORMA_PAGAMENTO ORDER BY ID"));
    while (q.next()) {
        if (q.value(2).isNull()) continue;
        const int tipo = q.value(2).toInt();
        if (!formas.contains(tipo)) formas.insert(tipo, {q.value(0).toLongLong(), q.value(1).toString(), tipo});
    }
    // The error is checked after the loop because next() returning false does not tell an error
    // apart from the end of the rows.
    if (q.lastError().type() != QSqlError::NoError) throw DbError(q.lastError().text());
    return formas;
}

// Keys of the sales already stored; the <> '' test drops both empty and NULL keys, since a
// comparison with NULL is never true.
QSet<QString> chavesDeSaidas(const QSqlDatabase &db)
{
    QSet<QString> chaves;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT CHAVE_NFE FROM SAIDA WHERE CHAVE_NFE <> ''"));
    while (q.next()) chaves.insert(q.value(0).toString());
    if (q.lastError().type() != QSqlError::NoError) throw DbError(q.lastError().text());
    return chaves;
}

} // namespace

// RETURNING ID makes the insert yield the new sale's id, which the note callback reads from the
// round's result.
QString sqlInserirSaida()
{
    return QStringLiteral(
        "INSERT INTO SAIDA\n"
        "(NUMERO,SERIE,TOTAL,CANCELADO,DATA,HORA,ID_PESSOA,ID_MESA,ID_DELIVERY,TROCO,DESCONTO,ACRESCIMO,ID_USUARIO,"
        "FINALIZADA,TERMINAL,USUARIO,PENDENTE_RETORNO,TIPO_SAIDA,ID_VENDEDOR,NUMERO_DIARIO,VD,VERSAO_SISTEMA,\n"
        "AUT_XML_1,AUT_XML_2,AUT_XML_3,CNPJ_EMITENTE,IE_EMITENTE,RAZAO_EMITENTE,FANTASIA_EMITENTE,FONE_EMITENTE,"
        "CEP_EMITENTE,LOGRADOURO_EMITENTE,NUMERO_EMITENTE,\n"
        "COMPLEMENTO_EMITENTE,BAIRRO_EMITENTE,COD_CIDADE_EMITENTE,CIDADE_EMITENTE,UF_EMITENTE,CRT_EMITENTE,CHAVE_NFE,"
        "PROTOCOLO,RECIBO)\n"
        "VALUES (:NUMERO,:SERIE,:TOTAL,:CANCELADO,:DATA,:HORA,:ID_PESSOA,:ID_MESA,:ID_DELIVERY,:TROCO,:DESCONTO,"
        ":ACRESCIMO,:ID_USUARIO,:FINALIZADA,:TERMINAL,:USUARIO,:PENDENTE_RETORNO,:TIPO_SAIDA,:ID_VENDEDOR,"
        ":NUMERO_DIARIO,:VD,:VERSAO_SISTEMA,\n"
        ":AUT_XML_1,:AUT_XML_2,:AUT_XML_3,:CNPJ_EMITENTE,:IE_EMITENTE,:RAZAO_EMITENTE,:FANTASIA_EMITENTE,"
        ":FONE_EMITENTE,:CEP_EMITENTE,:LOGRADOURO_EMITENTE,:NUMERO_EMITENTE,\n"
        ":COMPLEMENTO_EMITENTE,:BAIRRO_EMITENTE,:COD_CIDADE_EMITENTE,:CIDADE_EMITENTE,:UF_EMITENTE,:CRT_EMITENTE,"
        ":CHAVE_NFE,:PROTOCOLO,:RECIBO)\n"
        "RETURNING ID");
}

namespace {

// Column order of the multi-row item insert; the values sent for each item must follow exactly
// this order.
const char *const kColunasItem[] = {"ID_SAIDA", "ID_PRODUTO", "CODIGO", "NOME_PRODUTO", "NCM", "CFOP", "UNIDADE", "QTD",
                                    "PRECO", "TOTAL", "CST", "CSOSN", "VALOR_ICMS", "VALOR_PIS", "VALOR_COFINS",
                                    "CSTPISCOFINSSAIDA", "VALOR_DESCONTO", "OUTROS"};

} // namespace

// For one row or fewer, the statement uses plain placeholder names; for more, each row gets its
// own numbered copy of the names. With linhas = 2 the values read
// (:ID_SAIDA_1,...,:OUTROS_1),(:ID_SAIDA_2,...,:OUTROS_2), 36 placeholders in all.
QString sqlInserirSaidaProduto(int linhas)
{
    if (linhas <= 1)
        return QStringLiteral(
            "INSERT INTO SAIDA_PRODUTO\n"
            "(ID_SAIDA,ID_PRODUTO,CODIGO,NOME_PRODUTO,NCM,CFOP,UNIDADE,QTD,PRECO,TOTAL,CST,CSOSN,VALOR_ICMS,VALOR_PIS,"
            "VALOR_COFINS,CSTPISCOFINSSAIDA,VALOR_DESCONTO,OUTROS)\n"
            "VALUES (:ID_SAIDA,:ID_PRODUTO,:CODIGO,:NOME_PRODUTO,:NCM,:CFOP,:UNIDADE,:QTD,:PRECO,:TOTAL,:CST,:CSOSN,"
            ":VALOR_ICMS,:VALOR_PIS,:VALOR_COFINS,:CSTPISCOFINSSAIDA,:VALOR_DESCONTO,:OUTROS)");
    QStringList colunas, tuplas;
    for (const char *c : kColunasItem) colunas << QLatin1String(c);
    for (int k = 1; k <= linhas; ++k) {
        QStringList nomes;
        for (const char *c : kColunasItem) nomes << QStringLiteral(":%1_%2").arg(QLatin1String(c)).arg(k);
        tuplas << QLatin1Char('(') + nomes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO SAIDA_PRODUTO\n(") + colunas.join(QLatin1Char(',')) + QStringLiteral(")\nVALUES ")
           + tuplas.join(QLatin1Char(','));
}

QString sqlInserirTpFinalizacao()
{
    return QStringLiteral(
        "INSERT INTO TP_FINALIZACAO\n"
        "(TIPO,VALOR,ID_MESA,ID_DELIVERY,ID_SAIDA,CANCELADO,DATA,HORA,TIPO_NOME,ID_USUARIO,ID_FORMA_PAGAMENTO)\n"
        "VALUES(:TIPO,:VALOR,:ID_MESA,:ID_DELIVERY,:ID_SAIDA,:CANCELADO,:DATA,:HORA,:TIPO_NOME,:ID_USUARIO,"
        ":ID_FORMA_PAGAMENTO)");
}

// A file counts as a cancellation when its arquivoDir contains the lowercase text canc; the test
// is case-sensitive, so a path holding only CANC does not count.
bool ehCancelamento(const ArquivoXml &arquivo)
{
    return arquivo.arquivoDir.trimmed().contains(QLatin1String("canc"));
}

ResumoXml importarXmlSaida(const QSqlDatabase &db, TNotasFiscais &notas, const QString &pasta, const QString &autXml,
                           Progress &progressoArquivos, Progress &progressoItens)
{
    ResumoXml resumo;
    QList<ArquivoXml> arquivos = listarArquivosXml(pasta);
    if (arquivos.isEmpty()) return resumo;
    // A cancellation whose name starts with its note's key comes after the note, so that
    // the sale it marks exists.
    std::stable_sort(arquivos.begin(), arquivos.end(), [](const ArquivoXml &a, const ArquivoXml &b) {
        // Files are ordered by arquivo. Among equal names the comparator reports less only for a
        // note against a cancellation, and the stable sort keeps the listing order of any other
        // tie.
        if (a.arquivo != b.arquivo) return a.arquivo < b.arquivo;
        return !ehCancelamento(a) && ehCancelamento(b);
    });

    // These lookups are read once before the loop; produtos and vendas are then updated as the run
    // inserts rows, so later notes see them.
    QHash<QString, ProdutoRegistrado> produtos = produtosPorCodigo(db);
    QSet<QString> vendas = chavesDeSaidas(db);
    const QHash<int, FormaPagamento> formas = formasPorTipo(db);
    PipelineNota pg(db);
    DestinatariosPorDocumento pessoas(db, pg);
    const int inserirProduto_ = pg.preparar(sqlInserirProduto());
    const int inserirSaida = pg.preparar(sqlInserirSaida());
    // Item inserts are prepared on first need, one statement per distinct item count, and are
    // reused by every later note with the same count.
    QHash<int, int> inserirItens; // number of items -> statement
    const int inserirPagamento = pg.preparar(sqlInserirTpFinalizacao());
    // Change and the XML text are written by a separate update at the end of each note, once the
    // sale id is known.
    const int completar = pg.preparar(QStringLiteral("UPDATE SAIDA SET TROCO=:TROCO,XML_ARQ=:XML_ARQ\nWHERE ID=:ID"));
    // The cancellation's arquivo is bound as the key, so it marks a sale only when that name
    // equals the stored CHAVE_NFE exactly; every sale with that key is marked.
    const int cancelar = pg.preparar(QStringLiteral("UPDATE SAIDA SET CANCELADO = 'S' WHERE CHAVE_NFE=:CHAVE_NFE"));

    auto antes = [&](const ArquivoXml &a) {
        progressoArquivos.setCaption(QStringLiteral("Progresso XML - ") + a.arquivo);
        if (!ehCancelamento(a)) return false;
        pg.fecharLote(); // the notes before it are written first; their errors end the run
        pg.rotulo(QString());
        try {
            Params p;
            p.insert(QStringLiteral("CHAVE_NFE"), a.arquivo);
            // A DbError from this update is recorded in resumo.falhas with the file path, so a
            // failed cancellation does not end the run.
            pg.executar(cancelar, p);
        } catch (const DbError &e) {
            resumo.falhas << a.arquivoDir + QStringLiteral(" - cancelamento não aplicado: ") + e.text();
        }
        return true;
    };

    percorrerNotas(
        pg, notas, arquivos, progressoArquivos, progressoItens, resumo,
        [&](const ArquivoXml &, NotaFiscal &nota) {
            const TNFe &n = nota.NFe();
            // The recipient is registered before anything else in the note, and its id goes into
            // ID_PESSOA.
            const qint64 idPessoa = pessoas.registrar(n);

            // Products: the missing ones are inserted in the note's first round, with the header.
            QList<qint64> idsProdutos;
            QHash<QString, int> novos; // code -> place of its insert in the round
            // A code repeated within the note is sent for insertion only once, and codes already
            // in produtos are not sent at all; novos remembers where each insert's result will sit
            // in the round.
            for (int i = 0; i < n.Det.Count(); ++i) {
                const TDetCollectionItem &item = n.Det.Items(i);
                const QString codigo = StrZero(item.Prod.cProd, 13);
                if (!produtos.contains(codigo) && !novos.contains(codigo))
                    novos.insert(codigo, enviarProduto(pg, inserirProduto_, n, item, codigo, StrZero(item.Prod.cEAN, 13)));
            }
            // Reads each new product's id at its remembered place in the round's result; a missing
            // id throws. Each product is recorded with the note's emission day as its registration
            // date.
            auto resolverProdutos = [&](const QList<QVariant> &resultado) {
                for (auto it = novos.constBegin(); it != novos.constEnd(); ++it) {
                    const QVariant id = resultado.value(it.value());
                    if (!id.isValid()) throw DbError(QStringLiteral("INSERT INTO PRODUTOS não devolveu o ID"));
                    produtos.insert(it.key(), {id.toLongLong(), dataDe(n.Ide.dEmi)});
                }
            };

            const QString chave = chaveDoId(n);
            // A blank key never counts as imported, so such a note is inserted again on every run.
            if (!chave.trimmed().isEmpty() && vendas.contains(chave)) {
                // Imported before: only the missing registrations are written.
                if (!novos.isEmpty()) resolverProdutos(pg.sincronizar());
                // The product inserts sent above are synchronised here; without this, their codes
                // would never enter produtos.
                return;
            }

            const QVariant data = dataParam(n.Ide.dEmi);
            const QVariant hora = horaParam(n.Ide.dEmi);
            const QString vazio(QLatin1String(""));
            Params h;
            h.insert(QStringLiteral("NUMERO"), n.Ide.nNF);
            h.insert(QStringLiteral("SERIE"), QString::number(n.Ide.serie));
            h.insert(QStringLiteral("TOTAL"), valorParam(n.Total.ICMSTot.vNF));
            h.insert(QStringLiteral("CANCELADO"), QStringLiteral("N"));
            h.insert(QStringLiteral("DATA"), data);
            h.insert(QStringLiteral("HORA"), hora);
            h.insert(QStringLiteral("ID_PESSOA"), idPessoa);
            h.insert(QStringLiteral("ID_MESA"), 0);
            h.insert(QStringLiteral("ID_DELIVERY"), 0);
            h.insert(QStringLiteral("TROCO"), 0);
            h.insert(QStringLiteral("DESCONTO"), valorParam(n.Total.ICMSTot.vDesc));
            h.insert(QStringLiteral("ACRESCIMO"), valorParam(n.Total.ICMSTot.vOutro));
            h.insert(QStringLiteral("ID_USUARIO"), 0);
            h.insert(QStringLiteral("FINALIZADA"), QStringLiteral("S"));
            h.insert(QStringLiteral("TERMINAL"), QStringLiteral("IMPORTACAO"));
            h.insert(QStringLiteral("USUARIO"), QStringLiteral("IMPORTACAO"));
            h.insert(QStringLiteral("PENDENTE_RETORNO"), QStringLiteral("N"));
            // Model 65 is stored as NFCE; any other model, such as 55, is stored as NFE.
            h.insert(QStringLiteral("TIPO_SAIDA"), n.Ide.modelo == 65 ? QStringLiteral("NFCE") : QStringLiteral("NFE"));
            h.insert(QStringLiteral("ID_VENDEDOR"), 0);
            h.insert(QStringLiteral("NUMERO_DIARIO"), 0);
            h.insert(QStringLiteral("VD"), QStringLiteral("N"));
            h.insert(QStringLiteral("VERSAO_SISTEMA"), textoParam(n.Ide.verProc));
            h.insert(QStringLiteral("AUT_XML_1"), textoParam(autXml));
            h.insert(QStringLiteral("CNPJ_EMITENTE"), textoParam(n.Emit.CNPJCPF));
            h.insert(QStringLiteral("IE_EMITENTE"), textoParam(n.Emit.IE));
            h.insert(QStringLiteral("RAZAO_EMITENTE"), textoParam(n.Emit.xNome));
            h.insert(QStringLiteral("FANTASIA_EMITENTE"), textoParam(n.Emit.xFant));
            h.insert(QStringLiteral("FONE_EMITENTE"), vazio);
            h.insert(QStringLiteral("CEP_EMITENTE"), QString::number(n.Emit.EnderEmit.CEP));
            h.insert(QStringLiteral("LOGRADOURO_EMITENTE"), textoParam(n.Emit.EnderEmit.xLgr));
            h.insert(QStringLiteral("NUMERO_EMITENTE"), textoParam(n.Emit.EnderEmit.nro));
            h.insert(QStringLiteral("COMPLEMENTO_EMITENTE"), vazio);
            h.insert(QStringLiteral("BAIRRO_EMITENTE"), textoParam(n.Emit.EnderEmit.xBairro));
            h.insert(QStringLiteral("COD_CIDADE_EMITENTE"), QString::number(n.Emit.EnderEmit.cMun));
            h.insert(QStringLiteral("CIDADE_EMITENTE"), textoParam(n.Emit.EnderEmit.xMun));
            h.insert(QStringLiteral("UF_EMITENTE"), textoParam(n.Emit.EnderEmit.UF));
            h.insert(QStringLiteral("CRT_EMITENTE"), CRTToCode(n.Emit.CRT).toInt());
            h.insert(QStringLiteral("CHAVE_NFE"), textoParam(chave));
            h.insert(QStringLiteral("PROTOCOLO"), textoParam(n.procNFe.nProt));
            h.insert(QStringLiteral("RECIBO"), QStringLiteral("SINCRONO"));
            // The sale insert joins the product inserts in the same round; sincronizar sends them,
            // and its result is read by the positions that enviar returned.
            const int posSaida = pg.enviar(inserirSaida, h);
            const QList<QVariant> primeiraRodada = pg.sincronizar();
            resolverProdutos(primeiraRodada);
            // value() at a position past the end gives an invalid QVariant, which is turned into
            // an error.
            const QVariant idLido = primeiraRodada.value(posSaida);
            if (!idLido.isValid()) throw DbError(QStringLiteral("INSERT INTO SAIDA não devolveu o ID"));
            const qint64 idSaida = idLido.toLongLong();
            // By now every code of the note is in produtos, whether it was there from the start,
            // came from earlier notes or came from the round just resolved.
            for (int i = 0; i < n.Det.Count(); ++i) idsProdutos << produtos.value(StrZero(n.Det.Items(i).Prod.cProd, 13)).id;

            // The note's items go in one statement, their values in the columns' order.
            QVariantList valores;
            for (int i = 0; i < n.Det.Count(); ++i) {
                const TDetCollectionItem &item = n.Det.Items(i);
                // Eighteen values per item, in kColunasItem order; a note with 3 items sends 54
                // values to a statement with three numbered rows.
                valores << idSaida << idsProdutos.at(i) << StrZero(item.Prod.cProd.left(13), 13)
                        << textoParam(item.Prod.xProd.left(50).toUpper()) << textoParam(item.Prod.NCM)
                        << textoParam(item.Prod.CFOP) << textoParam(item.Prod.uCom) << valorParam(item.Prod.qCom)
                        << item.Prod.vUnCom << valorParam(item.Prod.vProd) << textoParam(cstDoItem(item))
                        << textoParam(csosnDoItem(n, item)) << valorParam(item.Imposto.ICMS.pICMS)
                        << valorParam(item.Imposto.PIS.vAliqProd) << valorParam(item.Imposto.COFINS.vAliqProd)
                        << textoParam(CstPisToCode(item.Imposto.PIS.CST)) << valorParam(item.Prod.vDesc)
                        << valorParam(item.Prod.vOutro);
                progressoItens.setPosition(i + 1);
            }
            auto itens = inserirItens.constFind(n.Det.Count());
            if (itens == inserirItens.constEnd())
                itens = inserirItens.insert(n.Det.Count(), pg.preparar(sqlInserirSaidaProduto(n.Det.Count())));
            // Values are bound by position, so their count must equal 18 times the item count the
            // statement was prepared for.
            pg.enviarValores(itens.value(), valores);

            // The item progress is reused for payments; its maximum is reset to the payment count
            // only when the note has payments.
            if (n.pag.Count() > 0) progressoItens.setMaximum(n.pag.Count());
            for (int i = 0; i < n.pag.Count(); ++i) {
                const TpagCollectionItem &pag = n.pag.Items(i);
                const QString codigo = FormaPagamentoToCode(pag.tPag);
                bool ok = false;
                const int tipo = codigo.trimmed().toInt(&ok);
                // A payment code that does not parse as an integer throws and ends the run.
                if (!ok) throw std::runtime_error(QStringLiteral("\"%1\" não é um tipo de pagamento numérico").arg(codigo).toStdString());
                const auto forma = formas.constFind(tipo);
                // A payment whose type has no form in FORMA_PAGAMENTO writes no row and is not
                // reported.
                if (forma != formas.constEnd()) {
                    Params p;
                    p.insert(QStringLiteral("TIPO"), forma->tipo);
                    p.insert(QStringLiteral("VALOR"), valorParam(pag.vPag));
                    p.insert(QStringLiteral("ID_MESA"), 0);
                    p.insert(QStringLiteral("ID_DELIVERY"), 0);
                    p.insert(QStringLiteral("ID_SAIDA"), idSaida);
                    p.insert(QStringLiteral("CANCELADO"), QStringLiteral("N"));
                    p.insert(QStringLiteral("DATA"), data);
                    p.insert(QStringLiteral("HORA"), hora);
                    p.insert(QStringLiteral("TIPO_NOME"), textoParam(forma->nome));
                    p.insert(QStringLiteral("ID_USUARIO"), 0);
                    p.insert(QStringLiteral("ID_FORMA_PAGAMENTO"), forma->id);
                    pg.enviar(inserirPagamento, p);
                }
                progressoItens.setPosition(i + 1);
            }

            Params fim;
            fim.insert(QStringLiteral("TROCO"), valorParam(Currency() - n.pag.vTroco));
            fim.insert(QStringLiteral("XML_ARQ"), textoParam(nota.XMLOriginal()));
            fim.insert(QStringLiteral("ID"), idSaida);
            // Sent last, after the items and payments, against the id read in the first round.
            pg.enviar(completar, fim);
            // The key is added so that a later file with the same key in this run is treated as
            // already imported.
            if (!chave.trimmed().isEmpty()) vendas.insert(chave);
        },
        antes);
    return resumo;
}
