#pragma once
// Small pieces the PDV tool windows share: the fixed, centred dialog frame and the
// renaming of a connection group's widgets where a window names them its own way.
#include "core/ui/ConnectionGroup.h"

#include <QString>

class QDialog;
class QVBoxLayout;
class QLabel;
class QLayout;
class QWidget;

// Fixed single border, only the system-menu (close) button, name and caption set; the
// layout's size is the window's size.
void setupFixedDialog(QDialog *window, const QString &objectName, const QString &caption);

// Renames a widget and, when a label is given, re-captions the label that names it.
void renameWidget(QWidget *widget, const QString &objectName, const QString &label = QString());

// A label with a name and text, parented to the window.
QLabel *namedLabel(QWidget *parent, const QString &objectName, const QString &text);

// The options every PDV window's groups start from: caption, component role, defaults,
// status label name; connection named "con" + role.
ConnectionGroupOptions groupOptions(const QString &title, const QString &role, Defaults::Role defaults,
                                    const QString &statusName);

// The window's vertical layout with the two groups side by side at its top.
QVBoxLayout *layoutWithGroups(QWidget *window, ConnectionGroup *left, ConnectionGroup *right);
