#pragma once
// What the repair windows share: their connection group with the labels they show, and
// their fixed, centred frame.
#include "core/ui/ConnectionGroup.h"

#include <QSize>
#include <QStringList>

class QDialog;

// Sets the group's field labels, in the order Banco, Host, [Porta,] Usuário, Senha.
void setGroupLabels(ConnectionGroup *group, const QStringList &labels);

// Fixes the window's size at the size it was drawn at (scaled to the font here, and
// never smaller than its contents need) and centres it on the screen. With
// systemMenuOnly, the title bar offers only the system menu and closing.
void fixRepairWindow(QDialog *window, QSize drawn, bool systemMenuOnly);
