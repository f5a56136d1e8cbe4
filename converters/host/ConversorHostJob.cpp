#include "converters/host/ConversorHostJob.h"

#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "converters/SourceText.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace Host {

namespace {

using S = QString;

const QList<SourceColumns> kOrigem = {
    {S("FORNECEDOR"),
     {S("ID_FORNECEDOR"), S("CNPJ"), S("RAZ_SOCIAL"), S("FANTASIA"), S("FONE"), S("CELULAR"), S("ENDERECO"), S("OBS"),
      S("CEP"), S("BAIRRO"), S("MUNICIPIO"), S("DT_CADASTRO"), S("IE"), S("CODIGO_MUNICIPIO"), S("UF"),
      S("COMPLEMENTO"), S("CONTATO")}},
    {S("PRODUTOS"),
     {S("ID_PRODUTO"), S("CST"), S("CSOSN"), S("ICMS"), S("PRODUTO"), S("GTIN"), S("BARRAS"), S("VALOR_VENDA"),
      S("VALOR_COMPRA"), S("CUSTO"), S("MARGEM"), S("UNIDADE_COMECIAL"), S("VALIDADE"), S("MINIMO"), S("STATUS"),
      S("NCM"), S("ALIQ_PIS_ENTRADA"), S("ALIQ_PIS_SAIDA"), S("ALIQ_COFINS_ENTRADA"), S("ALIQ_COFINS_SAIDA"),
      S("CST_PISCOFINS_ENTRADA"), S("CST_PISCOFINS_SAIDA"), S("CEST"), S("REFERENCIA"), S("ESTOQUE"),
      S("DT_CADASTRO")}},
};

EntityPass fornecedorPass(PessoasPorDocumento &docs)
{
    EntityPass p;
    p.caption = S("FORNECEDOR");
    p.sourceSql = S("SELECT * FROM FORNECEDOR WHERE ID_FORNECEDOR > 0 ORDER BY ID_FORNECEDOR");
    const QString sql = pessoaColumns().insertSql({S("ID")});
    p.write = [sql, &docs](const SourceRow &r, RowWriter &w) {
        const QString cnpj = r.text(S("CNPJ"));
        if (docs.existe(cnpj)) return;
        const QString contato = r.text(S("CONTATO"));
        w.exec(sql, pessoaColumns().bind({
                        {S("ID"), r.integer(S("ID_FORNECEDOR"))},
                        {S("CNPJ"), cnpj},
                        {S("NOME"), r.text(S("RAZ_SOCIAL"))},
                        {S("FANTASIA"), r.text(S("FANTASIA"))},
                        {S("CEL1"), telefone(r.text(S("FONE")))},
                        {S("CEL2"), telefone(r.text(S("CELULAR")))},
                        {S("LOGRADOURO"), r.text(S("ENDERECO"))},
                        {S("COMPLEMENTO"), r.text(S("COMPLEMENTO"))},
                        {S("OBS"), r.text(S("OBS")).left(50)},
                        {S("CEP"), r.text(S("CEP"))},
                        {S("BAIRRO"), r.text(S("BAIRRO")).left(50)},
                        {S("CIDADE"), r.text(S("MUNICIPIO")).left(50)},
                        {S("DT_CADASTRO"), r.date(S("DT_CADASTRO"))},
                        {S("DT_NASCIMENTO"), nullDate()},
                        {S("INSCRICAO_ESTADUAL"), r.text(S("IE"))},
                        {S("COD_MUNICIPIO"), r.text(S("CODIGO_MUNICIPIO"))},
                        {S("UF"), r.text(S("UF"))},
                        {S("CONTATO"), contato.left(50)},
                        {S("CONTATO_COB"), contato},
                        {S("C"), S("N")},
                        {S("T"), S("N")},
                        {S("F"), S("S")},
                        {S("TIPO_PESSOA"), withoutTrailingBlanks(cnpj).size() == 11 ? 1 : 2},
                    }));
        docs.anotar(cnpj);
    };
    return p;
}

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
    p.caption = S("PRODUTO");
    p.sourceSql = S("SELECT * FROM PRODUTOS ORDER BY ID_PRODUTO");
    // The products' stock rows, bar codes and supplier links go before them.
    p.clearing = esvaziarProdutosMenosZero();
    const QString sql = produtosComDevolucao().insertSql({S("ID")}, {S("DT_CADASTRO")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const QString cst = r.text(S("CST"));
        const Cfops &c = substituicaoTributaria(cst) ? kSubstituicao : kNormal;
        const double custo = r.number(S("CUSTO"));
        const double venda = r.number(S("VALOR_VENDA"));
        const double estoque = r.number(S("ESTOQUE"));
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), r.integer(S("ID_PRODUTO"))},
                        {S("ID_GRUPO"), 0},
                        {S("NOME"), r.text(S("PRODUTO")).left(50)},
                        {S("CODIGO"), StrZero(r.text(S("GTIN")), 13)},
                        {S("CODIGO_EAN"), StrZero(r.text(S("BARRAS")), 13)},
                        {S("PRECO_VENDA"), venda},
                        {S("PRECO_SUGERIDO"), venda},
                        {S("PRECO_COMPRA"), r.number(S("VALOR_COMPRA"))},
                        {S("CUSTO_TOTAL"), custo},
                        {S("CUSTO_LIQUIDO"), custo},
                        {S("CUSTO_MEDIO"), custo},
                        {S("CUSTO_MEDIO_NOVO"), custo},
                        {S("MARKUP"), r.number(S("MARGEM"))},
                        {S("UNIDADE"), r.text(S("UNIDADE_COMECIAL")).left(2)},
                        {S("VENCIMENTO"), vencimento(r.text(S("VALIDADE")))},
                        {S("ESTOQUE_MINIMO"), r.integer(S("MINIMO"))},
                        {S("ATIVO"), withoutTrailingBlanks(r.text(S("STATUS"))) == QLatin1String("ATIVO") ? S("S") : S("N")},
                        {S("NCM"), r.text(S("NCM"))},
                        {S("PISCREDITO"), r.number(S("ALIQ_PIS_ENTRADA"))},
                        {S("PISDEBITO"), r.number(S("ALIQ_PIS_SAIDA"))},
                        {S("COFINSCREDITO"), r.number(S("ALIQ_COFINS_ENTRADA"))},
                        {S("COFINSDEBITO"), r.number(S("ALIQ_COFINS_SAIDA"))},
                        {S("CSTPISCOFINSENTRADA"), StrZero(r.text(S("CST_PISCOFINS_ENTRADA")), 2)},
                        {S("CSTPISCOFINSSAIDA"), StrZero(r.text(S("CST_PISCOFINS_SAIDA")), 2)},
                        {S("CEST"), r.text(S("CEST"))},
                        {S("REFERENCIA_PADRAO"), r.text(S("REFERENCIA"))},
                        {S("ESTOQUE"), estoque},
                        {S("LOJA"), estoque},
                        {S("TEMPORARIO"), 0.0},
                        {S("RENDIMENTO"), 1.0},
                        {S("DT_CADASTRO"), r.date(S("DT_CADASTRO"))},
                        {S("CST"), cst},
                        {S("CSOSN"), r.text(S("CSOSN"))},
                        {S("ICMSSAIDA"), r.number(S("ICMS"))},
                        {S("CFOP_SAIDA_INTERNA"), QLatin1String(c.saidaInterna)},
                        {S("CFOP_ENTRADA_INTERNA"), QLatin1String(c.entradaInterna)},
                        {S("CFOP_SAIDA_EXTERNA"), QLatin1String(c.saidaExterna)},
                        {S("CFOP_ENTRADA_EXTERNA"), QLatin1String(c.entradaExterna)},
                        {S("CFOP_DEVOLUCAO_INTERNA"), QLatin1String(c.devolucaoInterna)},
                        {S("CFOP_DEVOLUCAO_EXTERNA"), QLatin1String(c.devolucaoExterna)},
                        {S("CFOP_DEVOLUCAO_SAIDA_INTERNA"), QLatin1String(c.devolucaoSaidaInterna)},
                        {S("CFOP_DEVOLUCAO_SAIDA_EXTERNA"), QLatin1String(c.devolucaoSaidaExterna)},
                        {S("CFOP_NFCE"), QLatin1String(c.nfce)},
                    }));
    };
    return p;
}

} // namespace

bool substituicaoTributaria(const QString &cst)
{
    const QString situacao = cst.mid(1, 2);
    return situacao == QLatin1String("60") || situacao == QLatin1String("10");
}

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
    requireSourceColumns(source, kOrigem);
    PassEngine engine(source, target, progress);
    for (const QString &sql : esvaziarVendasTelevendasPessoas()) engine.target(sql);

    {
        PessoasPorDocumento docs(target);
        runKeepingIds(engine, fornecedorPass(docs), S("PESSOA"));
    }
    runKeepingIds(engine, produtoPass(), S("PRODUTOS"));
}

} // namespace Host
