// How the windows look, read from the widgets offscreen: every text whole at the font
// found here, progress bars that stand still with nothing to count, connection groups
// that keep their place whatever the status says, windows that keep their size during a
// run, error boxes that look like errors, and Qt's own buttons in the desktop's language.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "tests/fiscal/xml/NotaXmlTestUtil.h"

#include "app/UfrmPrincipal.h"
#include "app/tooltable/ToolTable.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/ElidedLabel.h"
#include "core/ui/WidgetProgress.h"
#include "core/ui/QtTranslations.h"
#include "fiscal/sped/UfrmValidarC100.h"
#include "fiscal/xml/UfrmImportarXmlSaida.h"
#include "tools/console/UfrmConsultasSQL.h"
#include "tools/migration/UfrmMigrarDadosFBparaPG.h"
#include "tools/pdv/UfrmImportaProdPDVparaNorvadeck.h"
#include "tools/stock/UfrmRefazerMovProduto.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shows the widget and lets Qt lay it out. Events are processed both before and after the layout
// is activated, so the geometry from the pending show and from the layout pass are both applied
// before any size is read.
void settle(QWidget *w)
{
    w->show();
    QApplication::processEvents();
    if (w->layout()) w->layout()->activate();
    QApplication::processEvents();
}

// The texts of the window's visible labels, buttons and group titles that do not fit
// their widgets, as "objectName: text".
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    // Names a widget by its objectName, or by its class name when it has none, so a failure still
    // points at an unnamed widget.
    auto name = [](const QWidget *w, const QString &text) {
        return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
               + QStringLiteral(": ") + text;
    };
    for (QLabel *l : window->findChildren<QLabel *>()) {
        // Word-wrapped labels are skipped because they break their text over lines instead of
        // cutting it. Hidden and empty labels cannot be cut.
        if (!l->isVisibleTo(window) || l->text().isEmpty() || l->wordWrap()) continue;
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width()) cut << name(l, l->text());
    }
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
        // A button needs a few pixels for its frame beyond its text's advance, hence the 4. For
        // example, a 96-pixel text in a 99-pixel button counts as cut.
        if (b->fontMetrics().horizontalAdvance(b->text()) + 4 > b->width()) cut << name(b, b->text());
    }
    for (QCheckBox *c : window->findChildren<QCheckBox *>()) {
        // A check box is measured against its size hint, which covers the indicator and the text
        // together.
        if (c->isVisibleTo(window) && c->width() < c->sizeHint().width()) cut << name(c, c->text());
    }
    for (QGroupBox *g : window->findChildren<QGroupBox *>()) {
        if (!g->isVisibleTo(window) || g->title().isEmpty()) continue;
        // A group title gets 8 pixels of margin for the frame drawn around it.
        if (g->fontMetrics().horizontalAdvance(g->title()) + 8 > g->width()) cut << name(g, g->title());
    }
    return cut;
}

// True when the bar is neither in busy mode nor advanced past its minimum: 0..10 at value 0 counts
// as still, 0..0 at value 0 does not. The <= also admits a reset bar, whose value Qt sets one
// below the minimum.
bool stillAndEmpty(const QProgressBar *bar)
{
    // A range of 0..0 is Qt's busy animation.
    return !(bar->minimum() == 0 && bar->maximum() == 0) && bar->value() <= bar->minimum();
}

} // namespace

TEST(WindowLook, MainListShowsEveryEntryWholeWithoutScrolling)
{
    ts::qtApp();
    TfrmPrincipal w(toolTable());
    settle(&w);
    QListWidget *list = w.lstOpcoes();
    // Both scroll bars must stay hidden, so the list is expected to hold every entry in its own
    // area.
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    for (int i = 0; i < list->count(); ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        const int textWidth = list->fontMetrics().horizontalAdvance(list->item(i)->text());
        // Each item's text must end inside the viewport, measured from the item's left edge, and
        // each item's rectangle must end above the viewport's bottom.
        EXPECT_LE(r.left() + textWidth, list->viewport()->width()) << i;
        EXPECT_LE(r.bottom(), list->viewport()->height()) << i;
    }
    EXPECT_TRUE(cutTexts(&w).isEmpty()) << cutTexts(&w).join(QLatin1Char('\n')).toStdString();
}

