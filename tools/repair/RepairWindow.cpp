/*
 * Helpers that give the repair windows the same connection-group labels and the same fixed,
 * centred frame.
 */
#include "tools/repair/RepairWindow.h"

#include "core/ui/FixedWindow.h"
#include "core/ui/FontScale.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

void setGroupLabels(ConnectionGroup *group, const QStringList &labels)
{
    // This order matches the labels list. The port edit takes a slot only when the group has one,
    // so a portless group takes four labels.
    QList<QLineEdit *> edits{group->edtBanco(), group->edtHost()};
    if (group->edtPorta()) edits << group->edtPorta();
    edits << group->edtUsuario() << group->edtSenha();
    for (QLabel *label : group->findChildren<QLabel *>()) {
        const qsizetype i = edits.indexOf(qobject_cast<QLineEdit *>(label->buddy()));
        // Labels are matched through their buddy edit. A label whose buddy is not in the list, or
        // whose index has no text, is left unchanged.
        if (i >= 0 && i < labels.size()) label->setText(labels.at(i));
    }
}

void fixRepairWindow(QDialog *window, QSize drawn, bool systemMenuOnly)
{
    fixWindow(window, drawn, systemMenuOnly ? FixedTitleBar::Close : FixedTitleBar::CloseMinimize, kSansSerif8Cell);
    // Centres on the primary screen's available area. When there is no screen the window stays
    // where it is.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        window->move(s->availableGeometry().center() - window->rect().center());
}
