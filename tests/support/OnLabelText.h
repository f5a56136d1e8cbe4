#pragma once
// Runs an action once, the first time a label shows a given text while the event loop
// turns. A running job turns it whenever it reports progress, so a test can act at a
// chosen step of a run (stop a server between two passes) without waiting for time to
// pass.
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace ts {

class OnLabelText
{
public:
    OnLabelText(QLabel *label, const QString &text, std::function<void()> action)
        : m_label(label), m_text(text), m_action(std::move(action))
    {
        // A zero-interval timer fires on every turn of the event loop.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fired || !m_label || m_label->text() != m_text) return;
            m_fired = true;
            m_timer.stop();
            m_action();
        });
        m_timer.start();
    }
    bool fired() const { return m_fired; }

private:
    QPointer<QLabel> m_label;
    QString m_text;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace ts
