/*
 * Converts two databases into the product database. The first is read for CFOPs, sellers, payment
 * forms, sections, groups, manufacturers and persons. The second is read for users, products and
 * the products' supplier links. Each entity is an EntityPass: a caption, a source query, optional
 * clearing statements and a write callback called once per source row with a RowWriter. converter
 * runs them one after another through runKeepingIds on the engine of the database that holds the
 * table. It reads the supplier links into memory before the product pass, which writes each
 * product's links right after the product itself.
 */
#include "converters/sricash/ImportadorSRICashJob.h"

#include "converters/ReferenceRows.h"
#include "converters/ConverterKit.h"
#include "converters/FormaPagamento.h"
#include "converters/SharedSteps.h"
#include "converters/SourceText.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace SriCash {

namespace {

// ---- What the run reads -------------------------------------------------------------------

const QList<TableColumns> kSri1 = {
    {QStringLiteral("CFOP"), {QStringLiteral("descricao"), QStringLiteral("tipo_movimento"), QStringLiteral("cfop")}},
    {QStringLiteral("VENDEDOR"), {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("NOME")}},
    {QStringLiteral("FORMA_PAGAMENTO"), {QStringLiteral("COD_FORMAPAGAMENTO"), QStringLiteral("DESCRICAO")}},
    {QStringLiteral("GRUPO_PROD"), {QStringLiteral("COD_GRUPO"), QStringLiteral("DESCRICAO")}},
    {QStringLiteral("SUBGRUPO_PROD"), {QStringLiteral("COD_SUBGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("COD_GRUPO")}},
    {QStringLiteral("FABRICANTE"), {QStringLiteral("COD_FABRICANTE"), QStringLiteral("FABRICANTE")}},
    {QStringLiteral("CADASTRO"),
     {QStringLiteral("COD_CADASTRO"), QStringLiteral("CNPJ"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("TELEFONE"), QStringLiteral("FAX"), QStringLiteral("CELULAR"), QStringLiteral("ENDERECO"),
      QStringLiteral("OBS"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("TIPO"), QStringLiteral("ESTADUAL"), QStringLiteral("CPAIS"), QStringLiteral("ESTADO"), QStringLiteral("E_MAIL"),
      QStringLiteral("CONTATO"), QStringLiteral("ENDCOB"), QStringLiteral("CEPCOB"), QStringLiteral("BAIRROCOB"), QStringLiteral("CIDADECOB"), QStringLiteral("ESTADOCOB"), QStringLiteral("LIMITE")}},
};

// Tables and columns read from the second database. converter checks them with requireReadable,
// together with kSri1, before the target is touched, so a column a pass starts to read belongs in
// these lists too.
const QList<TableColumns> kSri2 = {
    {QStringLiteral("COLABORADOR"), {QStringLiteral("COD_COLABORADOR"), QStringLiteral("NOME"), QStringLiteral("ATIVO")}},
    {QStringLiteral("PRODUTO"),
     {QStringLiteral("COD_INTERNO"), QStringLiteral("INATIVO"), QStringLiteral("COD_SUBGRUPO"), QStringLiteral("COD_GRUPO"), QStringLiteral("COD_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("VENDA"),
      QStringLiteral("COMPRA"), QStringLiteral("CUSTO"), QStringLiteral("MARKUP"), QStringLiteral("VENDA_MARKUP"), QStringLiteral("UNIDADE"), QStringLiteral("BAL_VALIDADE"), QStringLiteral("BALANCA"),
      QStringLiteral("COD_NCM"), QStringLiteral("ALI_PIS_CREDITO"), QStringLiteral("ALI_PIS_DEBITO"), QStringLiteral("ALI_COFINS_CREDITO"), QStringLiteral("ALI_COFINS_DEBITO"),
      QStringLiteral("ALI_IPI"), QStringLiteral("ICMS_IN"), QStringLiteral("ST"), QStringLiteral("CFOP_OUT"), QStringLiteral("CFOP_IN"), QStringLiteral("FEDERAL"), QStringLiteral("CEST"), QStringLiteral("COD_FABRICANTE"),
      QStringLiteral("DATA_CADASTRO")}},
    {QStringLiteral("PRODUTOXFORNECEDOR"),
     {QStringLiteral("COD_BARRA"), QStringLiteral("COD_FORNECEDOR"), QStringLiteral("COD_PRODUTO_FORNECEDOR"), QStringLiteral("QTD_FORNECEDOR")}},
};

// Firebird pads CHAR values; the run reads them without the padding.
QString texto(const SourceRow &r, const QString &coluna)
{
    // Only trailing blanks go; leading blanks stay, so "5102  " gives "5102" and " C" stays " C",
    // which would not match the one-letter tests below.
    return withoutTrailingBlanks(r.text(coluna));
}

// Empties the whole target CFOP table (the clearing has no WHERE) and writes one row per source
// CFOP. A description longer than 60 characters is cut to 60. A tipo_movimento of 1 gives ENTRADA
// and any other value gives SAIDA. All the other columns get fixed values.
EntityPass cfopPass()
{
    EntityPass p;
    p.caption = QStringLiteral("CFOP");
    p.sourceSql = QStringLiteral("SELECT * FROM CFOP");
    p.clearing = {QStringLiteral("DELETE FROM CFOP")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(QStringLiteral("insert into cfop "
                              "(natureza,objetivo,tipo,cfop,cst_pis_cofins,destaca_imposto,movimenta_estoque,cancelado,"
                              "id_conta_contabil,cst,csosn,atualiza_custo,utiliza_preco,atualiza_preco_compra) "
                              "values (:natureza,:objetivo,:tipo,:cfop,:cst_pis_cofins,:destaca_imposto,:movimenta_estoque,:cancelado,"
                              ":id_conta_contabil,:cst,:csosn,:atualiza_custo,:utiliza_preco,:atualiza_preco_compra)"),
               {{QStringLiteral("natureza"), r.text(QStringLiteral("descricao")).left(60)},
                {QStringLiteral("objetivo"), r.integer(QStringLiteral("tipo_movimento")) == 1 ? QStringLiteral("ENTRADA") : QStringLiteral("SAIDA")},
                {QStringLiteral("tipo"), QStringLiteral("OUTRAS OPERAÇÕES")},
                {QStringLiteral("cfop"), texto(r, QStringLiteral("cfop"))},
                {QStringLiteral("cst_pis_cofins"), emptyText()},
                {QStringLiteral("destaca_imposto"), QStringLiteral("S")},
                {QStringLiteral("movimenta_estoque"), QStringLiteral("S")},
                {QStringLiteral("cancelado"), QStringLiteral("N")},
                {QStringLiteral("id_conta_contabil"), 0},
                {QStringLiteral("cst"), emptyText()},
                {QStringLiteral("csosn"), emptyText()},
                {QStringLiteral("atualiza_custo"), QStringLiteral("N")},
                {QStringLiteral("utiliza_preco"), QStringLiteral("VENDA")},
                {QStringLiteral("atualiza_preco_compra"), QStringLiteral("N")}});
    };
    return p;
}

// Source query and clearing both skip IDs of 0 and below, so target sellers with such IDs survive
// and source ones are not copied. Source IDs are written as they are, and only the code is
// trimmed.
EntityPass vendedorPass()
{
    EntityPass p;
    p.caption = QStringLiteral("VENDEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM VENDEDOR WHERE ID > 0");
    p.clearing = {QStringLiteral("DELETE FROM VENDEDOR WHERE ID > 0")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(QStringLiteral("INSERT INTO VENDEDOR (ID,CODIGO,NOME,COMISSAO,STATUS,SENHA,FONE1,FONE2) "
                              "VALUES(:ID,:CODIGO,:NOME,:COMISSAO,:STATUS,:SENHA,:FONE1,:FONE2)"),
               {{QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                {QStringLiteral("CODIGO"), texto(r, QStringLiteral("CODIGO"))},
                {QStringLiteral("NOME"), r.text(QStringLiteral("NOME"))},
                {QStringLiteral("COMISSAO"), 0.0},
                {QStringLiteral("STATUS"), QStringLiteral("A")},
                {QStringLiteral("SENHA"), emptyText()},
                {QStringLiteral("FONE1"), emptyText()},
                {QStringLiteral("FONE2"), emptyText()}});
    };
    return p;
}

// Reads the second database and has no clearing of its own. ATIVO equal to "T" after trimming
// passes "N" to escreverUsuario. Any other value, blank included, passes "S".
EntityPass usuarioPass()
{
    EntityPass p;
    p.caption = QStringLiteral("USUARIO");
    p.sourceSql = QStringLiteral("SELECT * FROM COLABORADOR WHERE COD_COLABORADOR > 0");
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverUsuario(w, r.integer(QStringLiteral("COD_COLABORADOR")), r.text(QStringLiteral("NOME")), texto(r, QStringLiteral("ATIVO")) == QLatin1String("T") ? QStringLiteral("N") : QStringLiteral("S"));
    };
    return p;
}

// The person statement: the shared set with ID in front and SALDO where the set has
// DT_CADASTRO.
QString pessoaInsertSql()
{
    // pessoaColumns() must contain DT_CADASTRO: indexOf would give -1, which QList::replace does
    // not accept. SALDO takes DT_CADASTRO's place in the column order.
    ColumnSet set = pessoaColumns();
    set.columns.replace(set.columns.indexOf(QStringLiteral("DT_CADASTRO")), QStringLiteral("SALDO"));
    return set.insertSql({QStringLiteral("ID")});
}

// Shared by the row count in converter and by the pass, so the count and the written rows come
// from the same query.
const QString kPessoaSql = QStringLiteral("SELECT * FROM CADASTRO WHERE COD_CADASTRO > 0 ORDER BY COD_CADASTRO");

EntityPass pessoaPass()
{
    EntityPass p;
    p.caption = QStringLiteral("PESSOA");
    p.sourceSql = kPessoaSql;
    // Built once per pass and captured by value, so every row reuses the same statement text.
    const QString sql = pessoaInsertSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // Only TIPO "C" marks a customer. Every other value, blank included, is written as a
        // supplier (C = N, F = S), and T is never set.
        const bool cliente = texto(r, QStringLiteral("TIPO")) == QLatin1String("C");
        const QString contato = r.text(QStringLiteral("CONTATO"));
        const QString email = r.text(QStringLiteral("E_MAIL"));
        // Phones are cut to 12 characters and OBS, BAIRRO and CIDADE to 50. CONTATO is cut to 50
        // but CONTATO_COB keeps the full text. The e-mail fills both e-mail columns, and name and
        // trade name are upper-cased.
        w.exec(sql, pessoaColumns().bind({
                        {QStringLiteral("ID"), r.integer(QStringLiteral("COD_CADASTRO"))},
                        {QStringLiteral("CNPJ"), r.text(QStringLiteral("CNPJ"))},
                        {QStringLiteral("NOME"), r.text(QStringLiteral("RAZAO")).toUpper()},
                        {QStringLiteral("FANTASIA"), r.text(QStringLiteral("FANTASIA")).toUpper()},
                        {QStringLiteral("CEL1"), r.text(QStringLiteral("TELEFONE")).left(12)},
                        {QStringLiteral("CEL2"), r.text(QStringLiteral("FAX")).left(12)},
                        {QStringLiteral("CEL3"), r.text(QStringLiteral("CELULAR")).left(12)},
                        {QStringLiteral("LOGRADOURO"), r.text(QStringLiteral("ENDERECO"))},
                        {QStringLiteral("OBS"), r.text(QStringLiteral("OBS")).left(50)},
                        {QStringLiteral("CEP"), texto(r, QStringLiteral("CEP"))},
                        {QStringLiteral("BAIRRO"), r.text(QStringLiteral("BAIRRO")).left(50).toUpper()},
                        {QStringLiteral("CIDADE"), r.text(QStringLiteral("CIDADE")).left(50).toUpper()},
                        {QStringLiteral("C"), cliente ? QStringLiteral("S") : QStringLiteral("N")},
                        {QStringLiteral("F"), cliente ? QStringLiteral("N") : QStringLiteral("S")},
                        {QStringLiteral("T"), QStringLiteral("N")},
                        {QStringLiteral("DT_NASCIMENTO"), nullDate()},
                        {QStringLiteral("INSCRICAO_ESTADUAL"), r.text(QStringLiteral("ESTADUAL"))},
                        {QStringLiteral("COD_PAIS"), texto(r, QStringLiteral("CPAIS"))},
                        {QStringLiteral("UF"), texto(r, QStringLiteral("ESTADO"))},
                        {QStringLiteral("EMAIL"), email},
                        {QStringLiteral("EMAIL_COB"), email},
                        {QStringLiteral("CONTATO"), contato.left(50)},
                        {QStringLiteral("CONTATO_COB"), contato},
                        {QStringLiteral("LOGRADOURO_COB"), r.text(QStringLiteral("ENDCOB"))},
                        {QStringLiteral("CEP_COB"), texto(r, QStringLiteral("CEPCOB"))},
                        {QStringLiteral("BAIRRO_COB"), r.text(QStringLiteral("BAIRROCOB"))},
                        {QStringLiteral("CIDADE_COB"), r.text(QStringLiteral("CIDADECOB"))},
                        {QStringLiteral("UF_COB"), texto(r, QStringLiteral("ESTADOCOB"))},
                        {QStringLiteral("LIMITE_CREDITO"), r.number(QStringLiteral("LIMITE"))},
                        {QStringLiteral("TIPO_PESSOA"), tipoPessoa(r.text(QStringLiteral("CNPJ")))},
                        {QStringLiteral("SALDO"), 0.0},
                    }));
    };
    return p;
}

// The lambda keeps fornecedores by reference, so the hash must outlive the run of this pass;
// converter holds it until it returns. Only active products ('A') with COD_INTERNO above zero are
// read.
EntityPass produtoPass(const QHash<QString, QList<QSqlRecord>> &fornecedores)
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTO WHERE INATIVO = 'A' AND COD_INTERNO > 0 ORDER BY COD_INTERNO");
    // Products go with their supplier links, codes and stock rows first; row 0 stays.
    p.clearing = esvaziarProdutosEVinculosMenosZero();
    // Rebuilds the shared product column list for this source. ESTOQUE leaves the main list and is
    // bound with TEMPORARIO and LOJA through insertSql's second list. ID_SECAO goes in at position
    // 1. DT_CADASTRO follows CST; without CST, indexOf gives -1 and DT_CADASTRO would go to the
    // front.
    ColumnSet set = produtosColumns();
    set.columns.removeAll(QStringLiteral("ESTOQUE"));
    set.columns.insert(1, QStringLiteral("ID_SECAO"));
    set.columns.insert(set.columns.indexOf(QStringLiteral("CST")) + 1, QStringLiteral("DT_CADASTRO"));
    const QString sql = set.insertSql({QStringLiteral("ID")}, {QStringLiteral("ESTOQUE"), QStringLiteral("TEMPORARIO"), QStringLiteral("LOJA")});
    p.write = [&fornecedores, sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(QStringLiteral("COD_INTERNO"));
        const double venda = r.number(QStringLiteral("VENDA"));
        const double custo = r.number(QStringLiteral("CUSTO"));
        const double federal = r.number(QStringLiteral("FEDERAL"));
        const QString cfopSaida = texto(r, QStringLiteral("CFOP_OUT"));
        // CUSTO fills all four cost columns, and CFOP_OUT fills both the NFC-e and internal-sale
        // CFOPs. A PIS credit rate above zero gives "50" and zero or less gives "71". A PIS debit
        // rate above zero gives "01", otherwise "07". FEDERAL fills both PCTTRIBUTOS and FEDERAL.
        // Stock values start at zero, and the unit keeps its first 2 characters.
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("ID_GRUPO"), r.integer(QStringLiteral("COD_SUBGRUPO"))},
                        {QStringLiteral("ID_SECAO"), r.integer(QStringLiteral("COD_GRUPO"))},
                        {QStringLiteral("CODIGO"), r.text(QStringLiteral("COD_PRODUTO"))},
                        {QStringLiteral("NOME"), RemoveAcento(r.text(QStringLiteral("DESCRICAO")))},
                        {QStringLiteral("PRECO_VENDA"), venda},
                        {QStringLiteral("PRECO_COMPRA"), r.number(QStringLiteral("COMPRA"))},
                        {QStringLiteral("CUSTO_TOTAL"), custo},
                        {QStringLiteral("CUSTO_LIQUIDO"), custo},
                        {QStringLiteral("CUSTO_MEDIO"), custo},
                        {QStringLiteral("CUSTO_MEDIO_NOVO"), custo},
                        {QStringLiteral("MARKUP"), r.number(QStringLiteral("MARKUP"))},
                        {QStringLiteral("PRECO_SUGERIDO"), r.number(QStringLiteral("VENDA_MARKUP"))},
                        {QStringLiteral("UNIDADE"), r.text(QStringLiteral("UNIDADE")).left(2)},
                        {QStringLiteral("VENCIMENTO"), r.integer(QStringLiteral("BAL_VALIDADE"))},
                        {QStringLiteral("PRODBALANCA"), texto(r, QStringLiteral("BALANCA"))},
                        {QStringLiteral("NCM"), texto(r, QStringLiteral("COD_NCM"))},
                        {QStringLiteral("PISCREDITO"), r.number(QStringLiteral("ALI_PIS_CREDITO"))},
                        {QStringLiteral("PISDEBITO"), r.number(QStringLiteral("ALI_PIS_DEBITO"))},
                        {QStringLiteral("COFINSCREDITO"), r.number(QStringLiteral("ALI_COFINS_CREDITO"))},
                        {QStringLiteral("COFINSDEBITO"), r.number(QStringLiteral("ALI_COFINS_DEBITO"))},
                        {QStringLiteral("IPIENTRADA"), r.number(QStringLiteral("ALI_IPI"))},
                        {QStringLiteral("ICMSSAIDA"), r.number(QStringLiteral("ICMS_IN"))},
                        {QStringLiteral("CST"), cst(r.text(QStringLiteral("ST")))},
                        {QStringLiteral("CSOSN"), QStringLiteral("000")},
                        {QStringLiteral("CFOP_NFCE"), cfopSaida},
                        {QStringLiteral("CFOP_SAIDA_INTERNA"), cfopSaida},
                        {QStringLiteral("CFOP_ENTRADA_INTERNA"), texto(r, QStringLiteral("CFOP_IN"))},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), r.number(QStringLiteral("ALI_PIS_CREDITO")) > 0 ? QStringLiteral("50") : QStringLiteral("71")},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), r.number(QStringLiteral("ALI_PIS_DEBITO")) > 0 ? QStringLiteral("01") : QStringLiteral("07")},
                        {QStringLiteral("PCTTRIBUTOS"), federal},
                        {QStringLiteral("FEDERAL"), federal},
                        {QStringLiteral("CEST"), texto(r, QStringLiteral("CEST"))},
                        {QStringLiteral("ID_FABRICANTE"), r.integer(QStringLiteral("COD_FABRICANTE"))},
                        {QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DATA_CADASTRO"))},
                        {QStringLiteral("ESTOQUE"), 0.0},
                        {QStringLiteral("TEMPORARIO"), 0.0},
                        {QStringLiteral("LOJA"), 0.0},
                    }));
        // Links are found by the product's COD_PRODUTO text against the COD_BARRA keys of
        // PRODUTOXFORNECEDOR. No match yields an empty list and no links. Three matching rows
        // write three links, all tied to this product's COD_INTERNO.
        for (const QSqlRecord &rec : fornecedores.value(keyText(r.value(QStringLiteral("COD_PRODUTO"))))) {
            const SourceRow ref(rec);
            escreverProdutoFornecedor(w, ref.integer(QStringLiteral("COD_FORNECEDOR")), id, ref.text(QStringLiteral("COD_PRODUTO_FORNECEDOR")), 0.0,
                                      ref.number(QStringLiteral("QTD_FORNECEDOR")), 0.0);
        }
    };
    return p;
}

} // namespace

