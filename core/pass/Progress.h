#pragma once
// Progress of a long job: a caption, a maximum and a position. Jobs report through this
// interface and know nothing of widgets; a window hands them its own sink (WidgetProgress,
// in core/ui), tests and command-line use hand them noProgress().
#include <QString>
#include <QtGlobal>

class Progress
{
public:
    virtual ~Progress() = default;
    virtual void setCaption(const QString &) { }
    virtual void setMaximum(qint64) { }
    virtual void setPosition(qint64) { }
};

// A sink that reports nothing (tests, command-line use).
inline Progress &noProgress()
{
    static Progress p;
    return p;
}
