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

using S = QString;

const QStringList kPessoaComum = {S("CODIGO"), S("CGC"), S("RAZAO"), S("NOME"), S("CONTATO"), S("TELEFONE"),
                                  S("CELULAR"), S("ENDERECO"), S("NUMERO"), S("COMPLEMENTO"), S("CEP"), S("BAIRRO"),
                                  S("CIDADE"), S("INSCRICAO"), S("CODCIDADE"), S("CODPAIS"), S("PAIS"), S("ESTADO"),
                                  S("EMAIL")};

const QList<SourceColumns> kOrigem = {
    {S("GPRODUTO"), {S("CODIGO"), S("NOME")}},
    {S("SUBGRUPOPRO"), {S("CODIGO"), S("NOME"), S("GRUPO")}},
    {S("CLIENTE"), kPessoaComum + QStringList{S("FAX"), S("OBS"), S("DATACADASTRO"), S("ENDCOBRANCA"), S("CEPCOBRANCA"),
                                              S("BAIRROCOBRANCA"), S("CIDADECOBRANCA"), S("LIMITE")}},
    {S("FORNECEDOR"), kPessoaComum + QStringList{S("TELEFONE1"), S("DATAADD")}},
    {S("VEICULO"), {S("CODIGO"), S("PLACA"), S("ANO"), S("MODEL"), S("COMBUSTIVEL"), S("CHASSI"), S("MODELO")}},
    {S("MODELO"), {S("CODIGO"), S("NOME"), S("MARCA")}},
    {S("MARCAS"), {S("CODIGO"), S("NOME")}},
    {S("ORCAMENTO"), {S("VEICULO"), S("CLIENTE")}},
    {S("PRODUTO"), {S("CODIGO"), S("GRUPO"), S("NOME"), S("PRECO"), S("CUSTO"), S("UNIDADE"), S("NCM"), S("NBM")}},
};

const QString kProdutos = S("SELECT * FROM PRODUTO ORDER BY CODIGO");

// The person columns of this converter: the shared set without DT_NASCIMENTO, with
// SALDO in the place of DT_CADASTRO and DT_CADASTRO after ID_AGENCIA.
ColumnSet pessoaSet()
{
    ColumnSet s = pessoaColumns();
    s.columns.removeAll(S("DT_NASCIMENTO"));
    s.columns.replace(s.columns.indexOf(S("DT_CADASTRO")), S("SALDO"));
    s.columns = colunasCom(s.columns, S("ID_AGENCIA"), {S("DT_CADASTRO")});
    return s;
}

// Customers (CLIENTE) and suppliers (FORNECEDOR) share most of their mapping.
Params pessoa(const SourceRow &r, bool cliente)
{
    const QString cgc = r.text(S("CGC"));
    const QString email = r.text(S("EMAIL"));
    Params v = {
        {S("CNPJ"), cgc},
        {S("NOME"), r.text(S("RAZAO"))},
        {S("FANTASIA"), r.text(S("NOME"))},
        {S("CONTATO"), r.text(S("CONTATO")).left(50)},
        {S("CEL1"), r.text(S("TELEFONE")).left(12)},
        {S("LOGRADOURO"), r.text(S("ENDERECO"))},
        {S("NUMERO"), r.text(S("NUMERO"))},
        {S("COMPLEMENTO"), r.text(S("COMPLEMENTO"))},
        {S("CEP"), TiraAcentos(r.text(S("CEP")))},
        {S("BAIRRO"), r.text(S("BAIRRO")).left(50)},
        {S("CIDADE"), r.text(S("CIDADE")).left(50)},
        {S("INSCRICAO_ESTADUAL"), r.text(S("INSCRICAO"))},
        {S("COD_MUNICIPIO"), TiraAcentos(r.text(S("CODCIDADE")))},
        {S("COD_PAIS"), TiraAcentos(r.text(S("CODPAIS")))},
        {S("PAIS"), r.text(S("PAIS"))},
        {S("UF"), r.text(S("ESTADO"))},
        {S("EMAIL"), email},
        {S("EMAIL_COB"), email},
        {S("TIPO_PESSOA"), tipoPessoa(cgc)},
        {S("SALDO"), 0.0},
        {S("T"), S("N")},
    };
    if (cliente) {
        v.insert(S("CEL2"), r.text(S("CELULAR")).left(12));
        v.insert(S("CEL3"), r.text(S("FAX")).left(12));
        v.insert(S("OBS"), r.text(S("OBS")).left(50));
        v.insert(S("DT_CADASTRO"), r.date(S("DATACADASTRO")));
        v.insert(S("LOGRADOURO_COB"), r.text(S("ENDCOBRANCA")));
        v.insert(S("CEP_COB"), r.text(S("CEPCOBRANCA")));
        v.insert(S("BAIRRO_COB"), r.text(S("BAIRROCOBRANCA")));
        v.insert(S("CIDADE_COB"), r.text(S("CIDADECOBRANCA")));
        v.insert(S("LIMITE_CREDITO"), r.number(S("LIMITE")));
        v.insert(S("C"), S("S"));
        v.insert(S("F"), S("N"));
    } else {
        v.insert(S("CEL2"), r.text(S("TELEFONE1")).left(12));
        v.insert(S("CEL3"), r.text(S("CELULAR")).left(12));
        v.insert(S("DT_CADASTRO"), r.date(S("DATAADD")));
        v.insert(S("C"), S("N"));
        v.insert(S("F"), S("S"));
    }
    return pessoaColumns().bind(v);
}

