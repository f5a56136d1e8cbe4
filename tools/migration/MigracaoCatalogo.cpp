/*
 * Reads the Firebird source's catalogue (columns with their scale and type, plus generators) and
 * the PostgreSQL target's (columns of the schemas on the search path, plus sequences), keying
 * every column as upper-case TABLE.COLUMN. It then walks the passes and collects each table,
 * column, generator and sequence that a pass touches and one side lacks. It throws a single
 * DbError that names both sides' gaps. On success it returns the source's decimal and native-text
 * sets, which later decide how selectList casts columns and how the readers read them.
 */
#include "tools/migration/MigracaoCatalogo.h"

#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QStringList>

namespace Migracao {

namespace {

// Takes the third space-separated word, upper-cased: "DELETE FROM PRODUTOS" gives PRODUTOS. Text
// with fewer than three words gives an empty name.
QString tableOfDelete(const QString &sql)
{
    // "DELETE FROM <table> ..."
    const QStringList words = sql.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() >= 3 ? words.at(2).toUpper() : QString();
}

} // namespace

Catalogue checkCatalogues(const QSqlDatabase &source, const QSqlDatabase &target, const QList<TablePass> &passes)
{
    Catalogue cat;
    QSet<QString> &decimals = cat.decimals;
    QSet<QString> srcCols, srcTables, generators, tgtCols, tgtTables, sequences, timestamps;
    {
        // TRIM drops the blanks that the system tables pad names with; without it no name would
        // match the keys built from columnsOf.
        QSqlQuery q = execSql(source, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_SCALE, F.RDB$FIELD_TYPE "
                                                     "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"));
        while (q.next()) {
            const QString name = q.value(0).toString().toUpper() + QLatin1Char('.') + q.value(1).toString().toUpper();
            srcTables << q.value(0).toString().toUpper();
            srcCols << name;
            constexpr int kTimestamp = 35, kSmallint = 7, kInteger = 8, kBigint = 16;
            const int type = q.value(3).toInt();
            // A negative RDB$FIELD_SCALE marks a fixed-point column, for example scale -2 for two
            // decimal places.
            const bool scaled = q.value(2).toInt() < 0;
            if (scaled || type == kTimestamp) decimals << name;
            // Scaled columns stored as SMALLINT, INTEGER or BIGINT can be read exactly from the
            // engine's integer. Any other scaled storage type goes to nativeText.
            if (scaled && type != kSmallint && type != kInteger && type != kBigint) cat.nativeText << name;
            if (type == kTimestamp) timestamps << name;
        }
        QSqlQuery g = execSql(source, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"));
        while (g.next()) generators << g.value(0).toString().toUpper();
    }
    {
        // upper() in the query makes target names comparable with the upper-cased source keys.
        QSqlQuery q = execSql(target, QStringLiteral("SELECT upper(table_name), upper(column_name), udt_name FROM information_schema.columns "
                                                     "WHERE table_schema = ANY (current_schemas(false))"));
        while (q.next()) {
            tgtTables << q.value(0).toString();
            tgtCols << q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
        }
        // relkind 'S' selects sequences; pg_table_is_visible keeps only those reachable by an
        // unqualified name.
        QSqlQuery s = execSql(target, QStringLiteral("SELECT upper(relname) FROM pg_class WHERE relkind = 'S' AND pg_table_is_visible(oid)"));
        while (s.next()) sequences << s.value(0).toString();
    }
    QStringList missingSrc, missingTgt;
    // Adds name to missing at most once, so the message lists each absent object once, in
    // first-seen order.
    auto need = [](const QSet<QString> &have, const QString &name, QStringList &missing) {
        if (!have.contains(name) && !missing.contains(name)) missing << name;
    };
    for (const TablePass &p : passes) {
        for (const QString &sql : p.clearing) need(tgtTables, tableOfDelete(sql), missingTgt);
        // A pass that restarts its key needs both the source generator and the target sequence.
        // Both names are upper-cased to match the catalogue sets.
        if (p.restart) {
            need(generators, generatorOf(p.table).toUpper(), missingSrc);
            need(sequences, sequenceOf(p.table).toUpper(), missingTgt);
        }
        // SequenceOnly passes read no rows of their own, so only their deletes and generator or
        // sequence are checked.
        if (p.kind == PassKind::SequenceOnly) continue;
        QStringList tables{p.table};
        if (p.kind == PassKind::Sales) tables << QStringLiteral("SAIDA_PRODUTO") << QStringLiteral("TP_FINALIZACAO");
        for (const QString &t : tables) {
            need(srcTables, t, missingSrc);
            need(tgtTables, t, missingTgt);
            for (const Column &c : columnsOf(t)) {
                const QString name = t + QLatin1Char('.') + c.name;
                // Columns are checked only when their table exists on that side, so an absent
                // table is reported once rather than once per column.
                if (srcTables.contains(t)) need(srcCols, name, missingSrc);
                if (tgtTables.contains(t)) need(tgtCols, name, missingTgt);
            }
        }
    }
    // This second loop also covers SequenceOnly passes. It adds Text-kind columns that the source
    // stores as TIMESTAMP to nativeText, so they keep the engine's own text.
    for (const TablePass &p : passes) {
        QStringList tables{p.table};
        if (p.kind == PassKind::Sales) tables << QStringLiteral("SAIDA_PRODUTO") << QStringLiteral("TP_FINALIZACAO");
        for (const QString &t : tables)
            for (const Column &c : columnsOf(t)) {
                const QString name = t + QLatin1Char('.') + c.name;
                if (c.kind == Kind::Text && timestamps.contains(name)) cat.nativeText << name;
            }
    }
    QStringList parts;
    if (!missingSrc.isEmpty()) parts << QStringLiteral("Faltam na base FireBird: ") + missingSrc.join(QStringLiteral(", "));
    if (!missingTgt.isEmpty()) parts << QStringLiteral("Faltam na base PostGre: ") + missingTgt.join(QStringLiteral(", "));
    // Throws before any delete has run. When both sides lack something, the message has two lines.
    if (!parts.isEmpty()) throw DbError(parts.join(QLatin1Char('\n')));
    return cat;
}

} // namespace Migracao
