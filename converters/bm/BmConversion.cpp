/*
 * Converts a BM database into the target's registration tables, and hands the output-document part
 * to Saidas::converterComSaidas together with colunasCadastro. Each factory below builds one
 * EntityPass: a caption, a source SELECT, optional clearing statements and a write lambda. That
 * lambda turns one source row into named parameters for an INSERT made by insertSql or by a shared
 * column set. Text goes through sourceText, so CHAR padding does not reach the target. converter
 * runs the passes in a fixed order, and just before products it loads stock rows and recently
 * moved product keys into an Estoques that the product lambda reads by reference.
 */
#include "converters/bm/BmConversion.h"

#include "converters/ConverterKit.h"
#include "converters/SourceText.h"
#include "converters/SaidaPasses.h"
#include "converters/ReferenceRows.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

#include <QSet>
#include <QSqlQuery>

namespace Bm {

namespace {

using S = QString;

// Lists, per source table, the columns the registration passes here read; NATOPERACAO's are in
// lower case, as its pass spells them. The function-local static is built on the first call, and
// each later call returns that same list.
const QList<SourceColumns> &colunasCadastro()
{
    static const QList<SourceColumns> c = {
        {S("NATOPERACAO"), words("natureza tipo subtipo cfop cstpiscofins destacaimposto movestoque eliminado cst "
                                 "atualizacusto precocompra")},
        {S("VENDEDOR"), words("ID NOME COMISSAO ELIMINADO")},
        {S("USUARIOS"), words("ID LOGIN ELIMINADO ID_VENDEDOR")},
        {S("FORMAPAG"), words("ID FORMAPAG TIPO ELIMINADO CNPJINTEGRA PERCDESCPADRAO")},
        {S("SECAO"), words("ID SECAO ELIMINADO")},
        {S("GRUPO"), words("ID GRUPO ELIMINADO ID_SECAO")},
        {S("FABRICANTE"), words("ID FABRICANTE")},
        {S("PESSOA"),
         words("ID CNPJ_CPF NOME FONE FONE2 CELULAR3 NUMERO_CARTAO RUA NUMERO PONTOREFERENCIA OBSERVACOES CEP BAIRRO "
               "CIDADE CLIENTE TRANSPORTADORA FORNECEDOR DT_NASCIMENTO INSC_ESTADUAL COD_MUN COD_PAIS PAIS UF EMAIL "
               "DESCONTOPADRAO COMPLEMENTO NOME_FANTASIA DDD MULTA JUROS SALDO CONTATO PORTADOR COBRUA COBNUMERO COBCEP "
               "COBBAIRRO COBCIDADE COBCOMPLEMENTO COBUF LIMITECREDITO TIPOPESSOA INSCRITONOSIMPLES CORRENTISTA")},
        {S("PRODUTO"),
         words("ID ID_GRUPO NOME CODIGO PRECO_VENDA PRECO_COMPRA ELIMINADO FRETECOMPRA CUSTO_TOTAL OUTRASDESPESAS MARKUP "
               "PRECO_SUGERIDO UNIDADE PRAZOVALIDADE ESTOQUE_MINIMO PONTOREPOSLJ PRECO_VENDA2 PRECO_VENDA3 PRECO_VENDA4 "
               "PRECO_VENDA5 LOCALIZACAO PALAVRACHAVE RENDIMENTO DESCONTOMAX CODIGONCM PISCREDITO PISDEBITO "
               "COFINSCREDITO COFINSDEBITO IPICOMPRA ICMSVENDA REDUCAOICMS CST CFOPSI CSOSN ALIQCREDITO CFOPEI CFOPEE "
               "CFOPSE CSTPISENTRADA CSTPISSAIDA PERC_TRIB_FED PERC_TRIB_EST PERC_TRIB_MUN CEST ID_FORNECEDOR "
               "ID_FABRICANTE REFERENCIA CUSTOVENDA1 CUSTOVENDA2 CUSTOVENDA3 CUSTOVENDA4 CUSTOVENDA5 CUSTOFINANCEIRO "
               "BASEFRETE ICMSFRETE LUCROVENDA CUSTO_LIQUIDO CUSTO_MEDIO REAJUSTA_AUTO FATORENTRADA DIVISORENTRADA")},
        {S("PRODUTO_ESTOQUE"), words("ID_PRODUTO LOJA DEPOSITO INDUSTRIA AVARIA")},
        {S("MOVIMENTO"), words("ID ID_PRODUTO DATA")},
    };
    return c;
}

// Splits the space-separated names with words, joins them with commas and lets placeholders build
// the VALUES part from the same list, so column order and placeholder order come from one list.
// Example: SECAO with "ID DESCRICAO ELIMINADO" lists ID,DESCRICAO,ELIMINADO.
QString insertSql(const QString &table, const char *cols)
{
    const QStringList c = words(cols);
    return S("INSERT INTO %1 (%2) VALUES(%3)").arg(table, c.join(QLatin1Char(',')), placeholders(c));
}

// Copies every NATOPERACAO row, with no ID filter, into cfop after deleting all of cfop. The
// source tipo becomes objetivo and subtipo becomes tipo. For every row, id_conta_contabil is 0,
// csosn is empty and utiliza_preco is VENDA.
EntityPass cfop()
{
    EntityPass p;
    p.caption = S("CFOP");
    p.sourceSql = S("SELECT * FROM NATOPERACAO");
    p.clearing = {S("DELETE FROM CFOP")};
    const QString sql = insertSql(S("cfop"), "natureza objetivo tipo cfop cst_pis_cofins destaca_imposto movimenta_estoque "
                                             "cancelado id_conta_contabil cst csosn atualiza_custo utiliza_preco "
                                             "atualiza_preco_compra");
    // The INSERT text is built once per pass and captured by value, so the lambda keeps its own
    // copy after cfop returns. The lower-case names still find their field for the padding check,
    // because sourceText retries the lookup ignoring case.
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{S("natureza"), sourceText(r, S("natureza"))},
                     {S("objetivo"), sourceText(r, S("tipo"))},
                     {S("tipo"), sourceText(r, S("subtipo"))},
                     {S("cfop"), sourceText(r, S("cfop"))},
                     {S("cst_pis_cofins"), sourceText(r, S("cstpiscofins"))},
                     {S("destaca_imposto"), sourceText(r, S("destacaimposto"))},
                     {S("movimenta_estoque"), sourceText(r, S("movestoque"))},
                     {S("cancelado"), sourceText(r, S("eliminado"))},
                     {S("id_conta_contabil"), 0},
                     {S("cst"), sourceText(r, S("cst"))},
                     {S("csosn"), emptyText()},
                     {S("atualiza_custo"), sourceText(r, S("atualizacusto"))},
                     {S("utiliza_preco"), S("VENDA")},
                     {S("atualiza_preco_compra"), sourceText(r, S("precocompra"))}});
    };
    return p;
}

