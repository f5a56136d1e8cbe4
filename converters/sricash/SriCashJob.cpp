/*
 * Converts a shop's SRICash data into the product database by building one EntityPass per target
 * table and running each through one of two PassEngines, one reading each SRICash database, both
 * writing to the same target. The column lists below go to requireSourceColumns before either
 * engine exists, so a source that lacks a table or column stops the run before the first write.
 * Each pass builder supplies a source query, an optional clearing list and a write callback that
 * turns one SourceRow into target statements. converter runs them in a fixed order, clears persons
 * itself, and feeds the product pass a supplier-link hash read beforehand.
 */
#include "converters/sricash/SriCashJob.h"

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

using S = QString;

// ---- What the run reads -------------------------------------------------------------------

const QList<SourceColumns> kSri1 = {
    {S("CFOP"), {S("descricao"), S("tipo_movimento"), S("cfop")}},
    {S("VENDEDOR"), {S("ID"), S("CODIGO"), S("NOME")}},
    {S("FORMA_PAGAMENTO"), {S("COD_FORMAPAGAMENTO"), S("DESCRICAO")}},
    {S("GRUPO_PROD"), {S("COD_GRUPO"), S("DESCRICAO")}},
    {S("SUBGRUPO_PROD"), {S("COD_SUBGRUPO"), S("DESCRICAO"), S("COD_GRUPO")}},
    {S("FABRICANTE"), {S("COD_FABRICANTE"), S("FABRICANTE")}},
    {S("CADASTRO"),
     {S("COD_CADASTRO"), S("CNPJ"), S("RAZAO"), S("FANTASIA"), S("TELEFONE"), S("FAX"), S("CELULAR"), S("ENDERECO"),
      S("OBS"), S("CEP"), S("BAIRRO"), S("CIDADE"), S("TIPO"), S("ESTADUAL"), S("CPAIS"), S("ESTADO"), S("E_MAIL"),
      S("CONTATO"), S("ENDCOB"), S("CEPCOB"), S("BAIRROCOB"), S("CIDADECOB"), S("ESTADOCOB"), S("LIMITE")}},
};

// The second database's tables: staff for users, products, and the product-to-supplier links that
// the product pass attaches after each product row.
const QList<SourceColumns> kSri2 = {
    {S("COLABORADOR"), {S("COD_COLABORADOR"), S("NOME"), S("ATIVO")}},
    {S("PRODUTO"),
     {S("COD_INTERNO"), S("INATIVO"), S("COD_SUBGRUPO"), S("COD_GRUPO"), S("COD_PRODUTO"), S("DESCRICAO"), S("VENDA"),
      S("COMPRA"), S("CUSTO"), S("MARKUP"), S("VENDA_MARKUP"), S("UNIDADE"), S("BAL_VALIDADE"), S("BALANCA"),
      S("COD_NCM"), S("ALI_PIS_CREDITO"), S("ALI_PIS_DEBITO"), S("ALI_COFINS_CREDITO"), S("ALI_COFINS_DEBITO"),
      S("ALI_IPI"), S("ICMS_IN"), S("ST"), S("CFOP_OUT"), S("CFOP_IN"), S("FEDERAL"), S("CEST"), S("COD_FABRICANTE"),
      S("DATA_CADASTRO")}},
    {S("PRODUTOXFORNECEDOR"),
     {S("COD_BARRA"), S("COD_FORNECEDOR"), S("COD_PRODUTO_FORNECEDOR"), S("QTD_FORNECEDOR")}},
};

// Firebird pads CHAR values; the run reads them without the padding.
QString texto(const SourceRow &r, const QString &coluna) { return withoutTrailingBlanks(r.text(coluna)); }

