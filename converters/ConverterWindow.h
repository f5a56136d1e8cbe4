#pragma once
// The layout most converter windows share: a source group (component role "Bm", "..."
// btn1, "Conectar" btn2, status lbl5), the product-database group ("Norvadeck",
// "Conectar" btn4, status lbl10), a run status label, the progress bar pb1 and a row of
// buttons.
#include "core/db/ConnectionGroup.h"

#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

struct ConverterLayoutOptions
{
    QString sourceTitle;           // "SysPDV", "GDOOR", ...
    QString sourceConnection;      // "conSysPDV", "conBM", ...
    QString sourceDatabase;        // default file path
    bool sourceReadOnly = false;   // database edit read-only (chosen with "...")
    QString productDatabase;       // empty: the role's default
    QString statusName;            // the run status label ("lbl99", "lbl11", ...)
    QList<QPair<QString, QString>> buttons; // objectName, caption; left to right

    // The source group's family: a Firebird file chosen with "..." (the default), a
    // Firebird file whose path is typed ("..." does nothing), or a SQL Server database
    // with Windows login (server and database only, no login edits; "..." does nothing),
    // or a database on a PostgreSQL server (no "..." at all).
    enum class Source { FirebirdFile, FirebirdTypedPath, SqlServerWindows, PostgresDatabase };
    Source source = Source::FirebirdFile;
};

struct ConverterLayout
{
    ConnectionGroup *origem = nullptr;
    ConnectionGroup *norvadeck = nullptr;
    QLabel *status = nullptr;
    QProgressBar *pb1 = nullptr;
    QList<QPushButton *> buttons; // in the order given
};

// Builds the widgets into window (which gets a layout) and returns them.
ConverterLayout buildConverterLayout(QWidget *window, const ConverterLayoutOptions &options);