// Fills ATENDENTE from the same VENDEDOR rows that vendedor() reads later. Both the read and the
// delete skip IDs of 0 and below, so a target attendant with such an ID survives the clearing.
EntityPass atendente()
{
    EntityPass p;
    p.caption = S("ATENDENTE");
    p.sourceSql = S("SELECT * FROM VENDEDOR WHERE ID > 0");
    p.clearing = {S("DELETE FROM ATENDENTE WHERE ID > 0")};
    const QString sql = insertSql(S("ATENDENTE"), "ID NOME COMISSAO CANCELADO SENHA");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // ELIMINADO is copied unchanged into CANCELADO; SENHA is always emptyText().
        w.exec(sql, {{S("ID"), r.integer(S("ID"))},
                     {S("NOME"), sourceText(r, S("NOME"))},
                     {S("COMISSAO"), r.number(S("COMISSAO"))},
                     {S("CANCELADO"), sourceText(r, S("ELIMINADO"))},
                     {S("SENHA"), emptyText()}});
    };
    return p;
}

// Inserts users with ID above 0 and sets no clearing statement. LOGIN becomes NOME, every user
// gets ADMINISTRADOR N and ID_PERFIL 0, and ID_VENDEDOR keeps the source seller ID, the ID that
// the VENDEDOR pass keeps too.
EntityPass usuario()
{
    EntityPass p;
    p.caption = S("USUARIO");
    p.sourceSql = S("SELECT * FROM USUARIOS WHERE ID > 0");
    const QString sql = insertSql(S("USUARIO"), "ID NOME SENHA CANCELADO ADMINISTRADOR ID_PERFIL ID_VENDEDOR");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{S("ID"), r.integer(S("ID"))},
                     {S("NOME"), sourceText(r, S("LOGIN"))},
                     {S("SENHA"), emptyText()},
                     {S("CANCELADO"), sourceText(r, S("ELIMINADO"))},
                     {S("ADMINISTRADOR"), S("N")},
                     {S("ID_PERFIL"), 0},
                     {S("ID_VENDEDOR"), r.integer(S("ID_VENDEDOR"))}});
    };
    return p;
}

