#pragma once
// What the migration copies: the copied columns of each table with the kind each value
// is read as, the passes of the full run and of the postal-code mode in their order
// (what each empties first, which rows it reads, whether its sequence restarts), the
// generator and sequence names, and the source and target statements built from them.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Migracao {

// How a column is read from the source and bound on the target.
enum class Kind
{
    Text,     // NULL -> ""
    Integer,  // NULL -> 0
    Number,   // NULL -> 0; decimals kept exactly
    Date,     // the date part; NULL stays NULL
    Time,     // the time part; NULL stays NULL
    DateTime, // NULL stays NULL
};

struct Column
{
    QString name;
    Kind kind = Kind::Text;
};

// The copied columns of one table, in statement order.
using CopiedColumns = QList<Column>;

// The copied columns of a table (upper-case name), in statement order; empty for a
// table the migration does not copy.
CopiedColumns columnsOf(const QString &table);

enum class PassKind
{
    Rows,         // one insert per source row
    Products,     // rows, plus the name rewrite in the source, failing rows reported
    Sales,        // each sale with its items and payments
    SequenceOnly, // only the sequence restart
    Settings,     // one update of the settings row per source row
};

struct TablePass
{
    QString label;        // shown as "Inserindo Tabela <label>..."
    QString table;        // source and target table
    QStringList clearing; // target statements run first, in order
    bool clearBeforeLabel = false;
    QString where;       // the source statement's condition ("" = whole table)
    QString monthFilter; // line added when the month window is on ("" = none)
    QString orderBy;     // last line of the source statement ("" = none)
    bool restart = true; // sequence restarted from the generator
    PassKind kind = PassKind::Rows;
};

// The passes of the full run, in order, and of the postal-code mode.
const QList<TablePass> &fullRun();
const QList<TablePass> &cepRun();

// Firebird generator and PostgreSQL sequence of a keyed table.
QString generatorOf(const QString &table);
QString sequenceOf(const QString &table);

// The source statement of a pass (monthWindow: whether the filter line is added;
// decimals: "TABLE.COLUMN" of the source columns read as their text: fixed-point ones,
// for their exact decimals, and timestamps, for their wall-clock value).
QString sourceSql(const TablePass &pass, bool monthWindow, const QSet<QString> &decimals = {});
// The select list of a table's copied columns, quoted, those named in `decimals`
// ("TABLE.COLUMN") read as their text.
QString selectList(const QString &table, const QSet<QString> &decimals);
// The target statement of a table ("INSERT INTO ..." or, for the settings, "UPDATE ...").
QString targetSql(const QString &table);

} // namespace Migracao
