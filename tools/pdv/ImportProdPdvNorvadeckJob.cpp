/*
 * Imports a PDV database's groups and products into the product database. A group pass inserts the
 * groups whose ID_GRUPO the target lacks. A product pass then uses a snapshot of the target's
 * product IDs: it updates only the two prices of known products and inserts the others in full
 * with the PDV key as ID. The write lambdas raise the counters in one shared PosImportResult.
 * After each pass that inserted something, the table's sequence is advanced.
 */
#include "tools/pdv/ImportProdPdvNorvadeckJob.h"

#include "tools/pdv/PdvDatabase.h"

#include <QSet>

namespace {

// Marks: v the value unchanged (NULL stays NULL), no mark as text (NULL becomes ""),
// n as a number (NULL becomes 0). ID takes the PDV's ID_PRODUTO.
const QList<TypedColumn> &produtoColumns()
{
    // ID is listed first even though the PDV table has no such column; importaProdutosPos
    // overwrites it with ID_PRODUTO after the params are built.
    static const QList<TypedColumn> c = typedColumns(
        "ID:v NOME:v PRECO_COMPRA:v PRECO_VENDA:v ELIMINADO CODIGO ESTOQUE:v IMPRIME_COZINHA:v FRETE:v CUSTO_TOTAL:v "
        "PRECO_SUGERIDO:v MARKUP:v OUTRAS_DESPESAS:v PROMOCAO PERC_DESCONTO:v VALOR_PROMOCIONAL:v UNIDADE_MEDIDA "
        "BAIXA_NA_VENDA ID_GRUPO:v UNIDADE NOMECOMPLETO VENCIMENTO:v PRODBALANCA NCM DESCRICAO PISCOFINSCREDITO:v "
        "PISCOFINSDEBITO:v IPIENTRADA:v ICMSSAIDA:v REDUCAOICMS:v CST ALIQECF CSOSN ALIQCREDITO:v "
        "CFOP_ENTRADA_INTERNA CFOP_ENTRADA_EXTERNA CFOP_SAIDA_INTERNA CFOP_SAIDA_EXTERNA CSTPISCOFINSENTRADA "
        "CSTPISCOFINSSAIDA CODRECEITAPISCOFINS PCTTRIBUTOS:v MUNICIPAL:v ESTADUAL:v FEDERAL:v CEST DIR_FOTO "
        "DESCONTO_VENDA:v COMISSAO:v DESCONTO_VENDA_GERENTE:v SERVICO_AUTO_PECAS:v NOME_FABRICANTE:v PISDEBITO:v "
        "COFINSDEBITO:v CFOP_NFCE:v REFERENCIA_PADRAO:v ATIVAR_ATACADO:v PALAVRA_CHAVE:v PRECO_VENDA1:v "
        "PRECO_VENDA2:v PRECO_VENDA3:v PRECO_VENDA4:v PRECO_VENDA5:v PRECO_VENDA6:v CUSTO_MEDIO_NOVO:v LOJA:n "
        "TEMPORARIO:n");
    return c;
}

// Runs sql on the target and collects the first column of each row as a 64-bit id; duplicate ids
// collapse into one entry.
QSet<qint64> idsOf(PassEngine &engine, const QString &sql)
{
    QSet<qint64> ids;
    QSqlQuery q = engine.target(sql);
    while (q.next()) ids.insert(q.value(0).toLongLong());
    return ids;
}

} // namespace

// Groups the column names six per line. With seven names A to G this gives "A,B,C,D,E,F,\nG" and
// ":A,:B,:C,:D,:E,:F,\n:G", so every column has a named placeholder in the same position.
QString posProductInsertSql()
{
    // Sent in lines of six names; the section is deliberately left out (commented).
    QStringList names;
    for (const TypedColumn &c : produtoColumns()) names << c.name;
    QStringList columnLines, valueLines;
    for (int i = 0; i < names.size(); i += 6) {
        const QStringList part = names.mid(i, 6);
        columnLines << part.join(QLatin1Char(','));
        // The leading ':' plus the ",:" separator turns each name of the line into its
        // placeholder.
        valueLines << QLatin1Char(':') + part.join(QLatin1String(",:"));
    }
    return QStringLiteral("INSERT INTO PRODUTOS\n(%1/*,ID_SECAO*/)\nVALUES(%2/*,:ID_SECAO*/)")
        .arg(columnLines.join(QStringLiteral(",\n")), valueLines.join(QStringLiteral(",\n")));
}

