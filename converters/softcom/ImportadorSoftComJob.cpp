#include "converters/softcom/ImportadorSoftComJob.h"

#include "converters/ReferenceRows.h"
#include "converters/ConverterKit.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

#include <QDate>

namespace SoftCom {

namespace {

using S = QString;

const QList<SourceColumns> kOrigem = {
    {S("GRP"), {S("GRP_COD"), S("GRP_DESCRI")}},
    {S("FORNECEDORES"),
     {S("[Código do Fornecedor]"), S("[CGC/CPF]"), S("FORNECEDOR"), S("FANTASIA"), S("FONE1"), S("[Endereço]"),
      S("CEP"), S("BAIRRO"), S("CIDADE"), S("[Insc Estadual]"), S("cCidade"), S("cPais"), S("UF"),
      S("PontoReferencia"), S("TipoPessoa")}},
    {S("[Cadastro de Clientes]"),
     {S("[Código do Cliente]"), S("CGC"), S("[Razão Social]"), S("[Nome do Cliente]"), S("[Fone Resid]"),
      S("[Endereço]"), S("CEP"), S("BAIRRO"), S("CIDADE"), S("Datanasc"), S("[Dt Cadastro]"),
      S("[Inscrição Estadual]"), S("cCidade"), S("cPais"), S("UF"), S("Contato"), S("endcob"), S("cepcob"),
      S("bairrocob"), S("cidcob"), S("ufcob"), S("Pessoa")}},
    {S("[Cadastro de mercadorias]"),
     {S("[Código da Mercadoria]"), S("Mercadoria"), S("Grupo"), S("Fornecedor"), S("[Cód Fabricante]"), S("ICMS"),
      S("[Preço de Venda]"), S("[Preço Compra]"), S("[Margem Lucro]"), S("[Preço de Venda Sugerido]"), S("Medida"),
      S("NCM"), S("Pis"), S("Cofins"), S("cCEST"), S("[Unidades em Estoque]"), S("DataCadastro")}},
};

// SoftCom compares names as its server does by default: without regard to letter case
// or trailing blanks.
QString chaveNome(const QVariant &v) { return keyText(v).toUpper(); }

// Name -> code of the first row of a source query (name, code), read once. Blank names
// are left out; a code that is not a whole number finds nothing (0).
QHash<QString, qint64> codigosPorNome(const QSqlDatabase &source, const QString &sql)
{
    QHash<QString, qint64> out;
    QSqlQuery q = execSql(source, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString nome = chaveNome(rec.value(0));
        if (nome.isEmpty() || out.contains(nome)) return;
        bool ok = false;
        const qint64 codigo = keyText(rec.value(1)).toLongLong(&ok);
        out.insert(nome, ok ? codigo : 0);
    });
    return out;
}

// What suppliers and customers share.
Params pessoaComum(const SourceRow &r)
{
    return {
        {S("CEP"), r.text(S("CEP"))},
        {S("BAIRRO"), r.text(S("BAIRRO")).left(50)},
        {S("CIDADE"), r.text(S("CIDADE")).left(50)},
        {S("LOGRADOURO"), r.text(S("Endereço"))},
        {S("COD_MUNICIPIO"), r.text(S("cCidade"))},
        {S("COD_PAIS"), r.text(S("cPais"))},
        {S("UF"), r.text(S("UF"))},
        {S("PAIS"), S("BRASIL")},
        {S("T"), S("N")},
    };
}

EntityPass fornecedorPass(PessoasPorDocumento &docs)
{
    EntityPass p;
    p.caption = S("FORNECEDOR");
    p.sourceSql = S("SELECT * FROM FORNECEDORES ORDER BY [Código do Fornecedor]");
    const QString sql = pessoaColumns().insertSql({S("ID")});
    p.write = [sql, &docs](const SourceRow &r, RowWriter &w) {
        const QString doc = r.text(S("CGC/CPF"));
        if (docs.existe(doc)) return;
        Params v = pessoaComum(r);
        v.insert(S("ID"), r.integer(S("Código do Fornecedor")));
        v.insert(S("CNPJ"), doc);
        v.insert(S("NOME"), r.text(S("FORNECEDOR")).left(60));
        v.insert(S("FANTASIA"), r.text(S("FANTASIA")).left(60));
        v.insert(S("CEL1"), telefone(r.text(S("FONE1"))));
        v.insert(S("COMPLEMENTO"), r.text(S("PontoReferencia")));
        v.insert(S("INSCRICAO_ESTADUAL"), r.text(S("Insc Estadual")));
        v.insert(S("DT_CADASTRO"), QDate::currentDate());
        v.insert(S("DT_NASCIMENTO"), nullDate());
        v.insert(S("C"), S("N"));
        v.insert(S("F"), S("S"));
        v.insert(S("TIPO_PESSOA"), r.text(S("TipoPessoa")) == QLatin1String("J") ? 2 : 1);
        w.exec(sql, pessoaColumns().bind(v));
        docs.anotar(doc);
    };
    return p;
}

EntityPass clientePass()
{
    EntityPass p;
    p.caption = S("CLIENTE");
    p.sourceSql = S("SELECT * FROM [Cadastro de Clientes] WHERE [Código do Cliente] > 0 ORDER BY [Código do Cliente]");
    const QString sql = pessoaColumns().insertSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        Params v = pessoaComum(r);
        v.insert(S("CNPJ"), r.text(S("CGC")));
        v.insert(S("NOME"), r.text(S("Razão Social")));
        v.insert(S("FANTASIA"), r.text(S("Nome do Cliente")));
        v.insert(S("CEL1"), r.text(S("Fone Resid")).left(12));
        v.insert(S("INSCRICAO_ESTADUAL"), r.text(S("Inscrição Estadual")));
        v.insert(S("DT_CADASTRO"), r.date(S("Dt Cadastro")));
        v.insert(S("DT_NASCIMENTO"), r.date(S("Datanasc")));
        v.insert(S("CONTATO"), r.text(S("Contato")).left(50));
        v.insert(S("LOGRADOURO_COB"), r.text(S("endcob")));
        v.insert(S("CEP_COB"), r.text(S("cepcob")));
        v.insert(S("BAIRRO_COB"), r.text(S("bairrocob")));
        v.insert(S("CIDADE_COB"), r.text(S("cidcob")));
        v.insert(S("UF_COB"), r.text(S("ufcob")));
        v.insert(S("C"), S("S"));
        v.insert(S("F"), S("N"));
        v.insert(S("TIPO_PESSOA"), r.text(S("Pessoa")) == QLatin1String("F") ? 1 : 2);
        w.exec(sql, pessoaColumns().bind(v));
    };
    return p;
}

