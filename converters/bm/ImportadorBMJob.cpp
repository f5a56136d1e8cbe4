/*
 * Converts a BM database into the target's registration tables, leaving the output documents to
 * Saidas::converterComSaidas, which receives colunasCadastro and a callback. Each factory below
 * returns an EntityPass holding a caption, a source SELECT, optional clearing statements and a
 * write lambda. That lambda maps one source row to named parameters of an INSERT built by
 * insertSql or by a shared column set. All source text is read with sourceText, so CHAR padding is
 * dropped. The callback runs the passes in a fixed order; before the product pass it fills an
 * Estoques with stock rows and recently moved product keys, which the product lambda reads by
 * reference.
 */
#include "converters/bm/ImportadorBMJob.h"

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

// Names, for each source table read by the registration passes here, the columns they use;
// NATOPERACAO's are lower case, matching its pass. The function-local static is built on the first
// call, and every call returns that same list, which converter passes on to converterComSaidas.
const QList<TableColumns> &colunasCadastro()
{
    static const QList<TableColumns> c = {
        {QStringLiteral("NATOPERACAO"), words("natureza tipo subtipo cfop cstpiscofins destacaimposto movestoque eliminado cst "
                                              "atualizacusto precocompra")},
        {QStringLiteral("VENDEDOR"), words("ID NOME COMISSAO ELIMINADO")},
        {QStringLiteral("USUARIOS"), words("ID LOGIN ELIMINADO ID_VENDEDOR")},
        {QStringLiteral("FORMAPAG"), words("ID FORMAPAG TIPO ELIMINADO CNPJINTEGRA PERCDESCPADRAO")},
        {QStringLiteral("SECAO"), words("ID SECAO ELIMINADO")},
        {QStringLiteral("GRUPO"), words("ID GRUPO ELIMINADO ID_SECAO")},
        {QStringLiteral("FABRICANTE"), words("ID FABRICANTE")},
        {QStringLiteral("PESSOA"),
         words("ID CNPJ_CPF NOME FONE FONE2 CELULAR3 NUMERO_CARTAO RUA NUMERO PONTOREFERENCIA OBSERVACOES CEP BAIRRO "
               "CIDADE CLIENTE TRANSPORTADORA FORNECEDOR DT_NASCIMENTO INSC_ESTADUAL COD_MUN COD_PAIS PAIS UF EMAIL "
               "DESCONTOPADRAO COMPLEMENTO NOME_FANTASIA DDD MULTA JUROS SALDO CONTATO PORTADOR COBRUA COBNUMERO COBCEP "
               "COBBAIRRO COBCIDADE COBCOMPLEMENTO COBUF LIMITECREDITO TIPOPESSOA INSCRITONOSIMPLES CORRENTISTA")},
        {QStringLiteral("PRODUTO"),
         words("ID ID_GRUPO NOME CODIGO PRECO_VENDA PRECO_COMPRA ELIMINADO FRETECOMPRA CUSTO_TOTAL OUTRASDESPESAS MARKUP "
               "PRECO_SUGERIDO UNIDADE PRAZOVALIDADE ESTOQUE_MINIMO PONTOREPOSLJ PRECO_VENDA2 PRECO_VENDA3 PRECO_VENDA4 "
               "PRECO_VENDA5 LOCALIZACAO PALAVRACHAVE RENDIMENTO DESCONTOMAX CODIGONCM PISCREDITO PISDEBITO "
               "COFINSCREDITO COFINSDEBITO IPICOMPRA ICMSVENDA REDUCAOICMS CST CFOPSI CSOSN ALIQCREDITO CFOPEI CFOPEE "
               "CFOPSE CSTPISENTRADA CSTPISSAIDA PERC_TRIB_FED PERC_TRIB_EST PERC_TRIB_MUN CEST ID_FORNECEDOR "
               "ID_FABRICANTE REFERENCIA CUSTOVENDA1 CUSTOVENDA2 CUSTOVENDA3 CUSTOVENDA4 CUSTOVENDA5 CUSTOFINANCEIRO "
               "BASEFRETE ICMSFRETE LUCROVENDA CUSTO_LIQUIDO CUSTO_MEDIO REAJUSTA_AUTO FATORENTRADA DIVISORENTRADA")},
        {QStringLiteral("PRODUTO_ESTOQUE"), words("ID_PRODUTO LOJA DEPOSITO INDUSTRIA AVARIA")},
        {QStringLiteral("MOVIMENTO"), words("ID ID_PRODUTO DATA")},
    };
    return c;
}

// words splits the space-separated names, the list is joined with commas, and placeholders builds
// the VALUES part from the same list, so columns and placeholders stay in one order. Example:
// USUARIO with seven names gives a seven-column list, which usuario's lambda then binds by name.
QString insertSql(const QString &table, const char *cols)
{
    const QStringList c = words(cols);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)").arg(table, c.join(QLatin1Char(',')), placeholders(c));
}

