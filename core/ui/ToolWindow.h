#pragma once
// Base of every tool window: a dialog that refuses to close while a run is going and
// runs its handlers' jobs under a guard that disables its buttons and shows errors.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class ToolWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ToolWindow(QWidget *parent = nullptr);

    bool running() const { return m_running; }

    // Runs job with the window's buttons disabled and closing refused; re-enables them
    // in every outcome. An exception is shown in a message box as errorPrefix + its
    // text and does not escape; a connection group of the window whose server was lost
    // under the job shows it is no longer connected, and the text names that server
    // (dropLostConnections). Returns true when the job ended without exception.
    bool runGuarded(const std::function<void()> &job, const QString &errorPrefix = QString());

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool m_running = false;
};