TEST(WindowLook, EveryToolWindowShowsItsTextsWhole)
{
    ts::qtApp();
    MessageRecorder rec; // a window that reports something on showing must not wait for a click
    for (size_t i = 0; i < toolTable().size(); ++i) {
        if (!toolTable()[i].open) continue;
        // Each wired entry's factory builds a fresh window owned here. It is closed after the
        // check and deleted by the unique_ptr at the end of the iteration.
        std::unique_ptr<QDialog> window(toolTable()[i].open());
        settle(window.get());
        const QStringList cut = cutTexts(window.get());
        EXPECT_TRUE(cut.isEmpty()) << "entry " << i << " " << window->windowTitle().toStdString() << ":\n"
                                   << cut.join(QLatin1Char('\n')).toStdString();
        window->close();
    }
}

TEST(WindowLook, SqlConsoleGridsShowTwoWholeRowsAndTheWindowDoesNotScrollSideways)
{
    ts::qtApp();
    QTemporaryDir store;
    TfrmConsultasSQL w(nullptr, store.path());
    settle(&w);
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("scrlbx1"));
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    auto *grid = w.findChild<QTableView *>(QStringLiteral("dbgrdResultado1"));
    ASSERT_TRUE(grid);
    // The height that two whole rows need: the header's hinted height plus two default row
    // sections. The viewport plus the header's actual height must reach it.
    const int rows = grid->horizontalHeader()->sizeHint().height() + 2 * grid->verticalHeader()->defaultSectionSize();
    EXPECT_GE(grid->viewport()->height() + grid->horizontalHeader()->height(), rows);
    // The slots do not overlap.
    auto *g1 = w.findChild<QGroupBox *>(QStringLiteral("grp1"));
    auto *g2 = w.findChild<QGroupBox *>(QStringLiteral("grp2"));
    ASSERT_TRUE(g1 && g2);
    EXPECT_LE(g1->geometry().bottom(), g2->geometry().top());
    EXPECT_LE(grid->geometry().bottom(), g1->contentsRect().bottom());
}

TEST(WindowLook, ProgressBarsWithNothingToCountStandStill)
{
    ts::qtApp();
    // The migration window is checked as constructed, before any run, so its first bar must
    // already stand still.
    TfrmMigrarDadosFBparaPG w;
    auto *pb1 = w.findChild<QProgressBar *>(QStringLiteral("pb1"));
    ASSERT_TRUE(pb1);
    EXPECT_TRUE(stillAndEmpty(pb1));

    // A run that sets nothing to count (an empty pass, the end of one) leaves it still.
    QProgressBar bar;
    WidgetProgress progress(nullptr, &bar);
    progress.setMaximum(10);
    // Filling the bar to 10 of 10 first shows that a later zero maximum does not leave what an
    // earlier run had drawn.
    progress.setPosition(10);
    EXPECT_EQ(bar.value(), 10);
    // After a zero maximum the bar must not end up with the range 0..0, which Qt animates, and its
    // value must sit at or below its minimum.
    progress.setMaximum(0);
    progress.setPosition(0);
    EXPECT_TRUE(stillAndEmpty(&bar));
}

TEST(WindowLook, ConnectionGroupsKeepTheirPlaceWhateverTheStatusSays)
{
    ts::qtApp();
    TfrmMigrarDadosFBparaPG w;
    settle(&w);
    auto *status = w.findChild<QLabel *>(QStringLiteral("lblConectadoFB"));
    auto *banco = w.findChild<QLineEdit *>(QStringLiteral("edtBancoFB"));
    auto *bancoPG = w.findChild<QLineEdit *>(QStringLiteral("edtBancoPG"));
    ASSERT_TRUE(status && banco && bancoPG);
    // The window size, the status label's rectangle and the x of both database edits are taken
    // once. Every status text must leave all of them unchanged, so a longer text such as "Erro ao
    // Conectar" may neither widen the label nor push the edits aside.
    const QSize size = w.size();
    const QRect statusRect = status->geometry();
    const int bancoX = banco->mapTo(&w, QPoint()).x();
    const int bancoPGX = bancoPG->mapTo(&w, QPoint()).x();
    for (const char *text : {"Conectado", "Erro ao Conectar", "Não Conectado"}) {
        status->setText(QString::fromUtf8(text));
        settle(&w);
        EXPECT_EQ(w.size(), size) << text;
        EXPECT_EQ(status->geometry(), statusRect) << text;
        EXPECT_EQ(banco->mapTo(&w, QPoint()).x(), bancoX) << text;
        EXPECT_EQ(bancoPG->mapTo(&w, QPoint()).x(), bancoPGX) << text;
        // The label's unchanged width must still hold each of the three texts whole.
        EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width()) << text;
    }
}

