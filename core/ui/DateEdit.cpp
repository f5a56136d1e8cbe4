#include "core/ui/DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A digit or "/" typed as text: plainly, with Shift, or with AltGr (which some systems
// report as Ctrl+Alt, and which gives "/" on Brazilian keyboards); not a Ctrl shortcut.
bool typesDate(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() != 1 || !(isDigit(text.at(0)) || text.at(0) == u'/')) return false;
    const Qt::KeyboardModifiers m = event->modifiers();
    if (m & Qt::MetaModifier) return false;
    return !(m & Qt::ControlModifier) || (m & Qt::AltModifier);
}

// What typing c after the text typed so far makes.
QString typeInto(const QString &typed, QChar c)
{
    const qsizetype part = typed.count(u'/'); // 0 day, 1 month, 2 year
    const qsizetype digits = typed.size() - (typed.lastIndexOf(u'/') + 1);
    const qsizetype width = part < 2 ? 2 : 4;
    if (isDigit(c)) {
        if (digits < width) return typed + c;
        if (part < 2) return typed + u'/' + c;
        return typed; // the year is whole
    }
    if (c == u'/' && part < 2 && digits > 0) {
        // "/" closes the day or the month; one of a single digit gets its leading zero.
        if (digits == 1) return typed.chopped(1) + u'0' + typed.back() + u'/';
        return typed + u'/';
    }
    return typed;
}

// The date a typed text names, or an invalid date when it names none.
QDate typedDate(const QString &typed)
{
    static const QRegularExpression whole(QStringLiteral("^([0-9]{2})/([0-9]{2})/([0-9]{4})$"));
    const QRegularExpressionMatch m = whole.match(typed);
    if (!m.hasMatch()) return QDate();
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace

DateEdit::DateEdit(const QDate &date, QWidget *parent)
    : QDateEdit(date, parent)
{
    // The typing rule knows this one order of day, month and year.
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lineEdit()->installEventFilter(this);
}

bool DateEdit::finishTyping()
{
    m_typing = false;
    if (!typedShown()) {
        m_hasTyped = false; // the field was set otherwise (calendar, arrows, setDate)
        return true;
    }
    if (m_typed.isEmpty()) {
        // Everything typed was taken back: the field shows its date again.
        m_hasTyped = false;
        setDate(date());
        return true;
    }
    const QDate d = typedDate(m_typed);
    if (!d.isValid() || d < minimumDate() || d > maximumDate()) return false;
    m_hasTyped = false;
    setDate(d);
    return true;
}

QString DateEdit::unacceptedText() const
{
    return typedShown() ? m_typed : QString();
}

bool DateEdit::typedShown() const
{
    // Anything that sets the date rewrites the text, and with it ends the typing.
    return m_hasTyped && lineEdit()->text() == m_typed;
}

void DateEdit::showTyped()
{
    // Unheard by the plain edit, which would read the text as a date and rewrite it.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (typesDate(event)) {
        const QString from = m_typing && typedShown() ? m_typed : QString();
        const QString to = typeInto(from, event->text().at(0));
        if (to != from) {
            m_typed = to;
            m_hasTyped = true;
            m_typing = true;
            showTyped();
        }
        event->accept();
        return;
    }
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && event->text().size() == 1 && event->text().at(0).isPrint()) {
        event->accept(); // a date has digits and "/" only
        return;
    }
    if (typedShown()) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            m_typing = true;
            showTyped();
            event->accept();
            return;
        case Qt::Key_Escape:
            m_hasTyped = false;
            m_typing = false;
            setDate(date());
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const bool taken = finishTyping();
            QDateEdit::keyPressEvent(event);
            if (!taken) showTyped();
            return;
        }
        // The caret stays after what was typed: typing goes on at its end.
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Delete:
            event->accept();
            return;
        default: break;
        }
    }
    if (event->matches(QKeySequence::SelectAll)) m_typing = false;
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    const bool shown = typedShown();
    QDateEdit::focusInEvent(event);
    m_typing = false;
    if (shown) {
        showTyped();
        lineEdit()->selectAll();
    }
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    const bool taken = finishTyping();
    QDateEdit::focusOutEvent(event);
    if (!taken) showTyped();
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // After a typing Tab leaves the field, where the plain edit would go to the date's next
    // part; a typed text that is no date has no parts to go to either.
    if (typedShown()) return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

void DateEdit::stepBy(int steps)
{
    // The arrow keys and the wheel would step a date the field does not show.
    if (typedShown()) return;
    QDateEdit::stepBy(steps);
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    // The typing is read by this field alone; the plain edit would rewrite it into a date.
    if (m_hasTyped && input == m_typed) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::fixup(QString &input) const
{
    // Left as typed: the plain edit would make 31/02/2021 into 28/02/2021.
    if (m_hasTyped && input == m_typed) return;
    QDateEdit::fixup(input);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A click in the text starts a new date, wherever it puts the caret.
    if (watched == lineEdit() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        m_typing = false;
    return QDateEdit::eventFilter(watched, event);
}
