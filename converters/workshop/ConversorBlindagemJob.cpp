/*
 * Converts a vehicle-workshop database into the target schema in a fixed order: product sections
 * (GPRODUTO), groups (SUBGRUPOPRO), customers, suppliers, vehicles and products. Each stage is an
 * EntityPass (caption, source query, optional clearing step and per-row writer) run through
 * runKeepingIds on one PassEngine. The order matters. Suppliers are matched by document against
 * persons already written, vehicles name their owner by the customer codes stored as IDs, and the
 * product name column is widened before products are written.
 */
#include "converters/workshop/ConversorBlindagemJob.h"

#include "converters/ReferenceRows.h"
#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "converters/SourceText.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace Blindagem {

namespace {

// Columns that CLIENTE and FORNECEDOR have in common. kOrigem adds each table's own extra columns
// to this list.
const QStringList kPessoaComum = {QStringLiteral("CODIGO"), QStringLiteral("CGC"), QStringLiteral("RAZAO"), QStringLiteral("NOME"), QStringLiteral("CONTATO"), QStringLiteral("TELEFONE"),
                                  QStringLiteral("CELULAR"), QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"),
                                  QStringLiteral("CIDADE"), QStringLiteral("INSCRICAO"), QStringLiteral("CODCIDADE"), QStringLiteral("CODPAIS"), QStringLiteral("PAIS"), QStringLiteral("ESTADO"),
                                  QStringLiteral("EMAIL")};

// Tables and columns that must be readable in the source. ORCAMENTO lists only VEICULO and CLIENTE
// because the vehicle owner is all that is read from it.
const QList<TableColumns> kOrigem = {
    {QStringLiteral("GPRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}},
    {QStringLiteral("SUBGRUPOPRO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")}},
    {QStringLiteral("CLIENTE"), kPessoaComum + QStringList{QStringLiteral("FAX"), QStringLiteral("OBS"), QStringLiteral("DATACADASTRO"), QStringLiteral("ENDCOBRANCA"), QStringLiteral("CEPCOBRANCA"), QStringLiteral("BAIRROCOBRANCA"), QStringLiteral("CIDADECOBRANCA"), QStringLiteral("LIMITE")}},
    {QStringLiteral("FORNECEDOR"), kPessoaComum + QStringList{QStringLiteral("TELEFONE1"), QStringLiteral("DATAADD")}},
    {QStringLiteral("VEICULO"), {QStringLiteral("CODIGO"), QStringLiteral("PLACA"), QStringLiteral("ANO"), QStringLiteral("MODEL"), QStringLiteral("COMBUSTIVEL"), QStringLiteral("CHASSI"), QStringLiteral("MODELO")}},
    {QStringLiteral("MODELO"), {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("MARCA")}},
    {QStringLiteral("MARCAS"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")}},
    {QStringLiteral("ORCAMENTO"), {QStringLiteral("VEICULO"), QStringLiteral("CLIENTE")}},
    {QStringLiteral("PRODUTO"), {QStringLiteral("CODIGO"), QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("PRECO"), QStringLiteral("CUSTO"), QStringLiteral("UNIDADE"), QStringLiteral("NCM"), QStringLiteral("NBM")}},
};

// Shared by produtoPass and by the row count in converter that decides whether the name column is
// widened.
const QString kProdutos = QStringLiteral("SELECT * FROM PRODUTO ORDER BY CODIGO");

// The person columns of this converter: the shared set without DT_NASCIMENTO, with
// SALDO in the place of DT_CADASTRO and DT_CADASTRO after ID_AGENCIA.
ColumnSet pessoaSet()
{
    ColumnSet s = pessoaColumns();
    s.columns.removeAll(QStringLiteral("DT_NASCIMENTO"));
    s.columns.replace(s.columns.indexOf(QStringLiteral("DT_CADASTRO")), QStringLiteral("SALDO"));
    // Only the column list, and with it the INSERT text, changes here. The values are still bound
    // through pessoaColumns() by name, so the new position of DT_CADASTRO needs no change in
    // pessoa.
    s.columns = colunasCom(s.columns, QStringLiteral("ID_AGENCIA"), {QStringLiteral("DT_CADASTRO")});
    return s;
}

// Customers (CLIENTE) and suppliers (FORNECEDOR) share most of their mapping.
Params pessoa(const SourceRow &r, bool cliente)
{
    // The CGC feeds both CNPJ and TIPO_PESSOA. The source RAZAO becomes NOME, and the source NOME
    // becomes FANTASIA.
    const QString cgc = r.text(QStringLiteral("CGC"));
    const QString email = r.text(QStringLiteral("EMAIL"));
    Params v = {
        {QStringLiteral("CNPJ"), cgc},
        {QStringLiteral("NOME"), r.text(QStringLiteral("RAZAO"))},
        {QStringLiteral("FANTASIA"), r.text(QStringLiteral("NOME"))},
        {QStringLiteral("CONTATO"), r.text(QStringLiteral("CONTATO")).left(50)},
        {QStringLiteral("CEL1"), r.text(QStringLiteral("TELEFONE")).left(12)},
        {QStringLiteral("LOGRADOURO"), r.text(QStringLiteral("ENDERECO"))},
        {QStringLiteral("NUMERO"), r.text(QStringLiteral("NUMERO"))},
        {QStringLiteral("COMPLEMENTO"), r.text(QStringLiteral("COMPLEMENTO"))},
        {QStringLiteral("CEP"), TiraAcentos(r.text(QStringLiteral("CEP")))},
        {QStringLiteral("BAIRRO"), r.text(QStringLiteral("BAIRRO")).left(50)},
        {QStringLiteral("CIDADE"), r.text(QStringLiteral("CIDADE")).left(50)},
        {QStringLiteral("INSCRICAO_ESTADUAL"), r.text(QStringLiteral("INSCRICAO"))},
        {QStringLiteral("COD_MUNICIPIO"), TiraAcentos(r.text(QStringLiteral("CODCIDADE")))},
        {QStringLiteral("COD_PAIS"), TiraAcentos(r.text(QStringLiteral("CODPAIS")))},
        {QStringLiteral("PAIS"), r.text(QStringLiteral("PAIS"))},
        {QStringLiteral("UF"), r.text(QStringLiteral("ESTADO"))},
        {QStringLiteral("EMAIL"), email},
        {QStringLiteral("EMAIL_COB"), email},
        {QStringLiteral("TIPO_PESSOA"), tipoPessoa(cgc)},
        {QStringLiteral("SALDO"), 0.0},
        {QStringLiteral("T"), QStringLiteral("N")},
    };
    // Both branches fill CEL2, CEL3 and DT_CADASTRO, each from different source columns, and set
    // the C and F flags opposite ways. Only customers get the billing address, OBS and the credit
    // limit.
    if (cliente) {
        v.insert(QStringLiteral("CEL2"), r.text(QStringLiteral("CELULAR")).left(12));
        v.insert(QStringLiteral("CEL3"), r.text(QStringLiteral("FAX")).left(12));
        v.insert(QStringLiteral("OBS"), r.text(QStringLiteral("OBS")).left(50));
        v.insert(QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DATACADASTRO")));
        v.insert(QStringLiteral("LOGRADOURO_COB"), r.text(QStringLiteral("ENDCOBRANCA")));
        v.insert(QStringLiteral("CEP_COB"), r.text(QStringLiteral("CEPCOBRANCA")));
        v.insert(QStringLiteral("BAIRRO_COB"), r.text(QStringLiteral("BAIRROCOBRANCA")));
        v.insert(QStringLiteral("CIDADE_COB"), r.text(QStringLiteral("CIDADECOBRANCA")));
        v.insert(QStringLiteral("LIMITE_CREDITO"), r.number(QStringLiteral("LIMITE")));
        v.insert(QStringLiteral("C"), QStringLiteral("S"));
        v.insert(QStringLiteral("F"), QStringLiteral("N"));
    } else {
        v.insert(QStringLiteral("CEL2"), r.text(QStringLiteral("TELEFONE1")).left(12));
        v.insert(QStringLiteral("CEL3"), r.text(QStringLiteral("CELULAR")).left(12));
        v.insert(QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DATAADD")));
        v.insert(QStringLiteral("C"), QStringLiteral("N"));
        v.insert(QStringLiteral("F"), QStringLiteral("S"));
    }
    return pessoaColumns().bind(v);
}

EntityPass clientePass()
{
    EntityPass p;
    p.caption = QStringLiteral("CLIENTE");
    p.sourceSql = QStringLiteral("SELECT * FROM CLIENTE ORDER BY CODIGO");
    // Customers are inserted with ID equal to CODIGO. ORCAMENTO.CLIENTE values read by the vehicle
    // pass therefore point at the same persons.
    const QString sql = pessoaSet().insertSql({QStringLiteral("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        Params v = pessoa(r, true);
        v.insert(QStringLiteral("ID"), r.integer(QStringLiteral("CODIGO")));
        w.exec(sql, v);
    };
    return p;
}

// A supplier whose document a person of the target already has becomes that person
// with F = "S"; one whose document an earlier supplier of this pass has is left out.
EntityPass fornecedorPass(PessoasPorDocumento &docs)
{
    EntityPass p;
    p.caption = QStringLiteral("FORNECEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM FORNECEDOR ORDER BY CODIGO");
    // Supplier rows are inserted without an explicit ID column, unlike customers.
    const QString sql = pessoaSet().insertSql();
    p.write = [sql, &docs](const SourceRow &r, RowWriter &w) {
        const QString cgc = r.text(QStringLiteral("CGC"));
        // docs is built only after the customer pass has run. A supplier sharing a customer's CGC
        // therefore only sets F='S' on that customer and adds no new person.
        if (const auto id = docs.idAnterior(cgc)) {
            w.exec(QStringLiteral("UPDATE PESSOA SET F='S' WHERE ID=:ID"), {{QStringLiteral("ID"), *id}});
            return;
        }
        // Of two suppliers with the same CGC, only the first in CODIGO order is written. The
        // second finds the document noted by anotar.
        if (docs.existe(cgc)) return;
        w.exec(sql, pessoa(r, false));
        docs.anotar(cgc);
    };
    return p;
}

EntityPass veiculoPass(const QHash<QString, QSqlRecord> &orcamentos)
{
    EntityPass p;
    p.caption = QStringLiteral("VEÍCULO");
    // With inner joins, a vehicle whose model or brand is missing is not converted. V.* already
    // has MODELO (the model code), hence the SMODELO alias for the model name. MARCA here is the
    // brand's name.
    p.sourceSql = QStringLiteral("SELECT V.*, MO.NOME AS SMODELO, MA.NOME AS MARCA FROM VEICULO V "
                                 "INNER JOIN MODELO MO ON (V.MODELO = MO.CODIGO) "
                                 "INNER JOIN MARCAS MA ON (MO.MARCA = MA.CODIGO) "
                                 "ORDER BY V.CODIGO");
    p.write = [&orcamentos](const SourceRow &r, RowWriter &w) {
        const auto dono = orcamentos.constFind(keyText(r.value(QStringLiteral("CODIGO"))));
        // The owner is the CLIENTE of the ORCAMENTO row kept for this vehicle's CODIGO. A vehicle
        // never quoted gets ID_PESSOA 0.
        const qint64 idPessoa = dono == orcamentos.cend() ? 0 : SourceRow(*dono).integer(QStringLiteral("CLIENTE"));
        w.exec(QStringLiteral("INSERT INTO VEICULO_OS "
                              "(ID,PLACA,ANO_FAB,MARCA,ANO_MOD,COR,COMBUSTIVEL,NACIONALIDADE,KM,POTENCIA,OBS,ID_PESSOA,ELIMINADO,UF,MODELO) "
                              "VALUES (:ID,:PLACA,:ANO_FAB,:MARCA,:ANO_MOD,:COR,:COMBUSTIVEL,:NACIONALIDADE,:KM,:POTENCIA,:OBS,"
                              ":ID_PESSOA,:ELIMINADO,:UF,:MODELO)"),
               {{QStringLiteral("ID"), r.integer(QStringLiteral("CODIGO"))},
                {QStringLiteral("PLACA"), r.text(QStringLiteral("PLACA"))},
                {QStringLiteral("ANO_FAB"), r.text(QStringLiteral("ANO"))},
                {QStringLiteral("ANO_MOD"), r.text(QStringLiteral("MODEL"))},
                {QStringLiteral("MARCA"), r.text(QStringLiteral("MARCA"))},
                {QStringLiteral("MODELO"), r.text(QStringLiteral("SMODELO")).left(50)},
                {QStringLiteral("COMBUSTIVEL"), r.text(QStringLiteral("COMBUSTIVEL"))},
                {QStringLiteral("OBS"), r.text(QStringLiteral("CHASSI"))},
                {QStringLiteral("ID_PESSOA"), idPessoa},
                {QStringLiteral("ELIMINADO"), QStringLiteral("N")},
                {QStringLiteral("COR"), emptyText()},
                {QStringLiteral("NACIONALIDADE"), emptyText()},
                {QStringLiteral("POTENCIA"), emptyText()},
                {QStringLiteral("UF"), emptyText()},
                {QStringLiteral("KM"), 0.0}});
    };
    return p;
}

EntityPass produtoPass()
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = kProdutos;
    // Row 0 stays; the products' stock rows, bar codes and supplier links go first.
    p.clearing = esvaziarProdutosEVinculosMenosZero(OrdemDosVinculos::EstoquePrimeiro);
    ColumnSet set = produtosColumns();
    // SERVICO is not in the shared product set, so it is placed after CST for this INSERT. The
    // explicit ID column makes product IDs equal to the source CODIGO.
    set.columns = colunasCom(set.columns, QStringLiteral("CST"), {QStringLiteral("SERVICO")});
    const QString sql = set.insertSql({QStringLiteral("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(QStringLiteral("CODIGO"));
        // Example: GRUPO 3 gives ID_GRUPO 10000 and SERVICO "S", while GRUPO 5 gives ID_GRUPO 5
        // and SERVICO "N".
        const bool servico = r.integer(QStringLiteral("GRUPO")) == 3;
        const double preco = r.number(QStringLiteral("PRECO"));
        const double custo = r.number(QStringLiteral("CUSTO"));
        // PRECO fills both sale and suggested price. UNIDADE is cut to 2 characters and NCM to 8,
        // while CEST takes NBM whole. CODIGO is the source code padded by StrZero to 13.
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("ID_GRUPO"), servico ? qint64(10000) : r.integer(QStringLiteral("GRUPO"))},
                        {QStringLiteral("SERVICO"), servico ? QStringLiteral("S") : QStringLiteral("N")},
                        {QStringLiteral("NOME"), nomeProduto(r.text(QStringLiteral("NOME")))},
                        {QStringLiteral("CODIGO"), StrZero(r.text(QStringLiteral("CODIGO")), 13)},
                        {QStringLiteral("PRECO_VENDA"), preco},
                        {QStringLiteral("PRECO_SUGERIDO"), preco},
                        {QStringLiteral("PRECO_COMPRA"), custo},
                        {QStringLiteral("UNIDADE"), r.text(QStringLiteral("UNIDADE")).left(2)},
                        {QStringLiteral("NCM"), r.text(QStringLiteral("NCM")).left(8)},
                        {QStringLiteral("CEST"), r.text(QStringLiteral("NBM"))},
                        {QStringLiteral("CST"), QStringLiteral("000")},
                        {QStringLiteral("CSOSN"), QStringLiteral("102")},
                        {QStringLiteral("CFOP_NFCE"), QStringLiteral("5102")},
                        {QStringLiteral("CFOP_SAIDA_INTERNA"), QStringLiteral("5102")},
                        {QStringLiteral("CFOP_SAIDA_EXTERNA"), QStringLiteral("6102")},
                        {QStringLiteral("CFOP_ENTRADA_INTERNA"), QStringLiteral("1102")},
                        {QStringLiteral("CFOP_ENTRADA_EXTERNA"), QStringLiteral("2102")},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), QStringLiteral("50")},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), QStringLiteral("01")},
                        {QStringLiteral("ESTOQUE"), 0.0},
                        {QStringLiteral("RENDIMENTO"), 0.0},
                    }));
        // A second statement sets LOJA, TEMPORARIO and ESTOQUE to zero for the product just
        // inserted, by its ID.
        w.exec(QStringLiteral("UPDATE PRODUTOS SET LOJA=:QUANTIDADE,TEMPORARIO=:QUANTIDADE,ESTOQUE=:QUANTIDADE WHERE ID=:ID_PRODUTO"),
               {{QStringLiteral("ID_PRODUTO"), id}, {QStringLiteral("QUANTIDADE"), 0.0}});
    };
    return p;
}

} // namespace