EntityPass clientePass()
{
    EntityPass p;
    p.caption = S("CLIENTE");
    p.sourceSql = S("SELECT * FROM CLIENTE ORDER BY CODIGO");
    const QString sql = pessoaSet().insertSql({S("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        Params v = pessoa(r, true);
        v.insert(S("ID"), r.integer(S("CODIGO")));
        w.exec(sql, v);
    };
    return p;
}

// A supplier whose document a person of the target already has becomes that person
// with F = "S"; one whose document an earlier supplier of this pass has is left out.
EntityPass fornecedorPass(PessoasPorDocumento &docs)
{
    EntityPass p;
    p.caption = S("FORNECEDOR");
    p.sourceSql = S("SELECT * FROM FORNECEDOR ORDER BY CODIGO");
    const QString sql = pessoaSet().insertSql();
    p.write = [sql, &docs](const SourceRow &r, RowWriter &w) {
        const QString cgc = r.text(S("CGC"));
        if (const auto id = docs.idAnterior(cgc)) {
            w.exec(S("UPDATE PESSOA SET F='S' WHERE ID=:ID"), {{S("ID"), *id}});
            return;
        }
        if (docs.existe(cgc)) return;
        w.exec(sql, pessoa(r, false));
        docs.anotar(cgc);
    };
    return p;
}

EntityPass veiculoPass(const QHash<QString, QSqlRecord> &orcamentos)
{
    EntityPass p;
    p.caption = S("VEÍCULO");
    p.sourceSql = S("SELECT V.*, MO.NOME AS SMODELO, MA.NOME AS MARCA FROM VEICULO V "
                    "INNER JOIN MODELO MO ON (V.MODELO = MO.CODIGO) "
                    "INNER JOIN MARCAS MA ON (MO.MARCA = MA.CODIGO) "
                    "ORDER BY V.CODIGO");
    p.write = [&orcamentos](const SourceRow &r, RowWriter &w) {
        const auto dono = orcamentos.constFind(keyText(r.value(S("CODIGO"))));
        const qint64 idPessoa = dono == orcamentos.cend() ? 0 : SourceRow(*dono).integer(S("CLIENTE"));
        w.exec(S("INSERT INTO VEICULO_OS "
                 "(ID,PLACA,ANO_FAB,MARCA,ANO_MOD,COR,COMBUSTIVEL,NACIONALIDADE,KM,POTENCIA,OBS,ID_PESSOA,ELIMINADO,UF,MODELO) "
                 "VALUES (:ID,:PLACA,:ANO_FAB,:MARCA,:ANO_MOD,:COR,:COMBUSTIVEL,:NACIONALIDADE,:KM,:POTENCIA,:OBS,"
                 ":ID_PESSOA,:ELIMINADO,:UF,:MODELO)"),
               {{S("ID"), r.integer(S("CODIGO"))},
                {S("PLACA"), r.text(S("PLACA"))},
                {S("ANO_FAB"), r.text(S("ANO"))},
                {S("ANO_MOD"), r.text(S("MODEL"))},
                {S("MARCA"), r.text(S("MARCA"))},
                {S("MODELO"), r.text(S("SMODELO")).left(50)},
                {S("COMBUSTIVEL"), r.text(S("COMBUSTIVEL"))},
                {S("OBS"), r.text(S("CHASSI"))},
                {S("ID_PESSOA"), idPessoa},
                {S("ELIMINADO"), S("N")},
                {S("COR"), emptyText()},
                {S("NACIONALIDADE"), emptyText()},
                {S("POTENCIA"), emptyText()},
                {S("UF"), emptyText()},
                {S("KM"), 0.0}});
    };
    return p;
}

EntityPass produtoPass()
{
    EntityPass p;
    p.caption = S("PRODUTO");
    p.sourceSql = kProdutos;
    // Row 0 stays; the products' stock rows, bar codes and supplier links go first.
    p.clearing = {S("DELETE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO > 0"),
                  S("DELETE FROM PRODUTO_CODIGO WHERE ID_PRODUTO > 0"),
                  S("DELETE FROM PRODUTO_FORNECEDOR WHERE ID_PRODUTO > 0"),
                  S("DELETE FROM PRODUTOS WHERE ID > 0")};
    ColumnSet set = produtosColumns();
    set.columns = colunasCom(set.columns, S("CST"), {S("SERVICO")});
    const QString sql = set.insertSql({S("ID")});
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(S("CODIGO"));
        const bool servico = r.integer(S("GRUPO")) == 3;
        const double preco = r.number(S("PRECO"));
        const double custo = r.number(S("CUSTO"));
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), id},
                        {S("ID_GRUPO"), servico ? qint64(10000) : r.integer(S("GRUPO"))},
                        {S("SERVICO"), servico ? S("S") : S("N")},
                        {S("NOME"), nomeProduto(r.text(S("NOME")))},
                        {S("CODIGO"), StrZero(r.text(S("CODIGO")), 13)},
                        {S("PRECO_VENDA"), preco},
                        {S("PRECO_SUGERIDO"), preco},
                        {S("PRECO_COMPRA"), custo},
                        {S("UNIDADE"), r.text(S("UNIDADE")).left(2)},
                        {S("NCM"), r.text(S("NCM")).left(8)},
                        {S("CEST"), r.text(S("NBM"))},
                        {S("CST"), S("000")},
                        {S("CSOSN"), S("102")},
                        {S("CFOP_NFCE"), S("5102")},
                        {S("CFOP_SAIDA_INTERNA"), S("5102")},
                        {S("CFOP_SAIDA_EXTERNA"), S("6102")},
                        {S("CFOP_ENTRADA_INTERNA"), S("1102")},
                        {S("CFOP_ENTRADA_EXTERNA"), S("2102")},
                        {S("CSTPISCOFINSENTRADA"), S("50")},
                        {S("CSTPISCOFINSSAIDA"), S("01")},
                        {S("ESTOQUE"), 0.0},
                        {S("RENDIMENTO"), 0.0},
                    }));
        w.exec(S("UPDATE PRODUTOS SET LOJA=:QUANTIDADE,TEMPORARIO=:QUANTIDADE,ESTOQUE=:QUANTIDADE WHERE ID=:ID_PRODUTO"),
               {{S("ID_PRODUTO"), id}, {S("QUANTIDADE"), 0.0}});
    };
    return p;
}

} // namespace