// Converts payment forms with ID above 0. TIPO and TEF come from tipoPagamento, and PERCDESCPADRAO
// becomes DESCONTO. The date, instalment and transaction columns get fixed values, with
// PERMITE_PARCELAMENTO N for every form.
EntityPass formaPagamento()
{
    EntityPass p;
    p.caption = S("FORMA_PAGAMENTO");
    p.sourceSql = S("SELECT * FROM FORMAPAG WHERE ID > 0");
    // Instalment details belong to the forms they replace.
    p.clearing = {S("DELETE FROM FORMA_PAGAMENTO_DETALHE"), S("DELETE FROM FORMA_PAGAMENTO")};
    const QString sql = insertSql(
        S("FORMA_PAGAMENTO"),
        "ID NOME TIPO ELIMINADO GERA_CONTAS_RECEBER DESCONTO TIPO_DATA_FIXA DIA_SEMANA QUINZENA DIA_FIXO "
        "LANCA_QTD_PARC_VALOR_PARC VISIVEL_VENDA VISIVEL_FINANCEIRO VISIVEL_NFE VISIVEL_TAB_1 VISIVEL_TAB_2 VISIVEL_TAB_3 "
        "VISIVEL_TAB_4 VISIVEL_TAB_5 VISIVEL_TAB_6 PERMITE_ALTERAR_DATA CNPJ_CREDENCIADORA TEF TIPO_TRANSACAO "
        "PERMITE_PARCELAMENTO QTD_PARCELAS TIPO_PARCELA TIPO_CREDITO DESCONTO_FIXO");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // For example, TIPO 9 gives TIPO 4 and TEF N.
        const TipoPagamento t = tipoPagamento(r.integer(S("TIPO")));
        Params v{{S("ID"), r.integer(S("ID"))},
                 {S("NOME"), sourceText(r, S("FORMAPAG"))},
                 {S("TIPO"), t.tipo},
                 {S("ELIMINADO"), sourceText(r, S("ELIMINADO"))},
                 {S("GERA_CONTAS_RECEBER"), S("N")},
                 {S("DESCONTO"), r.number(S("PERCDESCPADRAO"))},
                 {S("TIPO_DATA_FIXA"), 1},
                 {S("DIA_SEMANA"), 2},
                 {S("QUINZENA"), 1},
                 {S("DIA_FIXO"), 1},
                 {S("LANCA_QTD_PARC_VALOR_PARC"), S("N")},
                 {S("PERMITE_ALTERAR_DATA"), S("N")},
                 {S("CNPJ_CREDENCIADORA"), sourceText(r, S("CNPJINTEGRA"))},
                 {S("TEF"), t.tef},
                 {S("TIPO_TRANSACAO"), 0},
                 {S("PERMITE_PARCELAMENTO"), S("N")},
                 {S("QTD_PARCELAS"), 0},
                 {S("TIPO_PARCELA"), 0},
                 {S("TIPO_CREDITO"), 0},
                 {S("DESCONTO_FIXO"), 0.0}};
        // All nine VISIVEL_ columns named in the INSERT are set to S here, after the initializer
        // list.
        for (const QString &c : words("VISIVEL_VENDA VISIVEL_FINANCEIRO VISIVEL_NFE VISIVEL_TAB_1 VISIVEL_TAB_2 "
                                      "VISIVEL_TAB_3 VISIVEL_TAB_4 VISIVEL_TAB_5 VISIVEL_TAB_6"))
            v.insert(c, S("S"));
        w.exec(sql, v);
    };
    return p;
}