// Copies all NATOPERACAO rows, with no ID filter, into cfop after deleting the whole table. The
// source tipo becomes objetivo and subtipo becomes tipo. id_conta_contabil is 0, csosn is empty
// and utiliza_preco is VENDA for every row.
EntityPass cfop()
{
    EntityPass p;
    p.caption = QStringLiteral("CFOP");
    p.sourceSql = QStringLiteral("SELECT * FROM NATOPERACAO");
    p.clearing = {QStringLiteral("DELETE FROM CFOP")};
    const QString sql = insertSql(QStringLiteral("cfop"), "natureza objetivo tipo cfop cst_pis_cofins destaca_imposto movimenta_estoque "
                                                          "cancelado id_conta_contabil cst csosn atualiza_custo utiliza_preco "
                                                          "atualiza_preco_compra");
    // The lambda captures the INSERT text by value, so its copy outlives this function. The
    // lower-case column names still find their field for the padding check, because sourceText
    // retries the lookup ignoring case.
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{QStringLiteral("natureza"), sourceText(r, QStringLiteral("natureza"))},
                     {QStringLiteral("objetivo"), sourceText(r, QStringLiteral("tipo"))},
                     {QStringLiteral("tipo"), sourceText(r, QStringLiteral("subtipo"))},
                     {QStringLiteral("cfop"), sourceText(r, QStringLiteral("cfop"))},
                     {QStringLiteral("cst_pis_cofins"), sourceText(r, QStringLiteral("cstpiscofins"))},
                     {QStringLiteral("destaca_imposto"), sourceText(r, QStringLiteral("destacaimposto"))},
                     {QStringLiteral("movimenta_estoque"), sourceText(r, QStringLiteral("movestoque"))},
                     {QStringLiteral("cancelado"), sourceText(r, QStringLiteral("eliminado"))},
                     {QStringLiteral("id_conta_contabil"), 0},
                     {QStringLiteral("cst"), sourceText(r, QStringLiteral("cst"))},
                     {QStringLiteral("csosn"), emptyText()},
                     {QStringLiteral("atualiza_custo"), sourceText(r, QStringLiteral("atualizacusto"))},
                     {QStringLiteral("utiliza_preco"), QStringLiteral("VENDA")},
                     {QStringLiteral("atualiza_preco_compra"), sourceText(r, QStringLiteral("precocompra"))}});
    };
    return p;
}

// Fills ATENDENTE from the VENDEDOR rows that vendedor() also reads later. The read and the delete
// both skip IDs of 0 and below, so a target attendant with such an ID is kept.
EntityPass atendente()
{
    EntityPass p;
    p.caption = QStringLiteral("ATENDENTE");
    p.sourceSql = QStringLiteral("SELECT * FROM VENDEDOR WHERE ID > 0");
    p.clearing = {QStringLiteral("DELETE FROM ATENDENTE WHERE ID > 0")};
    const QString sql = insertSql(QStringLiteral("ATENDENTE"), "ID NOME COMISSAO CANCELADO SENHA");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // ELIMINADO passes unchanged into CANCELADO, and SENHA is always emptyText().
        w.exec(sql, {{QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                     {QStringLiteral("NOME"), sourceText(r, QStringLiteral("NOME"))},
                     {QStringLiteral("COMISSAO"), r.number(QStringLiteral("COMISSAO"))},
                     {QStringLiteral("CANCELADO"), sourceText(r, QStringLiteral("ELIMINADO"))},
                     {QStringLiteral("SENHA"), emptyText()}});
    };
    return p;
}

// Users with ID above 0 are inserted without any clearing statement. LOGIN becomes NOME,
// ADMINISTRADOR is N and ID_PERFIL is 0 for everyone, and ID_VENDEDOR keeps the source seller ID,
// the ID the VENDEDOR pass keeps too.
EntityPass usuario()
{
    EntityPass p;
    p.caption = QStringLiteral("USUARIO");
    p.sourceSql = QStringLiteral("SELECT * FROM USUARIOS WHERE ID > 0");
    const QString sql = insertSql(QStringLiteral("USUARIO"), "ID NOME SENHA CANCELADO ADMINISTRADOR ID_PERFIL ID_VENDEDOR");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                     {QStringLiteral("NOME"), sourceText(r, QStringLiteral("LOGIN"))},
                     {QStringLiteral("SENHA"), emptyText()},
                     {QStringLiteral("CANCELADO"), sourceText(r, QStringLiteral("ELIMINADO"))},
                     {QStringLiteral("ADMINISTRADOR"), QStringLiteral("N")},
                     {QStringLiteral("ID_PERFIL"), 0},
                     {QStringLiteral("ID_VENDEDOR"), r.integer(QStringLiteral("ID_VENDEDOR"))}});
    };
    return p;
}

