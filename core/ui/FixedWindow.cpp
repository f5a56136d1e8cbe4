/*
 * Gives windows fixed-dialog title bars and fixed sizes: either a drawn size, scaled and grown to
 * the size hint, or the layout's hint kept by a constraint.
 */
#include "core/ui/FixedWindow.h"

#include "core/ui/FontScale.h"

#include <QLayout>
#include <QWidget>

void setFixedTitleBar(QWidget *window, FixedTitleBar titleBar)
{
    const Qt::WindowFlags fixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    switch (titleBar) {
    case FixedTitleBar::Unchanged: return;
    case FixedTitleBar::Close:
        window->setWindowFlags(fixedDialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        return;
    case FixedTitleBar::CloseMinimize:
        window->setWindowFlags(fixedDialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        return;
    case FixedTitleBar::CustomizedClose:
        window->setWindowFlags(fixedDialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowCloseButtonHint);
        return;
    }
}

void fixWindow(QWidget *window, QSize drawn, FixedTitleBar titleBar, std::optional<QSize> designedCell)
{
    setFixedTitleBar(window, titleBar);
    // Scaling only grows. For example, 400x300 drawn for a 6x13 cell becomes 467x300 under a font
    // whose average character is 7 pixels wide.
    if (designedCell) drawn = FontScale(window->font(), *designedCell).size(drawn.width(), drawn.height());
    // expandedTo keeps the larger value on each axis, so the window is never smaller than its
    // drawn size or its contents.
    window->setFixedSize(window->sizeHint().expandedTo(drawn));
}

void fixWindowToLayout(QWidget *window, FixedTitleBar titleBar)
{
    setFixedTitleBar(window, titleBar);
    if (window->layout()) window->layout()->setSizeConstraint(QLayout::SetFixedSize);
}
