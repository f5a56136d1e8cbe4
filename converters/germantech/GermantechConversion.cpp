/*
 * Converts a Germantech source into the product database in three passes that run inside the
 * shared sales conversion. Brands become groups, customer-and-supplier rows become people, and
 * products follow with one supplier link each. The source id is written as the target id, so
 * ID_GRUPO on a product points at the group the first pass wrote. colunasCadastro goes to
 * converterComSaidas together with the passes, and the options decide whether sales run and from
 * which date.
 */
#include "converters/germantech/GermantechConversion.h"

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

using S = QString;

// Built once and returned by reference. Each entry pairs a source table with the columns the
// passes below read from it, so a pass that starts reading a new column needs it added here.
const QList<SourceColumns> &colunasCadastro()
{
    static const QList<SourceColumns> c = {
        {S("MARCA"), words("ID DESCRICAO")},
        {S("clientefornecedor"),
         words("ID CPFCNPJ RAZAOSOCIAL CELULAR TELEFONE ENDERECO NUMERO REFERENCIA CEP BAIRRO DATACADASTRO "
               "INSCRICAOESTADUAL MUNICIPIO_ID EMAIL COMPLEMENTO NOMEFANTASIA")},
        {S("PRODUTO"), words("ID MARCA_ID DESCRICAO EANCOMERCIAL VALORUNITARIOCOMERCIAL VALORCOMPRA ATIVO "
                             "PERCENTUALLUCRO NCM CEST QUANTIDADEMINIMA")},
        {S("PRODUTOFORNECEDOR"), words("PRODUTO_ID CLIENTEFORNECEDOR_ID CODIGOINTERNOFORNECEDOR")},
    };
    return c;
}

EntityPass grupo()
{
    EntityPass p;
    p.caption = S("GRUPO");
    p.sourceSql = S("SELECT * FROM MARCA");
    // Each brand becomes a group whose id is the brand ID; the last argument is 0 for every group.
    p.write = [](const SourceRow &r, RowWriter &w) {
        escreverGrupo(w, r.integer(S("ID")), sourceText(r, S("DESCRICAO")), 0);
    };
    return p;
}

EntityPass pessoa()
{
    EntityPass p;
    p.caption = S("PESSOA");
    // ID > 0 leaves out row 0 and any negative ids, and ordering by ID writes people in ascending
    // id order.
    p.sourceSql = S("SELECT * FROM clientefornecedor WHERE ID > 0 ORDER BY ID");
    const QString sql = pessoaComSaldoSql();
    p.write = [sql](const SourceRow &r, RowWriter &w) {
        const auto t = [&r](const char *c) { return sourceText(r, S::fromLatin1(c)); };
        // TIPO_PESSOA is taken from the raw CPFCNPJ text, so 11 characters give 1 and 14 give 2.
        // BAIRRO keeps only its first 50 characters, and SALDO starts at 0 for everyone.
        w.exec(sql, pessoaColumns().bind({
                        {S("ID"), r.integer(S("ID"))},
                        {S("CNPJ"), t("CPFCNPJ")},
                        {S("NOME"), t("RAZAOSOCIAL")},
                        {S("CEL1"), t("CELULAR")},
                        {S("CEL2"), t("TELEFONE")},
                        {S("LOGRADOURO"), t("ENDERECO")},
                        {S("NUMERO"), t("NUMERO")},
                        {S("REFERENCIA"), t("REFERENCIA")},
                        {S("CEP"), t("CEP")},
                        {S("BAIRRO"), t("BAIRRO").left(50)},
                        {S("C"), S("S")},
                        {S("T"), S("N")},
                        {S("F"), S("S")},
                        // The source's registration date is what lands here.
                        {S("DT_NASCIMENTO"), dateOrNull(r, S("DATACADASTRO"))},
                        {S("INSCRICAO_ESTADUAL"), t("INSCRICAOESTADUAL")},
                        {S("COD_MUNICIPIO"), t("MUNICIPIO_ID")},
                        {S("EMAIL"), t("EMAIL")},
                        {S("COMPLEMENTO"), t("COMPLEMENTO")},
                        {S("FANTASIA"), t("NOMEFANTASIA")},
                        {S("TIPO_PESSOA"), tipoPessoa(t("CPFCNPJ"))},
                        {S("SALDO"), 0.0},
                    }));
    };
    return p;
}

