/*
 * Converts a SoftCom source into the product database. converter checks every listed table and
 * column, runs the statements from esvaziarVendasTelevendasPessoas on the target, then runs four
 * passes in order: groups, suppliers, customers and products. Suppliers whose document a
 * PessoasPorDocumento tracker already knows are skipped; customers get no such check. Products
 * find their group and supplier by name through name-to-code hashes read from the source, with
 * names compared by chaveNome. Their code comes from codigoProduto.
 */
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

// Bracketed names are how the source's SQL quotes names with spaces or accents; SourceRow values
// are read below by the bare name, e.g. "Código do Fornecedor".
const QList<TableColumns> kOrigem = {
    {QStringLiteral("GRP"), {QStringLiteral("GRP_COD"), QStringLiteral("GRP_DESCRI")}},
    {QStringLiteral("FORNECEDORES"),
     {QStringLiteral("[Código do Fornecedor]"), QStringLiteral("[CGC/CPF]"), QStringLiteral("FORNECEDOR"), QStringLiteral("FANTASIA"), QStringLiteral("FONE1"), QStringLiteral("[Endereço]"),
      QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("[Insc Estadual]"), QStringLiteral("cCidade"), QStringLiteral("cPais"), QStringLiteral("UF"),
      QStringLiteral("PontoReferencia"), QStringLiteral("TipoPessoa")}},
    {QStringLiteral("[Cadastro de Clientes]"),
     {QStringLiteral("[Código do Cliente]"), QStringLiteral("CGC"), QStringLiteral("[Razão Social]"), QStringLiteral("[Nome do Cliente]"), QStringLiteral("[Fone Resid]"),
      QStringLiteral("[Endereço]"), QStringLiteral("CEP"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("Datanasc"), QStringLiteral("[Dt Cadastro]"),
      QStringLiteral("[Inscrição Estadual]"), QStringLiteral("cCidade"), QStringLiteral("cPais"), QStringLiteral("UF"), QStringLiteral("Contato"), QStringLiteral("endcob"), QStringLiteral("cepcob"),
      QStringLiteral("bairrocob"), QStringLiteral("cidcob"), QStringLiteral("ufcob"), QStringLiteral("Pessoa")}},
    {QStringLiteral("[Cadastro de mercadorias]"),
     {QStringLiteral("[Código da Mercadoria]"), QStringLiteral("Mercadoria"), QStringLiteral("Grupo"), QStringLiteral("Fornecedor"), QStringLiteral("[Cód Fabricante]"), QStringLiteral("ICMS"),
      QStringLiteral("[Preço de Venda]"), QStringLiteral("[Preço Compra]"), QStringLiteral("[Margem Lucro]"), QStringLiteral("[Preço de Venda Sugerido]"), QStringLiteral("Medida"),
      QStringLiteral("NCM"), QStringLiteral("Pis"), QStringLiteral("Cofins"), QStringLiteral("cCEST"), QStringLiteral("[Unidades em Estoque]"), QStringLiteral("DataCadastro")}},
};

// SoftCom compares names as its server does by default: without regard to letter case
// or trailing blanks.
QString chaveNome(const QVariant &v)
{
    // Both sides of a name look-up go through this, so "bebidas" in a product and "Bebidas" in GRP
    // both become "BEBIDAS".
    return keyText(v).toUpper();
}

// Name -> code of the first row of a source query (name, code), read once. Blank names
// are left out; a code that is not a whole number finds nothing (0).
QHash<QString, qint64> codigosPorNome(const QSqlDatabase &source, const QString &sql)
{
    QHash<QString, qint64> out;
    QSqlQuery q = execSql(source, sql);
    forEachRecord(q, [&](const QSqlRecord &rec) {
        const QString nome = chaveNome(rec.value(0));
        // Blank names never enter the hash, and for a repeated name the first row read keeps its
        // code.
        if (nome.isEmpty() || out.contains(nome)) return;
        bool ok = false;
        // A code of "12" gives 12; "A12" fails the conversion and stores 0, the same value a
        // product gets for a name not found at all.
        const qint64 codigo = keyText(rec.value(1)).toLongLong(&ok);
        out.insert(nome, ok ? codigo : 0);
    });
    return out;
}

// What suppliers and customers share.
Params pessoaComum(const SourceRow &r)
{
    // Both person passes start from this map and add their own keys, none of which repeat these;
    // BAIRRO and CIDADE keep 50 characters and PAIS is always BRASIL.
    return {
        {QStringLiteral("CEP"), r.text(QStringLiteral("CEP"))},
        {QStringLiteral("BAIRRO"), r.text(QStringLiteral("BAIRRO")).left(50)},
        {QStringLiteral("CIDADE"), r.text(QStringLiteral("CIDADE")).left(50)},
        {QStringLiteral("LOGRADOURO"), r.text(QStringLiteral("Endereço"))},
        {QStringLiteral("COD_MUNICIPIO"), r.text(QStringLiteral("cCidade"))},
        {QStringLiteral("COD_PAIS"), r.text(QStringLiteral("cPais"))},
        {QStringLiteral("UF"), r.text(QStringLiteral("UF"))},
        {QStringLiteral("PAIS"), QStringLiteral("BRASIL")},
        {QStringLiteral("T"), QStringLiteral("N")},
    };
}

EntityPass fornecedorPass(PessoasPorDocumento &docs)
{
    EntityPass p;
    p.caption = QStringLiteral("FORNECEDOR");
    p.sourceSql = QStringLiteral("SELECT * FROM FORNECEDORES ORDER BY [Código do Fornecedor]");
    // ID is part of this statement and bound from the supplier's code, the same code
    // codigosPorNome later gives products as ID_FORNECEDOR.
    const QString sql = pessoaColumns().insertSql({QStringLiteral("ID")});
    p.write = [sql, &docs](const SourceRow &r, RowWriter &w) {
        const QString doc = r.text(QStringLiteral("CGC/CPF"));
        // A document already known to the tracker skips the whole row.
        if (docs.existe(doc)) return;
        Params v = pessoaComum(r);
        v.insert(QStringLiteral("ID"), r.integer(QStringLiteral("Código do Fornecedor")));
        v.insert(QStringLiteral("CNPJ"), doc);
        // NOME and FANTASIA keep 60 characters.
        v.insert(QStringLiteral("NOME"), r.text(QStringLiteral("FORNECEDOR")).left(60));
        v.insert(QStringLiteral("FANTASIA"), r.text(QStringLiteral("FANTASIA")).left(60));
        v.insert(QStringLiteral("CEL1"), telefone(r.text(QStringLiteral("FONE1"))));
        v.insert(QStringLiteral("COMPLEMENTO"), r.text(QStringLiteral("PontoReferencia")));
        v.insert(QStringLiteral("INSCRICAO_ESTADUAL"), r.text(QStringLiteral("Insc Estadual")));
        // The supplier table has no registration date in kOrigem, so every supplier gets the day
        // of the run.
        v.insert(QStringLiteral("DT_CADASTRO"), QDate::currentDate());
        v.insert(QStringLiteral("DT_NASCIMENTO"), nullDate());
        v.insert(QStringLiteral("C"), QStringLiteral("N"));
        // C N with F S marks a supplier; customers get the reverse.
        v.insert(QStringLiteral("F"), QStringLiteral("S"));
        // Only "J" gives 2; any other value, a blank among them, gives 1.
        v.insert(QStringLiteral("TIPO_PESSOA"), r.text(QStringLiteral("TipoPessoa")) == QLatin1String("J") ? 2 : 1);
        w.exec(sql, pessoaColumns().bind(v));
        // The document is noted only after its insert, so a later supplier with the same document
        // in this run is skipped as well.
        docs.anotar(doc);
    };
    return p;
}

EntityPass clientePass()
{
    EntityPass p;
    p.caption = QStringLiteral("CLIENTE");
    // Only codes above 0 are read, so a customer with code 0 or a negative code never reaches the
    // target.
    p.sourceSql = QStringLiteral("SELECT * FROM [Cadastro de Clientes] WHERE [Código do Cliente] > 0 ORDER BY [Código do Cliente]");
    // Unlike the supplier statement, this one does not add ID.
    const QString sql = pessoaColumns().insertSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        Params v = pessoaComum(r);
        v.insert(QStringLiteral("CNPJ"), r.text(QStringLiteral("CGC")));
        v.insert(QStringLiteral("NOME"), r.text(QStringLiteral("Razão Social")));
        v.insert(QStringLiteral("FANTASIA"), r.text(QStringLiteral("Nome do Cliente")));
        // The phone is cut to 12 characters and does not go through telefone, as the supplier's
        // does.
        v.insert(QStringLiteral("CEL1"), r.text(QStringLiteral("Fone Resid")).left(12));
        v.insert(QStringLiteral("INSCRICAO_ESTADUAL"), r.text(QStringLiteral("Inscrição Estadual")));
        v.insert(QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("Dt Cadastro")));
        v.insert(QStringLiteral("DT_NASCIMENTO"), r.date(QStringLiteral("Datanasc")));
        v.insert(QStringLiteral("CONTATO"), r.text(QStringLiteral("Contato")).left(50));
        v.insert(QStringLiteral("LOGRADOURO_COB"), r.text(QStringLiteral("endcob")));
        v.insert(QStringLiteral("CEP_COB"), r.text(QStringLiteral("cepcob")));
        v.insert(QStringLiteral("BAIRRO_COB"), r.text(QStringLiteral("bairrocob")));
        v.insert(QStringLiteral("CIDADE_COB"), r.text(QStringLiteral("cidcob")));
        v.insert(QStringLiteral("UF_COB"), r.text(QStringLiteral("ufcob")));
        v.insert(QStringLiteral("C"), QStringLiteral("S"));
        v.insert(QStringLiteral("F"), QStringLiteral("N"));
        // Only "F" gives 1; any other value, a blank among them, gives 2, the reverse of the
        // supplier default.
        v.insert(QStringLiteral("TIPO_PESSOA"), r.text(QStringLiteral("Pessoa")) == QLatin1String("F") ? 1 : 2);
        w.exec(sql, pessoaColumns().bind(v));
    };
    return p;
}

