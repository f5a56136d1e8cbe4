#pragma once
// The window's progress sink: a caption label and a bar. It repaints at most every 50 ms
// (and pumps the event queue then), so reporting per row costs nothing.
#include "core/pass/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <QLabel>
#include <QProgressBar>

// Sets a bar to count to max (a bar holds an int: larger counts are scaled). A bar with
// nothing to count (max 0) stands empty and still rather than animating as busy.
void setBarMaximum(QProgressBar *bar, qint64 max);

class WidgetProgress : public Progress
{
public:
    WidgetProgress(QLabel *caption, QProgressBar *bar)
        : m_caption(caption), m_bar(bar) { m_timer.start(); }
    void setCaption(const QString &text) override; // shown at once
    void setMaximum(qint64 max) override;
    void setPosition(qint64 pos) override; // shown at most every 50 ms

private:
    void pump(bool force);
    QPointer<QLabel> m_caption;
    QPointer<QProgressBar> m_bar;
    QElapsedTimer m_timer;
    qint64 m_max = 0, m_pos = 0;
};