// Each CFOP row gets fixed defaults for the columns SRICash has no counterpart for. Only the
// description (cut to 60 characters), the movement direction and the code come from the source. A
// tipo_movimento of 1 gives ENTRADA and any other value gives SAIDA.
EntityPass cfopPass()
{
    EntityPass p;
    p.caption = S("CFOP");
    p.sourceSql = S("SELECT * FROM CFOP");
    p.clearing = {S("DELETE FROM CFOP")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(S("insert into cfop "
                 "(natureza,objetivo,tipo,cfop,cst_pis_cofins,destaca_imposto,movimenta_estoque,cancelado,"
                 "id_conta_contabil,cst,csosn,atualiza_custo,utiliza_preco,atualiza_preco_compra) "
                 "values (:natureza,:objetivo,:tipo,:cfop,:cst_pis_cofins,:destaca_imposto,:movimenta_estoque,:cancelado,"
                 ":id_conta_contabil,:cst,:csosn,:atualiza_custo,:utiliza_preco,:atualiza_preco_compra)"),
               {{S("natureza"), r.text(S("descricao")).left(60)},
                {S("objetivo"), r.integer(S("tipo_movimento")) == 1 ? S("ENTRADA") : S("SAIDA")},
                {S("tipo"), S("OUTRAS OPERAÇÕES")},
                {S("cfop"), texto(r, S("cfop"))},
                {S("cst_pis_cofins"), emptyText()},
                {S("destaca_imposto"), S("S")},
                {S("movimenta_estoque"), S("S")},
                {S("cancelado"), S("N")},
                {S("id_conta_contabil"), 0},
                {S("cst"), emptyText()},
                {S("csosn"), emptyText()},
                {S("atualiza_custo"), S("N")},
                {S("utiliza_preco"), S("VENDA")},
                {S("atualiza_preco_compra"), S("N")}});
    };
    return p;
}

EntityPass vendedorPass()
{
    EntityPass p;
    p.caption = S("VENDEDOR");
    // Both the source query and the clearing skip ID 0, so a seller with ID 0 on the product
    // database survives and no source row is written with ID 0.
    p.sourceSql = S("SELECT * FROM VENDEDOR WHERE ID > 0");
    p.clearing = {S("DELETE FROM VENDEDOR WHERE ID > 0")};
    p.write = [](const SourceRow &r, RowWriter &w) {
        w.exec(S("INSERT INTO VENDEDOR (ID,CODIGO,NOME,COMISSAO,STATUS,SENHA,FONE1,FONE2) "
                 "VALUES(:ID,:CODIGO,:NOME,:COMISSAO,:STATUS,:SENHA,:FONE1,:FONE2)"),
               {{S("ID"), r.integer(S("ID"))},
                {S("CODIGO"), texto(r, S("CODIGO"))},
                {S("NOME"), r.text(S("NOME"))},
                {S("COMISSAO"), 0.0},
                {S("STATUS"), S("A")},
                {S("SENHA"), emptyText()},
                {S("FONE1"), emptyText()},
                {S("FONE2"), emptyText()}});
    };
    return p;
}

EntityPass usuarioPass()
{
    EntityPass p;
    p.caption = S("USUARIO");
    p.sourceSql = S("SELECT * FROM COLABORADOR WHERE COD_COLABORADOR > 0");
    p.write = [](const SourceRow &r, RowWriter &w) {
        // A collaborator whose trimmed ATIVO is exactly "T" is passed "N" as the third argument;
        // any other value, blank included, is passed "S".
        escreverUsuario(w, r.integer(S("COD_COLABORADOR")), r.text(S("NOME")), texto(r, S("ATIVO")) == QLatin1String("T") ? S("N") : S("S"));
    };
    return p;
}

// The person statement: the shared set with ID in front and SALDO where the set has
// DT_CADASTRO.
QString pessoaInsertSql()
{
    // The shared person set is copied and edited: SALDO takes DT_CADASTRO's position, so the
    // column order of the shared set is kept and only that one column differs.
    ColumnSet set = pessoaColumns();
    set.columns.replace(set.columns.indexOf(S("DT_CADASTRO")), S("SALDO"));
    // ID is named in front of the set's columns, so person ids are the source's COD_CADASTRO
    // values.
    return set.insertSql({S("ID")});
}

// Shared by the person pass and by converter's row count, so the count that must succeed before
// PESSOA is emptied runs the very query the pass reads.
const QString kPessoaSql = S("SELECT * FROM CADASTRO WHERE COD_CADASTRO > 0 ORDER BY COD_CADASTRO");