// Name-to-code hashes for groups and suppliers; the product lambda holds this struct by reference,
// so it has to outlive the product pass.
struct Lookups
{
    QHash<QString, qint64> grupos, fornecedores;
};

EntityPass produtoPass(const Lookups &l)
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM [Cadastro de mercadorias] ORDER BY [Código da Mercadoria]");
    // The products' stock rows, bar codes and supplier links go before them.
    p.clearing = esvaziarProdutosMenosZero();
    // The statement is built once and captured by value, so each row only binds its values.
    const QString sql = produtosComDevolucao().insertSql({QStringLiteral("ID")}, {QStringLiteral("DT_CADASTRO")});
    p.write = [sql, &l](const SourceRow &r, RowWriter &w) {
        // The manufacturer code feeds both CODIGO, through codigoProduto, and REFERENCIA_PADRAO,
        // cut to 30 characters.
        const QString fabricante = r.text(QStringLiteral("Cód Fabricante"));
        const double compra = r.number(QStringLiteral("Preço Compra"));
        const double pis = r.number(QStringLiteral("Pis"));
        const double cofins = r.number(QStringLiteral("Cofins"));
        const double estoque = r.number(QStringLiteral("Unidades em Estoque"));
        // An unknown group or supplier name gives 0. LOJA and ESTOQUE both take the stock and
        // TEMPORARIO is 0, so ESTOQUE already equals LOJA plus TEMPORARIO without a later update.
        // Only CUSTO_TOTAL takes the purchase price, and UNIDADE keeps 2 characters, so "UNID"
        // becomes "UN".
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), r.integer(QStringLiteral("Código da Mercadoria"))},
                        {QStringLiteral("ID_GRUPO"), l.grupos.value(chaveNome(r.value(QStringLiteral("Grupo"))), 0)},
                        {QStringLiteral("ID_FORNECEDOR"), l.fornecedores.value(chaveNome(r.value(QStringLiteral("Fornecedor"))), 0)},
                        {QStringLiteral("CODIGO"), codigoProduto(fabricante, r.text(QStringLiteral("Código da Mercadoria")))},
                        {QStringLiteral("NOME"), r.text(QStringLiteral("Mercadoria")).left(50)},
                        {QStringLiteral("REFERENCIA_PADRAO"), fabricante.left(30)},
                        {QStringLiteral("PRECO_VENDA"), r.number(QStringLiteral("Preço de Venda"))},
                        {QStringLiteral("PRECO_COMPRA"), compra},
                        {QStringLiteral("CUSTO_TOTAL"), compra},
                        {QStringLiteral("CUSTO_LIQUIDO"), 0.0},
                        {QStringLiteral("CUSTO_MEDIO"), 0.0},
                        {QStringLiteral("CUSTO_MEDIO_NOVO"), 0.0},
                        {QStringLiteral("MARKUP"), r.number(QStringLiteral("Margem Lucro"))},
                        {QStringLiteral("PRECO_SUGERIDO"), r.number(QStringLiteral("Preço de Venda Sugerido"))},
                        {QStringLiteral("UNIDADE"), r.text(QStringLiteral("Medida")).left(2)},
                        {QStringLiteral("NCM"), r.text(QStringLiteral("NCM"))},
                        {QStringLiteral("CEST"), r.text(QStringLiteral("cCEST"))},
                        {QStringLiteral("ICMSSAIDA"), r.number(QStringLiteral("ICMS"))},
                        {QStringLiteral("PISCREDITO"), pis},
                        {QStringLiteral("PISDEBITO"), pis},
                        {QStringLiteral("COFINSCREDITO"), cofins},
                        {QStringLiteral("COFINSDEBITO"), cofins},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), QStringLiteral("50")},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), QStringLiteral("01")},
                        {QStringLiteral("CST"), QStringLiteral("000")},
                        {QStringLiteral("CSOSN"), QStringLiteral("102")},
                        {QStringLiteral("CFOP_NFCE"), QStringLiteral("5102")},
                        {QStringLiteral("CFOP_SAIDA_INTERNA"), QStringLiteral("5102")},
                        {QStringLiteral("CFOP_ENTRADA_INTERNA"), QStringLiteral("1102")},
                        {QStringLiteral("CFOP_SAIDA_EXTERNA"), QStringLiteral("6102")},
                        {QStringLiteral("CFOP_ENTRADA_EXTERNA"), QStringLiteral("2102")},
                        {QStringLiteral("CFOP_DEVOLUCAO_INTERNA"), QStringLiteral("1202")},
                        {QStringLiteral("CFOP_DEVOLUCAO_EXTERNA"), QStringLiteral("2202")},
                        {QStringLiteral("CFOP_DEVOLUCAO_SAIDA_INTERNA"), QStringLiteral("5202")},
                        {QStringLiteral("CFOP_DEVOLUCAO_SAIDA_EXTERNA"), QStringLiteral("6202")},
                        {QStringLiteral("LOJA"), estoque},
                        {QStringLiteral("ESTOQUE"), estoque},
                        {QStringLiteral("TEMPORARIO"), 0.0},
                        {QStringLiteral("RENDIMENTO"), 1.0},
                        {QStringLiteral("DT_CADASTRO"), r.date(QStringLiteral("DataCadastro"))},
                    }));
    };
    return p;
}

} // namespace