// Payment forms with ID above 0 are converted with TIPO and TEF from tipoPagamento, and
// PERCDESCPADRAO becomes DESCONTO. The date, instalment and transaction columns take fixed values,
// and instalments are off for every form.
EntityPass formaPagamento()
{
    EntityPass p;
    p.caption = QStringLiteral("FORMA_PAGAMENTO");
    p.sourceSql = QStringLiteral("SELECT * FROM FORMAPAG WHERE ID > 0");
    // Instalment details belong to the forms they replace.
    p.clearing = {QStringLiteral("DELETE FROM FORMA_PAGAMENTO_DETALHE"), QStringLiteral("DELETE FROM FORMA_PAGAMENTO")};
    const QString sql = insertSql(
        QStringLiteral("FORMA_PAGAMENTO"),
        "ID NOME TIPO ELIMINADO GERA_CONTAS_RECEBER DESCONTO TIPO_DATA_FIXA DIA_SEMANA QUINZENA DIA_FIXO "
        "LANCA_QTD_PARC_VALOR_PARC VISIVEL_VENDA VISIVEL_FINANCEIRO VISIVEL_NFE VISIVEL_TAB_1 VISIVEL_TAB_2 VISIVEL_TAB_3 "
        "VISIVEL_TAB_4 VISIVEL_TAB_5 VISIVEL_TAB_6 PERMITE_ALTERAR_DATA CNPJ_CREDENCIADORA TEF TIPO_TRANSACAO "
        "PERMITE_PARCELAMENTO QTD_PARCELAS TIPO_PARCELA TIPO_CREDITO DESCONTO_FIXO");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // Example: BM type 1 gives TIPO 6 and TEF N, while a type outside 0 to 14 leaves TIPO
        // null.
        const TipoPagamento t = tipoPagamento(r.integer(QStringLiteral("TIPO")));
        Params v{{QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                 {QStringLiteral("NOME"), sourceText(r, QStringLiteral("FORMAPAG"))},
                 {QStringLiteral("TIPO"), t.tipo},
                 {QStringLiteral("ELIMINADO"), sourceText(r, QStringLiteral("ELIMINADO"))},
                 {QStringLiteral("GERA_CONTAS_RECEBER"), QStringLiteral("N")},
                 {QStringLiteral("DESCONTO"), r.number(QStringLiteral("PERCDESCPADRAO"))},
                 {QStringLiteral("TIPO_DATA_FIXA"), 1},
                 {QStringLiteral("DIA_SEMANA"), 2},
                 {QStringLiteral("QUINZENA"), 1},
                 {QStringLiteral("DIA_FIXO"), 1},
                 {QStringLiteral("LANCA_QTD_PARC_VALOR_PARC"), QStringLiteral("N")},
                 {QStringLiteral("PERMITE_ALTERAR_DATA"), QStringLiteral("N")},
                 {QStringLiteral("CNPJ_CREDENCIADORA"), sourceText(r, QStringLiteral("CNPJINTEGRA"))},
                 {QStringLiteral("TEF"), t.tef},
                 {QStringLiteral("TIPO_TRANSACAO"), 0},
                 {QStringLiteral("PERMITE_PARCELAMENTO"), QStringLiteral("N")},
                 {QStringLiteral("QTD_PARCELAS"), 0},
                 {QStringLiteral("TIPO_PARCELA"), 0},
                 {QStringLiteral("TIPO_CREDITO"), 0},
                 {QStringLiteral("DESCONTO_FIXO"), 0.0}};
        // All nine VISIVEL_ columns of the INSERT are set to S here, after the initializer list.
        for (const QString &c : words("VISIVEL_VENDA VISIVEL_FINANCEIRO VISIVEL_NFE VISIVEL_TAB_1 VISIVEL_TAB_2 "
                                      "VISIVEL_TAB_3 VISIVEL_TAB_4 VISIVEL_TAB_5 VISIVEL_TAB_6"))
            v.insert(c, QStringLiteral("S"));
        w.exec(sql, v);
    };
    return p;
}

