/*
 * Converts a SmartPdv source into the product database in two passes, products and then customers.
 * converter first checks that every table and column in kOrigem can be read, then builds a stock
 * look-up keyed by product code and an address look-up keyed by owner code. Each pass is an
 * EntityPass: a caption, a source query in CODIGO order, a write lambda that maps one source row
 * to one insert, and for products a clearing step and a statement run afterwards. The lambdas keep
 * references to the look-up hashes, which are locals of converter.
 */
#include "converters/smartpdv/ImportadorSmartPdvJob.h"

#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace SmartPdv {

namespace {

// Every table and column the passes read must be listed here: tabelasLidas hands this list to the
// window's connect check, and converter checks it before any product is deleted, so a column read
// below but missing here would only fail mid-run.
const QList<TableColumns> kOrigem = {
    {QStringLiteral("PRODUTO"),
     {QStringLiteral("CODIGO"), QStringLiteral("codAlfa"), QStringLiteral("DESCRICAO"), QStringLiteral("valorVenda"), QStringLiteral("valorCusto"), QStringLiteral("oculto"), QStringLiteral("estoqueMinimo")}},
    {QStringLiteral("ESTOQUE"), {QStringLiteral("CODPRODUTO"), QStringLiteral("QUANTIDADE")}},
    {QStringLiteral("CUSTOMER"),
     {QStringLiteral("CODIGO"), QStringLiteral("cpfCnpj"), QStringLiteral("razaoSocial"), QStringLiteral("FANTASIA"), QStringLiteral("celular"), QStringLiteral("fone"), QStringLiteral("TIPOCUSTOMER"),
      QStringLiteral("TIPOPESSOA"), QStringLiteral("oculto")}},
    {QStringLiteral("ENDERECO"),
     {QStringLiteral("CODIGO"), QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CODMUNICIPIO"), QStringLiteral("CODPAIS")}},
    {QStringLiteral("ADRESSOWNER"), {QStringLiteral("codAdress"), QStringLiteral("codOwnerAdress")}},
};

// The flag is read through QVariant::toBool, so 1 reads as true and 0 or an empty value as false.
bool oculto(const SourceRow &r)
{
    return r.value(QStringLiteral("oculto")).toBool();
}

EntityPass produtoPass(const QHash<QString, QSqlRecord> &estoque)
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTO ORDER BY CODIGO");
    // Products go with their supplier links, codes and stock rows first; row 0 stays.
    p.clearing = esvaziarProdutosEVinculosMenosZero();
    // The statement is built once per pass and captured by value, so each row only binds its
    // values.
    const QString sql = produtosColumns().insertSql({}, {QStringLiteral("LOJA"), QStringLiteral("TEMPORARIO")});
    p.write = [&estoque, sql](const SourceRow &r, RowWriter &w) {
        const double venda = r.number(QStringLiteral("valorVenda"));
        const double custo = r.number(QStringLiteral("valorCusto"));
        // A product with no ESTOQUE row gets the empty QSqlRecord that QHash::value returns for a
        // missing key, so LOJA comes from an empty record rather than failing the row.
        const SourceRow saldo(estoque.value(keyText(r.value(QStringLiteral("CODIGO")))));
        // The five cost columns all take valorCusto; ELIMINADO is S only for hidden products;
        // CODIGO is codAlfa through StrZero with 13; ESTOQUE starts at 0 and is filled by the
        // statement run after the pass.
        Params v = {
            {QStringLiteral("ID_GRUPO"), 0},
            {QStringLiteral("CODIGO"), StrZero(r.text(QStringLiteral("codAlfa")), 13)},
            {QStringLiteral("NOME"), RemoveAcento(r.text(QStringLiteral("DESCRICAO"))).toUpper()},
            {QStringLiteral("PRECO_VENDA"), venda},
            {QStringLiteral("PRECO_COMPRA"), custo},
            {QStringLiteral("CUSTO_TOTAL"), custo},
            {QStringLiteral("CUSTO_LIQUIDO"), custo},
            {QStringLiteral("CUSTO_MEDIO"), custo},
            {QStringLiteral("CUSTO_MEDIO_NOVO"), custo},
            {QStringLiteral("ELIMINADO"), oculto(r) ? QStringLiteral("S") : QStringLiteral("N")},
            {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
            {QStringLiteral("ESTOQUE_MINIMO"), r.integer(QStringLiteral("estoqueMinimo"))},
            {QStringLiteral("CST"), QStringLiteral("000")},
            {QStringLiteral("CSOSN"), QStringLiteral("102")},
            {QStringLiteral("CFOP_NFCE"), QStringLiteral("5102")},
            {QStringLiteral("CSTPISCOFINSENTRADA"), emptyText()},
            {QStringLiteral("CSTPISCOFINSSAIDA"), emptyText()},
            {QStringLiteral("RENDIMENTO"), 0.0},
            {QStringLiteral("LOJA"), saldo.number(QStringLiteral("QUANTIDADE"))},
            {QStringLiteral("TEMPORARIO"), 0.0},
            {QStringLiteral("ESTOQUE"), 0.0},
        };
        // The six extra price tiers are added after the list, so each of them holds the same sale
        // price when v is bound.
        for (const char *c : {"PRECO_VENDA1", "PRECO_VENDA2", "PRECO_VENDA3", "PRECO_VENDA4", "PRECO_VENDA5", "PRECO_VENDA6"})
            v.insert(QLatin1String(c), venda);
        w.exec(sql, produtosColumns().bind(v));
    };
    // Sets the total from the two stock columns written above; a stock quantity of 7 gives LOJA 7,
    // TEMPORARIO 0 and so ESTOQUE 7.
    p.after = {QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = LOJA + TEMPORARIO")};
    return p;
}

// The person statement: the shared set without ID and with SALDO where the set has
// DT_CADASTRO.
QString pessoaInsertSql()
{
    ColumnSet set = pessoaColumns();
    // Works on a copy of the shared set, and SALDO takes DT_CADASTRO's position, so the other
    // columns keep their order.
    set.columns.replace(set.columns.indexOf(QStringLiteral("DT_CADASTRO")), QStringLiteral("SALDO"));
    return set.insertSql();
}

EntityPass clientePass(const QHash<QString, QSqlRecord> &enderecos)
{
    // This pass sets no clearing step, unlike the product pass.
    EntityPass p;
    p.caption = QStringLiteral("PESSOA");
    p.sourceSql = QStringLiteral("SELECT * FROM CUSTOMER ORDER BY CODIGO");
    const QString sql = pessoaInsertSql();
    p.write = [&enderecos, sql](const SourceRow &r, RowWriter &w) {
        // A customer without an address gets empty address columns.
        const SourceRow e(enderecos.value(keyText(r.value(QStringLiteral("CODIGO")))));
        // F is S only when TIPOCUSTOMER is 1; TIPO_PESSOA is 1 when TIPOPESSOA is 0 and 2 for any
        // other value, so 1 gives 2; BAIRRO is cut to 50 characters before upper-casing; UF is
        // always PE.
        w.exec(sql, pessoaColumns().bind({
                        {QStringLiteral("CNPJ"), r.text(QStringLiteral("cpfCnpj"))},
                        {QStringLiteral("NOME"), r.text(QStringLiteral("razaoSocial")).toUpper()},
                        {QStringLiteral("FANTASIA"), r.text(QStringLiteral("FANTASIA")).toUpper()},
                        {QStringLiteral("CEL1"), r.text(QStringLiteral("celular"))},
                        {QStringLiteral("CEL2"), r.text(QStringLiteral("fone"))},
                        {QStringLiteral("LOGRADOURO"), e.text(QStringLiteral("ENDERECO")).toUpper()},
                        {QStringLiteral("NUMERO"), e.text(QStringLiteral("NUMERO"))},
                        {QStringLiteral("REFERENCIA"), e.text(QStringLiteral("COMPLEMENTO")).toUpper()},
                        {QStringLiteral("CEP"), e.text(QStringLiteral("CEP"))},
                        {QStringLiteral("BAIRRO"), e.text(QStringLiteral("BAIRRO")).left(50).toUpper()},
                        {QStringLiteral("COD_MUNICIPIO"), e.text(QStringLiteral("CODMUNICIPIO"))},
                        {QStringLiteral("COD_PAIS"), e.text(QStringLiteral("CODPAIS"))},
                        {QStringLiteral("UF"), QStringLiteral("PE")},
                        {QStringLiteral("C"), QStringLiteral("S")},
                        {QStringLiteral("T"), QStringLiteral("N")},
                        {QStringLiteral("F"), r.integer(QStringLiteral("TIPOCUSTOMER")) == 1 ? QStringLiteral("S") : QStringLiteral("N")},
                        {QStringLiteral("CANCELADO"), oculto(r) ? QStringLiteral("S") : QStringLiteral("N")},
                        {QStringLiteral("TIPO_PESSOA"), r.integer(QStringLiteral("TIPOPESSOA")) == 0 ? 1 : 2},
                        {QStringLiteral("OPTANTE_SIMPLES"), QStringLiteral("S")},
                        {QStringLiteral("DT_NASCIMENTO"), nullDate()},
                        {QStringLiteral("SALDO"), 0.0},
                    }));
    };
    return p;
}

} // namespace

const QList<TableColumns> &tabelasLidas()
{
    return kOrigem;
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before the products are deleted.
    requireReadable(source, kOrigem);
    PassEngine engine(source, target, progress);

    // Both sides use keyText, the hash on CODPRODUTO and the pass on the product's CODIGO, so a
    // stock row and its product meet on the same key text.
    const QHash<QString, QSqlRecord> estoque = firstRowByKey(source, QStringLiteral("SELECT CODPRODUTO, QUANTIDADE FROM ESTOQUE"), QStringLiteral("CODPRODUTO"));
    runKeepingIds(engine, produtoPass(estoque), QStringLiteral("PRODUTOS"));

    // The first address row of each owner, as the address look-up of a customer finds it.
    const QHash<QString, QSqlRecord> enderecos = firstRowByKey(source,
                                                               QStringLiteral("SELECT A.codOwnerAdress AS WB_DONO, E.* FROM ENDERECO E "
                                                                              "INNER JOIN ADRESSOWNER A ON (E.CODIGO = A.codAdress)"),
                                                               QStringLiteral("WB_DONO"));
    // The address hash is a local here and the pass holds a reference to it, so the pass runs
    // before converter returns.
    runKeepingIds(engine, clientePass(enderecos), QStringLiteral("PESSOA"));
}

} // namespace SmartPdv
