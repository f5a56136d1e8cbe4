#pragma once
// A date field shown as dd/MM/yyyy that takes a date typed as it is shown.
//
// A plain date edit types into the part of the date under the caret and moves between
// the parts by rules of its own, so what a date becomes depends on where the caret was:
// "15/03/2021" typed after Tab became 15/01/2000, and after Ctrl+A 01/03/2021, with
// nothing to tell the user. Here the digits typed always make the whole date from its day
// on, wherever the caret was (after Tab, a click anywhere in the text, Ctrl+A):
// "15/03/2021" and "15032021" give 15/03/2021, and "1/3/2021" gives 01/03/2021 (a "/"
// closes a day or month of one digit). Other characters are not typed.
//
// The typing is taken when the user leaves the field (Tab, a click elsewhere, Enter) or
// when finishTyping() is called. A text that is not a whole, real date (an unfinished
// "15/03", a two-digit year, 31/02/2021) is never turned into some other date: the field
// keeps showing it, date() keeps the date it held before the typing, and
// unacceptedText() gives it to the window, which refuses to use the field until the user
// types a date, picks one from the calendar or presses Escape (back to the date held).
// Backspace takes back the last character typed; while a typing is shown the caret stays
// at its end, and the arrows and the wheel, which would step the hidden date, do nothing.
#include <QDateEdit>

class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(const QDate &date, QWidget *parent = nullptr);

    // Takes a typing shown in the field, as leaving the field does. False when the field
    // shows a typed text that is not a date it can hold.
    bool finishTyping();
    // The typed text the field shows that is not a date it holds; empty otherwise.
    QString unacceptedText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typedShown() const;
    void showTyped();

    QString m_typed;         // what was typed, as shown
    bool m_hasTyped = false; // m_typed is shown, unless something set the date since
    bool m_typing = false;   // the next key goes on with m_typed rather than starting anew
};