EntityPass produto(const QHash<QString, QSqlRecord> &fornecedores)
{
    EntityPass p;
    p.caption = S("PRODUTO");
    p.sourceSql = S("SELECT * FROM PRODUTO ORDER BY ID");
    // Every product goes with its stock rows, bar codes and supplier links.
    p.clearing = {S("DELETE FROM PRODUTO_ESTOQUE"), S("DELETE FROM PRODUTO_CODIGO"), S("DELETE FROM PRODUTO_FORNECEDOR"),
                  S("DELETE FROM PRODUTOS")};
    const QString sql = produtosColumns().insertSql({S("ID")}, {S("LOJA")});
    // The supplier hash is captured by reference. It lives in converter's lambda until
    // runKeepingIds returns, which is as long as the pass needs it.
    p.write = [&fornecedores, sql](const SourceRow &r, RowWriter &w) {
        const qint64 id = r.integer(S("ID"));
        const double compra = r.number(S("VALORCOMPRA"));
        const double minima = r.number(S("QUANTIDADEMINIMA"));
        const QVariant ativo = r.value(S("ATIVO"));
        // A NULL ATIVO counts as inactive and is written with ELIMINADO 'S'. Only a true value
        // gives 'N'.
        const bool estaAtivo = !ativo.isNull() && ativo.toBool();
        w.exec(sql, produtosColumns().bind({
                        {S("ID"), id},
                        {S("ID_GRUPO"), r.integer(S("MARCA_ID"))},
                        {S("CODIGO"), sourceText(r, S("EANCOMERCIAL"))},
                        {S("NOME"), RemoveAcento(sourceText(r, S("DESCRICAO")))},
                        {S("PRECO_VENDA"), r.number(S("VALORUNITARIOCOMERCIAL"))},
                        {S("PRECO_COMPRA"), compra},
                        {S("ELIMINADO"), estaAtivo ? S("N") : S("S")},
                        {S("CUSTO_TOTAL"), r.number(S("PERCENTUALLUCRO"))},
                        {S("PRECO_VENDA2"), compra},
                        {S("PRECO_VENDA3"), compra},
                        {S("PRECO_VENDA4"), compra},
                        {S("PRECO_VENDA5"), compra},
                        {S("NCM"), sourceText(r, S("NCM"))},
                        {S("CEST"), sourceText(r, S("CEST"))},
                        {S("LOJA"), minima},
                        {S("ESTOQUE"), minima},
                        {S("UNIDADE"), S("UN")},
                        {S("CSTPISCOFINSENTRADA"), emptyText()},
                        {S("CSTPISCOFINSSAIDA"), emptyText()},
                        {S("CUSTO_LIQUIDO"), 0.0},
                        {S("CUSTO_MEDIO"), 0.0},
                        {S("CUSTO_MEDIO_NOVO"), 0.0},
                    }));
        // One link per product, from its first supplier row; none gives supplier 0.
        const SourceRow f(fornecedores.value(keyText(r.value(S("ID")))));
        // The link carries the supplier's own product code, and its three numeric arguments are
        // all 0.
        escreverProdutoFornecedor(w, f.integer(S("CLIENTEFORNECEDOR_ID")), id, sourceText(f, S("CODIGOINTERNOFORNECEDOR")),
                                  0.0, 0.0, 0.0);
    };
    return p;
}

} // namespace

// Only the length is checked: "12345678901" gives 1, while an empty or 14-character text gives 2.
int tipoPessoa(const QString &cpfCnpj) { return cpfCnpj.size() == 11 ? 1 : 2; }

void converter(const QSqlDatabase &source, const QSqlDatabase &target, const Opcoes &o, Progress &progress)
{
    // The options pass straight through. The lambda receives the engine converterComSaidas sets up
    // and runs groups, then people, then products, so the group and supplier ids the products
    // refer to already exist.
    Saidas::converterComSaidas(source, target, o.somenteSaida, o.importarSaida, o.aPartirDe, colunasCadastro(),
                               [&](PassEngine &engine) {
        runKeepingIds(engine, grupo(), S("GRUPO"));
        runKeepingIds(engine, pessoa(), S("PESSOA"));
        // PRODUTOFORNECEDOR is read into memory once, keyed by PRODUTO_ID, and the product pass
        // then looks up each product in it.
        const QHash<QString, QSqlRecord> fornecedores =
            firstRowByKey(source, S("SELECT * FROM PRODUTOFORNECEDOR"), S("PRODUTO_ID"));
        runKeepingIds(engine, produto(fornecedores), S("PRODUTOS"));
    }, progress);
}

} // namespace Germantech
