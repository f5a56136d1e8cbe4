/*
 * Loads every note of an XML folder into saida_xml, one row per item, each row carrying copies of
 * the note's header values. importarSaidaXml lists the files, creates the table, and prepares a
 * delete and an insert on one PipelineNota. It then hands each parsed note to percorrerNotas with
 * a callback that first sends a delete of the rows stored under the note's key, then one insert
 * per item. Sending the delete before that note's inserts on the same pipeline is what turns a
 * reimport into a replacement rather than a second copy.
 */
#include "fiscal/xml/ImportarProdutoXMLJob.h"

#include "core/text/lib.h"
#include "core/pass/Progress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/PipelineNota.h"

// The statement lines are joined with newlines; the character(n) widths bound the stored values,
// such as nome_produto at 50, which matches the left(50) applied to the product name.
QString sqlCriarSaidaXml()
{
    return QStringList{
        QStringLiteral("CREATE TABLE IF NOT EXISTS saida_xml("),
        QStringLiteral("id serial,"),
        QStringLiteral("modelo character(2) COLLATE pg_catalog.\"default\","),
        QStringLiteral("cnpj_destinatario character(14) COLLATE pg_catalog.\"default\","),
        QStringLiteral("razao_destinatario character(60) COLLATE pg_catalog.\"default\","),
        QStringLiteral("numero character(20) COLLATE pg_catalog.\"default\","),
        QStringLiteral("serie character(10) COLLATE pg_catalog.\"default\","),
        QStringLiteral("data date,"),
        QStringLiteral("chave_nfe character(50) COLLATE pg_catalog.\"default\","),
        QStringLiteral("nome_produto character(50) COLLATE pg_catalog.\"default\","),
        QStringLiteral("codigo character(20) COLLATE pg_catalog.\"default\","),
        QStringLiteral("cst character(3) COLLATE pg_catalog.\"default\","),
        QStringLiteral("ncm character(10) COLLATE pg_catalog.\"default\","),
        QStringLiteral("total numeric(15,3),"),
        QStringLiteral("desconto numeric(15,3),"),
        QStringLiteral("acrescimo numeric(15,3),"),
        QStringLiteral("base_calc_icms numeric(15,3),"),
        QStringLiteral("valor_icms numeric(15,3),"),
        QStringLiteral("cstpiscofinssaida CHAR(2),"),
        QStringLiteral("base_calc_pis numeric(15,3),"),
        QStringLiteral("base_calc_cofins numeric(15,3),"),
        QStringLiteral("valor_pis numeric(15,3),"),
        QStringLiteral("valor_cofins numeric(15,3),"),
        QStringLiteral("valor_nfe numeric(15,3),"),
        QStringLiteral("CONSTRAINT saida_xml_pkey PRIMARY KEY (id))"),
    }
        .join(QLatin1Char('\n'));
}

// Every :NAME placeholder here must be bound by a key of the same name in the callback of
// importarSaidaXml: the header keys come from cabecalho and the item keys from its per-item copy.
QString sqlInserirSaidaXml()
{
    return QStringLiteral(
        "INSERT INTO SAIDA_XML\n"
        "(MODELO,CNPJ_DESTINATARIO,RAZAO_DESTINATARIO,NUMERO,SERIE,DATA,CHAVE_NFE,VALOR_NFE,NOME_PRODUTO,CODIGO,CST,NCM,"
        "TOTAL,\n"
        "BASE_CALC_ICMS,VALOR_ICMS,CSTPISCOFINSSAIDA,BASE_CALC_PIS,BASE_CALC_COFINS,VALOR_PIS,VALOR_COFINS,DESCONTO,"
        "ACRESCIMO)\n"
        "VALUES(:MODELO,:CNPJ_DESTINATARIO,:RAZAO_DESTINATARIO,:NUMERO,:SERIE,:DATA,:CHAVE_NFE,:VALOR_NFE,:NOME_PRODUTO,"
        ":CODIGO,:CST,:NCM,:TOTAL,\n"
        ":BASE_CALC_ICMS,:VALOR_ICMS,:CSTPISCOFINSSAIDA,:BASE_CALC_PIS,:BASE_CALC_COFINS,:VALOR_PIS,:VALOR_COFINS,"
        ":DESCONTO,:ACRESCIMO)");
}

// Only an empty protocol key falls back to chaveDoId; a protocol key made of blanks is still used
// as it is.
QString chaveSaidaXml(const TNFe &nfe)
{
    if (!nfe.procNFe.chNFe.isEmpty()) return nfe.procNFe.chNFe;
    return chaveDoId(nfe);
}