EntityPass pessoaPass()
{
    EntityPass p;
    p.caption = S("PESSOA");
    p.sourceSql = kPessoaSql;
    const QString sql = pessoaInsertSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // TIPO "C" marks a customer: C becomes S and F becomes N. Any other type is written as a
        // supplier, with the flags reversed, and T is N in both cases.
        const bool cliente = texto(r, S("TIPO")) == QLatin1String("C");
        const QString contato = r.text(S("CONTATO"));
        // E-mail and contact are read once and fill both the main and the billing columns. Only
        // the main contact is cut to 50 characters; CONTATO_COB takes it whole.
        const QString email = r.text(S("E_MAIL"));
        w.exec(sql, pessoaColumns().bind({
                        {S("ID"), r.integer(S("COD_CADASTRO"))},
                        {S("CNPJ"), r.text(S("CNPJ"))},
                        {S("NOME"), r.text(S("RAZAO")).toUpper()},
                        {S("FANTASIA"), r.text(S("FANTASIA")).toUpper()},
                        {S("CEL1"), r.text(S("TELEFONE")).left(12)},
                        {S("CEL2"), r.text(S("FAX")).left(12)},
                        {S("CEL3"), r.text(S("CELULAR")).left(12)},
                        {S("LOGRADOURO"), r.text(S("ENDERECO"))},
                        {S("OBS"), r.text(S("OBS")).left(50)},
                        {S("CEP"), texto(r, S("CEP"))},
                        {S("BAIRRO"), r.text(S("BAIRRO")).left(50).toUpper()},
                        {S("CIDADE"), r.text(S("CIDADE")).left(50).toUpper()},
                        {S("C"), cliente ? S("S") : S("N")},
                        {S("F"), cliente ? S("N") : S("S")},
                        {S("T"), S("N")},
                        {S("DT_NASCIMENTO"), nullDate()},
                        {S("INSCRICAO_ESTADUAL"), r.text(S("ESTADUAL"))},
                        {S("COD_PAIS"), texto(r, S("CPAIS"))},
                        {S("UF"), texto(r, S("ESTADO"))},
                        {S("EMAIL"), email},
                        {S("EMAIL_COB"), email},
                        {S("CONTATO"), contato.left(50)},
                        {S("CONTATO_COB"), contato},
                        {S("LOGRADOURO_COB"), r.text(S("ENDCOB"))},
                        {S("CEP_COB"), texto(r, S("CEPCOB"))},
                        {S("BAIRRO_COB"), r.text(S("BAIRROCOB"))},
                        {S("CIDADE_COB"), r.text(S("CIDADECOB"))},
                        {S("UF_COB"), texto(r, S("ESTADOCOB"))},
                        {S("LIMITE_CREDITO"), r.number(S("LIMITE"))},
                        {S("TIPO_PESSOA"), tipoPessoa(r.text(S("CNPJ")))},
                        {S("SALDO"), 0.0},
                    }));
    };
    return p;
}

