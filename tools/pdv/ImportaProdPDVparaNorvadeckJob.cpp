/*
 * Copies a PDV database into the product database in four passes run in order through one
 * PassEngine: groups, products, users with their permissions, and payment forms with their
 * details. The PDV's layout is checked before the first pass, so a database of another kind stops
 * the run before anything is written. Groups, users and payment forms are inserted with their PDV
 * keys as ids, and advanceSequence is called on each of those tables once its pass ends. Users and
 * payment forms take their child rows from a second connection to the PDV that lives only for that
 * pass, and the write lambdas add the child counts straight into the result.
 */
#include "tools/pdv/ImportaProdPDVparaNorvadeckJob.h"

#include "tools/pdv/PdvDatabase.h"

namespace {

// Space-separated names with no type suffix, unlike the product list below. The same list feeds
// both the layout check and the insert's parameters, so a name added here is required of the PDV
// and written to the product database.
const char *const kFormaPagamentoTexts = "NOME ELIMINADO VISIVEL_VENDA VISIVEL_FINANCEIRO VISIVEL_NFE VISIVEL_TAB_1 VISIVEL_TAB_2 VISIVEL_TAB_3 "
                                         "VISIVEL_TAB_4 VISIVEL_TAB_5 VISIVEL_TAB_6 PERMITE_ALTERAR_DATA LANCA_QTD_PARC_VALOR_PARC TEF CNPJ_CREDENCIADORA";

} // namespace