struct Lookups
{
    QHash<QString, qint64> grupos, fornecedores;
};

EntityPass produtoPass(const Lookups &l)
{
    EntityPass p;
    p.caption = S("PRODUTO");
    p.sourceSql = S("SELECT * FROM [Cadastro de mercadorias] ORDER BY [Código da Mercadoria]");
    // The products' stock rows, bar codes and supplier links go before them.
    p.clearing = esvaziarProdutosMenosZero();
    const QString sql = produtosComDevolucao().insertSql({S("ID")}, {S("DT_CADASTRO")});
    p.write = [sql, &l](const SourceRow &r, RowWriter &w) {
        const QString fabricante = r.text(S("Cód Fabricante"));
        const double compra = r.number(S("Preço Compra"));
        const double pis = r.number(S("Pis"));
        const double cofins = r.number(S("Cofins"));
        const double estoque = r.number(S("Unidades em Estoque"));
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), r.integer(S("Código da Mercadoria"))},
                        {S("ID_GRUPO"), l.grupos.value(chaveNome(r.value(S("Grupo"))), 0)},
                        {S("ID_FORNECEDOR"), l.fornecedores.value(chaveNome(r.value(S("Fornecedor"))), 0)},
                        {S("CODIGO"), codigoProduto(fabricante, r.text(S("Código da Mercadoria")))},
                        {S("NOME"), r.text(S("Mercadoria")).left(50)},
                        {S("REFERENCIA_PADRAO"), fabricante.left(30)},
                        {S("PRECO_VENDA"), r.number(S("Preço de Venda"))},
                        {S("PRECO_COMPRA"), compra},
                        {S("CUSTO_TOTAL"), compra},
                        {S("CUSTO_LIQUIDO"), 0.0},
                        {S("CUSTO_MEDIO"), 0.0},
                        {S("CUSTO_MEDIO_NOVO"), 0.0},
                        {S("MARKUP"), r.number(S("Margem Lucro"))},
                        {S("PRECO_SUGERIDO"), r.number(S("Preço de Venda Sugerido"))},
                        {S("UNIDADE"), r.text(S("Medida")).left(2)},
                        {S("NCM"), r.text(S("NCM"))},
                        {S("CEST"), r.text(S("cCEST"))},
                        {S("ICMSSAIDA"), r.number(S("ICMS"))},
                        {S("PISCREDITO"), pis},
                        {S("PISDEBITO"), pis},
                        {S("COFINSCREDITO"), cofins},
                        {S("COFINSDEBITO"), cofins},
                        {S("CSTPISCOFINSENTRADA"), S("50")},
                        {S("CSTPISCOFINSSAIDA"), S("01")},
                        {S("CST"), S("000")},
                        {S("CSOSN"), S("102")},
                        {S("CFOP_NFCE"), S("5102")},
                        {S("CFOP_SAIDA_INTERNA"), S("5102")},
                        {S("CFOP_ENTRADA_INTERNA"), S("1102")},
                        {S("CFOP_SAIDA_EXTERNA"), S("6102")},
                        {S("CFOP_ENTRADA_EXTERNA"), S("2102")},
                        {S("CFOP_DEVOLUCAO_INTERNA"), S("1202")},
                        {S("CFOP_DEVOLUCAO_EXTERNA"), S("2202")},
                        {S("CFOP_DEVOLUCAO_SAIDA_INTERNA"), S("5202")},
                        {S("CFOP_DEVOLUCAO_SAIDA_EXTERNA"), S("6202")},
                        {S("LOJA"), estoque},
                        {S("ESTOQUE"), estoque},
                        {S("TEMPORARIO"), 0.0},
                        {S("RENDIMENTO"), 1.0},
                        {S("DT_CADASTRO"), r.date(S("DataCadastro"))},
                    }));
    };
    return p;
}

} // namespace

