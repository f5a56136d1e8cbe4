/*
 * A dialog base that runs one job at a time. runGuarded marks the window running, disables its
 * enabled buttons, runs the job, then restores them and reports any exception, while closeEvent
 * and reject refuse to close during a run.
 */
#include "core/ui/ToolWindow.h"

#include "core/db/Connection.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"

#include <QCloseEvent>
#include <QPushButton>

ToolWindow::ToolWindow(QWidget *parent)
    : QDialog(parent) { }

bool ToolWindow::runGuarded(const std::function<void()> &job, const QString &errorPrefix)
{
    // A call made while a job runs neither runs its job nor shows anything.
    if (m_running) return false;
    m_running = true;
    // Only buttons that were enabled are kept, so buttons disabled before the run stay disabled;
    // QPointer skips any the job deleted.
    QList<QPointer<QPushButton>> disabled;
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->isEnabled()) {
            b->setEnabled(false);
            disabled << b;
        }
    }
    bool ok = true;
    QString error;
    try {
        job();
    } catch (...) {
        ok = false;
        error = currentExceptionText();
        // A server lost under the run: its group no longer claims the connection, and
        // the message names the server, as a failed "Conectar" does.
        error = dropLostConnections(this, error);
    }
    for (const QPointer<QPushButton> &b : disabled)
        if (b) b->setEnabled(true);
    m_running = false;
    if (!ok) Messages::error(errorPrefix + error, this);
    return ok;
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ToolWindow::reject()
{
    if (m_running) return;
    QDialog::reject();
}