QString nomeProduto(const QString &nome)
{
    QString n = nome;
    n.remove(QLatin1Char('`'));
    n.remove(QChar(0x00B4)); // acute accent
    n.remove(QLatin1Char('\''));
    return TiraAcentos(n);
}

int tipoPessoa(const QString &cgc) { return withoutTrailingBlanks(cgc).size() == 11 ? 1 : 2; }

void alargarNomeProduto(const QSqlDatabase &target)
{
    if (!isPostgres(target)) return;
    // The width of the table the ALTER below reaches (the one the search path finds).
    const QVariant largura = scalarSql(
        target, S("SELECT c.character_maximum_length FROM information_schema.columns c "
                  "JOIN pg_namespace n ON n.nspname = c.table_schema "
                  "JOIN pg_class t ON t.relnamespace = n.oid AND t.relname = c.table_name "
                  "WHERE c.column_name = 'nome' AND c.table_name = 'produtos' AND t.oid = to_regclass('produtos')"));
    if (largura.isValid() && !largura.isNull() && largura.toString() == QLatin1String("70"))
        execSql(target, S("ALTER TABLE produtos alter COLUMN nome type character varying(100)"));
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    requireSourceColumns(source, kOrigem);
    PassEngine engine(source, target, progress);

    runKeepingIds(engine, passoSecao(S("SEÇÂO"), S("SELECT * FROM GPRODUTO"), S("CODIGO"), S("NOME")), S("SECAO"));
    runKeepingIds(engine, passoGrupo(S("SELECT * FROM SUBGRUPOPRO"), S("CODIGO"), S("NOME"), S("GRUPO")), S("GRUPO"));
    runKeepingIds(engine, clientePass(), S("PESSOA"));
    {
        PessoasPorDocumento docs(target);
        runKeepingIds(engine, fornecedorPass(docs), S("PESSOA"));
    }
    {
        const QHash<QString, QSqlRecord> orcamentos =
            firstRowByKey(source, S("SELECT VEICULO, CLIENTE FROM ORCAMENTO"), S("VEICULO"));
        runKeepingIds(engine, veiculoPass(orcamentos), S("VEICULO_OS"));
    }
    if (engine.countRows(kProdutos) > 0) alargarNomeProduto(target);
    runKeepingIds(engine, produtoPass(), S("PRODUTOS"));
}

} // namespace Blindagem
