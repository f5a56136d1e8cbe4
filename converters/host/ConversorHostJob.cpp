/*
 * Converts the suppliers and products of a Host database into the product database. converter
 * first checks every column in kOrigem. It then runs the statements from
 * esvaziarVendasTelevendasPessoas on the target, followed by the supplier pass and the product
 * pass through one PassEngine. The supplier pass shares a PessoasPorDocumento with converter: it
 * skips documents already present, records each one it writes, and lives only for that pass. The
 * product pass picks one of two CFOP sets per row through substituicaoTributaria and reads the
 * shelf life through vencimento.
 */
#include "converters/host/ConversorHostJob.h"

#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "converters/SourceText.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace Host {

namespace {

// The columns that both passes read. requireReadable checks them before the target is cleared, so
// a missing column stops the run before the target loses anything.
const QList<TableColumns> kOrigem = {
    {QStringLiteral("FORNECEDOR"),
     {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("CNPJ"), QStringLiteral("RAZ_SOCIAL"), QStringLiteral("FANTASIA"), QStringLiteral("FONE"), QStringLiteral("CELULAR"), QStringLiteral("ENDERECO"), QStringLiteral("OBS"),
      QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("MUNICIPIO"), QStringLiteral("DT_CADASTRO"), QStringLiteral("IE"), QStringLiteral("CODIGO_MUNICIPIO"), QStringLiteral("UF"),
      QStringLiteral("COMPLEMENTO"), QStringLiteral("CONTATO")}},
    {QStringLiteral("PRODUTOS"),
     {QStringLiteral("ID_PRODUTO"), QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("ICMS"), QStringLiteral("PRODUTO"), QStringLiteral("GTIN"), QStringLiteral("BARRAS"), QStringLiteral("VALOR_VENDA"),
      QStringLiteral("VALOR_COMPRA"), QStringLiteral("CUSTO"), QStringLiteral("MARGEM"), QStringLiteral("UNIDADE_COMECIAL"), QStringLiteral("VALIDADE"), QStringLiteral("MINIMO"), QStringLiteral("STATUS"),
      QStringLiteral("NCM"), QStringLiteral("ALIQ_PIS_ENTRADA"), QStringLiteral("ALIQ_PIS_SAIDA"), QStringLiteral("ALIQ_COFINS_ENTRADA"), QStringLiteral("ALIQ_COFINS_SAIDA"),
      QStringLiteral("CST_PISCOFINS_ENTRADA"), QStringLiteral("CST_PISCOFINS_SAIDA"), QStringLiteral("CEST"), QStringLiteral("REFERENCIA"), QStringLiteral("ESTOQUE"),
      QStringLiteral("DT_CADASTRO")}},
};

// The query skips rows with ID_FORNECEDOR of zero or less. A row whose document docs already knows
// is skipped, and each inserted document is noted afterwards, so two source suppliers with the
// same CNPJ give one person, the first in id order. TIPO_PESSOA is 1 when the document without
// trailing blanks has 11 characters, else 2: "12345678901" gives 1, and a 14-character document
// gives 2.
EntityPass fornecedorPass(PessoasPorDocumento &docs)
{
    EntityPass p;
    p.caption = QStringLiteral("FORNECEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM FORNECEDOR WHERE ID_FORNECEDOR > 0 ORDER BY ID_FORNECEDOR");
    const QString sql = pessoaColumns().insertSql({QStringLiteral("ID")});
    p.write = [sql, &docs](const SourceRow &r, RowWriter &w) {
        const QString cnpj = r.text(QStringLiteral("CNPJ"));
        if (docs.existe(cnpj)) return;
        // CONTATO is cut to 50 characters, but CONTATO_COB gets the whole text.
        const QString contato = r.text(QStringLiteral("CONTATO"));
        w.exec(sql, pessoaColumns().bind({
                        {QStringLiteral("ID"), r.integer(QStringLiteral("ID_FORNECEDOR"))},
                        {QStringLiteral("CNPJ"), cnpj},
                        {QStringLiteral("NOME"), r.text(QStringLiteral("RAZ_SOCIAL"))},
                        {QStringLiteral("FANTASIA"), r.text(QStringLiteral("FANTASIA"))},
                        {QStringLiteral("CEL1"), telefone(r.text(QStringLiteral("FONE")))},
                        {QStringLiteral("CEL2"), telefone(r.text(QStringLiteral("CELULAR")))},
                        {QStringLiteral("LOGRADOURO"), r.text(QStringLiteral("ENDERECO"))},
                        {QStringLiteral("COMPLEMENTO"), r.text(QStringLiteral("COMPLEMENTO"))},
                        {QStringLiteral("OBS"), r.text(QStringLiteral("OBS")).left(50)},
                        {QStringLiteral("CEP"), r.text(QStringLiteral("CEP"))},
                        {QStringLiteral("BAIRRO"), r.text(QStringLiteral("BAIRRO")).left(50)},
                        {QStringLiteral("CIDADE"), r.text(QStringLiteral("MUNICIPIO")).left(50)},
                        {QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DT_CADASTRO"))},
                        {QStringLiteral("DT_NASCIMENTO"), nullDate()},
                        {QStringLiteral("INSCRICAO_ESTADUAL"), r.text(QStringLiteral("IE"))},
                        {QStringLiteral("COD_MUNICIPIO"), r.text(QStringLiteral("CODIGO_MUNICIPIO"))},
                        {QStringLiteral("UF"), r.text(QStringLiteral("UF"))},
                        {QStringLiteral("CONTATO"), contato.left(50)},
                        {QStringLiteral("CONTATO_COB"), contato},
                        {QStringLiteral("C"), QStringLiteral("N")},
                        {QStringLiteral("T"), QStringLiteral("N")},
                        {QStringLiteral("F"), QStringLiteral("S")},
                        {QStringLiteral("TIPO_PESSOA"), withoutTrailingBlanks(cnpj).size() == 11 ? 1 : 2},
                    }));
        docs.anotar(cnpj);
    };
    return p;
}

// Nine CFOP codes for each tax regime, in the order of the CFOP_ columns bound in produtoPass; in
// both sets the NFC-e code repeats the internal sale code.
struct Cfops
{
    const char *saidaInterna, *entradaInterna, *saidaExterna, *entradaExterna, *devolucaoInterna, *devolucaoExterna,
        *devolucaoSaidaInterna, *devolucaoSaidaExterna, *nfce;
};
const Cfops kSubstituicao = {"5405", "1403", "6404", "2403", "1411", "2411", "5411", "6411", "5405"};
const Cfops kNormal = {"5102", "1102", "6102", "2102", "1202", "2202", "5202", "6202", "5102"};

EntityPass produtoPass()
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTOS ORDER BY ID_PRODUTO");
    // The products' stock rows, bar codes and supplier links go before them.
    p.clearing = esvaziarProdutosMenosZero();
    // The insert statement is built once per pass and captured by value into the write lambda.
    const QString sql = produtosComDevolucao().insertSql({QStringLiteral("ID")}, {QStringLiteral("DT_CADASTRO")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const QString cst = r.text(QStringLiteral("CST"));
        // Uses kSubstituicao when the second and third characters of the CST are "60" or "10", and
        // kNormal otherwise.
        const Cfops &c = substituicaoTributaria(cst) ? kSubstituicao : kNormal;
        const double custo = r.number(QStringLiteral("CUSTO"));
        const double venda = r.number(QStringLiteral("VALOR_VENDA"));
        const double estoque = r.number(QStringLiteral("ESTOQUE"));
        // ID_GRUPO is always 0 and TEMPORARIO is always 0.0; ESTOQUE and LOJA both take the source
        // stock. CODIGO and CODIGO_EAN are GTIN and BARRAS zero-padded by StrZero to 13, and the
        // PIS/COFINS CSTs are padded to 2. ATIVO is 'S' only when STATUS without trailing blanks
        // is exactly "ATIVO". A VALIDADE that is not a whole number throws from vencimento and
        // ends the run at this row.
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), r.integer(QStringLiteral("ID_PRODUTO"))},
                        {QStringLiteral("ID_GRUPO"), 0},
                        {QStringLiteral("NOME"), r.text(QStringLiteral("PRODUTO")).left(50)},
                        {QStringLiteral("CODIGO"), StrZero(r.text(QStringLiteral("GTIN")), 13)},
                        {QStringLiteral("CODIGO_EAN"), StrZero(r.text(QStringLiteral("BARRAS")), 13)},
                        {QStringLiteral("PRECO_VENDA"), venda},
                        {QStringLiteral("PRECO_SUGERIDO"), venda},
                        {QStringLiteral("PRECO_COMPRA"), r.number(QStringLiteral("VALOR_COMPRA"))},
                        {QStringLiteral("CUSTO_TOTAL"), custo},
                        {QStringLiteral("CUSTO_LIQUIDO"), custo},
                        {QStringLiteral("CUSTO_MEDIO"), custo},
                        {QStringLiteral("CUSTO_MEDIO_NOVO"), custo},
                        {QStringLiteral("MARKUP"), r.number(QStringLiteral("MARGEM"))},
                        {QStringLiteral("UNIDADE"), r.text(QStringLiteral("UNIDADE_COMECIAL")).left(2)},
                        {QStringLiteral("VENCIMENTO"), vencimento(r.text(QStringLiteral("VALIDADE")))},
                        {QStringLiteral("ESTOQUE_MINIMO"), r.integer(QStringLiteral("MINIMO"))},
                        {QStringLiteral("ATIVO"), withoutTrailingBlanks(r.text(QStringLiteral("STATUS"))) == QLatin1String("ATIVO") ? QStringLiteral("S") : QStringLiteral("N")},
                        {QStringLiteral("NCM"), r.text(QStringLiteral("NCM"))},
                        {QStringLiteral("PISCREDITO"), r.number(QStringLiteral("ALIQ_PIS_ENTRADA"))},
                        {QStringLiteral("PISDEBITO"), r.number(QStringLiteral("ALIQ_PIS_SAIDA"))},
                        {QStringLiteral("COFINSCREDITO"), r.number(QStringLiteral("ALIQ_COFINS_ENTRADA"))},
                        {QStringLiteral("COFINSDEBITO"), r.number(QStringLiteral("ALIQ_COFINS_SAIDA"))},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), StrZero(r.text(QStringLiteral("CST_PISCOFINS_ENTRADA")), 2)},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), StrZero(r.text(QStringLiteral("CST_PISCOFINS_SAIDA")), 2)},
                        {QStringLiteral("CEST"), r.text(QStringLiteral("CEST"))},
                        {QStringLiteral("REFERENCIA_PADRAO"), r.text(QStringLiteral("REFERENCIA"))},
                        {QStringLiteral("ESTOQUE"), estoque},
                        {QStringLiteral("LOJA"), estoque},
                        {QStringLiteral("TEMPORARIO"), 0.0},
                        {QStringLiteral("RENDIMENTO"), 1.0},
                        {QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DT_CADASTRO"))},
                        {QStringLiteral("CST"), cst},
                        {QStringLiteral("CSOSN"), r.text(QStringLiteral("CSOSN"))},
                        {QStringLiteral("ICMSSAIDA"), r.number(QStringLiteral("ICMS"))},
                        {QStringLiteral("CFOP_SAIDA_INTERNA"), QLatin1String(c.saidaInterna)},
                        {QStringLiteral("CFOP_ENTRADA_INTERNA"), QLatin1String(c.entradaInterna)},
                        {QStringLiteral("CFOP_SAIDA_EXTERNA"), QLatin1String(c.saidaExterna)},
                        {QStringLiteral("CFOP_ENTRADA_EXTERNA"), QLatin1String(c.entradaExterna)},
                        {QStringLiteral("CFOP_DEVOLUCAO_INTERNA"), QLatin1String(c.devolucaoInterna)},
                        {QStringLiteral("CFOP_DEVOLUCAO_EXTERNA"), QLatin1String(c.devolucaoExterna)},
                        {QStringLiteral("CFOP_DEVOLUCAO_SAIDA_INTERNA"), QLatin1String(c.devolucaoSaidaInterna)},
                        {QStringLiteral("CFOP_DEVOLUCAO_SAIDA_EXTERNA"), QLatin1String(c.devolucaoSaidaExterna)},
                        {QStringLiteral("CFOP_NFCE"), QLatin1String(c.nfce)},
                    }));
    };
    return p;
}

} // namespace

