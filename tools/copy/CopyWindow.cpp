/*
 * Builds the shared pieces of a copy dialog: connection-group options preset to the
 * product-database defaults, groups whose connect button gets a name the caller chooses, and the
 * final layout. The caller creates the bar and the button, builds both groups with the window as
 * parent, and then calls layoutCopyWindow once.
 */
#include "tools/copy/CopyWindow.h"

#include "core/ui/FixedWindow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConnectionGroupOptions copyGroupOptions(const QString &title, const QString &role, const QString &connectionName,
                                        const QString &statusName)
{
    ConnectionGroupOptions o;
    o.title = title;
    o.role = role;
    o.connectionName = connectionName;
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
    // The bar is reset to 0 each time the window is laid out, whatever value it held before.
    bar->setValue(0);
    layout->addWidget(bar);
    layout->addWidget(start);
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    fixWindowToLayout(window, FixedTitleBar::CustomizedClose);
}