// Writes VENDEDOR from source rows with ID above 0, after deleting the target's rows above 0.
// CODIGO is the ID as decimal text: ID 7 gives "7".
EntityPass vendedor()
{
    EntityPass p;
    p.caption = QStringLiteral("VENDEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM VENDEDOR WHERE ID > 0");
    p.clearing = {QStringLiteral("DELETE FROM VENDEDOR WHERE ID > 0")};
    const QString sql = insertSql(QStringLiteral("VENDEDOR"), "ID CODIGO NOME COMISSAO STATUS SENHA FONE1 FONE2");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(QStringLiteral("ID"));
        // STATUS becomes C only when the unpadded ELIMINADO is exactly S; blank, N or anything
        // else gives A. SENHA, FONE1 and FONE2 are always empty.
        w.exec(sql, {{QStringLiteral("ID"), id},
                     {QStringLiteral("CODIGO"), QString::number(id)},
                     {QStringLiteral("NOME"), sourceText(r, QStringLiteral("NOME"))},
                     {QStringLiteral("COMISSAO"), r.number(QStringLiteral("COMISSAO"))},
                     {QStringLiteral("STATUS"), sourceText(r, QStringLiteral("ELIMINADO")) == QLatin1String("S") ? QStringLiteral("C") : QStringLiteral("A")},
                     {QStringLiteral("SENHA"), emptyText()},
                     {QStringLiteral("FONE1"), emptyText()},
                     {QStringLiteral("FONE2"), emptyText()}});
    };
    return p;
}

// Every SECAO row, ID 0 included, is read, and no clearing statement is set. The section name goes
// to DESCRICAO, and ELIMINADO is kept.
EntityPass secao()
{
    EntityPass p;
    p.caption = QStringLiteral("SEÇÂO");
    p.sourceSql = QStringLiteral("SELECT * FROM SECAO");
    const QString sql = insertSql(QStringLiteral("SECAO"), "ID DESCRICAO ELIMINADO");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{QStringLiteral("ID"), r.integer(QStringLiteral("ID"))}, {QStringLiteral("DESCRICAO"), sourceText(r, QStringLiteral("SECAO"))}, {QStringLiteral("ELIMINADO"), sourceText(r, QStringLiteral("ELIMINADO"))}});
    };
    return p;
}

// Reads all GRUPO rows with no clearing statement. The group name becomes DESCRICAO and ELIMINADO
// becomes CANCELADO, ID_SECAO keeps the source section ID, and ID_IMPRESSORA is 0.
EntityPass grupo()
{
    EntityPass p;
    p.caption = QStringLiteral("GRUPO");
    p.sourceSql = QStringLiteral("SELECT * FROM GRUPO");
    const QString sql = insertSql(QStringLiteral("GRUPO"), "ID DESCRICAO CANCELADO ID_SECAO ID_IMPRESSORA");
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        w.exec(sql, {{QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                     {QStringLiteral("DESCRICAO"), sourceText(r, QStringLiteral("GRUPO"))},
                     {QStringLiteral("CANCELADO"), sourceText(r, QStringLiteral("ELIMINADO"))},
                     {QStringLiteral("ID_SECAO"), r.integer(QStringLiteral("ID_SECAO"))},
                     {QStringLiteral("ID_IMPRESSORA"), 0}});
    };
    return p;
}

// Manufacturers with ID above 0 go to escreverFabricante with the source ID and the unpadded name.
// The lambda captures nothing, since no SQL is built here.
EntityPass fabricante()
{
    EntityPass p;
    p.caption = QStringLiteral("FABRICANTE");
    p.sourceSql = QStringLiteral("SELECT * FROM FABRICANTE WHERE ID > 0");
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverFabricante(w, r.integer(QStringLiteral("ID")), sourceText(r, QStringLiteral("FABRICANTE")));
    };
    return p;
}

