#pragma once
// The frame of the windows that copy rows between two product databases: two PostgreSQL
// groups side by side, a progress bar and a start button below.
#include "core/ui/ConnectionGroup.h"

#include <QString>

class QDialog;
class QProgressBar;
class QPushButton;

// The options of one product-database group of a copy window: caption, component role
// (edtBanco<role>, ...), connection name, the "Conectar" button's and status label's
// names.
ConnectionGroupOptions copyGroupOptions(const QString &title, const QString &role, const QString &connectionName,
                                        const QString &statusName);

// A group whose "Conectar" button is renamed as the window names it.
ConnectionGroup *copyGroup(QWidget *window, const ConnectionGroupOptions &options, const QString &buttonName);

// Lays the window out: the two groups side by side, then the progress bar and the start
// button; fixed size, only the system menu, the given name and caption.
void layoutCopyWindow(QDialog *window, const QString &objectName, const QString &caption, ConnectionGroup *left,
                      ConnectionGroup *right, QProgressBar *bar, QPushButton *start);
