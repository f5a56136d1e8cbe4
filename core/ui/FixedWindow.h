#pragma once
// Fixed-size tool windows: the size a window was laid out at, never smaller than what its
// contents ask for, and the title bar of a dialog that is not resized.
//
// The windows were laid out in pixels for one font. Some scale those pixels to the font
// found here (see FontScale), others take them as drawn; either way a window grows to its
// layout's size hint where that is bigger, so no text is cut, and never shrinks below the
// drawn size.
#include <QSize>
#include <optional>

class QWidget;

// The title bar of a fixed-size dialog (Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint).
enum class FixedTitleBar
{
    Unchanged,       // the flags the dialog already has are kept
    Close,           // title, system menu and close button
    CloseMinimize,   // title, system menu, minimize and close buttons
    CustomizedClose, // title, system menu and close button, with Qt::CustomizeWindowHint: no button of Qt's own
};

// Gives window the flags of titleBar without fixing its size.
void setFixedTitleBar(QWidget *window, FixedTitleBar titleBar);

// Fixes window at drawn (scaled to the window's font first when designedCell, the font cell
// the size was laid out for, is given), grown to the window's size hint where that is
// bigger, and gives it titleBar. An empty drawn size (QSize()) fixes the window at its size
// hint. Call it once the window is laid out: a window without a layout yet has no size
// hint and takes the drawn size as it is.
void fixWindow(QWidget *window, QSize drawn, FixedTitleBar titleBar,
               std::optional<QSize> designedCell = std::nullopt);

// Fixes window at its layout's size hint and keeps it there as texts change (the layout's
// Qt::SetFixedSize constraint), and gives it titleBar. A window without a layout yet only
// gets the title bar.
void fixWindowToLayout(QWidget *window, FixedTitleBar titleBar);