// Persons with ID above 0 are read in ID order and inserted through pessoaComSaldoSql, their
// parameters shaped by pessoaColumns().bind. No clearing statement is set.
EntityPass pessoa()
{
    EntityPass p;
    p.caption = QStringLiteral("PESSOA");
    p.sourceSql = QStringLiteral("SELECT * FROM PESSOA WHERE ID > 0 ORDER BY ID");
    const QString sql = pessoaComSaldoSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // t gives unpadded text, t50 cuts it to at most 50 characters (for OBS, BAIRRO, CIDADE and
        // CONTATO), and n gives a number.
        const auto t = [&r](const char *c) { return sourceText(r, QString::fromLatin1(c)); };
        const auto t50 = [&r](const char *c) { return sourceText(r, QString::fromLatin1(c)).left(50); };
        const auto n = [&r](const char *c) { return r.number(QString::fromLatin1(c)); };
        // The billing address is taken from the COB columns, but the billing phones, e-mail,
        // contact, DDD and municipality code copy the main ones, and CONTATO_COB keeps its full
        // length. TIPOPESSOA F gives TIPO_PESSOA 1; any other value, blank included, gives 2.
        // CANCELADO and CONTRIBUINTE are N and ID_FORMA_PAGAMENTO is 1 for every person, and
        // DT_NASCIMENTO goes through dateOrNull.
        w.exec(sql, pessoaColumns().bind({
                        {QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                        {QStringLiteral("CNPJ"), t("CNPJ_CPF")},
                        {QStringLiteral("NOME"), t("NOME")},
                        {QStringLiteral("CEL1"), t("FONE")},
                        {QStringLiteral("CEL2"), t("FONE2")},
                        {QStringLiteral("CEL3"), t("CELULAR3")},
                        {QStringLiteral("CARTAO_FIDELIDADE"), t("NUMERO_CARTAO")},
                        {QStringLiteral("LOGRADOURO"), t("RUA")},
                        {QStringLiteral("NUMERO"), t("NUMERO")},
                        {QStringLiteral("TRABALHA_TAB_PRECO_COMPRA"), QStringLiteral("N")},
                        {QStringLiteral("REFERENCIA"), t("PONTOREFERENCIA")},
                        {QStringLiteral("OBS"), t50("OBSERVACOES")},
                        {QStringLiteral("CEP"), t("CEP")},
                        {QStringLiteral("BAIRRO"), t50("BAIRRO")},
                        {QStringLiteral("CIDADE"), t50("CIDADE")},
                        {QStringLiteral("CANCELADO"), QStringLiteral("N")},
                        {QStringLiteral("C"), t("CLIENTE")},
                        {QStringLiteral("T"), t("TRANSPORTADORA")},
                        {QStringLiteral("F"), t("FORNECEDOR")},
                        {QStringLiteral("DT_NASCIMENTO"), dateOrNull(r, QStringLiteral("DT_NASCIMENTO"))},
                        {QStringLiteral("CORRENTISTA"), t("CORRENTISTA")},
                        {QStringLiteral("INSCRICAO_ESTADUAL"), t("INSC_ESTADUAL")},
                        {QStringLiteral("COD_MUNICIPIO"), t("COD_MUN")},
                        {QStringLiteral("COD_PAIS"), t("COD_PAIS")},
                        {QStringLiteral("PAIS"), t("PAIS")},
                        {QStringLiteral("UF"), t("UF")},
                        {QStringLiteral("SALDO"), n("SALDO")},
                        {QStringLiteral("EMAIL"), t("EMAIL")},
                        {QStringLiteral("CONTRIBUINTE"), QStringLiteral("N")},
                        {QStringLiteral("OPTANTE_SIMPLES"), t("INSCRITONOSIMPLES")},
                        {QStringLiteral("TIPO_PESSOA"), t("TIPOPESSOA") == QLatin1String("F") ? 1 : 2},
                        {QStringLiteral("DESCONTO_PADRAO"), n("DESCONTOPADRAO")},
                        {QStringLiteral("COMPLEMENTO"), t("COMPLEMENTO")},
                        {QStringLiteral("FANTASIA"), t("NOME_FANTASIA")},
                        {QStringLiteral("DDD"), t("DDD")},
                        {QStringLiteral("TABELA_PADRAO"), 0},
                        {QStringLiteral("MULTA"), n("MULTA")},
                        {QStringLiteral("JUROS"), n("JUROS")},
                        {QStringLiteral("PRAZO_PROTESTO"), 0},
                        {QStringLiteral("CONTATO"), t50("CONTATO")},
                        {QStringLiteral("ID_VENDEDOR"), 0},
                        {QStringLiteral("PORTADOR"), t("PORTADOR")},
                        {QStringLiteral("ID_AGENCIA"), 0},
                        {QStringLiteral("CEP_COB"), t("COBCEP")},
                        {QStringLiteral("BAIRRO_COB"), t("COBBAIRRO")},
                        {QStringLiteral("CIDADE_COB"), t("COBCIDADE")},
                        {QStringLiteral("LOGRADOURO_COB"), t("COBRUA")},
                        {QStringLiteral("NUMERO_COB"), t("COBNUMERO")},
                        {QStringLiteral("COD_MUNICIPIO_COB"), t("COD_MUN")},
                        {QStringLiteral("UF_COB"), t("COBUF")},
                        {QStringLiteral("COMPLEMENTO_COB"), t("COBCOMPLEMENTO")},
                        {QStringLiteral("CEL1_COB"), t("FONE")},
                        {QStringLiteral("CEL2_COB"), t("FONE2")},
                        {QStringLiteral("CEL3_COB"), t("CELULAR3")},
                        {QStringLiteral("EMAIL_COB"), t("EMAIL")},
                        {QStringLiteral("CONTATO_COB"), t("CONTATO")},
                        {QStringLiteral("DDD_COB"), t("DDD")},
                        {QStringLiteral("LIMITE_CREDITO"), n("LIMITECREDITO")},
                        {QStringLiteral("ID_FORMA_PAGAMENTO"), 1},
                        {QStringLiteral("CLIENTE_NFCE"), QStringLiteral("N")},
                    }));
    };
    return p;
}

