/*
 * Holds the helpers shared by the tools that copy rows between two product databases.
 * requireCopyLayout checks that both databases have the tables and columns a run needs and reports
 * every gap of both sides in one DbError. copyValue and copyParams turn a source row into named
 * parameters for the destination's statements, and readRows reads a query's rows into a list.
 * copyGroupOptions, copyGroup and layoutCopyWindow build the window: two connection groups side by
 * side, then the progress bar and start button.
 */
#include "tools/copy/CopyCommon.h"

#include "core/ui/FixedWindow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
QStringList missingNames(const QList<MissingColumn> &missing)
{
    QStringList out;
    for (const MissingColumn &m : missing) out << m.name();
    return out;
}
} // namespace

void requireCopyLayout(const QSqlDatabase &origem, const QList<TableColumns> &origemTables, const QSqlDatabase &destino,
                       const QList<TableColumns> &destinoTables)
{
    QStringList parts;
    // Both databases are checked before anything is thrown, so one message names everything
    // missing from either side.
    const QStringList o = missingNames(missingColumns(origem, origemTables));
    if (!o.isEmpty()) parts << QStringLiteral("Faltam na base de origem: ") + o.join(QStringLiteral(", "));
    const QStringList d = missingNames(missingColumns(destino, destinoTables));
    if (!d.isEmpty()) parts << QStringLiteral("Faltam na base de destino: ") + d.join(QStringLiteral(", "));
    // The parts are joined by a line break; when nothing is missing, no exception is thrown.
    if (!parts.isEmpty()) throw DbError(parts.join(QLatin1Char('\n')));
}

QVariant copyValue(const QSqlRecord &rec, const TypedColumn &c)
{
    if (c.kind == ColumnKind::Number) {
        const QVariant v = fieldValue(rec, c.name);
        // Only number columns are handled here: a NULL becomes the integer 0, and any other value
        // keeps the variant as read. Every other kind goes through typedValue.
        return v.isNull() ? QVariant(0) : v;
    }
    return typedValue(SourceRow(rec), c);
}

Params copyParams(const QSqlRecord &rec, const QList<TypedColumn> &columns)
{
    Params p;
    for (const TypedColumn &c : columns) p.insert(c.name, copyValue(rec, c));
    return p;
}

QStringList namesOf(const QList<TypedColumn> &columns)
{
    QStringList out;
    for (const TypedColumn &c : columns) out << c.name;
    return out;
}

QList<QSqlRecord> readRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Forward-only reading still copies every row into the returned list, so memory grows with the
    // size of the result.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A failing query throws DbError with the driver's text, and no partial list is returned.
    if (!q.exec(sql)) throw DbError(q.lastError().text());
    QList<QSqlRecord> out;
    forEachRecord(q, [&](const QSqlRecord &r) { out.append(r); });
    return out;
}

ConnectionGroupOptions copyGroupOptions(const QString &title, const QString &role, const QString &connectionName,
                                        const QString &statusName)
{
    ConnectionGroupOptions o;
    o.title = title;
    o.role = role;
    o.connectionName = connectionName;
    // Defaults always come from the ProductDb role; the role text given only names the group's
    // components.
    o.defaults = Defaults::Role::ProductDb;
    o.statusName = statusName;
    return o;
}

ConnectionGroup *copyGroup(QWidget *window, const ConnectionGroupOptions &options, const QString &buttonName)
{
    auto *g = new ConnectionGroup(options, window);
    g->btnConectar()->setObjectName(buttonName);
    return g;
}

void layoutCopyWindow(QDialog *window, const QString &objectName, const QString &caption, ConnectionGroup *left,
                      ConnectionGroup *right, QProgressBar *bar, QPushButton *start)
{
    auto *layout = new QVBoxLayout(window);
    auto *bancos = new QHBoxLayout;
    bancos->addWidget(left);
    bancos->addWidget(right);
    layout->addLayout(bancos);
    bar->setValue(0);
    layout->addWidget(bar);
    layout->addWidget(start);
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    // The window's size is fixed to what the layout asks for.
    fixWindowToLayout(window, FixedTitleBar::CustomizedClose);
}