EntityPass produtoPass(const QHash<QString, QList<QSqlRecord>> &fornecedores)
{
    EntityPass p;
    p.caption = S("PRODUTO");
    // Only rows with INATIVO 'A' and a positive COD_INTERNO are converted, in COD_INTERNO order,
    // and COD_INTERNO becomes the product ID.
    p.sourceSql = S("SELECT * FROM PRODUTO WHERE INATIVO = 'A' AND COD_INTERNO > 0 ORDER BY COD_INTERNO");
    // Products go with their supplier links, codes and stock rows first; row 0 stays.
    p.clearing = esvaziarProdutosEVinculosMenosZero();
    // The shared product set is reshaped for this statement. ESTOQUE leaves the set because it is
    // named again in the trailing list with TEMPORARIO and LOJA. ID_SECAO goes in at position 1,
    // and DT_CADASTRO goes right after CST.
    ColumnSet set = produtosColumns();
    set.columns.removeAll(S("ESTOQUE"));
    set.columns.insert(1, S("ID_SECAO"));
    set.columns.insert(set.columns.indexOf(S("CST")) + 1, S("DT_CADASTRO"));
    const QString sql = set.insertSql({S("ID")}, {S("ESTOQUE"), S("TEMPORARIO"), S("LOJA")});
    // fornecedores is captured by reference, so the hash built in converter must outlive the pass.
    // It does, as converter's local, until runKeepingIds returns.
    p.write = [&fornecedores, sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(S("COD_INTERNO"));
        const double venda = r.number(S("VENDA"));
        const double custo = r.number(S("CUSTO"));
        const double federal = r.number(S("FEDERAL"));
        // The outgoing CFOP fills both CFOP_NFCE and CFOP_SAIDA_INTERNA, and the federal rate
        // fills both PCTTRIBUTOS and FEDERAL.
        const QString cfopSaida = texto(r, S("CFOP_OUT"));
        // ID_GRUPO takes the subgroup code and ID_SECAO the group code, matching the group pass
        // fed from SUBGRUPO_PROD and the section pass fed from GRUPO_PROD. The PIS/COFINS CSTs
        // follow the PIS rates alone: a credit rate of 1.65 gives entry CST 50 and a credit of 0
        // gives 71; a debit above zero gives exit CST 01, otherwise 07. The three stock columns
        // start at zero.
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), id},
                        {S("ID_GRUPO"), r.integer(S("COD_SUBGRUPO"))},
                        {S("ID_SECAO"), r.integer(S("COD_GRUPO"))},
                        {S("CODIGO"), r.text(S("COD_PRODUTO"))},
                        {S("NOME"), RemoveAcento(r.text(S("DESCRICAO")))},
                        {S("PRECO_VENDA"), venda},
                        {S("PRECO_COMPRA"), r.number(S("COMPRA"))},
                        {S("CUSTO_TOTAL"), custo},
                        {S("CUSTO_LIQUIDO"), custo},
                        {S("CUSTO_MEDIO"), custo},
                        {S("CUSTO_MEDIO_NOVO"), custo},
                        {S("MARKUP"), r.number(S("MARKUP"))},
                        {S("PRECO_SUGERIDO"), r.number(S("VENDA_MARKUP"))},
                        {S("UNIDADE"), r.text(S("UNIDADE")).left(2)},
                        {S("VENCIMENTO"), r.integer(S("BAL_VALIDADE"))},
                        {S("PRODBALANCA"), texto(r, S("BALANCA"))},
                        {S("NCM"), texto(r, S("COD_NCM"))},
                        {S("PISCREDITO"), r.number(S("ALI_PIS_CREDITO"))},
                        {S("PISDEBITO"), r.number(S("ALI_PIS_DEBITO"))},
                        {S("COFINSCREDITO"), r.number(S("ALI_COFINS_CREDITO"))},
                        {S("COFINSDEBITO"), r.number(S("ALI_COFINS_DEBITO"))},
                        {S("IPIENTRADA"), r.number(S("ALI_IPI"))},
                        {S("ICMSSAIDA"), r.number(S("ICMS_IN"))},
                        {S("CST"), cst(r.text(S("ST")))},
                        {S("CSOSN"), S("000")},
                        {S("CFOP_NFCE"), cfopSaida},
                        {S("CFOP_SAIDA_INTERNA"), cfopSaida},
                        {S("CFOP_ENTRADA_INTERNA"), texto(r, S("CFOP_IN"))},
                        {S("CSTPISCOFINSENTRADA"), r.number(S("ALI_PIS_CREDITO")) > 0 ? S("50") : S("71")},
                        {S("CSTPISCOFINSSAIDA"), r.number(S("ALI_PIS_DEBITO")) > 0 ? S("01") : S("07")},
                        {S("PCTTRIBUTOS"), federal},
                        {S("FEDERAL"), federal},
                        {S("CEST"), texto(r, S("CEST"))},
                        {S("ID_FABRICANTE"), r.integer(S("COD_FABRICANTE"))},
                        {S("DT_CADASTRO"), r.date(S("DATA_CADASTRO"))},
                        {S("ESTOQUE"), 0.0},
                        {S("TEMPORARIO"), 0.0},
                        {S("LOJA"), 0.0},
                    }));
        // Supplier links are found by the product's COD_PRODUTO text in the hash keyed by
        // PRODUTOXFORNECEDOR.COD_BARRA. A product with no entry gets no link; otherwise each
        // matching row adds one link to the new product id.
        for (const QSqlRecord &rec : fornecedores.value(keyText(r.value(S("COD_PRODUTO"))))) {
            const SourceRow ref(rec);
            escreverProdutoFornecedor(w, ref.integer(S("COD_FORNECEDOR")), id, ref.text(S("COD_PRODUTO_FORNECEDOR")), 0.0,
                                      ref.number(S("QTD_FORNECEDOR")), 0.0);
        }
    };
    return p;
}

} // namespace