PdvImportResult importaProdutosPdv(const QSqlDatabase &norvadeck, const QSqlDatabase &pdv, Progress &progress)
{
    const QList<TypedColumn> formaPagamentoTexts = typedColumns(kFormaPagamentoTexts);
    // TIPO is left out of the required columns because the write below reads it only when the
    // PDV's table has it.
    QStringList formaPagamentoColumns{QStringLiteral("ID_FORMA_PAGAMENTO"), QStringLiteral("DESCONTO")};
    for (const TypedColumn &c : formaPagamentoTexts) formaPagamentoColumns << c.name;
    // Checked before anything is written: the payment forms are replaced further on.
    requireLayout(pdv, QStringLiteral("do PDV"),
                  {{QStringLiteral("GRUPO"), {QStringLiteral("ID_GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("CANCELADO")}},
                   {QStringLiteral("PRODUTOS"),
                    QStringLiteral("ID_PRODUTO CODIGO NOME PRECO_COMPRA PRECO_VENDA ELIMINADO PRODBALANCA UNIDADE "
                                   "IMPRIME_COZINHA ID_GRUPO")
                        .split(QLatin1Char(' '))},
                   {QStringLiteral("USUARIO"), QStringLiteral("ID_USUARIO NOME SENHA CANCELADO ADMINISTRADOR").split(QLatin1Char(' '))},
                   {QStringLiteral("USUARIO_PERMISSOES"), {QStringLiteral("ID_USUARIO"), QStringLiteral("PERMISSAO")}},
                   {QStringLiteral("FORMA_PAGAMENTO"), formaPagamentoColumns},
                   {QStringLiteral("FORMA_PAGAMENTO_DETALHE"),
                    {QStringLiteral("ID_FORMA_PAGAMENTO"), QStringLiteral("PRAZO"), QStringLiteral("PERCENTUAL")}}});

    PdvImportResult result;
    // Built with the PDV first and the product database second. The sourceSql of each pass is read
    // from the PDV, and each write goes to the product database.
    PassEngine engine(pdv, norvadeck, progress);

    EntityPass grupos;
    grupos.caption = QStringLiteral("Grupo");
    // Groups 0 and 10000 are skipped. Every other group keeps its ID_GRUPO as its ID.
    grupos.sourceSql = QStringLiteral("SELECT * FROM GRUPO WHERE ID_GRUPO <> 0 AND ID_GRUPO <> 10000 ORDER BY ID_GRUPO");
    grupos.write = [](const SourceRow &row, RowWriter &w) {
        // Every copied group gets ID_IMPRESSORA 0.
        w.exec(QStringLiteral("INSERT INTO GRUPO\n(ID,DESCRICAO,CANCELADO,ID_IMPRESSORA)\n"
                              "VALUES(:ID,:DESCRICAO,:CANCELADO,:ID_IMPRESSORA)"),
               {{QStringLiteral("ID"), row.integer(QStringLiteral("ID_GRUPO"))},
                {QStringLiteral("DESCRICAO"), row.text(QStringLiteral("DESCRICAO"))},
                {QStringLiteral("CANCELADO"), row.text(QStringLiteral("CANCELADO"))},
                {QStringLiteral("ID_IMPRESSORA"), 0}});
    };
    result.groups = engine.run(grupos);
    // Called after the pass because the ids written to GRUPO.ID came from the PDV, not from the
    // table's sequence.
    advanceSequence(norvadeck, QStringLiteral("GRUPO"), QStringLiteral("ID"));

    EntityPass produtos;
    produtos.caption = QStringLiteral("Produtos");
    // ID_PRODUTO is not selected, so products get new ids in the product database. It is used only
    // to keep the PDV's order.
    produtos.sourceSql = QStringLiteral("SELECT CODIGO,NOME,PRECO_COMPRA,PRECO_VENDA,ELIMINADO,PRODBALANCA,UNIDADE,"
                                        "IMPRIME_COZINHA,ID_GRUPO FROM PRODUTOS ORDER BY ID_PRODUTO");
    // The names double as the insert's parameter names. The suffixes (:n for the prices, :i for
    // ID_GRUPO) give the type typedParams binds each value with.
    const QList<TypedColumn> produtoColumns = typedColumns(
        "CODIGO NOME PRECO_COMPRA:n PRECO_VENDA:n ELIMINADO PRODBALANCA UNIDADE IMPRIME_COZINHA ID_GRUPO:i");
    // ATIVO is written as 'S' for every copied product.
    produtos.write = [&](const SourceRow &row, RowWriter &w) {
        w.exec(QStringLiteral("INSERT INTO PRODUTOS\n"
                              "(CODIGO,NOME,PRECO_COMPRA,PRECO_VENDA,ELIMINADO,PRODBALANCA,UNIDADE,IMPRIME_COZINHA,ID_GRUPO,ATIVO)\n"
                              "VALUES(:CODIGO,:NOME,:PRECO_COMPRA,:PRECO_VENDA,:ELIMINADO,:PRODBALANCA,:UNIDADE,"
                              ":IMPRIME_COZINHA,:ID_GRUPO,'S')"),
               typedParams(row, produtoColumns));
    };
    // No advanceSequence here: product ids were never written explicitly.
    result.products = engine.run(produtos);

    {
        // The permissions are read through their own connection, sorted by ID_USUARIO just as the
        // users are. Changing either ORDER BY would break how each user's rows are matched while
        // the users come in.
        ExtraConnection children(pdv, QStringLiteral("pdvPermissoes"));
        ChildRows permissoes(children.database(),
                             QStringLiteral("SELECT * FROM USUARIO_PERMISSOES ORDER BY ID_USUARIO"), QStringLiteral("ID_USUARIO"));
        EntityPass usuarios;
        usuarios.caption = QStringLiteral("Usuários");
        // ID_USUARIO > 0 leaves out key 0 and any negative keys.
        usuarios.sourceSql = QStringLiteral("SELECT NOME,SENHA,CANCELADO,ID_USUARIO,ADMINISTRADOR FROM USUARIO "
                                            "WHERE ID_USUARIO > 0 ORDER BY ID_USUARIO");
        usuarios.write = [&](const SourceRow &row, RowWriter &w) {
            const qint64 id = row.integer(QStringLiteral("ID_USUARIO"));
            // Read before the user is queued: a source lost meanwhile leaves no user
            // without its permissions.
            const QList<QSqlRecord> userPermissions = permissoes.of(id);
            w.exec(QStringLiteral("INSERT INTO USUARIO\n(ID,NOME,SENHA,CANCELADO,ADMINISTRADOR)\n"
                                  "VALUES(:ID,:NOME,:SENHA,:CANCELADO,:ADMINISTRADOR)"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("NOME"), row.text(QStringLiteral("NOME"))},
                    {QStringLiteral("SENHA"), row.text(QStringLiteral("SENHA"))},
                    {QStringLiteral("CANCELADO"), row.text(QStringLiteral("CANCELADO"))},
                    {QStringLiteral("ADMINISTRADOR"), row.text(QStringLiteral("ADMINISTRADOR"))}});
            for (const QSqlRecord &rec : userPermissions) {
                w.exec(QStringLiteral("INSERT INTO USUARIO_PERMISSOES\n(ID_USUARIO,PERMISSAO)\nVALUES(:ID_USUARIO,:PERMISSAO)"),
                       {{QStringLiteral("ID_USUARIO"), id},
                        {QStringLiteral("PERMISSAO"), SourceRow(rec).text(QStringLiteral("PERMISSAO"))}});
                // Counted per inserted permission through the captured result, separately from the
                // users count that run returns.
                ++result.permissions;
            }
        };
        // When the block closes, ChildRows and the extra connection are released right after this
        // pass.
        result.users = engine.run(usuarios);
    }
    advanceSequence(norvadeck, QStringLiteral("USUARIO"), QStringLiteral("ID"));

    {
        ExtraConnection children(pdv, QStringLiteral("pdvDetalhes"));
        ChildRows detalhes(children.database(),
                           QStringLiteral("SELECT * FROM FORMA_PAGAMENTO_DETALHE ORDER BY ID_FORMA_PAGAMENTO"),
                           QStringLiteral("ID_FORMA_PAGAMENTO"));
        EntityPass formas;
        formas.caption = QStringLiteral("Formas de Pagamento");
        formas.sourceSql = QStringLiteral("SELECT * FROM FORMA_PAGAMENTO ORDER BY ID_FORMA_PAGAMENTO");
        // The details go with their payment forms, so none is left behind or doubled.
        formas.clearing = {QStringLiteral("DELETE FROM FORMA_PAGAMENTO_DETALHE"), QStringLiteral("DELETE FROM FORMA_PAGAMENTO")};
        const QString columns = QStringLiteral(
            "ID,NOME,TIPO,ELIMINADO,VISIVEL_VENDA,VISIVEL_FINANCEIRO,VISIVEL_NFE,VISIVEL_TAB_1,VISIVEL_TAB_2,"
            "VISIVEL_TAB_3,VISIVEL_TAB_4,VISIVEL_TAB_5,VISIVEL_TAB_6,DESCONTO,PERMITE_ALTERAR_DATA,"
            "LANCA_QTD_PARC_VALOR_PARC,TEF,CNPJ_CREDENCIADORA");
        // The VALUES list is made from the column list: "ID,NOME,TIPO" becomes "ID,:NOME,:TIPO",
        // and the template's leading ':' completes it as ":ID,:NOME,:TIPO".
        const QString insert = QStringLiteral("INSERT INTO FORMA_PAGAMENTO\n(%1)\nVALUES(:%2)")
                                   .arg(columns, QString(columns).replace(QLatin1Char(','), QLatin1String(",:")));
        formas.write = [&](const SourceRow &row, RowWriter &w) {
            const qint64 id = row.integer(QStringLiteral("ID_FORMA_PAGAMENTO"));
            const QList<QSqlRecord> formDetails = detalhes.of(id); // read first, as the permissions
            // typedParams covers the text columns. ID (taken from ID_FORMA_PAGAMENTO) and the
            // numeric DESCONTO are added by hand.
            Params p = typedParams(row, formaPagamentoTexts);
            p.insert(QStringLiteral("ID"), id);
            p.insert(QStringLiteral("DESCONTO"), row.number(QStringLiteral("DESCONTO")));
            // The payment kind comes from the PDV where its table has one; else it stays unset.
            const QVariant tipo = row.value(QStringLiteral("TIPO"));
            // A missing column gives an invalid variant and a NULL value gives a null one. In both
            // cases an int-typed null QVariant is bound, so TIPO is stored as SQL NULL.
            p.insert(QStringLiteral("TIPO"), tipo.isValid() && !tipo.isNull() ? QVariant(row.integer(QStringLiteral("TIPO")))
                                                                              : QVariant(QMetaType(QMetaType::Int)));
            w.exec(insert, p);
            for (const QSqlRecord &rec : formDetails) {
                const SourceRow d(rec);
                w.exec(QStringLiteral("INSERT INTO FORMA_PAGAMENTO_DETALHE\n(ID_FORMA_PAGAMENTO,PRAZO,PERCENTUAL)\n"
                                      "VALUES(:ID_FORMA_PAGAMENTO,:PRAZO,:PERCENTUAL)"),
                       {{QStringLiteral("ID_FORMA_PAGAMENTO"), id},
                        {QStringLiteral("PRAZO"), d.integer(QStringLiteral("PRAZO"))},
                        {QStringLiteral("PERCENTUAL"), d.number(QStringLiteral("PERCENTUAL"))}});
                // Counted per detail row, as the permissions are.
                ++result.details;
            }
        };
        result.paymentForms = engine.run(formas);
    }
    // Runs after the block, once the details connection has been released.
    advanceSequence(norvadeck, QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("ID"));
    return result;
}
