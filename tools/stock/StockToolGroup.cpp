/*
 * Builds the stock tools' shared widgets. One is a product-database connection group whose user
 * edit and connect button take the caller's object names. The other is a progress bar followed by
 * a start button.
 */
#include "tools/stock/StockToolGroup.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

ConnectionGroup *stockToolGroup(const StockToolGroupNames &names, QWidget *parent)
{
    ConnectionGroupOptions o;
    o.title = names.title;
    o.role = names.role;
    o.connectionName = names.connection;
    o.defaults = Defaults::Role::ProductDb;
    o.statusName = names.status;
    auto *g = new ConnectionGroup(o, parent);
    g->edtUsuario()->setObjectName(names.userEdit);
    g->btnConectar()->setObjectName(names.button);
    return g;
}

std::pair<QProgressBar *, QPushButton *> addProgressAndButton(QBoxLayout *layout, QWidget *parent, const QString &buttonName)
{
    auto *pb = new QProgressBar(parent);
    pb->setObjectName(QStringLiteral("pb1"));
    // The bar starts at 0 and is added above the button, both after whatever the layout already
    // holds.
    pb->setValue(0);
    layout->addWidget(pb);
    auto *btn = new QPushButton(QStringLiteral("Executar"), parent);
    btn->setObjectName(buttonName);
    layout->addWidget(btn);
    return {pb, btn};
}
