/*
 * Turns a Germantech database into the product database through the shared sales conversion. Three
 * registration passes run in order: brands to groups, customer-and-supplier rows to people flagged
 * as both, and products with at most one supplier link apiece. Every pass keeps the source id,
 * which is how products find their groups and suppliers. The supplier links come from a hash read
 * before the product pass starts. colunasCadastro tells converterComSaidas what the registration
 * passes will read.
 */
#include "converters/germantech/ImportadorGermantechJob.h"

#include "converters/ConverterKit.h"
#include "converters/SourceText.h"
#include "converters/SaidaPasses.h"
#include "converters/ReferenceRows.h"
#include "converters/SharedSteps.h"
#include "core/pass/ColumnSets.h"
#include "core/pass/Pass.h"
#include "core/text/lib.h"

namespace Germantech {

namespace {

// A static list built on first use. It names, for each source table, exactly the columns the
// passes in this file read, and must be kept in step with them.
const QList<TableColumns> &colunasCadastro()
{
    static const QList<TableColumns> c = {
        {QStringLiteral("MARCA"), words("ID DESCRICAO")},
        {QStringLiteral("clientefornecedor"),
         words("ID CPFCNPJ RAZAOSOCIAL CELULAR TELEFONE ENDERECO NUMERO REFERENCIA CEP BAIRRO DATACADASTRO "
               "INSCRICAOESTADUAL MUNICIPIO_ID EMAIL COMPLEMENTO NOMEFANTASIA")},
        {QStringLiteral("PRODUTO"), words("ID MARCA_ID DESCRICAO EANCOMERCIAL VALORUNITARIOCOMERCIAL VALORCOMPRA ATIVO "
                                          "PERCENTUALLUCRO NCM CEST QUANTIDADEMINIMA")},
        {QStringLiteral("PRODUTOFORNECEDOR"), words("PRODUTO_ID CLIENTEFORNECEDOR_ID CODIGOINTERNOFORNECEDOR")},
    };
    return c;
}

EntityPass grupo()
{
    EntityPass p;
    p.caption = QStringLiteral("GRUPO");
    p.sourceSql = QStringLiteral("SELECT * FROM MARCA");
    // Brand ID becomes the group id and DESCRICAO the group name; the trailing 0 is the same for
    // every row.
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverGrupo(w, r.integer(QStringLiteral("ID")), sourceText(r, QStringLiteral("DESCRICAO")), 0);
    };
    return p;
}

EntityPass pessoa()
{
    EntityPass p;
    p.caption = QStringLiteral("PESSOA");
    // Rows with ID 0 or below are skipped, and the rest are written in ID order.
    p.sourceSql = QStringLiteral("SELECT * FROM clientefornecedor WHERE ID > 0 ORDER BY ID");
    // The insert statement is built once and copied into the lambda, so every row runs the same
    // SQL text.
    const QString sql = pessoaComSaldoSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        // Reads a column as text, with the name given as a Latin-1 literal.
        const auto t = [&r](const char *c) { return sourceText(r, QString::fromLatin1(c)); };
        // BAIRRO is cut to its first 50 characters and SALDO is 0. TIPO_PESSOA comes from the
        // untrimmed CPFCNPJ, for example 11 characters give 1 and 18 give 2.
        w.exec(sql, pessoaColumns().bind({
                        {QStringLiteral("ID"), r.integer(QStringLiteral("ID"))},
                        {QStringLiteral("CNPJ"), t("CPFCNPJ")},
                        {QStringLiteral("NOME"), t("RAZAOSOCIAL")},
                        {QStringLiteral("CEL1"), t("CELULAR")},
                        {QStringLiteral("CEL2"), t("TELEFONE")},
                        {QStringLiteral("LOGRADOURO"), t("ENDERECO")},
                        {QStringLiteral("NUMERO"), t("NUMERO")},
                        {QStringLiteral("REFERENCIA"), t("REFERENCIA")},
                        {QStringLiteral("CEP"), t("CEP")},
                        {QStringLiteral("BAIRRO"), t("BAIRRO").left(50)},
                        {QStringLiteral("C"), QStringLiteral("S")},
                        {QStringLiteral("T"), QStringLiteral("N")},
                        {QStringLiteral("F"), QStringLiteral("S")},
                        // The source's registration date is what lands here.
                        {QStringLiteral("DT_NASCIMENTO"), dateOrNull(r, QStringLiteral("DATACADASTRO"))},
                        {QStringLiteral("INSCRICAO_ESTADUAL"), t("INSCRICAOESTADUAL")},
                        {QStringLiteral("COD_MUNICIPIO"), t("MUNICIPIO_ID")},
                        {QStringLiteral("EMAIL"), t("EMAIL")},
                        {QStringLiteral("COMPLEMENTO"), t("COMPLEMENTO")},
                        {QStringLiteral("FANTASIA"), t("NOMEFANTASIA")},
                        {QStringLiteral("TIPO_PESSOA"), tipoPessoa(t("CPFCNPJ"))},
                        {QStringLiteral("SALDO"), 0.0},
                    }));
    };
    return p;
}