QString codigoProduto(const QString &codFabricante, const QString &codigoMercadoria)
{
    const QString fab = codFabricante.trimmed();
    if (!fab.isEmpty() && fab != QLatin1String("SEM GTIN"))
        return fab.size() > 13 ? fab.left(13) : StrZero(fab, 13);
    return StrZero(codigoMercadoria, 13);
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, Progress &progress)
{
    // The source is checked before the target loses anything.
    requireSourceColumns(source, kOrigem);
    PassEngine engine(source, target, progress);
    for (const QString &sql : esvaziarVendasTelevendasPessoas()) engine.target(sql);

    runKeepingIds(engine, passoGrupo(S("SELECT * FROM GRP"), S("GRP_COD"), S("GRP_DESCRI")), S("GRUPO"));
    {
        PessoasPorDocumento docs(target);
        runKeepingIds(engine, fornecedorPass(docs), S("PESSOA"));
    }
    runKeepingIds(engine, clientePass(), S("PESSOA"));

    Lookups l;
    l.grupos = codigosPorNome(source, S("SELECT GRP_DESCRI, GRP_COD FROM GRP"));
    l.fornecedores = codigosPorNome(source, S("SELECT Fornecedor, [Código do Fornecedor] FROM Fornecedores"));
    runKeepingIds(engine, produtoPass(l), S("PRODUTOS"));
}

} // namespace SoftCom
