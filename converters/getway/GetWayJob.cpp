/*
 * Converts a GetWay database into the product database as a fixed chain of passes: users, payment
 * forms, sections, groups, manufacturers, suppliers, customers, and finally products with their
 * supplier codes, extra bar codes and shop stock. Each pass keeps the GetWay code as id wherever
 * one is bound. Customers are matched by document against what the target already holds, so one
 * person can be both supplier and customer. Products draw on lookup hashes read once from the
 * source. Their stock quantities are staged row by row and written when the product pass finishes.
 */
#include "converters/getway/GetWayJob.h"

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

using S = QString;

// ---- What the run reads from the GetWay database ---------------------------------------

const QStringList kPessoa = {S("CNPJ_CPF"), S("RAZAO"), S("FANTASIA"), S("TELEFONE"), S("FONE1"), S("FAX"),
                             S("ENDERECO"), S("NUMERO"), S("COMPLEMENTO"), S("CEP"), S("BAIRRO"), S("CIDADE"),
                             S("ESTADO"), S("DTCAD"), S("IE"), S("CODIBGE"), S("EMAIL"), S("CONTATO"), S("END_COB"),
                             S("NUM_COB"), S("CEP_COB"), S("BAIRRO_COB"), S("CID_COB"), S("COMP_COB"), S("EST_COB"),
                             S("PESSOA")};

// Pairs each source table with the columns the run reads from it. Suppliers and customers share
// the kPessoa columns and add their own. A column read but not listed here is not checked by
// requireSourceColumns.
const QList<SourceColumns> kOrigem = {
    {S("USUARIOS"), {S("CODUSUARIO"), S("NOME")}},
    {S("FORMAPG"), {S("CODFORMAPG"), S("DESCRICAO")}},
    {S("CRECEITA"), {S("CODCRECEITA"), S("DESCRICAO")}},
    {S("GRUPO"), {S("CODGRUPO"), S("DESCRICAO"), S("CODCRECEITA")}},
    {S("FABRICANTE"), {S("CODFABRICANTE"), S("FANTASIA")}},
    {S("FORNECEDORES"), kPessoa + QStringList{S("CODFORNEC"), S("OBS"), S("SIMPLES"), S("CONTAB_CONTRIBICMS")}},
    {S("CLIENTES"), kPessoa + QStringList{S("CODCLIE"), S("OBS1")}},
    {S("PRODUTOS"),
     {S("CODPROD"), S("CODGRUPO"), S("BARRA"), S("DESCRICAO"), S("PRECO_UNIT"), S("PRECO_CUST"), S("MARGEM_BRUTA"),
      S("ATIVO"), S("UNIDADE"), S("VALIDADE"), S("MIN_DEP"), S("MIN_GOND"), S("OBS"), S("CODNCM"), S("CODTRIB"),
      S("CODALIQ"), S("CST_PISSAIDA"), S("CST_PISENTRADA"), S("ALIQUOTA_IBPT"), S("CODCEST"), S("ESTOQUE"),
      S("DTINCLUI")}},
    {S("ALIQUOTA_ICMS"), {S("CODALIQ"), S("VALORTRIB")}},
    {S("TABELA_IBPT"), {S("CODNCM"), S("ESTADO"), S("ALIQ_NACIONAL"), S("ALIQ_ESTADUAL"), S("ALIQ_MUNICIPAL")}},
    {S("PRODREF"), {S("ID"), S("CODFORNEC"), S("CODPROD")}},
    {S("PRODREF_CODREF"), {S("IDPRODREF"), S("CODREF"), S("QTD_EMB")}},
    {S("ALTERNATIVO"), {S("CODPROD"), S("BARRA")}},
};

// A NULL text, for the columns a row leaves without a value.
const QVariant kNulo{QMetaType::fromType<QString>()};

EntityPass usuarioPass()
{
    EntityPass p;
    p.caption = S("USUARIO");
    // CODUSUARIO > 0 leaves out user 0 and negative codes. Names are upper-cased, and the last
    // argument is 'N' for every user.
    p.sourceSql = S("SELECT * FROM USUARIOS WHERE CODUSUARIO > 0");
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverUsuario(w, r.integer(S("CODUSUARIO")), r.text(S("NOME")).toUpper(), S("N"));
    };
    return p;
}

