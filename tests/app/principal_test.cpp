/*
 * Tests the main window built from a tool table. It lists forty tools in order. Entries without a
 * window, or a double click with no selection, open nothing. A tool opens modally, is freed when
 * closed and is built fresh on the next open. A factory that throws ends in a message.
 * closeNextModal must be queued before the double click, because the modal run blocks until the
 * dialog closes.
 */
#include "app/UfrmPrincipal.h"
#include "app/tooltable/ToolTable.h"
#include "core/ui/Messages.h"
#include "QtApp.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Closes the modal window shown next, after reading it.
void closeNextModal(std::function<void(QDialog *)> look)
{
    // A zero-delay timer fires inside the modal dialog's event loop, which is the only point where
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [look] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT only leaves this lambda, not the enclosing test.
        ASSERT_NE(d, nullptr);
        look(d);
        d->close();
    });
}

void doubleClick(TfrmPrincipal &w, int row)
{
    w.lstOpcoes()->setCurrentRow(row);
    w.lstOpcoesDblClick();
}

} // namespace

TEST(Principal, ListsTheFortyToolsInOrder)
{
    ts::qtApp();
    TfrmPrincipal w(toolTable());
    ASSERT_EQ(w.lstOpcoes()->count(), 40);
    EXPECT_EQ(w.lstOpcoes()->item(0)->text(), QStringLiteral("Importar Dados de Venda de PDV para PDV"));
    EXPECT_EQ(w.lstOpcoes()->item(10)->text(), QStringLiteral("Conversor SysPDV"));
    EXPECT_EQ(w.lstOpcoes()->item(39)->text(), QStringLiteral("Ler arquivo H010"));
    // The size as drawn, or larger where the font here needs more room.
    EXPECT_GE(w.width(), 454);
    EXPECT_GE(w.height(), 613);
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btn1"))->text(), QStringLiteral("Sair"));
}

TEST(Principal, EntriesWithoutWindowAndNoSelectionOpenNothing)
{
    ts::qtApp();
    MessageRecorder rec;
    TfrmPrincipal w(toolTable());
    // These four rows have no window factory, so a double click must return without showing
    // anything modal.
    for (int row : {4, 9, 14, 21}) {
        EXPECT_FALSE(toolTable()[size_t(row)].open) << row;
        doubleClick(w, row); // returns at once: nothing modal is shown
    }
    // Row -1 clears the selection; double-clicking then must open nothing and record no message.
    w.lstOpcoes()->setCurrentRow(-1);
    w.lstOpcoesDblClick();
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST(Principal, OpensModallyFreesOnCloseAndReopensWithDefaults)
{
    ts::qtApp();
    static ToolTable table;
    QPointer<QDialog> last;
    int created = 0;
    table[3] = {"tool", [&] {
                    auto *d = new QDialog();
                    auto *l = new QLabel(QStringLiteral("padrao"), d);
                    l->setObjectName(QStringLiteral("lbl"));
                    ++created;
                    last = d;
                    return d;
                }};
    table[5] = {"broken", []() -> QDialog * { throw std::runtime_error("falhou ao criar"); }};
    TfrmPrincipal w(table);

    // The label is changed here so that the second open can show the dialog was rebuilt, not
    // reused.
    closeNextModal([&](QDialog *d) {
        EXPECT_EQ(w.currentTool(), d);
        d->findChild<QLabel *>(QStringLiteral("lbl"))->setText(QStringLiteral("mudado"));
    });
    doubleClick(w, 3);
    // The QPointer going null proves the dialog was deleted on close.
    EXPECT_TRUE(last.isNull()); // freed when closed
    EXPECT_EQ(w.currentTool(), nullptr);

    closeNextModal([](QDialog *d) { EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lbl"))->text(), QStringLiteral("padrao")); });
    doubleClick(w, 3);
    // Two creations confirm the factory ran again, so the "padrao" text came from a fresh dialog.
    EXPECT_EQ(created, 2);

    MessageRecorder rec;
    // The factory throws, so the exception text becomes the message and no tool is left current.
    doubleClick(w, 5);
    EXPECT_EQ(rec.last(), QStringLiteral("falhou ao criar"));
    EXPECT_EQ(w.currentTool(), nullptr);
}
