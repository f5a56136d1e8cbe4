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
//
// Threads: run() is called on one thread (the window's) and uses the three connections
// there. Each pass that copies rows starts a reader thread of its own with a fourth
// connection to the source (see MigracaoLeitura.h), ended before the pass returns;
// the target's pass engine may start its own (see Pass.h). `report` and the progress
// are called on run()'s thread only.
#include "core/pass/Pass.h"
#include "tools/migration/MigracaoTabelas.h"

#include <QDate>
#include <QString>
#include <functional>

namespace Migracao {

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
    // Told of a product the target rejects ("<error> - <id>"), which the run leaves out.
    // Required: run() refuses to start without it.
    std::function<void(const QString &)> report;
};

// Runs the migration. source: the Firebird product database, read; sourceWrite: a
// second connection to it, for the product-name rewrite (unused in postal-code mode);
// target: the PostgreSQL product database. Throws std::invalid_argument when
// options.report is not set, and DbError on the failure that ends the run; before it
// deletes anything it checks the month window and that every table, column, generator
// and sequence it uses exists on both sides.
void run(const QSqlDatabase &source, const QSqlDatabase &sourceWrite, const QSqlDatabase &target,
         const Options &options, Progress &progress = noProgress());

} // namespace Migracao