// Sections, groups and manufacturers keep the GetWay code as id and skip ids already there.
EntityPass secaoPass()
{
    EntityPass p = passoSecao(S("SEÇÃO"), S("SELECT * FROM CRECEITA ORDER BY CODCRECEITA"), S("CODCRECEITA"), S("DESCRICAO"));
    pularIdsExistentes(p, S("SECAO"), S("CODCRECEITA"));
    return p;
}

EntityPass grupoPass()
{
    // CODCRECEITA links each group to a section written by the pass before, so sections must run
    // first.
    EntityPass p = passoGrupo(S("SELECT * FROM GRUPO ORDER BY CODGRUPO"), S("CODGRUPO"), S("DESCRICAO"), S("CODCRECEITA"));
    pularIdsExistentes(p, S("GRUPO"), S("CODGRUPO"));
    return p;
}

EntityPass fabricantePass()
{
    EntityPass p = passoFabricante(S("SELECT * FROM FABRICANTE"), S("CODFABRICANTE"), S("FANTASIA"));
    pularIdsExistentes(p, S("FABRICANTE"), S("CODFABRICANTE"));
    return p;
}

// The person columns suppliers and customers take alike.
Params pessoa(const SourceRow &r)
{
    // CONTATO keeps its first 50 characters here. Each person pass sets CONTATO_COB from the same
    // column in its own way.
    const QString contato = r.text(S("CONTATO"));
    // Phone columns go through telefone, BAIRRO and CIDADE keep 50 characters, and DT_NASCIMENTO
    // is always the null date. TIPO_PESSOA is 1 only when PESSOA without trailing blanks is
    // exactly "F": "F  " gives 1, while "J" or an empty value gives 2.
    return {
        {S("CNPJ"), r.text(S("CNPJ_CPF"))},
        {S("NOME"), r.text(S("RAZAO"))},
        {S("FANTASIA"), r.text(S("FANTASIA"))},
        {S("CEL1"), telefone(r.text(S("TELEFONE")))},
        {S("CEL2"), telefone(r.text(S("FONE1")))},
        {S("CEL3"), telefone(r.text(S("FAX")))},
        {S("LOGRADOURO"), r.text(S("ENDERECO"))},
        {S("NUMERO"), r.text(S("NUMERO"))},
        {S("COMPLEMENTO"), r.text(S("COMPLEMENTO"))},
        {S("CEP"), r.text(S("CEP"))},
        {S("BAIRRO"), r.text(S("BAIRRO")).left(50)},
        {S("CIDADE"), r.text(S("CIDADE")).left(50)},
        {S("UF"), r.text(S("ESTADO"))},
        {S("DT_CADASTRO"), r.date(S("DTCAD"))},
        {S("DT_NASCIMENTO"), nullDate()},
        {S("INSCRICAO_ESTADUAL"), r.text(S("IE"))},
        {S("COD_MUNICIPIO"), r.text(S("CODIBGE"))},
        {S("EMAIL"), r.text(S("EMAIL"))},
        {S("CONTATO"), contato.left(50)},
        {S("LOGRADOURO_COB"), r.text(S("END_COB"))},
        {S("NUMERO_COB"), r.text(S("NUM_COB"))},
        {S("CEP_COB"), r.text(S("CEP_COB"))},
        {S("BAIRRO_COB"), r.text(S("BAIRRO_COB"))},
        {S("CIDADE_COB"), r.text(S("CID_COB"))},
        {S("COMPLEMENTO_COB"), r.text(S("COMP_COB"))},
        {S("UF_COB"), r.text(S("EST_COB"))},
        {S("TIPO_PESSOA"), withoutTrailingBlanks(r.text(S("PESSOA"))) == QLatin1String("F") ? 1 : 2},
    };
}

