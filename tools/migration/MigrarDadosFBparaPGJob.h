#pragma once
// Migration of a whole product database from Firebird to PostgreSQL.
//
// The target's tables already exist. The run empties the target tables it is about to
// fill, copies every table pass by pass in a fixed order with the keys kept, restarts
// each PostgreSQL sequence from the matching Firebird generator, copies the settings
// row and touches every person once. A database named "cep" gets the postal-code
// tables instead.
//
// Rows are sent with COPY on the target connection's own libpq handle, a chunk of rows
// per transaction, while a reader thread with a connection of its own reads and encodes
// the next chunk from the source. A chunk the target rejects is rolled back and replayed
// one statement per row through the pass engine's batch writer, so the end state is that
// of one statement per row: the rows before the failing one stay. The product pass folds the accents of the product names
// in the source (through a second connection, since the source is being read) and
// reports a product the target rejects, with its id, then goes on; every other failure
// ends the run.
#include "core/pass/Pass.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace Migracao {

// How a column is read from the source and bound on the target.
enum class Kind {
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

enum class PassKind {
    Rows,         // one insert per source row
    Products,     // rows, plus the name rewrite in the source, failing rows reported
    Sales,        // each sale with its items and payments
    SequenceOnly, // only the sequence restart
    Settings,     // one update of the settings row per source row
};

struct TablePass
{
    QString label;           // shown as "Inserindo Tabela <label>..."
    QString table;           // source and target table
    QStringList clearing;    // target statements run first, in order
    bool clearBeforeLabel = false;
    QString where;           // the source statement's condition ("" = whole table)
    QString monthFilter;     // line added when the month window is on ("" = none)
    QString orderBy;         // last line of the source statement ("" = none)
    bool restart = true;     // sequence restarted from the generator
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
// The target statement of a table ("INSERT INTO ..." or, for the settings, "UPDATE ...").
QString targetSql(const QString &table);

struct Options
{
    // The text of the month window field ("0": every row).
    QString qtdMeses = QStringLiteral("0");
    // Postal-code mode (the target database is named "cep").
    bool cep = false;
    QDate hoje = QDate::currentDate();
    // Pause after each table, in ms; negative: the setting Migracao/pausaMs (1000).
    int pausaMs = -1;
    int batchSize = 1000; // rows per chunk (sales per chunk in the sale pass)
    // Read the source through the Qt driver even where the Firebird client library can
    // read it (a UTF-8 connection); both ways write the same rows.
    bool viaDriver = false;
    // Shown for a product the target rejects ("<error> - <id>"); empty: a message box.
    std::function<void(const QString &)> report;
};

// Runs the migration. source: the Firebird product database, read; sourceWrite: a
// second connection to it, for the product-name rewrite (unused in postal-code mode);
// target: the PostgreSQL product database. Throws DbError on the failure that ends the
// run; before it deletes anything it checks the month window and that every table,
// column, generator and sequence it uses exists on both sides.
void run(const QSqlDatabase &source, const QSqlDatabase &sourceWrite, const QSqlDatabase &target,
         const Options &options, Progress &progress = noProgress());

} // namespace Migracao
