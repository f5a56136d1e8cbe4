// The date field typed as a user types, offscreen: what a typed text becomes when the
// user leaves the field, and the keys that take a typing back or step the date.
#include "core/ui/DateEdit.h"
#include "QtApp.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A dialog with a button before the field and one after, as the field sits in a window.
struct Form
{
    QDialog dialog;
    QPushButton *before = new QPushButton(QStringLiteral("antes"), &dialog);
    DateEdit *field = new DateEdit(QDate(2000, 1, 1), &dialog);
    QPushButton *after = new QPushButton(QStringLiteral("depois"), &dialog);

    Form()
    {
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(field), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        field->setCalendarPopup(true);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        before->setFocus();
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    void tabIn()
    {
        QTest::keyClick(focus(), Qt::Key_Tab);
        ASSERT_EQ(focus(), field);
    }
    void type(const char *keys) { QTest::keyClicks(focus(), QString::fromUtf8(keys)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
};

std::string iso(const QDate &d)
{
    return d.toString(Qt::ISODate).toStdString();
}

} // namespace

TEST(DateEdit, ATypedTextBecomesTheDateItShowsOrStaysShownAndRefused)
{
    ts::qtApp();
    struct Case
    {
        const char *keys;
        const char *shown;      // after leaving the field with Tab
        const char *date;       // what the field holds
        const char *unaccepted; // what the window is told is no date
    } cases[] = {
        {"15/03/2021", "15/03/2021", "2021-03-15", ""},
        {"15032021", "15/03/2021", "2021-03-15", ""},
        {"1/3/2021", "01/03/2021", "2021-03-01", ""},
        {"29/02/2024", "29/02/2024", "2024-02-29", ""},
        {"01/01/2000", "01/01/2000", "2000-01-01", ""},
        {"/15//03/2021", "15/03/2021", "2021-03-15", ""}, // a "/" with nothing to close is not typed
        {"15.03.2021", "15/03/2021", "2021-03-15", ""},   // nor is anything but digits and "/"
        {"15/03/20219", "15/03/2021", "2021-03-15", ""},  // nor a fifth digit of the year
        // Never another date: the field keeps the text, and the date it held.
        {"31/02/2021", "31/02/2021", "2000-01-01", "31/02/2021"},
        {"29/02/2021", "29/02/2021", "2000-01-01", "29/02/2021"},
        {"15/13/2021", "15/13/2021", "2000-01-01", "15/13/2021"},
        {"00/03/2021", "00/03/2021", "2000-01-01", "00/03/2021"},
        {"15/03", "15/03", "2000-01-01", "15/03"},
        {"15/03/21", "15/03/21", "2000-01-01", "15/03/21"},
        {"01/01/1000", "01/01/1000", "2000-01-01", "01/01/1000"}, // before the first date it takes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Form f;
        f.tabIn();
        f.type(c.keys);
        f.key(Qt::Key_Tab);
        EXPECT_EQ(Form::focus(), f.after);
        EXPECT_EQ(f.field->text().toStdString(), c.shown);
        EXPECT_EQ(iso(f.field->date()), c.date);
        EXPECT_EQ(f.field->unacceptedText().toStdString(), c.unaccepted);
        EXPECT_EQ(f.field->finishTyping(), !*c.unaccepted);
    }
}

TEST(DateEdit, KeysTakeATypingBackOrStartAnewAndNeverStepAHiddenDate)
{
    ts::qtApp();
    {
        SCOPED_TRACE("Backspace takes back the last character, the slash included");
        Form f;
        f.tabIn();
        f.type("15/03/2022");
        for (int i = 0; i < 6; ++i) f.key(Qt::Key_Backspace);
        EXPECT_EQ(f.field->text().toStdString(), "15/0");
        f.type("4/2021");
        f.key(Qt::Key_Tab);
        EXPECT_EQ(iso(f.field->date()), "2021-04-15");
    }
    {
        SCOPED_TRACE("Escape goes back to the date held; so does taking back everything typed");
        Form f;
        f.tabIn();
        f.type("15/03");
        f.key(Qt::Key_Escape);
        EXPECT_TRUE(f.dialog.isVisible()); // the Escape was the field's, not the window's
        EXPECT_EQ(f.field->text().toStdString(), "01/01/2000");
        f.type("7");
        f.key(Qt::Key_Backspace);
        f.key(Qt::Key_Tab);
        EXPECT_EQ(f.field->text().toStdString(), "01/01/2000");
        EXPECT_TRUE(f.field->finishTyping());
    }
    {
        SCOPED_TRACE("the arrows and the wheel do not step a date the field does not show");
        Form f;
        f.tabIn();
        f.type("15/03");
        for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Home, Qt::Key_Delete}) f.key(k);
        QWheelEvent wheel(QPointF(5, 5), f.field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.field, &wheel);
        EXPECT_EQ(f.field->text().toStdString(), "15/03");
        f.type("/2021");
        f.key(Qt::Key_Tab);
        EXPECT_EQ(iso(f.field->date()), "2021-03-15");
        // Without a typing they step the date as ever, on the part Shift+Tab selects: the year.
        f.key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(Form::focus(), f.field);
        f.key(Qt::Key_Up);
        EXPECT_EQ(iso(f.field->date()), "2022-03-15");
    }
    {
        SCOPED_TRACE("a refused text: back in the field, Enter keeps it, a new typing replaces it");
        Form f;
        f.tabIn();
        f.type("31/02/2021");
        f.key(Qt::Key_Tab);
        f.key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(Form::focus(), f.field);
        EXPECT_EQ(f.field->text().toStdString(), "31/02/2021");
        f.key(Qt::Key_Return);
        EXPECT_EQ(f.field->unacceptedText().toStdString(), "31/02/2021");
        EXPECT_EQ(iso(f.field->date()), "2000-01-01");
        f.key(Qt::Key_A, Qt::ControlModifier);
        f.type("28/02/2021");
        f.key(Qt::Key_Return);
        EXPECT_EQ(iso(f.field->date()), "2021-02-28");
        EXPECT_EQ(f.field->unacceptedText().toStdString(), "");
    }
}

TEST(DateEdit, TheCalendarReplacesARefusedText)
{
    ts::qtApp();
    Form f;
    f.tabIn();
    f.type("15/03");
    f.key(Qt::Key_Tab);
    ASSERT_EQ(f.field->unacceptedText().toStdString(), "15/03");

    // The calendar opens under the pointer at the field's arrow, on the date held.
    QTest::mouseClick(f.field, Qt::LeftButton, Qt::NoModifier, QPoint(f.field->width() - 5, f.field->height() / 2));
    QCalendarWidget *calendar = f.field->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(iso(calendar->selectedDate()), "2000-01-01");
    QWidget *days = calendar->findChild<QAbstractItemView *>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_EQ(iso(f.field->date()), "2000-01-02");
    EXPECT_EQ(f.field->text().toStdString(), "02/01/2000");
    EXPECT_EQ(f.field->unacceptedText().toStdString(), "");
}