// Writes VENDEDOR from the source rows with ID above 0, after deleting the target's rows above 0.
// CODIGO is the ID as decimal text, so ID 12 gives "12".
EntityPass vendedor()
{
    EntityPass p;
    p.caption = S("VENDEDOR");
    p.sourceSql = S("SELECT * FROM VENDEDOR WHERE ID > 0");
    p.clearing = {S("DELETE FROM VENDEDOR WHERE ID > 0")};
    const QString sql = insertSql(S("VENDEDOR"), "ID CODIGO NOME COMISSAO STATUS SENHA FONE1 FONE2");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(S("ID"));
        // STATUS is C only when ELIMINADO, with padding removed, is exactly S; N, blank or any
        // other value gives A. The password and both phone columns are always empty.
        w.exec(sql, {{S("ID"), id},
                     {S("CODIGO"), QString::number(id)},
                     {S("NOME"), sourceText(r, S("NOME"))},
                     {S("COMISSAO"), r.number(S("COMISSAO"))},
                     {S("STATUS"), sourceText(r, S("ELIMINADO")) == QLatin1String("S") ? S("C") : S("A")},
                     {S("SENHA"), emptyText()},
                     {S("FONE1"), emptyText()},
                     {S("FONE2"), emptyText()}});
    };
    return p;
}

// Reads every SECAO row, ID 0 included, and sets no clearing statement. The section name goes to
// DESCRICAO, and ELIMINADO is kept as it is.
EntityPass secao()
{
    EntityPass p;
    p.caption = S("SEÇÂO");
    p.sourceSql = S("SELECT * FROM SECAO");
    const QString sql = insertSql(S("SECAO"), "ID DESCRICAO ELIMINADO");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{S("ID"), r.integer(S("ID"))}, {S("DESCRICAO"), sourceText(r, S("SECAO"))}, {S("ELIMINADO"), sourceText(r, S("ELIMINADO"))}});
    };
    return p;
}

// Reads all GRUPO rows with no clearing statement. The group name becomes DESCRICAO, ELIMINADO
// becomes CANCELADO, ID_SECAO keeps the source section ID and ID_IMPRESSORA is 0.
EntityPass grupo()
{
    EntityPass p;
    p.caption = S("GRUPO");
    p.sourceSql = S("SELECT * FROM GRUPO");
    const QString sql = insertSql(S("GRUPO"), "ID DESCRICAO CANCELADO ID_SECAO ID_IMPRESSORA");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{S("ID"), r.integer(S("ID"))},
                     {S("DESCRICAO"), sourceText(r, S("GRUPO"))},
                     {S("CANCELADO"), sourceText(r, S("ELIMINADO"))},
                     {S("ID_SECAO"), r.integer(S("ID_SECAO"))},
                     {S("ID_IMPRESSORA"), 0}});
    };
    return p;
}

// Manufacturers with ID above 0 are written by escreverFabricante from the source ID and the
// unpadded name. The lambda captures nothing, because no SQL is built here.
EntityPass fabricante()
{
    EntityPass p;
    p.caption = S("FABRICANTE");
    p.sourceSql = S("SELECT * FROM FABRICANTE WHERE ID > 0");
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverFabricante(w, r.integer(S("ID")), sourceText(r, S("FABRICANTE")));
    };
    return p;
}

