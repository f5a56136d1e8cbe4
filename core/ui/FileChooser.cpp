/*
 * Builds the read-only path edit and its "..." button, and puts a file picked through FileDialogs
 * into that edit.
 */
#include "core/ui/FileChooser.h"

#include "core/ui/Messages.h"

#include <QLineEdit>
#include <QPushButton>

FileChooser fileChooser(QWidget *parent, const QString &path)
{
    FileChooser c;
    c.edtDir = new QLineEdit(path, parent);
    c.edtDir->setObjectName(QStringLiteral("edtDir"));
    c.edtDir->setReadOnly(true);
    c.btn1 = new QPushButton(QStringLiteral("..."), parent);
    c.btn1->setObjectName(QStringLiteral("btn1"));
    c.btn1->setAutoDefault(false);
    return c;
}

void chooseFile(QWidget *window, QLineEdit *edtDir, const QString &filter)
{
    const QString f = FileDialogs::openFile(window, QString(), filter);
    // An empty result means the dialog was cancelled, so the previous path stays.
    if (!f.isEmpty()) edtDir->setText(f);
}