// Decides by length alone. "12345678901" gives 1 and "12345678000190" gives 2. A formatted
// "12.345.678/0001-90" (18 characters), an empty text or any other length gives a null int.
QVariant tipoPessoa(const QString &cnpj)
{
    if (cnpj.size() == 11) return 1;
    if (cnpj.size() == 14) return 2;
    return QVariant(QMetaType::fromType<int>());
}

// Drops the first character and keeps up to the next three: "A123" gives "123", "A1" gives "1",
// and an empty or one-character text gives "".
QString cst(const QString &st)
{
    return st.mid(1, 3);
}

bool converter(const QSqlDatabase &sri1, const QSqlDatabase &sri2, const QSqlDatabase &target, Progress &progress)
{
    // Both sources are read before anything on the product database changes: a source
    // that cannot be read changes nothing.
    requireReadable(sri1, kSri1);
    requireReadable(sri2, kSri2);
    // Both engines write to the same target and report to the same progress. The first reads sri1,
    // the second sri2, and each pass uses the engine whose database holds its table.
    PassEngine um(sri1, target, progress);
    PassEngine dois(sri2, target, progress);

    // Passes run strictly in this order. Since an error ends the run, a failure in one pass leaves
    // every later pass unrun.
    runKeepingIds(um, cfopPass(), QStringLiteral("CFOP"));
    runKeepingIds(um, vendedorPass(), QStringLiteral("VENDEDOR"));
    runKeepingIds(dois, usuarioPass(), QStringLiteral("USUARIO"));
    // The shared payment-form pass gets this source's query, with IDs of 0 and below left out,
    // plus its id and description columns.
    runKeepingIds(um, formaPagamentoPass(QStringLiteral("SELECT * FROM FORMA_PAGAMENTO WHERE COD_FORMAPAGAMENTO > 0"), QStringLiteral("COD_FORMAPAGAMENTO"), QStringLiteral("DESCRICAO")), QStringLiteral("FORMA_PAGAMENTO"));
    // Source sections come from GRUPO_PROD and source groups from SUBGRUPO_PROD, matching the
    // ID_SECAO/COD_GRUPO and ID_GRUPO/COD_SUBGRUPO mapping in the product pass.
    runKeepingIds(um, passoSecao(QStringLiteral("SEÇÂO"), QStringLiteral("SELECT * FROM GRUPO_PROD WHERE COD_GRUPO > 0"), QStringLiteral("COD_GRUPO"), QStringLiteral("DESCRICAO")),
                  QStringLiteral("SECAO"));
    runKeepingIds(um,
                  passoGrupo(QStringLiteral("SELECT * FROM SUBGRUPO_PROD WHERE COD_SUBGRUPO > 0 ORDER BY COD_SUBGRUPO"),
                             QStringLiteral("COD_SUBGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("COD_GRUPO")),
                  QStringLiteral("GRUPO"));
    runKeepingIds(um,
                  passoFabricante(QStringLiteral("SELECT * FROM FABRICANTE WHERE COD_FABRICANTE > 0"), QStringLiteral("COD_FABRICANTE"),
                                  QStringLiteral("FABRICANTE")),
                  QStringLiteral("FABRICANTE"));

    // Persons are replaced whether or not the source has any, but only once the source
    // has answered.
    progress.setCaption(QStringLiteral("PESSOA"));
    progress.setPosition(0);
    // The count itself is not used; the call only makes the source answer the person query before
    // the delete below.
    um.countRows(kPessoaSql);
    // The person pass has no clearing of its own, so this delete does it. It runs even when the
    // count is zero, and persons with ID 0 or below stay.
    um.target(QStringLiteral("DELETE FROM PESSOA WHERE ID > 0"));
    runKeepingIds(um, pessoaPass(), QStringLiteral("PESSOA"));

    // Every supplier link is loaded at once, grouped by COD_BARRA, and kept alive here while
    // produtoPass's lambda refers to it.
    const QHash<QString, QList<QSqlRecord>> fornecedores = rowsByKey(sri2, QStringLiteral("SELECT * FROM PRODUTOXFORNECEDOR"), QStringLiteral("COD_BARRA"));
    // The result depends only on the product pass: true when runKeepingIds reports more than zero
    // for it. The earlier passes' results are ignored.
    return runKeepingIds(dois, produtoPass(fornecedores), QStringLiteral("PRODUTOS")) > 0;
}

} // namespace SriCash