TEST(WindowLook, SalesImportKeepsItsSizeWhileItShowsTheFileItReads)
{
    ts::qtApp();
    // The test cluster's address for this test only: the other windows here show the
    // installation defaults.
    const QByteArray settings = qgetenv("WB_SETTINGS");
    ts::useTestSettings();
    // The guard puts WB_SETTINGS back as it was, unsetting it when it was absent, even when an
    // ASSERT returns early. The later tests then read the installation defaults again.
    const auto restore = qScopeGuard([&] {
        if (settings.isNull()) qunsetenv("WB_SETTINGS");
        else qputenv("WB_SETTINGS", settings);
    });
    MessageRecorder rec;
    // A fresh product database and a single XML note numbered 123456, written as "<key>-nfe.xml"
    // in a temporary folder, give the run exactly one file to report.
    const QString db = ts::newProductDbPg();
    QTemporaryDir pasta;
    notatest::Nota nota;
    nota.nNF = 123456;
    notatest::escrever(pasta.path(), nota.chave() + QStringLiteral("-nfe.xml"), nota.xml());

    TfrmImportarXmlSaida w;
    settle(&w);
    auto *lbl1 = qobject_cast<ElidedLabel *>(w.findChild<QLabel *>(QStringLiteral("lbl1")));
    auto *comecar = w.findChild<QPushButton *>(QStringLiteral("btnComecar"));
    auto *conectar = w.findChild<QPushButton *>(QStringLiteral("btn4"));
    ASSERT_TRUE(lbl1 && comecar && conectar);
    const QSize size = w.size();
    // The start button's position is taken in window coordinates, so a layout that moves it shows
    // up even when its own size stays the same.
    const QRect comecarRect(comecar->mapTo(&w, QPoint()), comecar->size());

    w.findChild<QLineEdit *>(QStringLiteral("edtDirXml"))->setText(QDir::toNativeSeparators(pasta.path()));
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(db);
    conectar->click();
    // Connecting must succeed before the run. On failure, the last recorded message says why.
    ASSERT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado")) << rec.last().toStdString();
    // The click runs the import. settle afterwards lets the layout react to the new status text
    // before anything is measured.
    comecar->click();
    settle(&w);
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('|')).toStdString();

    // The status names the file by its key, wider than the window; it is cut in place.
    const QString status = QStringLiteral("Progresso XML - ") + nota.chave();
    EXPECT_EQ(lbl1->text(), status);
    // Guards the premise: the status must be wider than the whole window, or the size checks below
    // would prove nothing.
    ASSERT_GT(lbl1->fontMetrics().horizontalAdvance(status), size.width());
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(QRect(comecar->mapTo(&w, QPoint()), comecar->size()), comecarRect);
    // ElidedLabel keeps the full text in text() and draws shownText(). The drawn text must be
    // shortened with an ellipsis (U+2026) and fit the label's contents.
    EXPECT_NE(lbl1->shownText(), status);
    EXPECT_TRUE(lbl1->shownText().contains(QChar(0x2026))) << lbl1->shownText().toStdString();
    EXPECT_LE(lbl1->fontMetrics().horizontalAdvance(lbl1->shownText()), lbl1->contentsRect().width());
}

