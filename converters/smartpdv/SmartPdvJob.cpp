/*
 * Converts a SmartPdv source's products, with their stock, and its customers, with their
 * addresses, into the product database. converter checks kOrigem against the source, builds a
 * stock hash keyed by CODPRODUTO, and runs the product pass. It then builds an address hash keyed
 * by the owner code and runs the customer pass. Each pass's write lambda maps one source row to
 * one insert and reads a hash that converter owns by reference.
 */
#include "converters/smartpdv/SmartPdvJob.h"

#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace SmartPdv {

namespace {

using S = QString;

// The columns the run reads; requireSourceColumns checks all of them before anything in the target
// changes, so each new column read below belongs here too.
const QList<SourceColumns> kOrigem = {
    {S("PRODUTO"),
     {S("CODIGO"), S("codAlfa"), S("DESCRICAO"), S("valorVenda"), S("valorCusto"), S("oculto"), S("estoqueMinimo")}},
    {S("ESTOQUE"), {S("CODPRODUTO"), S("QUANTIDADE")}},
    {S("CUSTOMER"),
     {S("CODIGO"), S("cpfCnpj"), S("razaoSocial"), S("FANTASIA"), S("celular"), S("fone"), S("TIPOCUSTOMER"),
      S("TIPOPESSOA"), S("oculto")}},
    {S("ENDERECO"),
     {S("CODIGO"), S("ENDERECO"), S("NUMERO"), S("COMPLEMENTO"), S("CEP"), S("BAIRRO"), S("CODMUNICIPIO"), S("CODPAIS")}},
    {S("ADRESSOWNER"), {S("codAdress"), S("codOwnerAdress")}},
};

// QVariant::toBool: 0 or empty is false, 1 is true.
bool oculto(const SourceRow &r) { return r.value(S("oculto")).toBool(); }

EntityPass produtoPass(const QHash<QString, QSqlRecord> &estoque)
{
    EntityPass p;
    p.caption = S("PRODUTO");
    p.sourceSql = S("SELECT * FROM PRODUTO ORDER BY CODIGO");
    // Products go with their supplier links, codes and stock rows first; row 0 stays.
    p.clearing = esvaziarProdutosEVinculosMenosZero();
    // Built once and captured by value; each row only binds.
    const QString sql = produtosColumns().insertSql({}, {S("LOJA"), S("TEMPORARIO")});
    p.write = [&estoque, sql](const SourceRow &r, RowWriter &w) {
        const double venda = r.number(S("valorVenda"));
        const double custo = r.number(S("valorCusto"));
        // A missing stock row yields an empty QSqlRecord from QHash::value, so the product is
        // still written.
        const SourceRow saldo(estoque.value(keyText(r.value(S("CODIGO")))));
        // valorCusto fills all five cost columns, ELIMINADO is S for hidden rows, and ESTOQUE
        // starts at 0 until the statement run after the pass.
        Params v = {
            {S("ID_GRUPO"), 0},
            {S("CODIGO"), StrZero(r.text(S("codAlfa")), 13)},
            {S("NOME"), RemoveAcento(r.text(S("DESCRICAO"))).toUpper()},
            {S("PRECO_VENDA"), venda},
            {S("PRECO_COMPRA"), custo},
            {S("CUSTO_TOTAL"), custo},
            {S("CUSTO_LIQUIDO"), custo},
            {S("CUSTO_MEDIO"), custo},
            {S("CUSTO_MEDIO_NOVO"), custo},
            {S("ELIMINADO"), oculto(r) ? S("S") : S("N")},
            {S("UNIDADE"), S("UN")},
            {S("ESTOQUE_MINIMO"), r.integer(S("estoqueMinimo"))},
            {S("CST"), S("000")},
            {S("CSOSN"), S("102")},
            {S("CFOP_NFCE"), S("5102")},
            {S("CSTPISCOFINSENTRADA"), emptyText()},
            {S("CSTPISCOFINSSAIDA"), emptyText()},
            {S("RENDIMENTO"), 0.0},
            {S("LOJA"), saldo.number(S("QUANTIDADE"))},
            {S("TEMPORARIO"), 0.0},
            {S("ESTOQUE"), 0.0},
        };
        // Each of the six price tiers repeats the sale price.
        for (const char *c : {"PRECO_VENDA1", "PRECO_VENDA2", "PRECO_VENDA3", "PRECO_VENDA4", "PRECO_VENDA5", "PRECO_VENDA6"})
            v.insert(QLatin1String(c), venda);
        w.exec(sql, produtosColumns().bind(v));
    };
    // ESTOQUE becomes LOJA plus TEMPORARIO: a quantity of 3.5 with TEMPORARIO 0 gives 3.5.
    p.after = {S("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO")};
    return p;
}

// The person statement: the shared set without ID and with SALDO where the set has
// DT_CADASTRO.
QString pessoaInsertSql()
{
    ColumnSet set = pessoaColumns();
    // SALDO replaces DT_CADASTRO in a copied set, keeping the position of every other column.
    set.columns.replace(set.columns.indexOf(S("DT_CADASTRO")), S("SALDO"));
    return set.insertSql();
}

EntityPass clientePass(const QHash<QString, QSqlRecord> &enderecos)
{
    EntityPass p;
    p.caption = S("PESSOA");
    p.sourceSql = S("SELECT * FROM CUSTOMER ORDER BY CODIGO");
    const QString sql = pessoaInsertSql();
    p.write = [&enderecos, sql](const SourceRow &r, RowWriter &w) {
        // A customer without an address gets empty address columns.
        const SourceRow e(enderecos.value(keyText(r.value(S("CODIGO")))));
        // TIPO_PESSOA is 1 only for TIPOPESSOA 0; F is S only for TIPOCUSTOMER 1; BAIRRO keeps 50
        // characters, upper-cased.
        w.exec(sql, pessoaColumns().bind({
                        {S("CNPJ"), r.text(S("cpfCnpj"))},
                        {S("NOME"), r.text(S("razaoSocial")).toUpper()},
                        {S("FANTASIA"), r.text(S("FANTASIA")).toUpper()},
                        {S("CEL1"), r.text(S("celular"))},
                        {S("CEL2"), r.text(S("fone"))},
                        {S("LOGRADOURO"), e.text(S("ENDERECO")).toUpper()},
                        {S("NUMERO"), e.text(S("NUMERO"))},
                        {S("REFERENCIA"), e.text(S("COMPLEMENTO")).toUpper()},
                        {S("CEP"), e.text(S("CEP"))},
                        {S("BAIRRO"), e.text(S("BAIRRO")).left(50).toUpper()},
                        {S("COD_MUNICIPIO"), e.text(S("CODMUNICIPIO"))},
                        {S("COD_PAIS"), e.text(S("CODPAIS"))},
                        {S("UF"), S("PE")},
                        {S("C"), S("S")},
                        {S("T"), S("N")},
                        {S("F"), r.integer(S("TIPOCUSTOMER")) == 1 ? S("S") : S("N")},
                        {S("CANCELADO"), oculto(r) ? S("S") : S("N")},
                        {S("TIPO_PESSOA"), r.integer(S("TIPOPESSOA")) == 0 ? 1 : 2},
                        {S("OPTANTE_SIMPLES"), S("S")},
                        {S("DT_NASCIMENTO"), nullDate()},
                        {S("SALDO"), 0.0},
                    }));
    };
    return p;
}

} // namespace

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before the products are deleted.
    requireSourceColumns(source, kOrigem);
    PassEngine engine(source, target, progress);

    // Keyed through keyText as the pass keys its look-up, so product CODIGO and CODPRODUTO meet on
    // the same text.
    const QHash<QString, QSqlRecord> estoque =
        firstRowByKey(source, S("SELECT CODPRODUTO, QUANTIDADE FROM ESTOQUE"), S("CODPRODUTO"));
    runKeepingIds(engine, produtoPass(estoque), S("PRODUTOS"));

    // The first address row of each owner, as the address look-up of a customer finds it.
    const QHash<QString, QSqlRecord> enderecos =
        firstRowByKey(source,
                      S("SELECT A.codOwnerAdress AS WB_DONO, E.* FROM ENDERECO E "
                        "INNER JOIN ADRESSOWNER A ON (E.CODIGO = A.codAdress)"),
                      S("WB_DONO"));
    // enderecos is local and referenced by the pass, which runs here before it goes out of scope.
    runKeepingIds(engine, clientePass(enderecos), S("PESSOA"));
}

} // namespace SmartPdv