EntityPass fornecedorPass()
{
    EntityPass p;
    p.caption = S("FORNECEDOR");
    p.sourceSql = S("SELECT * FROM FORNECEDORES ORDER BY CODFORNEC");
    const QString sql = pessoaColumns().insertSql({S("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // The shared person params come first, then the supplier's own values: id from CODFORNEC,
        // OBS cut to 50 characters, and C 'N', T 'N', F 'S'.
        Params v = pessoa(r);
        v.insert(S("ID"), r.integer(S("CODFORNEC")));
        v.insert(S("OBS"), r.text(S("OBS")).left(50));
        v.insert(S("C"), S("N"));
        v.insert(S("T"), S("N"));
        v.insert(S("F"), S("S"));
        // Copied as the source holds them.
        v.insert(S("OPTANTE_SIMPLES"), r.value(S("SIMPLES")));
        v.insert(S("CONTRIBUINTE"), r.value(S("CONTAB_CONTRIBICMS")));
        v.insert(S("CONTATO_COB"), r.text(S("CONTATO")).left(50));
        w.exec(sql, pessoaColumns().bind(v));
    };
    return p;
}

// A customer whose document is already on the target (a supplier, or a customer met
// earlier in the pass) only becomes a customer there; a blank document matches nobody.
EntityPass clientePass(QSet<QString> &documentos)
{
    EntityPass p;
    p.caption = S("CLIENTES");
    p.sourceSql = S("SELECT * FROM CLIENTES ORDER BY CODCLIE");
    // No ID is put into a customer's params, unlike the supplier pass, so nothing from CODCLIE is
    // bound as the id.
    const QString sql = pessoaColumns().insertSql();
    // documentos is held by reference and grows during the pass. A later customer with the same
    // document as an earlier one therefore only gets the update.
    p.write = [sql, &documentos](const SourceRow &r, RowWriter &w) {
        const QString cnpj = r.text(S("CNPJ_CPF"));
        // A document of blanks alone counts as none. Such customers are always inserted and never
        // recorded, so they never merge with anyone.
        const bool temDocumento = !cnpj.trimmed().isEmpty();
        // The match is on the exact text, blanks included, so "123" and "123 " count as two
        // different documents.
        if (temDocumento && documentos.contains(cnpj)) {
            // Marks every PESSOA row with that CNPJ as a customer. No other column from the
            // customer row is written.
            w.exec(S("UPDATE PESSOA SET C='S' WHERE CNPJ=:CNPJ"), {{S("CNPJ"), cnpj}});
            return;
        }
        Params v = pessoa(r);
        v.insert(S("OBS"), r.text(S("OBS1")).left(50));
        v.insert(S("C"), S("S"));
        v.insert(S("T"), S("N"));
        v.insert(S("F"), S("N"));
        v.insert(S("OPTANTE_SIMPLES"), S("N"));
        v.insert(S("CONTRIBUINTE"), S("N"));
        v.insert(S("CONTATO_COB"), r.text(S("CONTATO")));
        w.exec(sql, pessoaColumns().bind(v));
        // Recording the document makes any later customer row with it update this person instead
        // of inserting another.
        if (temDocumento) documentos.insert(cnpj);
    };
    return p;
}

// Gathers every non-blank CNPJ on the target's PESSOA, kept untrimmed so it compares with the
// source text exactly as clientePass does. It must run after the supplier pass, otherwise
// suppliers could not be matched.
QSet<QString> documentosNoDestino(PassEngine &engine)
{
    QSet<QString> out;
    QSqlQuery q = engine.target(S("SELECT CNPJ FROM PESSOA"));
    while (q.next()) {
        const QString cnpj = q.value(0).toString();
        if (!cnpj.trimmed().isEmpty()) out.insert(cnpj);
    }
    return out;
}

// What a product row needs from other GetWay tables, read once before the pass.
struct ProdutoLookups
{
    // aliquota and ibpt hold one record per key. referencias and alternativos hold every row per
    // CODPROD, since a product can have several supplier codes and several extra bar codes.
    QHash<QString, QSqlRecord> aliquota, ibpt;
    QHash<QString, QList<QSqlRecord>> referencias, alternativos;
};

ProdutoLookups carregarLookups(const QSqlDatabase &source)
{
    ProdutoLookups l;
    l.aliquota = firstRowByKey(source, S("SELECT * FROM ALIQUOTA_ICMS"), S("CODALIQ"));
    // Only rows for ESTADO 'PE' are read, so FEDERAL, ESTADUAL and MUNICIPAL always come from that
    // state's rates.
    l.ibpt = firstRowByKey(source,
                           S("SELECT CODNCM,ALIQ_NACIONAL,ALIQ_ESTADUAL,ALIQ_MUNICIPAL FROM TABELA_IBPT WHERE ESTADO='PE'"),
                           S("CODNCM"));
    // Joins each reference code to its PRODREF parent to get supplier, code and package quantity,
    // grouped by the parent's CODPROD.
    l.referencias = rowsByKey(source,
                              S("SELECT P.CODPROD, P.CODFORNEC, PC.CODREF, PC.QTD_EMB "
                                "FROM PRODREF_CODREF PC, PRODREF P WHERE PC.IDPRODREF = P.ID"),
                              S("CODPROD"));
    l.alternativos = rowsByKey(source, S("SELECT * FROM ALTERNATIVO"), S("CODPROD"));
    return l;
}

EntityPass produtoPass(const ProdutoLookups &l, StagedUpdate &estoque)
{
    EntityPass p;
    p.caption = S("PRODUTO");
    p.sourceSql = S("SELECT * FROM PRODUTOS ORDER BY CODPROD");
    // Every product goes, with its supplier links, codes and stock rows first.
    p.clearing = {S("DELETE FROM PRODUTO_FORNECEDOR"), S("DELETE FROM PRODUTO_CODIGO"), S("DELETE FROM PRODUTO_ESTOQUE"),
                  S("DELETE FROM PRODUTOS")};
    const QString sql = produtosColumns().insertSql({S("ID")}, {S("DT_CADASTRO")});
    // l and estoque are held by reference. Both are locals of converter that stay alive until
    // runKeepingIds returns.
    p.write = [&l, &estoque, sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(S("CODPROD"));
        const QString codprod = keyText(r.value(S("CODPROD")));
        // A CODALIQ or CODNCM with no match reads from an empty record for ICMSSAIDA or the three
        // IBPT rates.
        const SourceRow aliquota(l.aliquota.value(keyText(r.value(S("CODALIQ")))));
        const SourceRow ibpt(l.ibpt.value(keyText(r.value(S("CODNCM")))));
        // Trailing blanks are removed only for the PRODBALANCA test, which the UNIDADE column does
        // not go through: it keeps its first two characters as stored. A unit of "UN " gives
        // PRODBALANCA 'N', while "KG" gives 'S'.
        const QString unidade = withoutTrailingBlanks(r.text(S("UNIDADE")));
        const QString codtrib = r.text(S("CODTRIB"));
        // Codes of up to three characters go to CST with CSOSN null, and longer ones go to CSOSN
        // with CST null. For example "060" lands in CST and "0102" in CSOSN, and an empty code
        // also lands in CST.
        const bool cst = codtrib.size() <= 3;
        const double preco = r.number(S("PRECO_UNIT"));
        const double custo = r.number(S("PRECO_CUST"));
        // PRECO_SUGERIDO repeats the sale price, and the cost fills the purchase price and all
        // four cost columns. ELIMINADO is 'N' only when ATIVO without trailing blanks is exactly
        // "S", while the target's ATIVO is 'S' for every product.
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), id},
                        {S("ID_GRUPO"), r.integer(S("CODGRUPO"))},
                        {S("CODIGO"), codigoProduto(r.text(S("BARRA")))},
                        {S("NOME"), r.text(S("DESCRICAO")).left(50)},
                        {S("PRECO_VENDA"), preco},
                        {S("PRECO_SUGERIDO"), preco},
                        {S("PRECO_COMPRA"), custo},
                        {S("CUSTO_TOTAL"), custo},
                        {S("CUSTO_LIQUIDO"), custo},
                        {S("CUSTO_MEDIO"), custo},
                        {S("CUSTO_MEDIO_NOVO"), custo},
                        {S("MARKUP"), r.number(S("MARGEM_BRUTA"))},
                        {S("ELIMINADO"), withoutTrailingBlanks(r.text(S("ATIVO"))) == QLatin1String("S") ? S("N") : S("S")},
                        {S("ATIVO"), S("S")},
                        {S("UNIDADE"), r.text(S("UNIDADE")).left(2)},
                        {S("PRODBALANCA"), unidade == QLatin1String("UN") ? S("N") : S("S")},
                        {S("VENCIMENTO"), r.integer(S("VALIDADE"))},
                        {S("ESTOQUE_MINIMO"), r.integer(S("MIN_DEP"))},
                        {S("PONTO_REP"), r.integer(S("MIN_GOND"))},
                        {S("PALAVRA_CHAVE"), r.text(S("OBS"))},
                        {S("NCM"), r.text(S("CODNCM"))},
                        {S("CST"), cst ? QVariant(codtrib) : kNulo},
                        {S("CSOSN"), cst ? kNulo : QVariant(codtrib)},
                        {S("CFOP_NFCE"), emptyText()},
                        {S("ICMSSAIDA"), aliquota.number(S("VALORTRIB"))},
                        {S("CSTPISCOFINSSAIDA"), r.text(S("CST_PISSAIDA"))},
                        {S("CSTPISCOFINSENTRADA"), r.text(S("CST_PISENTRADA"))},
                        {S("PCTTRIBUTOS"), r.number(S("ALIQUOTA_IBPT"))},
                        {S("FEDERAL"), ibpt.number(S("ALIQ_NACIONAL"))},
                        {S("ESTADUAL"), ibpt.number(S("ALIQ_ESTADUAL"))},
                        {S("MUNICIPAL"), ibpt.number(S("ALIQ_MUNICIPAL"))},
                        {S("CEST"), r.text(S("CODCEST"))},
                        {S("ESTOQUE"), r.number(S("ESTOQUE"))},
                        {S("DT_CADASTRO"), r.date(S("DTINCLUI"))},
                        {S("RENDIMENTO"), 1.0},
                        {S("DESCRICAO"), emptyText()},
                    }));

        // One supplier link is written per reference row, with QTD_EMB as the middle numeric
        // argument and 0 for the other two.
        for (const QSqlRecord &rec : l.referencias.value(codprod)) {
            const SourceRow ref(rec);
            escreverProdutoFornecedor(w, ref.integer(S("CODFORNEC")), id, ref.text(S("CODREF")), 0.0, ref.number(S("QTD_EMB")),
                                      0.0);
        }
        // Each ALTERNATIVO row adds one product code with factor 1.0. A product with no such rows
        // gets no extra codes.
        for (const QSqlRecord &rec : l.alternativos.value(codprod)) {
            const SourceRow alt(rec);
            escreverProdutoCodigo(w, id, cut(alt.text(S("BARRA")), 2, 14), 1.0);
        }
        // The GetWay stock is the shop's: stock place 1. The stock rows the product
        // database made for the new product are found by product and place, which nothing
        // indexes: staged, and written once per pass.
        estoque.add(w, {{S("QUANTIDADE"), r.number(S("ESTOQUE"))}, {S("ID_PRODUTO"), id}, {S("ID_ESTOQUE"), 1}});
    };
    // The staged quantities are written only once the pass ends, when every product and its stock
    // rows exist.
    p.finish = [&estoque] { estoque.apply(); };
    return p;
}

} // namespace