// Reads persons with ID above 0 in ID order and inserts each through pessoaComSaldoSql, with the
// parameters shaped by pessoaColumns().bind. No clearing statement is set.
EntityPass pessoa()
{
    EntityPass p;
    p.caption = S("PESSOA");
    p.sourceSql = S("SELECT * FROM PESSOA WHERE ID > 0 ORDER BY ID");
    const QString sql = pessoaComSaldoSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // t reads unpadded text, t50 keeps at most the first 50 characters of it (used for OBS,
        // BAIRRO, CIDADE and CONTATO), and n reads a number.
        const auto t = [&r](const char *c) { return sourceText(r, S::fromLatin1(c)); };
        const auto t50 = [&r](const char *c) { return sourceText(r, S::fromLatin1(c)).left(50); };
        const auto n = [&r](const char *c) { return r.number(S::fromLatin1(c)); };
        // The billing address comes from the COB columns, but the billing phones, e-mail, contact,
        // DDD and municipality code repeat the main ones, and CONTATO_COB is not cut to 50.
        // TIPOPESSOA F gives TIPO_PESSOA 1; any other value, blank included, gives 2. Every person
        // gets CANCELADO N, CONTRIBUINTE N and ID_FORMA_PAGAMENTO 1.
        w.exec(sql, pessoaColumns().bind({
                        {S("ID"), r.integer(S("ID"))},
                        {S("CNPJ"), t("CNPJ_CPF")},
                        {S("NOME"), t("NOME")},
                        {S("CEL1"), t("FONE")},
                        {S("CEL2"), t("FONE2")},
                        {S("CEL3"), t("CELULAR3")},
                        {S("CARTAO_FIDELIDADE"), t("NUMERO_CARTAO")},
                        {S("LOGRADOURO"), t("RUA")},
                        {S("NUMERO"), t("NUMERO")},
                        {S("TRABALHA_TAB_PRECO_COMPRA"), S("N")},
                        {S("REFERENCIA"), t("PONTOREFERENCIA")},
                        {S("OBS"), t50("OBSERVACOES")},
                        {S("CEP"), t("CEP")},
                        {S("BAIRRO"), t50("BAIRRO")},
                        {S("CIDADE"), t50("CIDADE")},
                        {S("CANCELADO"), S("N")},
                        {S("C"), t("CLIENTE")},
                        {S("T"), t("TRANSPORTADORA")},
                        {S("F"), t("FORNECEDOR")},
                        {S("DT_NASCIMENTO"), dateOrNull(r, S("DT_NASCIMENTO"))},
                        {S("CORRENTISTA"), t("CORRENTISTA")},
                        {S("INSCRICAO_ESTADUAL"), t("INSC_ESTADUAL")},
                        {S("COD_MUNICIPIO"), t("COD_MUN")},
                        {S("COD_PAIS"), t("COD_PAIS")},
                        {S("PAIS"), t("PAIS")},
                        {S("UF"), t("UF")},
                        {S("SALDO"), n("SALDO")},
                        {S("EMAIL"), t("EMAIL")},
                        {S("CONTRIBUINTE"), S("N")},
                        {S("OPTANTE_SIMPLES"), t("INSCRITONOSIMPLES")},
                        {S("TIPO_PESSOA"), t("TIPOPESSOA") == QLatin1String("F") ? 1 : 2},
                        {S("DESCONTO_PADRAO"), n("DESCONTOPADRAO")},
                        {S("COMPLEMENTO"), t("COMPLEMENTO")},
                        {S("FANTASIA"), t("NOME_FANTASIA")},
                        {S("DDD"), t("DDD")},
                        {S("TABELA_PADRAO"), 0},
                        {S("MULTA"), n("MULTA")},
                        {S("JUROS"), n("JUROS")},
                        {S("PRAZO_PROTESTO"), 0},
                        {S("CONTATO"), t50("CONTATO")},
                        {S("ID_VENDEDOR"), 0},
                        {S("PORTADOR"), t("PORTADOR")},
                        {S("ID_AGENCIA"), 0},
                        {S("CEP_COB"), t("COBCEP")},
                        {S("BAIRRO_COB"), t("COBBAIRRO")},
                        {S("CIDADE_COB"), t("COBCIDADE")},
                        {S("LOGRADOURO_COB"), t("COBRUA")},
                        {S("NUMERO_COB"), t("COBNUMERO")},
                        {S("COD_MUNICIPIO_COB"), t("COD_MUN")},
                        {S("UF_COB"), t("COBUF")},
                        {S("COMPLEMENTO_COB"), t("COBCOMPLEMENTO")},
                        {S("CEL1_COB"), t("FONE")},
                        {S("CEL2_COB"), t("FONE2")},
                        {S("CEL3_COB"), t("CELULAR3")},
                        {S("EMAIL_COB"), t("EMAIL")},
                        {S("CONTATO_COB"), t("CONTATO")},
                        {S("DDD_COB"), t("DDD")},
                        {S("LIMITE_CREDITO"), n("LIMITECREDITO")},
                        {S("ID_FORMA_PAGAMENTO"), 1},
                        {S("CLIENTE_NFCE"), S("N")},
                    }));
    };
    return p;
}

