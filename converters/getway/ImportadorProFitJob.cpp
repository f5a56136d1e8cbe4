/*
 * Copies the master data of a GetWay database into the product database as a chain of entity
 * passes that converter runs through one PassEngine. Each pass builder fills an EntityPass with a
 * caption, a source query and a write lambda that is called for each source row; the product pass
 * also adds a clearing step and a finish step. State crosses passes in three places. The first is
 * the set of documents read from the target after the supplier pass, which the customer pass
 * checks and grows. The others are the product lookups loaded once from the source and the
 * StagedUpdate that collects stock quantities. The lambdas hold all three by reference, so they
 * live as locals of converter for the whole run.
 */
#include "converters/getway/ImportadorProFitJob.h"

#include "converters/ReferenceRows.h"
#include "converters/ConverterKit.h"
#include "converters/FormaPagamento.h"
#include "converters/SharedSteps.h"
#include "converters/SourceText.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

#include <QSet>
#include <QSqlQuery>

namespace GetWay {

namespace {

// ---- What the run reads from the GetWay database ---------------------------------------

const QStringList kPessoa = {QStringLiteral("CNPJ_CPF"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("TELEFONE"), QStringLiteral("FONE1"), QStringLiteral("FAX"),
                             QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"),
                             QStringLiteral("ESTADO"), QStringLiteral("DTCAD"), QStringLiteral("IE"), QStringLiteral("CODIBGE"), QStringLiteral("EMAIL"), QStringLiteral("CONTATO"), QStringLiteral("END_COB"),
                             QStringLiteral("NUM_COB"), QStringLiteral("CEP_COB"), QStringLiteral("BAIRRO_COB"), QStringLiteral("CID_COB"), QStringLiteral("COMP_COB"), QStringLiteral("EST_COB"),
                             QStringLiteral("PESSOA")};

// Every table and column that the passes and the lookup queries read; converter hands this list to
// requireReadable before the first write. A column read below but missing here is not checked up
// front, so a source that lacks it would fail only partway, after earlier passes have written.
// Suppliers and customers share kPessoa and add their own columns.
const QList<TableColumns> kOrigem = {
    {QStringLiteral("USUARIOS"), {QStringLiteral("CODUSUARIO"), QStringLiteral("NOME")}},
    {QStringLiteral("FORMAPG"), {QStringLiteral("CODFORMAPG"), QStringLiteral("DESCRICAO")}},
    {QStringLiteral("CRECEITA"), {QStringLiteral("CODCRECEITA"), QStringLiteral("DESCRICAO")}},
    {QStringLiteral("GRUPO"), {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODCRECEITA")}},
    {QStringLiteral("FABRICANTE"), {QStringLiteral("CODFABRICANTE"), QStringLiteral("FANTASIA")}},
    {QStringLiteral("FORNECEDORES"), kPessoa + QStringList{QStringLiteral("CODFORNEC"), QStringLiteral("OBS"), QStringLiteral("SIMPLES"), QStringLiteral("CONTAB_CONTRIBICMS")}},
    {QStringLiteral("CLIENTES"), kPessoa + QStringList{QStringLiteral("CODCLIE"), QStringLiteral("OBS1")}},
    {QStringLiteral("PRODUTOS"),
     {QStringLiteral("CODPROD"), QStringLiteral("CODGRUPO"), QStringLiteral("BARRA"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO_UNIT"), QStringLiteral("PRECO_CUST"), QStringLiteral("MARGEM_BRUTA"),
      QStringLiteral("ATIVO"), QStringLiteral("UNIDADE"), QStringLiteral("VALIDADE"), QStringLiteral("MIN_DEP"), QStringLiteral("MIN_GOND"), QStringLiteral("OBS"), QStringLiteral("CODNCM"), QStringLiteral("CODTRIB"),
      QStringLiteral("CODALIQ"), QStringLiteral("CST_PISSAIDA"), QStringLiteral("CST_PISENTRADA"), QStringLiteral("ALIQUOTA_IBPT"), QStringLiteral("CODCEST"), QStringLiteral("ESTOQUE"),
      QStringLiteral("DTINCLUI")}},
    {QStringLiteral("ALIQUOTA_ICMS"), {QStringLiteral("CODALIQ"), QStringLiteral("VALORTRIB")}},
    {QStringLiteral("TABELA_IBPT"), {QStringLiteral("CODNCM"), QStringLiteral("ESTADO"), QStringLiteral("ALIQ_NACIONAL"), QStringLiteral("ALIQ_ESTADUAL"), QStringLiteral("ALIQ_MUNICIPAL")}},
    {QStringLiteral("PRODREF"), {QStringLiteral("ID"), QStringLiteral("CODFORNEC"), QStringLiteral("CODPROD")}},
    {QStringLiteral("PRODREF_CODREF"), {QStringLiteral("IDPRODREF"), QStringLiteral("CODREF"), QStringLiteral("QTD_EMB")}},
    {QStringLiteral("ALTERNATIVO"), {QStringLiteral("CODPROD"), QStringLiteral("BARRA")}},
};

// A NULL text, for the columns a row leaves without a value.
const QVariant kNulo{QMetaType::fromType<QString>()};

// Only users with CODUSUARIO above zero are copied; each keeps that code, and its name is
// upper-cased.
EntityPass usuarioPass()
{
    EntityPass p;
    p.caption = QStringLiteral("USUARIO");
    p.sourceSql = QStringLiteral("SELECT * FROM USUARIOS WHERE CODUSUARIO > 0");
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverUsuario(w, r.integer(QStringLiteral("CODUSUARIO")), r.text(QStringLiteral("NOME")).toUpper(), QStringLiteral("N"));
    };
    return p;
}

// Sections, groups and manufacturers keep the GetWay code as id and skip ids already there.
EntityPass secaoPass()
{
    EntityPass p = passoSecao(QStringLiteral("SEÇÃO"), QStringLiteral("SELECT * FROM CRECEITA ORDER BY CODCRECEITA"), QStringLiteral("CODCRECEITA"), QStringLiteral("DESCRICAO"));
    pularIdsExistentes(p, QStringLiteral("SECAO"), QStringLiteral("CODCRECEITA"));
    return p;
}

EntityPass grupoPass()
{
    // The section code of each group comes from CODCRECEITA, and converter runs the section pass
    // before this one.
    EntityPass p = passoGrupo(QStringLiteral("SELECT * FROM GRUPO ORDER BY CODGRUPO"), QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODCRECEITA"));
    pularIdsExistentes(p, QStringLiteral("GRUPO"), QStringLiteral("CODGRUPO"));
    return p;
}

EntityPass fabricantePass()
{
    // Unlike sections and groups, this query has no ORDER BY, so manufacturers arrive in whatever
    // order the server returns; the name comes from FANTASIA.
    EntityPass p = passoFabricante(QStringLiteral("SELECT * FROM FABRICANTE"), QStringLiteral("CODFABRICANTE"), QStringLiteral("FANTASIA"));
    pularIdsExistentes(p, QStringLiteral("FABRICANTE"), QStringLiteral("CODFABRICANTE"));
    return p;
}

// The person columns suppliers and customers take alike.
Params pessoa(const SourceRow &r)
{
    const QString contato = r.text(QStringLiteral("CONTATO"));
    // Neighbourhood, city and contact are cut to 50 characters, the three phones go through
    // telefone, and the birth date is always null. TIPO_PESSOA is 1 only when PESSOA, with
    // trailing blanks removed, is exactly "F": "F  " gives 1, while "J", "f" or an empty value
    // give 2.
    return {
        {QStringLiteral("CNPJ"), r.text(QStringLiteral("CNPJ_CPF"))},
        {QStringLiteral("NOME"), r.text(QStringLiteral("RAZAO"))},
        {QStringLiteral("FANTASIA"), r.text(QStringLiteral("FANTASIA"))},
        {QStringLiteral("CEL1"), telefone(r.text(QStringLiteral("TELEFONE")))},
        {QStringLiteral("CEL2"), telefone(r.text(QStringLiteral("FONE1")))},
        {QStringLiteral("CEL3"), telefone(r.text(QStringLiteral("FAX")))},
        {QStringLiteral("LOGRADOURO"), r.text(QStringLiteral("ENDERECO"))},
        {QStringLiteral("NUMERO"), r.text(QStringLiteral("NUMERO"))},
        {QStringLiteral("COMPLEMENTO"), r.text(QStringLiteral("COMPLEMENTO"))},
        {QStringLiteral("CEP"), r.text(QStringLiteral("CEP"))},
        {QStringLiteral("BAIRRO"), r.text(QStringLiteral("BAIRRO")).left(50)},
        {QStringLiteral("CIDADE"), r.text(QStringLiteral("CIDADE")).left(50)},
        {QStringLiteral("UF"), r.text(QStringLiteral("ESTADO"))},
        {QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DTCAD"))},
        {QStringLiteral("DT_NASCIMENTO"), nullDate()},
        {QStringLiteral("INSCRICAO_ESTADUAL"), r.text(QStringLiteral("IE"))},
        {QStringLiteral("COD_MUNICIPIO"), r.text(QStringLiteral("CODIBGE"))},
        {QStringLiteral("EMAIL"), r.text(QStringLiteral("EMAIL"))},
        {QStringLiteral("CONTATO"), contato.left(50)},
        {QStringLiteral("LOGRADOURO_COB"), r.text(QStringLiteral("END_COB"))},
        {QStringLiteral("NUMERO_COB"), r.text(QStringLiteral("NUM_COB"))},
        {QStringLiteral("CEP_COB"), r.text(QStringLiteral("CEP_COB"))},
        {QStringLiteral("BAIRRO_COB"), r.text(QStringLiteral("BAIRRO_COB"))},
        {QStringLiteral("CIDADE_COB"), r.text(QStringLiteral("CID_COB"))},
        {QStringLiteral("COMPLEMENTO_COB"), r.text(QStringLiteral("COMP_COB"))},
        {QStringLiteral("UF_COB"), r.text(QStringLiteral("EST_COB"))},
        {QStringLiteral("TIPO_PESSOA"), withoutTrailingBlanks(r.text(QStringLiteral("PESSOA"))) == QLatin1String("F") ? 1 : 2},
    };
}

// Suppliers keep CODFORNEC as their id and are flagged F='S', with C and T at 'N'; a later
// customer with the same document only flips C to 'S' on this row. Unlike for customers, the
// billing contact here is cut to 50 characters.
EntityPass fornecedorPass()
{
    EntityPass p;
    p.caption = QStringLiteral("FORNECEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM FORNECEDORES ORDER BY CODFORNEC");
    // The insert statement is built once per pass and captured by value, so each row only binds
    // its values.
    const QString sql = pessoaColumns().insertSql({QStringLiteral("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        Params v = pessoa(r);
        v.insert(QStringLiteral("ID"), r.integer(QStringLiteral("CODFORNEC")));
        v.insert(QStringLiteral("OBS"), r.text(QStringLiteral("OBS")).left(50));
        v.insert(QStringLiteral("C"), QStringLiteral("N"));
        v.insert(QStringLiteral("T"), QStringLiteral("N"));
        v.insert(QStringLiteral("F"), QStringLiteral("S"));
        // Copied as the source holds them.
        v.insert(QStringLiteral("OPTANTE_SIMPLES"), r.value(QStringLiteral("SIMPLES")));
        v.insert(QStringLiteral("CONTRIBUINTE"), r.value(QStringLiteral("CONTAB_CONTRIBICMS")));
        v.insert(QStringLiteral("CONTATO_COB"), r.text(QStringLiteral("CONTATO")).left(50));
        w.exec(sql, pessoaColumns().bind(v));
    };
    return p;
}

// A customer whose document is already on the target (a supplier, or a customer met
// earlier in the pass) only becomes a customer there; a blank document matches nobody.
EntityPass clientePass(QSet<QString> &documentos)
{
    EntityPass p;
    p.caption = QStringLiteral("CLIENTES");
    p.sourceSql = QStringLiteral("SELECT * FROM CLIENTES ORDER BY CODCLIE");
    // The values hold no ID, unlike the supplier ones, so CODCLIE is not carried over;
    // OPTANTE_SIMPLES and CONTRIBUINTE are fixed at 'N', and the billing contact is not shortened.
    const QString sql = pessoaColumns().insertSql();
    p.write = [sql, &documentos](const SourceRow &r, RowWriter &w) {
        const QString cnpj = r.text(QStringLiteral("CNPJ_CPF"));
        const bool temDocumento = !cnpj.trimmed().isEmpty();
        // The match uses the text as read, not trimmed: "123" and "123 " count as different
        // documents. The UPDATE touches every PESSOA row with that CNPJ.
        if (temDocumento && documentos.contains(cnpj)) {
            w.exec(QStringLiteral("UPDATE PESSOA SET C='S' WHERE CNPJ=:CNPJ"), {{QStringLiteral("CNPJ"), cnpj}});
            return;
        }
        Params v = pessoa(r);
        v.insert(QStringLiteral("OBS"), r.text(QStringLiteral("OBS1")).left(50));
        v.insert(QStringLiteral("C"), QStringLiteral("S"));
        v.insert(QStringLiteral("T"), QStringLiteral("N"));
        v.insert(QStringLiteral("F"), QStringLiteral("N"));
        v.insert(QStringLiteral("OPTANTE_SIMPLES"), QStringLiteral("N"));
        v.insert(QStringLiteral("CONTRIBUINTE"), QStringLiteral("N"));
        v.insert(QStringLiteral("CONTATO_COB"), r.text(QStringLiteral("CONTATO")));
        w.exec(sql, pessoaColumns().bind(v));
        // Recording the document after the insert sends a second CLIENTES row with the same CNPJ
        // down the update branch: two rows with "123" give one insert and then one UPDATE that
        // sets C='S' again.
        if (temDocumento) documentos.insert(cnpj);
    };
    return p;
}

// This is read after the supplier pass, so it holds the suppliers just written as well as any
// person already on the target. Blank documents are left out so they never match, but the kept
// values are not trimmed.
QSet<QString> documentosNoDestino(PassEngine &engine)
{
    QSet<QString> out;
    QSqlQuery q = engine.target(QStringLiteral("SELECT CNPJ FROM PESSOA"));
    while (q.next()) {
        const QString cnpj = q.value(0).toString();
        if (!cnpj.trimmed().isEmpty()) out.insert(cnpj);
    }
    return out;
}

// What a product row needs from other GetWay tables, read once before the pass.
struct ProdutoLookups
{
    // aliquota and ibpt hold the first source row for each key; referencias and alternativos hold
    // every row for each CODPROD. Keys are the keyText form of the column values, so lookups must
    // pass their keys through keyText too.
    QHash<QString, QSqlRecord> aliquota, ibpt;
    QHash<QString, QList<QSqlRecord>> referencias, alternativos;
};

// Reads the four tables whole into memory once, before the product pass. Only the IBPT rates for
// state 'PE' are loaded. The reference query joins PRODREF_CODREF to PRODREF, so each row carries
// the product, its supplier, the supplier's code and QTD_EMB.
ProdutoLookups carregarLookups(const QSqlDatabase &source)
{
    ProdutoLookups l;
    l.aliquota = firstRowByKey(source, QStringLiteral("SELECT * FROM ALIQUOTA_ICMS"), QStringLiteral("CODALIQ"));
    l.ibpt = firstRowByKey(source,
                           QStringLiteral("SELECT CODNCM,ALIQ_NACIONAL,ALIQ_ESTADUAL,ALIQ_MUNICIPAL FROM TABELA_IBPT WHERE ESTADO='PE'"),
                           QStringLiteral("CODNCM"));
    l.referencias = rowsByKey(source,
                              QStringLiteral("SELECT P.CODPROD, P.CODFORNEC, PC.CODREF, PC.QTD_EMB "
                                             "FROM PRODREF_CODREF PC, PRODREF P WHERE PC.IDPRODREF = P.ID"),
                              QStringLiteral("CODPROD"));
    l.alternativos = rowsByKey(source, QStringLiteral("SELECT * FROM ALTERNATIVO"), QStringLiteral("CODPROD"));
    return l;
}

// The lambdas keep references to the lookups and to the staged update, so both must outlive the
// pass; converter holds them as locals until it returns.
EntityPass produtoPass(const ProdutoLookups &l, StagedUpdate &estoque)
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTOS ORDER BY CODPROD");
    // Every product goes, with its supplier links, codes and stock rows first.
    p.clearing = esvaziarTodosProdutos(OrdemDosVinculos::FornecedoresPrimeiro);
    const QString sql = produtosColumns().insertSql({QStringLiteral("ID")}, {QStringLiteral("DT_CADASTRO")});
    p.write = [&l, &estoque, sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(QStringLiteral("CODPROD"));
        // The product code goes through keyText, the same form the lookup keys were built with. A
        // code with no matching row gets an empty QSqlRecord from QHash::value, so aliquota and
        // ibpt then wrap an empty record.
        const QString codprod = keyText(r.value(QStringLiteral("CODPROD")));
        const SourceRow aliquota(l.aliquota.value(keyText(r.value(QStringLiteral("CODALIQ")))));
        const SourceRow ibpt(l.ibpt.value(keyText(r.value(QStringLiteral("CODNCM")))));
        const QString unidade = withoutTrailingBlanks(r.text(QStringLiteral("UNIDADE")));
        const QString codtrib = r.text(QStringLiteral("CODTRIB"));
        // A CODTRIB of up to three characters goes to CST with CSOSN null, and a longer one goes
        // to CSOSN with CST null. For example, "060" fills CST and "0500" fills CSOSN; an empty
        // CODTRIB has size 0 and lands in CST.
        const bool cst = codtrib.size() <= 3;
        const double preco = r.number(QStringLiteral("PRECO_UNIT"));
        const double custo = r.number(QStringLiteral("PRECO_CUST"));
        // Sale and suggested prices both come from PRECO_UNIT, and all five cost fields come from
        // PRECO_CUST. ATIVO is always 'S'; the source's own ATIVO decides ELIMINADO instead, which
        // is 'N' only when that value, without trailing blanks, is "S". PRODBALANCA is 'N' only
        // when the trimmed unit is exactly "UN", so "KG" or an empty unit give 'S'. UNIDADE itself
        // is the untrimmed text cut to two characters.
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("ID_GRUPO"), r.integer(QStringLiteral("CODGRUPO"))},
                        {QStringLiteral("CODIGO"), codigoProduto(r.text(QStringLiteral("BARRA")))},
                        {QStringLiteral("NOME"), r.text(QStringLiteral("DESCRICAO")).left(50)},
                        {QStringLiteral("PRECO_VENDA"), preco},
                        {QStringLiteral("PRECO_SUGERIDO"), preco},
                        {QStringLiteral("PRECO_COMPRA"), custo},
                        {QStringLiteral("CUSTO_TOTAL"), custo},
                        {QStringLiteral("CUSTO_LIQUIDO"), custo},
                        {QStringLiteral("CUSTO_MEDIO"), custo},
                        {QStringLiteral("CUSTO_MEDIO_NOVO"), custo},
                        {QStringLiteral("MARKUP"), r.number(QStringLiteral("MARGEM_BRUTA"))},
                        {QStringLiteral("ELIMINADO"), withoutTrailingBlanks(r.text(QStringLiteral("ATIVO"))) == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S")},
                        {QStringLiteral("ATIVO"), QStringLiteral("S")},
                        {QStringLiteral("UNIDADE"), r.text(QStringLiteral("UNIDADE")).left(2)},
                        {QStringLiteral("PRODBALANCA"), unidade == QLatin1String("UN") ? QStringLiteral("N") : QStringLiteral("S")},
                        {QStringLiteral("VENCIMENTO"), r.integer(QStringLiteral("VALIDADE"))},
                        {QStringLiteral("ESTOQUE_MINIMO"), r.integer(QStringLiteral("MIN_DEP"))},
                        {QStringLiteral("PONTO_REP"), r.integer(QStringLiteral("MIN_GOND"))},
                        {QStringLiteral("PALAVRA_CHAVE"), r.text(QStringLiteral("OBS"))},
                        {QStringLiteral("NCM"), r.text(QStringLiteral("CODNCM"))},
                        {QStringLiteral("CST"), cst ? QVariant(codtrib) : kNulo},
                        {QStringLiteral("CSOSN"), cst ? kNulo : QVariant(codtrib)},
                        {QStringLiteral("CFOP_NFCE"), emptyText()},
                        {QStringLiteral("ICMSSAIDA"), aliquota.number(QStringLiteral("VALORTRIB"))},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), r.text(QStringLiteral("CST_PISSAIDA"))},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), r.text(QStringLiteral("CST_PISENTRADA"))},
                        {QStringLiteral("PCTTRIBUTOS"), r.number(QStringLiteral("ALIQUOTA_IBPT"))},
                        {QStringLiteral("FEDERAL"), ibpt.number(QStringLiteral("ALIQ_NACIONAL"))},
                        {QStringLiteral("ESTADUAL"), ibpt.number(QStringLiteral("ALIQ_ESTADUAL"))},
                        {QStringLiteral("MUNICIPAL"), ibpt.number(QStringLiteral("ALIQ_MUNICIPAL"))},
                        {QStringLiteral("CEST"), r.text(QStringLiteral("CODCEST"))},
                        {QStringLiteral("ESTOQUE"), r.number(QStringLiteral("ESTOQUE"))},
                        {QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DTINCLUI"))},
                        {QStringLiteral("RENDIMENTO"), 1.0},
                        {QStringLiteral("DESCRICAO"), emptyText()},
                    }));

        // Writes one supplier link per reference row of this product, passing CODFORNEC, the
        // product id and CODREF, with QTD_EMB between two zero arguments; a product with no
        // references gets none.
        for (const QSqlRecord &rec : l.referencias.value(codprod)) {
            const SourceRow ref(rec);
            escreverProdutoFornecedor(w, ref.integer(QStringLiteral("CODFORNEC")), id, ref.text(QStringLiteral("CODREF")), 0.0, ref.number(QStringLiteral("QTD_EMB")),
                                      0.0);
        }
        // Each alternative bar code row becomes one more product code, taken by cut from its BARRA
        // text.
        for (const QSqlRecord &rec : l.alternativos.value(codprod)) {
            const SourceRow alt(rec);
            escreverProdutoCodigo(w, id, cut(alt.text(QStringLiteral("BARRA")), 2, 14), 1.0);
        }
        // The GetWay stock is the shop's: stock place 1. The stock rows the product
        // database made for the new product are found by product and place, which nothing
        // indexes: staged, and written once per pass.
        estoque.add(w, {{QStringLiteral("QUANTIDADE"), r.number(QStringLiteral("ESTOQUE"))}, {QStringLiteral("ID_PRODUTO"), id}, {QStringLiteral("ID_ESTOQUE"), 1}});
    };
    // Without this, the staged stock quantities are never written to PRODUTO_ESTOQUE.
    p.finish = [&estoque] { estoque.apply(); };
    return p;
}

} // namespace

QString codigoProduto(const QString &barra)
{
    return StrZeroEan(barra.left(14), 13);
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before payment forms or products are deleted.
    requireReadable(source, kOrigem);
    // The fixed order matters. Users, payment forms, sections, groups and manufacturers go first,
    // then suppliers, then the document set, then customers, so a customer that shares a
    // supplier's document only marks that supplier as a customer.
    PassEngine engine(source, target, progress);
    runKeepingIds(engine, usuarioPass(), QStringLiteral("USUARIO"));
    runKeepingIds(engine, formaPagamentoPass(QStringLiteral("SELECT * FROM FORMAPG ORDER BY CODFORMAPG"), QStringLiteral("CODFORMAPG"), QStringLiteral("DESCRICAO")), QStringLiteral("FORMA_PAGAMENTO"));
    runKeepingIds(engine, secaoPass(), QStringLiteral("SECAO"));
    runKeepingIds(engine, grupoPass(), QStringLiteral("GRUPO"));
    runKeepingIds(engine, fabricantePass(), QStringLiteral("FABRICANTE"));
    runKeepingIds(engine, fornecedorPass(), QStringLiteral("PESSOA"));
    // This is taken after the supplier pass and before the customer pass; if it were read earlier,
    // it would miss the suppliers just written and customers would duplicate them.
    QSet<QString> documentos = documentosNoDestino(engine);
    runKeepingIds(engine, clientePass(documentos), QStringLiteral("PESSOA"));
    // Loaded after the person passes and kept alive here, together with the staged stock update,
    // for the product pass lambdas that reference them. The stock rows are found by ID_PRODUTO and
    // ID_ESTOQUE and given QUANTIDADE.
    const ProdutoLookups lookups = carregarLookups(source);
    StagedUpdate estoque(engine, QStringLiteral("PRODUTO_ESTOQUE"), {QStringLiteral("QUANTIDADE")}, {QStringLiteral("ID_PRODUTO"), QStringLiteral("ID_ESTOQUE")});
    runKeepingIds(engine, produtoPass(lookups, estoque), QStringLiteral("PRODUTOS"));
}

} // namespace GetWay