// What the product pass reads once from the source besides the products.
struct Estoques
{
    // The key is keyText of ID_PRODUTO, matching keyText of PRODUTO.ID in produto, so the same
    // product meets its row. Only rows whose four places sum above 0 are loaded.
    QHash<QString, QSqlRecord> estoque; // first stock row per product
    // Uses the same keys. A product missing here gets SEM_MOVIMENTO set to S after its insert.
    QSet<QString> movimentoRecente;     // products moved within the period
};

// Clears the product tables, then inserts one PRODUTOS row for each PRODUTO row in ID order, plus
// a supplier link when REFERENCIA has text. Because e is captured by reference, the Estoques
// passed in must still exist whenever the write lambda runs.
EntityPass produto(const Estoques &e)
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTO ORDER BY ID");
    // Every product goes, row 0 included, and its stock rows, bar codes and supplier
    // links with it.
    p.clearing = esvaziarTodosProdutos(OrdemDosVinculos::EstoquePrimeiro);
    const QString sql = produtosColumns().insertSql({QStringLiteral("ID")}, {QStringLiteral("LOJA")});
    const QString semMovimento = QStringLiteral("UPDATE PRODUTOS SET SEM_MOVIMENTO='S' WHERE ID=:ID_PRODUTO");
    p.write = [&e, sql, semMovimento](const SourceRow &r, RowWriter &w) {
        const auto t = [&r](const char *c) { return sourceText(r, QString::fromLatin1(c)); };
        const auto n = [&r](const char *c) { return r.number(QString::fromLatin1(c)); };
        const auto i = [&r](const char *c) { return r.integer(QString::fromLatin1(c)); };
        const qint64 id = i("ID");
        const QString chave = keyText(r.value(QStringLiteral("ID")));
        // A product without a loaded stock row gets an empty QSqlRecord from QHash::value, and its
        // four quantities are read from that empty record.
        const SourceRow est(e.estoque.value(chave));
        // Example: LOJA 5, DEPOSITO 0, INDUSTRIA 2 and AVARIA 1 give 8.
        const double loja = est.number(QStringLiteral("LOJA")) + est.number(QStringLiteral("DEPOSITO")) + est.number(QStringLiteral("INDUSTRIA"))
                            + est.number(QStringLiteral("AVARIA"));
        // The three rates are stored in their own columns, and PCTTRIBUTOS is their sum: federal
        // 8, state 4 and municipal 1 give 13.
        const double fed = n("PERC_TRIB_FED"), estadual = n("PERC_TRIB_EST"), mun = n("PERC_TRIB_MUN");
        const double custoMedio = n("CUSTO_MEDIO");
        // NOME goes through RemoveAcento, and UNIDADE is cut to two characters. CFOPSI fills both
        // CFOP_NFCE and CFOP_SAIDA_INTERNA, and CUSTO_MEDIO fills both average-cost columns.
        // ESTOQUE is 0 while the summed stock goes to LOJA, and PRECO_VENDA1 and PRECO_VENDA6 are
        // 0 while prices two to five are copied. Most flag columns are fixed to N, with ATIVO S.
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("ID_GRUPO"), i("ID_GRUPO")},
                        {QStringLiteral("CODIGO"), t("CODIGO")},
                        {QStringLiteral("NOME"), RemoveAcento(t("NOME"))},
                        {QStringLiteral("PRECO_VENDA"), n("PRECO_VENDA")},
                        {QStringLiteral("PRECO_COMPRA"), n("PRECO_COMPRA")},
                        {QStringLiteral("ELIMINADO"), t("ELIMINADO")},
                        {QStringLiteral("IMPRIME_COZINHA"), QStringLiteral("N")},
                        {QStringLiteral("FRETE"), n("FRETECOMPRA")},
                        {QStringLiteral("OUTRAS_DESPESAS"), n("OUTRASDESPESAS")},
                        {QStringLiteral("PRECO_SUGERIDO"), n("PRECO_SUGERIDO")},
                        {QStringLiteral("CUSTO_TOTAL"), n("CUSTO_TOTAL")},
                        {QStringLiteral("MARKUP"), n("MARKUP")},
                        {QStringLiteral("PROMOCAO"), QStringLiteral("N")},
                        {QStringLiteral("PERC_DESCONTO"), 0.0},
                        {QStringLiteral("VALOR_PROMOCIONAL"), 0.0},
                        {QStringLiteral("UNIDADE"), t("UNIDADE").left(2)},
                        {QStringLiteral("VENCIMENTO"), i("PRAZOVALIDADE")},
                        {QStringLiteral("PRODBALANCA"), QStringLiteral("N")},
                        {QStringLiteral("NCM"), t("CODIGONCM")},
                        {QStringLiteral("DESCRICAO"), emptyText()},
                        {QStringLiteral("PISCREDITO"), n("PISCREDITO")},
                        {QStringLiteral("PISDEBITO"), n("PISDEBITO")},
                        {QStringLiteral("COFINSCREDITO"), n("COFINSCREDITO")},
                        {QStringLiteral("COFINSDEBITO"), n("COFINSDEBITO")},
                        {QStringLiteral("IPIENTRADA"), n("IPICOMPRA")},
                        {QStringLiteral("ICMSSAIDA"), n("ICMSVENDA")},
                        {QStringLiteral("REDUCAOICMS"), n("REDUCAOICMS")},
                        {QStringLiteral("CST"), t("CST")},
                        {QStringLiteral("CFOP_NFCE"), t("CFOPSI")},
                        {QStringLiteral("CSOSN"), t("CSOSN")},
                        {QStringLiteral("ALIQCREDITO"), n("ALIQCREDITO")},
                        {QStringLiteral("CFOP_ENTRADA_INTERNA"), t("CFOPEI")},
                        {QStringLiteral("CFOP_ENTRADA_EXTERNA"), t("CFOPEE")},
                        {QStringLiteral("CFOP_SAIDA_INTERNA"), t("CFOPSI")},
                        {QStringLiteral("DESCONTO_VENDA"), n("DESCONTOMAX")},
                        {QStringLiteral("CFOP_SAIDA_EXTERNA"), t("CFOPSE")},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), t("CSTPISENTRADA")},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), t("CSTPISSAIDA")},
                        {QStringLiteral("CODRECEITAPISCOFINS"), emptyText()},
                        {QStringLiteral("PCTTRIBUTOS"), fed + estadual + mun},
                        {QStringLiteral("MUNICIPAL"), mun},
                        {QStringLiteral("ESTADUAL"), estadual},
                        {QStringLiteral("FEDERAL"), fed},
                        {QStringLiteral("CEST"), t("CEST")},
                        {QStringLiteral("PRODUCAO"), QStringLiteral("N")},
                        {QStringLiteral("ID_FORNECEDOR"), i("ID_FORNECEDOR")},
                        {QStringLiteral("REFERENCIA_PADRAO"), t("REFERENCIA")},
                        {QStringLiteral("ESTOQUE_MINIMO"), i("ESTOQUE_MINIMO")},
                        {QStringLiteral("PONTO_REP"), i("PONTOREPOSLJ")},
                        {QStringLiteral("PRECO_VENDA1"), 0.0},
                        {QStringLiteral("PRECO_VENDA2"), n("PRECO_VENDA2")},
                        {QStringLiteral("PRECO_VENDA3"), n("PRECO_VENDA3")},
                        {QStringLiteral("PRECO_VENDA4"), n("PRECO_VENDA4")},
                        {QStringLiteral("PRECO_VENDA5"), n("PRECO_VENDA5")},
                        {QStringLiteral("PRECO_VENDA6"), 0.0},
                        {QStringLiteral("CODIGO_EAN"), emptyText()},
                        {QStringLiteral("METRAGEM"), 0.0},
                        {QStringLiteral("LOCALIZACAO"), t("LOCALIZACAO")},
                        {QStringLiteral("ATIVO"), QStringLiteral("S")},
                        {QStringLiteral("ID_FABRICANTE"), i("ID_FABRICANTE")},
                        {QStringLiteral("PALAVRA_CHAVE"), t("PALAVRACHAVE")},
                        {QStringLiteral("RENDIMENTO"), n("RENDIMENTO")},
                        {QStringLiteral("ATIVAR_ATACADO"), QStringLiteral("N")},
                        {QStringLiteral("VALIDADO"), QStringLiteral("N")},
                        {QStringLiteral("SERVICO_AUTO_PECAS"), QStringLiteral("N")},
                        {QStringLiteral("ESTOQUE"), 0.0},
                        {QStringLiteral("PCT_CUSTO_1"), n("CUSTOVENDA1")},
                        {QStringLiteral("PCT_CUSTO_2"), n("CUSTOVENDA2")},
                        {QStringLiteral("PCT_CUSTO_3"), n("CUSTOVENDA3")},
                        {QStringLiteral("PCT_CUSTO_4"), n("CUSTOVENDA4")},
                        {QStringLiteral("PCT_CUSTO_5"), n("CUSTOVENDA5")},
                        {QStringLiteral("FINANCEIRO"), n("CUSTOFINANCEIRO")},
                        {QStringLiteral("BASE_FRETE"), n("BASEFRETE")},
                        {QStringLiteral("ICMS_FRETE"), n("ICMSFRETE")},
                        {QStringLiteral("LUCRO_VENDA"), n("LUCROVENDA")},
                        {QStringLiteral("CALCULA_PRECO_AUTOMATICO"), t("REAJUSTA_AUTO")},
                        {QStringLiteral("CUSTO_LIQUIDO"), n("CUSTO_LIQUIDO")},
                        {QStringLiteral("CUSTO_MEDIO"), custoMedio},
                        {QStringLiteral("CUSTO_MEDIO_NOVO"), custoMedio},
                        // All four stock places of the source land in the shop's column.
                        {QStringLiteral("LOJA"), loja},
                    }));
        // A blank or all-space REFERENCIA writes no link. Otherwise escreverProdutoFornecedor
        // receives the product's ID_FORNECEDOR, purchase price, entry factor and entry divisor.
        if (!t("REFERENCIA").trimmed().isEmpty())
            escreverProdutoFornecedor(w, i("ID_FORNECEDOR"), id, t("REFERENCIA"), n("PRECO_COMPRA"), n("FATORENTRADA"),
                                      n("DIVISORENTRADA"));
        // This follows the insert, so the UPDATE by ID finds the row just written. Products in
        // movimentoRecente are left as inserted.
        if (!e.movimentoRecente.contains(chave)) w.exec(semMovimento, {{QStringLiteral("ID_PRODUTO"), id}});
    };
    return p;
}

} // namespace