// At most 14 characters of the bar code reach StrZeroEan, which is given 13 as its length.
QString codigoProduto(const QString &barra) { return StrZeroEan(barra.left(14), 13); }

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // Everything the run reads is checked before payment forms or products are deleted.
    requireSourceColumns(source, kOrigem);
    PassEngine engine(source, target, progress);
    runKeepingIds(engine, usuarioPass(), S("USUARIO"));
    runKeepingIds(engine, formaPagamentoPass(S("SELECT * FROM FORMAPG ORDER BY CODFORMAPG"), S("CODFORMAPG"), S("DESCRICAO")), S("FORMA_PAGAMENTO"));
    runKeepingIds(engine, secaoPass(), S("SECAO"));
    runKeepingIds(engine, grupoPass(), S("GRUPO"));
    runKeepingIds(engine, fabricantePass(), S("FABRICANTE"));
    runKeepingIds(engine, fornecedorPass(), S("PESSOA"));
    // Read between the supplier and customer passes, so the set already holds every supplier
    // document before the first customer is written.
    QSet<QString> documentos = documentosNoDestino(engine);
    runKeepingIds(engine, clientePass(documentos), S("PESSOA"));
    // All product lookups are read before the product pass, so each product row needs no further
    // source query for them.
    const ProdutoLookups lookups = carregarLookups(source);
    // Sets QUANTIDADE on the PRODUTO_ESTOQUE row matched by product and stock place. It must exist
    // before the product pass stages into it and stay alive until that pass's finish step has
    // applied it.
    StagedUpdate estoque(engine, S("PRODUTO_ESTOQUE"), {S("QUANTIDADE")}, {S("ID_PRODUTO"), S("ID_ESTOQUE")});
    runKeepingIds(engine, produtoPass(lookups, estoque), S("PRODUTOS"));
}

} // namespace GetWay