QVariant tipoPessoa(const QString &cnpj)
{
    // size() counts characters, so an 11-character document gives 1 and a 14-character one gives
    // 2; a 12-character or empty one falls through.
    if (cnpj.size() == 11) return 1;
    if (cnpj.size() == 14) return 2;
    // A null QVariant of type int, so the bound TIPO_PESSOA parameter is a typed NULL rather than
    // an invalid variant.
    return QVariant(QMetaType::fromType<int>());
}

// mid(1, 3) takes up to three characters from index 1: "0102" gives "102", "01" gives "1", and a
// one-character or empty code gives an empty string.
QString cst(const QString &st) { return st.mid(1, 3); }

bool converter(const QSqlDatabase &sri1, const QSqlDatabase &sri2, const QSqlDatabase &target, Progress &progress)
{
    // Both sources are read before anything on the product database changes: a source
    // that cannot be read changes nothing.
    requireSourceColumns(sri1, kSri1);
    requireSourceColumns(sri2, kSri2);
    // One engine per source, both writing to the same target. Each pass below runs on the engine
    // whose database holds its table.
    PassEngine um(sri1, target, progress);
    PassEngine dois(sri2, target, progress);

    // The order is fixed: sections and groups run before products, whose ID_SECAO and ID_GRUPO
    // carry those ids.
    runKeepingIds(um, cfopPass(), S("CFOP"));
    runKeepingIds(um, vendedorPass(), S("VENDEDOR"));
    runKeepingIds(dois, usuarioPass(), S("USUARIO"));
    runKeepingIds(um, formaPagamentoPass(S("SELECT * FROM FORMA_PAGAMENTO WHERE COD_FORMAPAGAMENTO > 0"), S("COD_FORMAPAGAMENTO"), S("DESCRICAO")), S("FORMA_PAGAMENTO"));
    runKeepingIds(um, passoSecao(S("SEÇÂO"), S("SELECT * FROM GRUPO_PROD WHERE COD_GRUPO > 0"), S("COD_GRUPO"), S("DESCRICAO")),
                  S("SECAO"));
    runKeepingIds(um,
                  passoGrupo(S("SELECT * FROM SUBGRUPO_PROD WHERE COD_SUBGRUPO > 0 ORDER BY COD_SUBGRUPO"),
                             S("COD_SUBGRUPO"), S("DESCRICAO"), S("COD_GRUPO")),
                  S("GRUPO"));
    runKeepingIds(um,
                  passoFabricante(S("SELECT * FROM FABRICANTE WHERE COD_FABRICANTE > 0"), S("COD_FABRICANTE"),
                                  S("FABRICANTE")),
                  S("FABRICANTE"));

    // Persons are replaced whether or not the source has any, but only once the source
    // has answered.
    progress.setCaption(S("PESSOA"));
    progress.setPosition(0);
    // The count fails if CADASTRO cannot be read, and then the DELETE on the next line never runs.
    // The count's result itself is not used.
    um.countRows(kPessoaSql);
    // ID 0 is left in place. The person pass carries no clearing of its own, so this delete is
    // what replaces persons, even when the source has none.
    um.target(S("DELETE FROM PESSOA WHERE ID > 0"));
    runKeepingIds(um, pessoaPass(), S("PESSOA"));

    // All supplier links are read into memory before the product pass and grouped under their
    // COD_BARRA text, so each product row finds its links without another query.
    const QHash<QString, QList<QSqlRecord>> fornecedores =
        rowsByKey(sri2, S("SELECT * FROM PRODUTOXFORNECEDOR"), S("COD_BARRA"));
    // The result is true only when the product pass reports more than zero rows, which gates the
    // window's end message.
    return runKeepingIds(dois, produtoPass(fornecedores), S("PRODUTOS")) > 0;
}

} // namespace SriCash