TEST(WindowLook, TwoStockMoveGroupsGiveEveryRowItsRoomLevelWithTheOther)
{
    ts::qtApp();
    TfrmRefazerMovProduto w;
    settle(&w);
    EXPECT_GE(w.width(), 509);
    EXPECT_GE(w.height(), 279);
    // Gives the y of a named widget in window coordinates, or -1 after recording a failure when
    // the widget is missing, so a missing widget does not dereference null.
    const auto top = [&](const char *name) {
        QWidget *c = w.findChild<QWidget *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c ? c->mapTo(&w, QPoint()).y() : -1;
    };
    // Origin and destination rows stand level.
    const char *const rows[][2] = {{"edtBancoNorvadeckOrigem", "edtBancoNorvadeckDestino"},
                                   {"edtHostNorvadeckOrigem", "edtHostNorvadeckDestino"},
                                   {"edtUsuarioNorvadeckOritem", "edtUsuarioNorvadeckDestino"},
                                   {"edtSenhaNorvadeckOrigem", "edtSenhaNorvadeckDestino"},
                                   {"btn4", "btn1"}};
    // Each origin widget must stand at the same height as its destination counterpart.
    for (const auto &r : rows) EXPECT_EQ(top(r[0]), top(r[1])) << r[0];

    // Every edit of the destination has its full height, apart from the next one, and
    // every label stands clear of the edit above and below it.
    auto *destino = w.findChild<QGroupBox *>(QStringLiteral("grpNorvadeckDestino"));
    ASSERT_TRUE(destino);
    QList<QWidget *> fields;
    for (const char *name : {"edtBancoNorvadeckDestino", "edtHostNorvadeckDestino", "edtUsuarioNorvadeckDestino",
                             "edtSenhaNorvadeckDestino", "btn1", "edtEstoqueSaida", "edtEstoqueEntrada"})
        fields << w.findChild<QWidget *>(QLatin1String(name));
    // The fields are listed top to bottom. Each must get at least its minimum height, lie inside
    // the destination group's contents and start below the previous one's bottom, so no two
    // overlap.
    for (int i = 0; i < fields.size(); ++i) {
        ASSERT_TRUE(fields[i]) << i;
        EXPECT_GE(fields[i]->height(), fields[i]->minimumSizeHint().height()) << fields[i]->objectName().toStdString();
        EXPECT_TRUE(destino->contentsRect().contains(fields[i]->geometry())) << fields[i]->objectName().toStdString();
        if (i > 0) EXPECT_LT(fields[i - 1]->geometry().bottom(), fields[i]->geometry().top()) << i;
    }
    // Only labels with a buddy are field captions. Each must be at least its hinted height and may
    // touch no field except its own buddy.
    for (QLabel *l : destino->findChildren<QLabel *>()) {
        if (!l->buddy()) continue;
        EXPECT_GE(l->height(), l->sizeHint().height()) << l->text().toStdString();
        for (QWidget *f : fields)
            if (f != l->buddy()) EXPECT_FALSE(l->geometry().intersects(f->geometry())) << l->text().toStdString();
    }
    EXPECT_TRUE(cutTexts(&w).isEmpty()) << cutTexts(&w).join(QLatin1Char('\n')).toStdString();
}

TEST(WindowLook, QtsOwnButtonsSpeakTheDesktopsLanguage)
{
    ts::qtApp();
    // Builds a fresh button box on every call, so its texts reflect whichever translators are
    // installed at that moment. The '&' mnemonic markers are stripped before comparing.
    const auto buttons = [] {
        QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                             | QDialogButtonBox::No);
        QStringList texts;
        for (auto b : {QDialogButtonBox::Open, QDialogButtonBox::Save, QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
                       QDialogButtonBox::No})
            texts << box.button(b)->text().remove(QLatin1Char('&'));
        return texts;
    };
    const QStringList english = {"Open", "Save", "Cancel", "Yes", "No"};
    const QStringList portuguese = {"Abrir", "Salvar", "Cancelar", "Sim", "Não"};
    // With no catalogue installed yet, Qt's built-in English texts are expected.
    ASSERT_EQ(buttons(), english) << "no catalogue installed yet";
    {
        // installQtTranslations returns the translator it installed, owned by the unique_ptr. A
        // null result means the catalogue was not found, and the test stops there.
        const std::unique_ptr<QTranslator> pt = installQtTranslations(QLocale(QLocale::Portuguese, QLocale::Brazil));
        ASSERT_TRUE(pt) << "Qt's pt_BR catalogue is installed by scripts/setup.sh";
        EXPECT_EQ(buttons(), portuguese);
        QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("Continuar?"), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
    }
    // Leaving the block destroys the translator, which takes it out of the application, so the
    // English texts return.
    EXPECT_EQ(buttons(), english) << "the catalogue goes with its translator";
    {
        // What the program does at start: the desktop's language, Qt's English where no
        // catalogue exists for it.
        const std::unique_ptr<QTranslator> system = installQtTranslations();
        // Which texts are expected depends on the machine's locale, so either outcome passes as
        // long as it matches QLocale::system().
        const bool pt = QLocale::system().language() == QLocale::Portuguese;
        EXPECT_EQ(buttons(), pt ? portuguese : english) << QLocale::system().name().toStdString();
    }
}

