#pragma once
// A label for texts that change while a run goes on (the file being read, a status): it
// asks for no width of its own, so a long text never widens the window around it and
// the buttons stay where the user's pointer expects them; a text wider than the label
// is shown cut with "…" in its middle, and text() keeps the whole of it.
#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The text as it is drawn now, at the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