EntityPass produto(const QHash<QString, QSqlRecord> &fornecedores)
{
    EntityPass p;
    p.caption = QStringLiteral("PRODUTO");
    p.sourceSql = QStringLiteral("SELECT * FROM PRODUTO ORDER BY ID");
    // Every product goes with its stock rows, bar codes and supplier links.
    p.clearing = esvaziarTodosProdutos(OrdemDosVinculos::EstoquePrimeiro);
    // Built once outside the lambda, so each product row reuses the same insert text.
    const QString sql = produtosColumns().insertSql({QStringLiteral("ID")}, {QStringLiteral("LOJA")});
    // fornecedores is held by reference. The hash is a local of converter's lambda and outlives
    // this pass because runKeepingIds finishes before the lambda returns.
    p.write = [&fornecedores, sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(QStringLiteral("ID"));
        const double compra = r.number(QStringLiteral("VALORCOMPRA"));
        const double minima = r.number(QStringLiteral("QUANTIDADEMINIMA"));
        const QVariant ativo = r.value(QStringLiteral("ATIVO"));
        // A NULL or false ATIVO gives ELIMINADO 'S', and only a true ATIVO gives 'N'.
        const bool estaAtivo = !ativo.isNull() && ativo.toBool();
        w.exec(sql, produtosColumns().bind({
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("ID_GRUPO"), r.integer(QStringLiteral("MARCA_ID"))},
                        {QStringLiteral("CODIGO"), sourceText(r, QStringLiteral("EANCOMERCIAL"))},
                        {QStringLiteral("NOME"), RemoveAcento(sourceText(r, QStringLiteral("DESCRICAO")))},
                        {QStringLiteral("PRECO_VENDA"), r.number(QStringLiteral("VALORUNITARIOCOMERCIAL"))},
                        {QStringLiteral("PRECO_COMPRA"), compra},
                        {QStringLiteral("ELIMINADO"), estaAtivo ? QStringLiteral("N") : QStringLiteral("S")},
                        {QStringLiteral("CUSTO_TOTAL"), r.number(QStringLiteral("PERCENTUALLUCRO"))},
                        {QStringLiteral("PRECO_VENDA2"), compra},
                        {QStringLiteral("PRECO_VENDA3"), compra},
                        {QStringLiteral("PRECO_VENDA4"), compra},
                        {QStringLiteral("PRECO_VENDA5"), compra},
                        {QStringLiteral("NCM"), sourceText(r, QStringLiteral("NCM"))},
                        {QStringLiteral("CEST"), sourceText(r, QStringLiteral("CEST"))},
                        {QStringLiteral("LOJA"), minima},
                        {QStringLiteral("ESTOQUE"), minima},
                        {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                        {QStringLiteral("CSTPISCOFINSENTRADA"), emptyText()},
                        {QStringLiteral("CSTPISCOFINSSAIDA"), emptyText()},
                        {QStringLiteral("CUSTO_LIQUIDO"), 0.0},
                        {QStringLiteral("CUSTO_MEDIO"), 0.0},
                        {QStringLiteral("CUSTO_MEDIO_NOVO"), 0.0},
                    }));
        // One link per product, from its first supplier row; none gives supplier 0.
        const SourceRow f(fornecedores.value(keyText(r.value(QStringLiteral("ID")))));
        // A product without a PRODUTOFORNECEDOR row still gets a link written. The supplier's own
        // product code goes in as text, and the three numbers are 0.
        escreverProdutoFornecedor(w, f.integer(QStringLiteral("CLIENTEFORNECEDOR_ID")), id, sourceText(f, QStringLiteral("CODIGOINTERNOFORNECEDOR")),
                                  0.0, 0.0, 0.0);
    };
    return p;
}

} // namespace

// Compares only the length of the text as given. "12345678901" returns 1, and "" or a 14-character
// number returns 2.
int tipoPessoa(const QString &cpfCnpj)
{
    return cpfCnpj.size() == 11 ? 1 : 2;
}

void converter(const QSqlDatabase &source, const QSqlDatabase &target, const Opcoes &o, Progress &progress)
{
    // Sales options and the column list are forwarded unchanged. The lambda's order matters:
    // groups and people must exist before products refer to them by id.
    Saidas::converterComSaidas(
        source, target, o.somenteSaida, o.importarSaida, o.aPartirDe, colunasCadastro(),
        [&](PassEngine &engine) {
            runKeepingIds(engine, grupo(), QStringLiteral("GRUPO"));
            runKeepingIds(engine, pessoa(), QStringLiteral("PESSOA"));
            // PRODUTOFORNECEDOR is loaded once, keyed by PRODUTO_ID, before the product pass that
            // reads it row by row.
            const QHash<QString, QSqlRecord> fornecedores = firstRowByKey(source, QStringLiteral("SELECT * FROM PRODUTOFORNECEDOR"), QStringLiteral("PRODUTO_ID"));
            runKeepingIds(engine, produto(fornecedores), QStringLiteral("PRODUTOS"));
        },
        progress);
}

} // namespace Germantech
