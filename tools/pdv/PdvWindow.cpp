/*
 * Helpers the PDV tool windows are built from. Each one names and captions widgets, and every
 * widget it creates is parented to the window, directly or through a layout.
 */
#include "tools/pdv/PdvWindow.h"

#include "core/ui/FixedWindow.h"

#include <QDialog>
#include <QLabel>
#include <QBoxLayout>
#include <QLayout>

void setupFixedDialog(QDialog *window, const QString &objectName, const QString &caption)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    fixWindowToLayout(window, FixedTitleBar::CustomizedClose);
}

void renameWidget(QWidget *widget, const QString &objectName, const QString &label)
{
    widget->setObjectName(objectName);
    // Without a label, or for a widget that has no parent yet, only the name changes. Otherwise
    // every label among the parent's descendants whose buddy is this widget takes the new text.
    if (label.isEmpty() || !widget->parentWidget()) return;
    for (QLabel *l : widget->parentWidget()->findChildren<QLabel *>())
        if (l->buddy() == widget) l->setText(label);
}

QLabel *namedLabel(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    return l;
}

ConnectionGroupOptions groupOptions(const QString &title, const QString &role, Defaults::Role defaults,
                                    const QString &statusName)
{
    ConnectionGroupOptions o;
    o.title = title;
    o.role = role;
    // For example, role "Origem" gives the connection name "conOrigem", so two groups with
    // different roles in one window get different connections.
    o.connectionName = QStringLiteral("con") + role;
    o.defaults = defaults;
    o.statusName = statusName;
    return o;
}

QVBoxLayout *layoutWithGroups(QWidget *window, ConnectionGroup *left, ConnectionGroup *right)
{
    // Passing the window makes this the window's own layout. The inner row is adopted by
    // addLayout.
    auto *layout = new QVBoxLayout(window);
    auto *bancos = new QHBoxLayout;
    bancos->addWidget(left);
    bancos->addWidget(right);
    layout->addLayout(bancos);
    return layout;
}