ResumoXml importarSaidaXml(const QSqlDatabase &db, TNotasFiscais &notas, const QString &pasta,
                           Progress &progressoArquivos, Progress &progressoItens)
{
    ResumoXml resumo;
    const QList<ArquivoXml> arquivos = listarArquivosXml(pasta);
    // An empty folder returns the untouched summary before any SQL runs, so the table is not
    // created for it.
    if (arquivos.isEmpty()) return resumo;
    execSql(db, sqlCriarSaidaXml());

    PipelineNota pg(db);
    // Both statements are prepared once and addressed through the returned handles for every note.
    const int apagar = pg.preparar(QStringLiteral("DELETE FROM SAIDA_XML WHERE CHAVE_NFE=:CHAVE_NFE"));
    const int inserir = pg.preparar(sqlInserirSaidaXml());
    percorrerNotas(pg, notas, arquivos, progressoArquivos, progressoItens, resumo,
                   [&](const ArquivoXml &, NotaFiscal &nota) {
                       const TNFe &n = nota.NFe();
                       const QString chave = chaveSaidaXml(n);
                       Params cabecalho;
                       cabecalho.insert(QStringLiteral("CHAVE_NFE"), textoParam(chave));
                       // The delete is sent while cabecalho holds only CHAVE_NFE; the same map
                       // then grows into the header that every insert starts from.
                       pg.enviar(apagar, cabecalho);

                       cabecalho.insert(QStringLiteral("MODELO"), QString::number(n.Ide.modelo));
                       cabecalho.insert(QStringLiteral("CNPJ_DESTINATARIO"), textoParam(n.Dest.CNPJCPF));
                       cabecalho.insert(QStringLiteral("RAZAO_DESTINATARIO"), textoParam(n.Dest.xNome));
                       cabecalho.insert(QStringLiteral("NUMERO"), QString::number(n.Ide.nNF));
                       cabecalho.insert(QStringLiteral("SERIE"), QString::number(n.Ide.serie));
                       cabecalho.insert(QStringLiteral("DATA"), dataParam(n.Ide.dEmi));
                       cabecalho.insert(QStringLiteral("VALOR_NFE"), valorParam(n.Total.ICMSTot.vNF));
                       for (int i = 0; i < n.Det.Count(); ++i) {
                           const TDetCollectionItem &item = n.Det.Items(i);
                           // Each item starts from a copy of the header, so each row is bound from
                           // the header plus only its own item's values.
                           Params p = cabecalho;
                           p.insert(QStringLiteral("NOME_PRODUTO"), textoParam(item.Prod.xProd.left(50).toUpper()));
                           // The code is cut to its first 13 characters before going through
                           // StrZero with width 13, well inside the 20-character codigo column.
                           p.insert(QStringLiteral("CODIGO"), textoParam(StrZero(item.Prod.cProd.left(13), 13)));
                           p.insert(QStringLiteral("CST"), textoParam(cstDoItem(item)));
                           p.insert(QStringLiteral("NCM"), textoParam(item.Prod.NCM));
                           p.insert(QStringLiteral("TOTAL"), valorParam(item.Prod.vProd));
                           p.insert(QStringLiteral("DESCONTO"), valorParam(item.Prod.vDesc));
                           p.insert(QStringLiteral("ACRESCIMO"), valorParam(item.Prod.vOutro));
                           p.insert(QStringLiteral("BASE_CALC_ICMS"), valorParam(item.Imposto.ICMS.vBC));
                           p.insert(QStringLiteral("VALOR_ICMS"), valorParam(item.Imposto.ICMS.vICMS));
                           p.insert(QStringLiteral("CSTPISCOFINSSAIDA"), textoParam(CstPisToCode(item.Imposto.PIS.CST)));
                           p.insert(QStringLiteral("BASE_CALC_PIS"), valorParam(item.Imposto.PIS.vBC));
                           p.insert(QStringLiteral("BASE_CALC_COFINS"), valorParam(item.Imposto.COFINS.vBC));
                           p.insert(QStringLiteral("VALOR_PIS"), valorParam(item.Imposto.PIS.vPIS));
                           p.insert(QStringLiteral("VALOR_COFINS"), valorParam(item.Imposto.COFINS.vCOFINS));
                           pg.enviar(inserir, p);
                           // Item progress restarts at 1 for every note.
                           progressoItens.setPosition(i + 1);
                       }
                   });
    return resumo;
}
