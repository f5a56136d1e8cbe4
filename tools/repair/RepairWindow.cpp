#include "tools/repair/RepairWindow.h"

#include "core/ui/FontScale.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

void setGroupLabels(ConnectionGroup *group, const QStringList &labels)
{
    QList<QLineEdit *> edits{group->edtBanco(), group->edtHost()};
    if (group->edtPorta()) edits << group->edtPorta();
    edits << group->edtUsuario() << group->edtSenha();
    for (QLabel *label : group->findChildren<QLabel *>()) {
        const qsizetype i = edits.indexOf(qobject_cast<QLineEdit *>(label->buddy()));
        if (i >= 0 && i < labels.size()) label->setText(labels.at(i));
    }
}

void fixRepairWindow(QDialog *window, QSize drawn, bool systemMenuOnly)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!systemMenuOnly) flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    const FontScale scale(window->font(), kSansSerif8Cell);
    window->setFixedSize(window->sizeHint().expandedTo(scale.size(drawn.width(), drawn.height())));
    if (const QScreen *s = QGuiApplication::primaryScreen())
        window->move(s->availableGeometry().center() - window->rect().center());
}