PosImportResult importaProdutosPos(const QSqlDatabase &origem, const QSqlDatabase &destino, Progress &progress)
{
    // The PDV keys products by ID_PRODUTO, so the layout check asks for that column in place of
    // ID, together with the four GRUPO columns the group insert reads. All of this is checked
    // before anything is written.
    QStringList produtoNames{QStringLiteral("ID_PRODUTO")};
    for (const TypedColumn &c : produtoColumns())
        if (c.name != QLatin1String("ID")) produtoNames << c.name;
    requireLayout(origem, QStringLiteral("do PDV"),
                  {{QStringLiteral("GRUPO"),
                    {QStringLiteral("ID_GRUPO"), QStringLiteral("DESCRICAO"), QStringLiteral("CANCELADO"), QStringLiteral("ID_IMPRESSORA")}},
                   {QStringLiteral("PRODUTOS"), produtoNames}});

    PosImportResult result;
    PassEngine engine(origem, destino, progress);

    // The product database as it was when each pass began: rows inserted during a pass
    // are not looked up again within it.
    EntityPass grupos;
    grupos.caption = QString();
    grupos.sourceSql = QStringLiteral("SELECT * FROM GRUPO ORDER BY ID_GRUPO");
    // keyOf turns ID_GRUPO into text, for example 7 into "7", so it can be compared with the
    // target GRUPO IDs read by existingKeysSql.
    grupos.existingKeysSql = QStringLiteral("SELECT ID FROM GRUPO");
    grupos.keyOf = [](const SourceRow &row) { return QString::number(row.integer(QStringLiteral("ID_GRUPO"))); };
    grupos.write = [&](const SourceRow &row, RowWriter &w) {
        // ID_SECAO is always written as 0, whatever the PDV holds.
        w.exec(QStringLiteral("INSERT INTO GRUPO\n(ID,DESCRICAO,CANCELADO,ID_SECAO,ID_IMPRESSORA)\n"
                              "VALUES (:ID,:DESCRICAO,:CANCELADO,:ID_SECAO,:ID_IMPRESSORA)"),
               {{QStringLiteral("ID"), row.value(QStringLiteral("ID_GRUPO"))},
                {QStringLiteral("DESCRICAO"), row.value(QStringLiteral("DESCRICAO"))},
                {QStringLiteral("CANCELADO"), row.value(QStringLiteral("CANCELADO"))},
                {QStringLiteral("ID_SECAO"), 0},
                {QStringLiteral("ID_IMPRESSORA"), row.value(QStringLiteral("ID_IMPRESSORA"))}});
        // Counted inside write, so groupsInserted counts only the groups written, while groupsRead
        // is what engine.run returns.
        ++result.groupsInserted;
    };
    result.groupsRead = engine.run(grupos);
    // The inserts give ID explicitly, so the sequence is moved only when at least one group was
    // inserted.
    if (result.groupsInserted > 0) advanceSequence(destino, QStringLiteral("GRUPO"), QStringLiteral("ID"));

    const qint64 produtos = engine.countRows(QStringLiteral("SELECT * FROM PRODUTOS"));
    // With no products the product pass is skipped entirely, and the result carries only the group
    // counts.
    if (produtos == 0) return result;
    // The snapshot is taken once, before the pass, so each row is tested against the target as it
    // was before any product was inserted.
    const QSet<qint64> existing = idsOf(engine, QStringLiteral("SELECT ID FROM PRODUTOS"));
    const QString insert = posProductInsertSql();
    EntityPass pass;
    pass.caption = QString();
    pass.sourceSql = QStringLiteral("SELECT * FROM PRODUTOS ORDER BY ID_PRODUTO");
    pass.write = [&](const SourceRow &row, RowWriter &w) {
        // For a known ID, for example PDV product 42 already in the target, only PRECO_VENDA and
        // PRECO_COMPRA change; every other column is left as it is.
        if (existing.contains(row.integer(QStringLiteral("ID_PRODUTO")))) {
            w.exec(QStringLiteral("UPDATE PRODUTOS SET PRECO_VENDA=:PRECO_VENDA,PRECO_COMPRA=:PRECO_COMPRA WHERE ID=:ID"),
                   {{QStringLiteral("ID"), row.value(QStringLiteral("ID_PRODUTO"))},
                    {QStringLiteral("PRECO_VENDA"), row.value(QStringLiteral("PRECO_VENDA"))},
                    {QStringLiteral("PRECO_COMPRA"), row.value(QStringLiteral("PRECO_COMPRA"))}});
            ++result.productsUpdated;
            return;
        }
        Params p = typedParams(row, produtoColumns());
        // Replaces whatever typedParams produced for ID with the PDV key, so the product keeps its
        // PDV number.
        p.insert(QStringLiteral("ID"), row.value(QStringLiteral("ID_PRODUTO")));
        w.exec(insert, p);
        ++result.productsInserted;
    };
    result.productsRead = engine.run(pass);
    if (result.productsInserted > 0) advanceSequence(destino, QStringLiteral("PRODUTOS"), QStringLiteral("ID"));
    return result;
}
