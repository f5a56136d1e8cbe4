#pragma once
// What the tools that copy rows between two product databases share: the check of the
// tables and columns a run reads or writes, and the frame of their windows (two
// PostgreSQL groups side by side, a progress bar and a start button below).
#include "core/ui/ConnectionGroup.h"
#include "core/db/Sql.h"
#include "core/pass/RequiredColumns.h"
#include "core/pass/TypedColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// Throws DbError listing what each database lacks ("Faltam na base de origem: ...",
// "Faltam na base de destino: ...", each "TABLE" or "TABLE.COLUMN"), so that nothing
// changes before the run knows it can finish.
void requireCopyLayout(const QSqlDatabase &origem, const QList<TableColumns> &origemTables,
                       const QSqlDatabase &destino, const QList<TableColumns> &destinoTables);

// A value of a row as its column's kind reads it; a number keeps the exact decimal text
// it was read with (read with QSql::HighPrecision), NULL numbers read 0.
QVariant copyValue(const QSqlRecord &rec, const TypedColumn &column);
// One parameter per column, named after it.
Params copyParams(const QSqlRecord &rec, const QList<TypedColumn> &columns);
QStringList namesOf(const QList<TypedColumn> &columns);

// Every row of a query, numbers read as their exact decimal text.
QList<QSqlRecord> readRows(const QSqlDatabase &db, const QString &sql);

// The options of one product-database group of a copy window: caption, component role
// (edtBanco<role>, ...), connection name, the "Conectar" button's and status label's
// names.
ConnectionGroupOptions copyGroupOptions(const QString &title, const QString &role, const QString &connectionName,
                                        const QString &statusName);

// A group whose "Conectar" button is renamed as the window names it.
ConnectionGroup *copyGroup(QWidget *window, const ConnectionGroupOptions &options, const QString &buttonName);

// Lays the window out: the two groups side by side, then the progress bar and the start
// button; fixed size, only the system menu, the given name and caption.
void layoutCopyWindow(QDialog *window, const QString &objectName, const QString &caption, ConnectionGroup *left,
                      ConnectionGroup *right, QProgressBar *bar, QPushButton *start);
