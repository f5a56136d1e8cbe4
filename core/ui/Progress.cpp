/*
 * Reports a job's progress to a caption label and a bar. setCaption and setMaximum repaint at
 * once, while setPosition repaints only every 50 ms or at either end, and each repaint pumps the
 * event queue.
 */
#include "core/ui/Progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

void WidgetProgress::setCaption(const QString &text)
{
    if (m_caption) m_caption->setText(text);
    pump(true);
}

void WidgetProgress::setMaximum(qint64 max)
{
    m_max = max;
    m_pos = 0;
    if (m_bar) {
        // QProgressBar holds an int: large counts are scaled.
        m_bar->setMaximum(int(qMin<qint64>(max, 1 << 30)));
        m_bar->setValue(0);
    }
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
    if (m_bar) {
        const qint64 max = qMax<qint64>(m_max, 1);
        // Above 2^30 the bar's range is capped, so the position is scaled: max 2^31 at position
        // 2^30 shows as 2^29.
        const qint64 shown = m_max > (1 << 30) ? qint64(double(m_pos) / double(max) * (1 << 30)) : m_pos;
        m_bar->setValue(int(qBound<qint64>(0, shown, qint64(m_bar->maximum()))));
    }
    QCoreApplication::processEvents();
}