// A 13-character manufacturer code goes to StrZero with 13; a longer one such as 12345678901234 is
// cut to 1234567890123. A blank value, or exactly "SEM GTIN" after trimming, falls back to the
// goods code through StrZero. The comparison is case-sensitive, so "sem gtin" is kept as a code.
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
    requireReadable(source, kOrigem);
    PassEngine engine(source, target, progress);
    // Each clearing statement runs on the target, in list order, before any pass.
    for (const QString &sql : esvaziarVendasTelevendasPessoas()) engine.target(sql);

    runKeepingIds(engine, passoGrupo(QStringLiteral("SELECT * FROM GRP"), QStringLiteral("GRP_COD"), QStringLiteral("GRP_DESCRI")), QStringLiteral("GRUPO"));
    {
        // Made from the target after the clearing statements have run; the block ends it once the
        // supplier pass is done, so the pass's reference to it never outlives it.
        PessoasPorDocumento docs(target);
        runKeepingIds(engine, fornecedorPass(docs), QStringLiteral("PESSOA"));
    }
    // Customers run after suppliers, with no document check against them.
    runKeepingIds(engine, clientePass(), QStringLiteral("PESSOA"));

    Lookups l;
    // Both hashes read only the source, so building them after the person passes leaves their
    // contents the same.
    l.grupos = codigosPorNome(source, QStringLiteral("SELECT GRP_DESCRI, GRP_COD FROM GRP"));
    l.fornecedores = codigosPorNome(source, QStringLiteral("SELECT Fornecedor, [Código do Fornecedor] FROM Fornecedores"));
    // Products go last, after every group and supplier their hashes point to has been written.
    runKeepingIds(engine, produtoPass(l), QStringLiteral("PRODUTOS"));
}

} // namespace SoftCom
