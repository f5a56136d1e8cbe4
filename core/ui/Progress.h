#pragma once
// Progress of a long job: a caption, a bar's maximum and position. The window's sink
// repaints at most every 50 ms (and pumps the event queue then), so reporting per row
// costs nothing.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <QLabel>
#include <QProgressBar>

class Progress
{
public:
    virtual ~Progress() = default;
    virtual void setCaption(const QString &) {}
    virtual void setMaximum(qint64) {}
    virtual void setPosition(qint64) {}
};

// A sink that reports nothing (tests, command-line use).
inline Progress &noProgress()
{
    static Progress p;
    return p;
}

// Sets a bar to count to max (a bar holds an int: larger counts are scaled). A bar with
// nothing to count (max 0) stands empty and still rather than animating as busy.
void setBarMaximum(QProgressBar *bar, qint64 max);

class WidgetProgress : public Progress
{
public:
    WidgetProgress(QLabel *caption, QProgressBar *bar) : m_caption(caption), m_bar(bar) { m_timer.start(); }
    void setCaption(const QString &text) override; // shown at once
    void setMaximum(qint64 max) override;
    void setPosition(qint64 pos) override;         // shown at most every 50 ms

private:
    void pump(bool force);
    QPointer<QLabel> m_caption;
    QPointer<QProgressBar> m_bar;
    QElapsedTimer m_timer;
    qint64 m_max = 0, m_pos = 0;
};