// The message box a click opens, as the user sees it, closed once read.
struct ShownBox
{
    // Stays false when no message box was active, so a click that opens none fails the ASSERT on
    // shown.
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
};

ShownBox boxShownBy(QPushButton *button)
{
    ShownBox b;
    // The clicked slot blocks in the box's modal loop, so a zero-delay timer reads the active
    // box's icon, title and text and then closes it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        b = {true, box->icon(), box->windowTitle(), box->text()};
        box->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Returns after the click's slot has finished. By then the timer has filled b, or left shown
    // false if no box appeared.
    return b;
}

TEST(WindowLook, AnErrorBoxShowsTheErrorIconTheWindowCaptionAndNoIndents)
{
    ts::qtApp();
    TfrmImportaProdPDVparaNorvadeck w;
    settle(&w);
    // Nothing listens on port 1: the driver's refusal comes back at once, with its hint
    // line indented by a tab.
    w.findChild<QLineEdit *>(QStringLiteral("edtHostNorvadeck"))->setText(QStringLiteral("127.0.0.1"));
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(QStringLiteral("norvadeck"));
    w.findChild<QLineEdit *>(QStringLiteral("edtPortaNorvadeck"))->setText(QStringLiteral("1"));
    const ShownBox box = boxShownBy(w.findChild<QPushButton *>(QStringLiteral("btnConectar1")));
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, QStringLiteral("Importar Produtos NorvadeckPDV para Norvadeck"));
    const QString &text = box.text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao conectar na base do Norvadeck - "))) << text.toStdString();
    // No tab may survive. Every line, split on newlines, must be non-empty and must not start with
    // a space, so the driver's indented hint line and any blank lines are gone.
    EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << text.toStdString();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        EXPECT_FALSE(line.isEmpty()) << text.toStdString();
        EXPECT_FALSE(line.startsWith(QLatin1Char(' '))) << text.toStdString();
    }
}

TEST(WindowLook, AnInformationBoxIsTitledWithTheWindowCaption)
{
    ts::qtApp();
    const QTemporaryDir resultados;
    TfrmValidarC100 w(nullptr, resultados.path());
    settle(&w);
    const ShownBox box = boxShownBy(w.findChild<QPushButton *>(QStringLiteral("btn1")));
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.text, QStringLiteral("Diretório dos Arquivos Fiscais não Existe!"));
    // The box takes the window's caption as its title, not the program's.
    EXPECT_EQ(box.title, QStringLiteral("Validador")) << "not the program's name";
}

TEST(WindowLook, ErrorTextsLoseTheirIndentsAndKeepTheirLines)
{
    // Input and expected output pairs. Indents and trailing blanks on each line go, "\r\n" becomes
    // "\n", empty lines are dropped, and text with no line break passes unchanged. For example, "
    // linha\r\n\n\t \tsegunda  \n" becomes "linha\nsegunda".
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"falhou: recusada\n\tO servidor está no ar?\nQPSQL: Unable to connect",
         "falhou: recusada\nO servidor está no ar?\nQPSQL: Unable to connect"},
        {"  linha\r\n\n\t \tsegunda  \n", "linha\nsegunda"},
        {"Erro - sem quebra", "Erro - sem quebra"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Messages::tidyErrorText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(WindowLook, PdvToProductWindowStartsWithBothDatabaseNamesEmpty)
{
    ts::qtApp();
    TfrmImportaProdPDVparaNorvadeck w;
    // Both database names start empty, while the host is prefilled with "localhost".
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->text(), QString());
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeckPDV"))->text(), QString());
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtHostNorvadeck"))->text(), QStringLiteral("localhost"));
}