// What the product pass reads once from the source besides the products.
struct Estoques
{
    // Keyed by keyText of ID_PRODUTO, the same conversion produto applies to PRODUTO.ID, so equal
    // IDs meet. Only stock rows whose four places sum above 0 are loaded.
    QHash<QString, QSqlRecord> estoque;  // first stock row per product
    // Keyed the same way. A product absent from this set is flagged SEM_MOVIMENTO after its
    // insert.
    QSet<QString> movimentoRecente;      // products moved within the period
};

// Clears the product tables, then writes one PRODUTOS row for each PRODUTO row in ID order, plus a
// supplier link when REFERENCIA has text. e is captured by reference, so the Estoques given here
// must still exist whenever the write lambda runs.
EntityPass produto(const Estoques &e)
{
    EntityPass p;
    p.caption = S("PRODUTO");
    p.sourceSql = S("SELECT * FROM PRODUTO ORDER BY ID");
    // Every product goes, row 0 included, and its stock rows, bar codes and supplier
    // links with it.
    p.clearing = {S("DELETE FROM PRODUTO_ESTOQUE"), S("DELETE FROM PRODUTO_CODIGO"), S("DELETE FROM PRODUTO_FORNECEDOR"),
                  S("DELETE FROM PRODUTOS")};
    const QString sql = produtosColumns().insertSql({S("ID")}, {S("LOJA")});
    const QString semMovimento = S("UPDATE PRODUTOS SET SEM_MOVIMENTO='S' WHERE ID=:ID_PRODUTO");
    p.write = [&e, sql, semMovimento](const SourceRow &r, RowWriter &w) {
        const auto t = [&r](const char *c) { return sourceText(r, S::fromLatin1(c)); };
        const auto n = [&r](const char *c) { return r.number(S::fromLatin1(c)); };
        const auto i = [&r](const char *c) { return r.integer(S::fromLatin1(c)); };
        const qint64 id = i("ID");
        const QString chave = keyText(r.value(S("ID")));
        // For a product with no loaded stock row, QHash::value returns an empty QSqlRecord, and
        // the four quantities are then read from that empty record.
        const SourceRow est(e.estoque.value(chave));
        // Example: LOJA 3, DEPOSITO 2, INDUSTRIA 0 and AVARIA 1 give 6.
        const double loja = est.number(S("LOJA")) + est.number(S("DEPOSITO")) + est.number(S("INDUSTRIA"))
                            + est.number(S("AVARIA"));
        // Each rate is stored in its own column, and PCTTRIBUTOS takes their sum: federal 10,
        // state 5 and municipal 2 give 17.
        const double fed = n("PERC_TRIB_FED"), estadual = n("PERC_TRIB_EST"), mun = n("PERC_TRIB_MUN");
        const double custoMedio = n("CUSTO_MEDIO");
        // NOME loses its accents through RemoveAcento, and UNIDADE keeps its first two characters.
        // CFOPSI feeds both CFOP_NFCE and CFOP_SAIDA_INTERNA, and CUSTO_MEDIO fills both
        // average-cost columns. ESTOQUE is 0 while the stock goes to LOJA, and PRECO_VENDA1 and
        // PRECO_VENDA6 are 0 while the second to fifth prices are copied.
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), id},
                        {S("ID_GRUPO"), i("ID_GRUPO")},
                        {S("CODIGO"), t("CODIGO")},
                        {S("NOME"), RemoveAcento(t("NOME"))},
                        {S("PRECO_VENDA"), n("PRECO_VENDA")},
                        {S("PRECO_COMPRA"), n("PRECO_COMPRA")},
                        {S("ELIMINADO"), t("ELIMINADO")},
                        {S("IMPRIME_COZINHA"), S("N")},
                        {S("FRETE"), n("FRETECOMPRA")},
                        {S("OUTRAS_DESPESAS"), n("OUTRASDESPESAS")},
                        {S("PRECO_SUGERIDO"), n("PRECO_SUGERIDO")},
                        {S("CUSTO_TOTAL"), n("CUSTO_TOTAL")},
                        {S("MARKUP"), n("MARKUP")},
                        {S("PROMOCAO"), S("N")},
                        {S("PERC_DESCONTO"), 0.0},
                        {S("VALOR_PROMOCIONAL"), 0.0},
                        {S("UNIDADE"), t("UNIDADE").left(2)},
                        {S("VENCIMENTO"), i("PRAZOVALIDADE")},
                        {S("PRODBALANCA"), S("N")},
                        {S("NCM"), t("CODIGONCM")},
                        {S("DESCRICAO"), emptyText()},
                        {S("PISCREDITO"), n("PISCREDITO")},
                        {S("PISDEBITO"), n("PISDEBITO")},
                        {S("COFINSCREDITO"), n("COFINSCREDITO")},
                        {S("COFINSDEBITO"), n("COFINSDEBITO")},
                        {S("IPIENTRADA"), n("IPICOMPRA")},
                        {S("ICMSSAIDA"), n("ICMSVENDA")},
                        {S("REDUCAOICMS"), n("REDUCAOICMS")},
                        {S("CST"), t("CST")},
                        {S("CFOP_NFCE"), t("CFOPSI")},
                        {S("CSOSN"), t("CSOSN")},
                        {S("ALIQCREDITO"), n("ALIQCREDITO")},
                        {S("CFOP_ENTRADA_INTERNA"), t("CFOPEI")},
                        {S("CFOP_ENTRADA_EXTERNA"), t("CFOPEE")},
                        {S("CFOP_SAIDA_INTERNA"), t("CFOPSI")},
                        {S("DESCONTO_VENDA"), n("DESCONTOMAX")},
                        {S("CFOP_SAIDA_EXTERNA"), t("CFOPSE")},
                        {S("CSTPISCOFINSENTRADA"), t("CSTPISENTRADA")},
                        {S("CSTPISCOFINSSAIDA"), t("CSTPISSAIDA")},
                        {S("CODRECEITAPISCOFINS"), emptyText()},
                        {S("PCTTRIBUTOS"), fed + estadual + mun},
                        {S("MUNICIPAL"), mun},
                        {S("ESTADUAL"), estadual},
                        {S("FEDERAL"), fed},
                        {S("CEST"), t("CEST")},
                        {S("PRODUCAO"), S("N")},
                        {S("ID_FORNECEDOR"), i("ID_FORNECEDOR")},
                        {S("REFERENCIA_PADRAO"), t("REFERENCIA")},
                        {S("ESTOQUE_MINIMO"), i("ESTOQUE_MINIMO")},
                        {S("PONTO_REP"), i("PONTOREPOSLJ")},
                        {S("PRECO_VENDA1"), 0.0},
                        {S("PRECO_VENDA2"), n("PRECO_VENDA2")},
                        {S("PRECO_VENDA3"), n("PRECO_VENDA3")},
                        {S("PRECO_VENDA4"), n("PRECO_VENDA4")},
                        {S("PRECO_VENDA5"), n("PRECO_VENDA5")},
                        {S("PRECO_VENDA6"), 0.0},
                        {S("CODIGO_EAN"), emptyText()},
                        {S("METRAGEM"), 0.0},
                        {S("LOCALIZACAO"), t("LOCALIZACAO")},
                        {S("ATIVO"), S("S")},
                        {S("ID_FABRICANTE"), i("ID_FABRICANTE")},
                        {S("PALAVRA_CHAVE"), t("PALAVRACHAVE")},
                        {S("RENDIMENTO"), n("RENDIMENTO")},
                        {S("ATIVAR_ATACADO"), S("N")},
                        {S("VALIDADO"), S("N")},
                        {S("SERVICO_AUTO_PECAS"), S("N")},
                        {S("ESTOQUE"), 0.0},
                        {S("PCT_CUSTO_1"), n("CUSTOVENDA1")},
                        {S("PCT_CUSTO_2"), n("CUSTOVENDA2")},
                        {S("PCT_CUSTO_3"), n("CUSTOVENDA3")},
                        {S("PCT_CUSTO_4"), n("CUSTOVENDA4")},
                        {S("PCT_CUSTO_5"), n("CUSTOVENDA5")},
                        {S("FINANCEIRO"), n("CUSTOFINANCEIRO")},
                        {S("BASE_FRETE"), n("BASEFRETE")},
                        {S("ICMS_FRETE"), n("ICMSFRETE")},
                        {S("LUCRO_VENDA"), n("LUCROVENDA")},
                        {S("CALCULA_PRECO_AUTOMATICO"), t("REAJUSTA_AUTO")},
                        {S("CUSTO_LIQUIDO"), n("CUSTO_LIQUIDO")},
                        {S("CUSTO_MEDIO"), custoMedio},
                        {S("CUSTO_MEDIO_NOVO"), custoMedio},
                        // All four stock places of the source land in the shop's column.
                        {S("LOJA"), loja},
                    }));
        // A blank or all-space REFERENCIA writes no link. Otherwise escreverProdutoFornecedor gets
        // the product's ID_FORNECEDOR, purchase price, entry factor and entry divisor.
        if (!t("REFERENCIA").trimmed().isEmpty())
            escreverProdutoFornecedor(w, i("ID_FORNECEDOR"), id, t("REFERENCIA"), n("PRECO_COMPRA"), n("FATORENTRADA"),
                                      n("DIVISORENTRADA"));
        // Runs after the insert, so the UPDATE by ID finds the new row. Products in
        // movimentoRecente are not updated.
        if (!e.movimentoRecente.contains(chave)) w.exec(semMovimento, {{S("ID_PRODUTO"), id}});
    };
    return p;
}

} // namespace