// Maps the BM type through the fifteen-entry table, whose range check keeps the index inside it.
// Example: 2 gives TIPO 2 and TEF N, and 5 gives TIPO 2 and TEF S. TEF is S only for 3 and 5, and
// a type below 0 or above 14 returns a null LongLong TIPO with TEF N.
TipoPagamento tipoPagamento(qint64 tipoBm)
{
    static const int tipos[] = {1, 6, 2, 2, 5, 2, 5, 5, 5, 4, 3, 9, 7, 3, 5};
    if (tipoBm < 0 || tipoBm > 14) return {QVariant(QMetaType(QMetaType::LongLong)), QStringLiteral("N")};
    return {qint64(tipos[tipoBm]), tipoBm == 3 || tipoBm == 5 ? QStringLiteral("S") : QStringLiteral("N")};
}

// Passes the output options and colunasCadastro to Saidas::converterComSaidas, together with a
// callback that runs the registration passes on the PassEngine it receives. Each pass goes through
// runKeepingIds with its target table name.
void converter(const QSqlDatabase &source, const QSqlDatabase &target, const Opcoes &o, Progress &progress)
{
    Saidas::converterComSaidas(
        source, target, o.somenteSaida, o.importarSaida, o.aPartirDe, colunasCadastro(),
        [&](PassEngine &engine) {
            runKeepingIds(engine, cfop(), QStringLiteral("CFOP"));
            runKeepingIds(engine, atendente(), QStringLiteral("ATENDENTE"));
            runKeepingIds(engine, usuario(), QStringLiteral("USUARIO"));
            runKeepingIds(engine, formaPagamento(), QStringLiteral("FORMA_PAGAMENTO"));
            runKeepingIds(engine, vendedor(), QStringLiteral("VENDEDOR"));
            runKeepingIds(engine, secao(), QStringLiteral("SECAO"));
            runKeepingIds(engine, grupo(), QStringLiteral("GRUPO"));
            runKeepingIds(engine, fabricante(), QStringLiteral("FABRICANTE"));
            runKeepingIds(engine, pessoa(), QStringLiteral("PESSOA"));

            // Both lookups are read from the source once, before the product pass is built, and
            // produto only reads them.
            Estoques e;
            // Rows whose four places sum to 0 or less are not read, so a product with only such
            // rows finds nothing in the hash.
            e.estoque = firstRowByKey(source, QStringLiteral("SELECT * FROM PRODUTO_ESTOQUE WHERE LOJA+DEPOSITO+INDUSTRIA+AVARIA > 0"),
                                      QStringLiteral("ID_PRODUTO"));
            // A product counts as moved when it has a movement within the last 359 days.
            QSqlQuery q = execSql(source, QStringLiteral("SELECT ID_PRODUTO FROM MOVIMENTO WHERE DATA >= :DATA GROUP BY ID_PRODUTO"),
                                  {{QStringLiteral("DATA"), o.hoje.addDays(-(kDiasSemMovimento - 1))}});
            // The cutoff is o.hoje moved back kDiasSemMovimento - 1 days, and DATA >= includes the
            // cutoff day. GROUP BY yields each product once.
            while (q.next()) {
                const QString k = keyText(q.value(0));
                // Empty keys are skipped, so no product can match one.
                if (!k.isEmpty()) e.movimentoRecente.insert(k);
            }
            // e stays in scope through this call, which the product lambda's reference to it
            // needs.
            runKeepingIds(engine, produto(e), QStringLiteral("PRODUTOS"));
        },
        progress);
}

} // namespace Bm