// Looks only at the second and third characters: "060" and "010" give true, and "000" gives false.
// A code shorter than three characters yields a shorter slice, so "60" gives "0" and then false.
bool substituicaoTributaria(const QString &cst)
{
    const QString situacao = cst.mid(1, 2);
    return situacao == QLatin1String("60") || situacao == QLatin1String("10");
}

// Blank or whitespace-only text gives 0, and surrounding blanks are ignored, so " 30 " gives 30.
// Any other text that is not an integer, such as "30d", throws DbError quoting the text as read.
qint64 vencimento(const QString &validade)
{
    const QString t = validade.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(validade));
    return n;
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // The source is checked before the target loses anything.
    requireReadable(source, kOrigem);
    PassEngine engine(source, target, progress);
    // Each statement runs on the target in list order before any pass writes.
    for (const QString &sql : esvaziarVendasTelevendasPessoas()) engine.target(sql);

    {
        // Built from the target after the clearing, and scoped to this block so it ends with the
        // supplier pass whose lambda refers to it.
        PessoasPorDocumento docs(target);
        runKeepingIds(engine, fornecedorPass(docs), QStringLiteral("PESSOA"));
    }
    runKeepingIds(engine, produtoPass(), QStringLiteral("PRODUTOS"));
}

} // namespace Host
