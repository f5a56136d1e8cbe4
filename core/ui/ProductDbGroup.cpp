/*
 * Builds the two preset connection groups of the tool windows by filling a ConnectionGroupOptions
 * and handing it to ConnectionGroup, both on connection conNorvadeck, then gives their widgets
 * fixed object names.
 */
#include "core/ui/ProductDbGroup.h"

#include "core/ui/ConnectionGroup.h"

#include <QPushButton>

ConnectionGroup *productDbGroup(QWidget *window, const QString &database)
{
    ConnectionGroupOptions o;
    o.title = QStringLiteral("Norvadeck");
    o.role = QStringLiteral("Norvadeck");
    o.connectionName = QStringLiteral("conNorvadeck");
    o.defaults = Defaults::Role::ProductDb;
    o.databaseDefault = database;
    o.statusName = QStringLiteral("lbl10");
    auto *group = new ConnectionGroup(o, window);
    group->btnConectar()->setObjectName(QStringLiteral("btn4"));
    return group;
}

ConnectionGroup *conexaoGroup(QWidget *window, Defaults::Role defaults)
{
    ConnectionGroupOptions o;
    o.title = QStringLiteral("Conexão");
    // Left empty, where productDbGroup sets the role Norvadeck; the defaults role here comes from
    // the caller instead of being fixed.
    o.role = QString();
    o.connectionName = QStringLiteral("conNorvadeck");
    o.defaults = defaults;
    o.statusName = QStringLiteral("lbl5");
    auto *group = new ConnectionGroup(o, window);
    group->setObjectName(QStringLiteral("grpConexao"));
    group->btnConectar()->setObjectName(QStringLiteral("btn3"));
    return group;
}