QString nomeProduto(const QString &nome)
{
    // Backtick, acute accent and apostrophe are dropped before TiraAcentos runs; for example,
    // "D'AGUA" reaches it as "DAGUA".
    QString n = nome;
    n.remove(QLatin1Char('`'));
    n.remove(QChar(0x00B4)); // acute accent
    n.remove(QLatin1Char('\''));
    return TiraAcentos(n);
}

int tipoPessoa(const QString &cgc)
{
    // Only trailing blanks are dropped before counting. "12345678901   " counts 11 and gives 1.
    // Punctuation counts too, so "123.456.789-01" (14) gives 2, as does an empty CGC.
    return withoutTrailingBlanks(cgc).size() == 11 ? 1 : 2;
}

void alargarNomeProduto(const QSqlDatabase &target)
{
    // Any driver other than PostgreSQL returns at once.
    if (!isPostgres(target)) return;
    // The width of the table the ALTER below reaches (the one the search path finds).
    const QVariant largura = scalarSql(
        target, QStringLiteral("SELECT c.character_maximum_length FROM information_schema.columns c "
                               "JOIN pg_namespace n ON n.nspname = c.table_schema "
                               "JOIN pg_class t ON t.relnamespace = n.oid AND t.relname = c.table_name "
                               "WHERE c.column_name = 'nome' AND c.table_name = 'produtos' AND t.oid = to_regclass('produtos')"));
    // Only a width of exactly 70 is widened, to 100. A null width or any other width leaves the
    // column alone, and once widened the check no longer matches, so later runs do nothing.
    if (largura.isValid() && !largura.isNull() && largura.toString() == QLatin1String("70"))
        execSql(target, QStringLiteral("ALTER TABLE produtos alter COLUMN nome type character varying(100)"));
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // A table or column of kOrigem that cannot be read stops the run before any write.
    requireReadable(source, kOrigem);
    PassEngine engine(source, target, progress);

    // Sections and groups go first, under their own captions, so products can refer to their group
    // codes.
    runKeepingIds(engine, passoSecao(QStringLiteral("SEÇÂO"), QStringLiteral("SELECT * FROM GPRODUTO"), QStringLiteral("CODIGO"), QStringLiteral("NOME")), QStringLiteral("SECAO"));
    runKeepingIds(engine, passoGrupo(QStringLiteral("SELECT * FROM SUBGRUPOPRO"), QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("GRUPO")), QStringLiteral("GRUPO"));
    // Customers must be written before the supplier pass, which matches suppliers against the
    // persons already present.
    runKeepingIds(engine, clientePass(), QStringLiteral("PESSOA"));
    {
        // The block limits the document map to the supplier pass.
        PessoasPorDocumento docs(target);
        runKeepingIds(engine, fornecedorPass(docs), QStringLiteral("PESSOA"));
    }
    {
        // Loaded once from the source, keyed by ORCAMENTO.VEICULO, and kept only while the vehicle
        // pass runs.
        const QHash<QString, QSqlRecord> orcamentos = firstRowByKey(source, QStringLiteral("SELECT VEICULO, CLIENTE FROM ORCAMENTO"), QStringLiteral("VEICULO"));
        runKeepingIds(engine, veiculoPass(orcamentos), QStringLiteral("VEICULO_OS"));
    }
    // The name column is widened only when the source has at least one product, and before the
    // product pass that writes the names.
    if (engine.countRows(kProdutos) > 0) alargarNomeProduto(target);
    runKeepingIds(engine, produtoPass(), QStringLiteral("PRODUTOS"));
}

} // namespace Blindagem
