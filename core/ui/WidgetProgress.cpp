#include "core/ui/WidgetProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

void WidgetProgress::setCaption(const QString &text)
{
    if (m_caption) m_caption->setText(text);
    pump(true);
}

void setBarMaximum(QProgressBar *bar, qint64 max)
{
    if (!bar) return;
    if (max <= 0) {
        // Qt animates a bar whose range is 0..0 as busy; with nothing to count it stands
        // empty and still.
        bar->setRange(0, 1);
        bar->reset();
        return;
    }
    // QProgressBar holds an int: large counts are scaled.
    bar->setRange(0, int(qMin<qint64>(max, 1 << 30)));
    bar->setValue(0);
}

void WidgetProgress::setMaximum(qint64 max)
{
    m_max = max;
    m_pos = 0;
    setBarMaximum(m_bar, max);
    pump(true);
}

void WidgetProgress::setPosition(qint64 pos)
{
    m_pos = pos;
    pump(pos == 0 || pos == m_max);
}

void WidgetProgress::pump(bool force)
{
    if (!force && m_timer.elapsed() < 50) return;
    m_timer.restart();
    if (m_bar && m_max > 0) {
        const qint64 max = qMax<qint64>(m_max, 1);
        const qint64 shown = m_max > (1 << 30) ? qint64(double(m_pos) / double(max) * (1 << 30)) : m_pos;
        m_bar->setValue(int(qBound<qint64>(0, shown, qint64(m_bar->maximum()))));
    }
    QCoreApplication::processEvents();
}