// Looks the BM type up in the fifteen-entry table, and the range check keeps the index inside it.
// Example: 4 gives TIPO 5 and TEF N, and 3 gives TIPO 2 and TEF S. Only 3 and 5 set TEF to S, and
// a type outside 0 to 14 yields a null LongLong TIPO with TEF N.
TipoPagamento tipoPagamento(qint64 tipoBm)
{
    static const int tipos[] = {1, 6, 2, 2, 5, 2, 5, 5, 5, 4, 3, 9, 7, 3, 5};
    if (tipoBm < 0 || tipoBm > 14) return {QVariant(QMetaType(QMetaType::LongLong)), S("N")};
    return {qint64(tipos[tipoBm]), tipoBm == 3 || tipoBm == 5 ? S("S") : S("N")};
}

// The output options and colunasCadastro go to Saidas::converterComSaidas, together with the
// callback that runs the registration passes on the PassEngine it receives. Each pass runs through
// runKeepingIds with its target table name.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, const Opcoes &o, Progress &progress)
{
    Saidas::converterComSaidas(source, target, o.somenteSaida, o.importarSaida, o.aPartirDe, colunasCadastro(),
                               [&](PassEngine &engine) {
        runKeepingIds(engine, cfop(), S("CFOP"));
        runKeepingIds(engine, atendente(), S("ATENDENTE"));
        runKeepingIds(engine, usuario(), S("USUARIO"));
        runKeepingIds(engine, formaPagamento(), S("FORMA_PAGAMENTO"));
        runKeepingIds(engine, vendedor(), S("VENDEDOR"));
        runKeepingIds(engine, secao(), S("SECAO"));
        runKeepingIds(engine, grupo(), S("GRUPO"));
        runKeepingIds(engine, fabricante(), S("FABRICANTE"));
        runKeepingIds(engine, pessoa(), S("PESSOA"));

        Estoques e;
        // Only rows whose four places sum above 0 are read, so a product whose stock rows all sum
        // to 0 or less gets nothing from the hash.
        e.estoque = firstRowByKey(source, S("SELECT * FROM PRODUTO_ESTOQUE WHERE LOJA+DEPOSITO+INDUSTRIA+AVARIA > 0"),
                                  S("ID_PRODUTO"));
        // A product counts as moved when it has a movement within the last 359 days.
        QSqlQuery q = execSql(source, S("SELECT ID_PRODUTO FROM MOVIMENTO WHERE DATA >= :DATA GROUP BY ID_PRODUTO"),
                              {{S("DATA"), o.hoje.addDays(-(kDiasSemMovimento - 1))}});
        while (q.next()) {
            const QString k = keyText(q.value(0));
            // Empty keys are dropped, so no product can match one.
            if (!k.isEmpty()) e.movimentoRecente.insert(k);
        }
        // e stays in scope through this call, which the product lambda's reference to it needs.
        runKeepingIds(engine, produto(e), S("PRODUTOS"));
    }, progress);
}

} // namespace Bm
