// The BM, BM supplier-reference and Germantech windows, offscreen: defaults, typed
// settings, "Conectar", the start buttons, the first sale date typed with the keyboard
// and the messages.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "converters/bm/UfrmImpFornBmQuindarel.h"
#include "converters/bm/UfrmImportadorBM.h"
#include "converters/germantech/UfrmImportadorGermantech.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

class BmWindows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ts::qtApp();
        ts::useTestSettings();
    }
    template <class W>
    static QLineEdit *edit(W &w, const char *name)
    {
        // The template keyword is required because W is a dependent type. The result is null when
        // no child has that name, so callers that chain a call onto it need the name to exist.
        return w.template findChild<QLineEdit *>(QLatin1String(name));
    }
    // The first sale date is a date picker with its calendar pop-up, shown day first.
    static QDateEdit *picker(QWidget &w)
    {
        auto *d = w.findChild<QDateEdit *>(QStringLiteral("dtpApartir"));
        // The checks use EXPECT and not ASSERT because gtest's ASSERT macros only work in
        // functions returning void. On a missing field the null return lets the caller stop with
        // its own ASSERT_NE.
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        EXPECT_TRUE(d->calendarPopup());
        EXPECT_EQ(d->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        // Every window starts on 1 January 2000, and clickAfter measures its clicks against this
        // starting text, as in "01/01/20".
        EXPECT_EQ(d->date(), QDate(2000, 1, 1));
        EXPECT_EQ(d->text(), QStringLiteral("01/01/2000"));
        return d;
    }
    // Both dereference the found child directly, so the named label or button must exist.
    static QString label(QWidget &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); }
    static void click(QWidget &w, const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }
    static bool fimComHora(const QString &m)
    {
        // The pattern is anchored at both ends, so "Fim! 09:41:07" matches while a bare "Fim!" or
        // an error text does not.
        return QRegularExpression(QStringLiteral("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(m).hasMatch();
    }

    // A sales window as a user gets it ready: source and product database connected, the
    // window shown and active, and both sales boxes checked with the mouse (the focus
    // stays on "Importar Saida").
    static void readyForSales(SaidaConverterWindow &w, const QString &productDb)
    {
        edit(w, "edtBancoNorvadeck")->setText(productDb);
        // btn2 and btn4 connect the source and the product database. Both status labels must read
        // Conectado before the sales run can do anything.
        click(w, "btn2");
        click(w, "btn4");
        EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Conectado"));
        EXPECT_EQ(label(w, "lbl10"), QStringLiteral("Conectado"));
        w.show();
        QApplication::setActiveWindow(&w);
        // The window must be shown and active before the mouse clicks below, and for later key
        // clicks to reach the focused widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        // The order matters: chkImportarSaida is clicked last, so it keeps the focus. A single Tab
        // from it then reaches the date field, which the Tab caret in the typing test relies on.
        for (const char *name : {"chkImportarSomenteSaida", "chkImportarSaida"}) {
            auto *box = w.findChild<QCheckBox *>(QLatin1String(name));
            // A real click at x = 8, half height, on the left of the box; unlike setChecked, it
            // also moves the focus.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            EXPECT_TRUE(box->isChecked()) << name;
        }
    }
    // Key clicks are sent to whatever widget holds the focus, as a user's keystrokes are, so a
    // wrong focus makes the typing land elsewhere.
    static QWidget *focus() { return QApplication::focusWidget(); }
    // A click in the field's text that puts the caret right after the characters given.
    static void clickAfter(QDateEdit *field, const QString &shown)
    {
        auto *text = field->findChild<QLineEdit *>();
        const QFontMetrics metrics = text->fontMetrics();
        const int textStart = text->contentsMargins().left() + text->textMargins().left() + 2; // the edit's inner margin
        // The click falls a quarter of a digit's width past the end of the given text, so the
        // caret rounds to just after it. For "01/0" that is after the fourth character; for an
        // empty string it is position 0, the day's first digit.
        const int x = textStart + metrics.horizontalAdvance(shown) + metrics.horizontalAdvance(u'0') / 4;
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
        // Checks the geometry above, so a click shifted by font or margins is reported here
        // instead of typing into the wrong section.
        EXPECT_EQ(text->cursorPosition(), shown.size()) << "the click landed elsewhere";
    }
    // The dates of the sales imported, in order: "2021-03-15 2021-03-16".
    static std::string saleDates(QSqlDatabase db)
    {
        // The query runs on the connection given and orders by DATA; with no sales the result is
        // an empty string.
        QStringList dates;
        for (const QVariantList &row : ts::rows(db, QStringLiteral("SELECT DATA FROM SAIDA ORDER BY DATA")))
            dates << row[0].toDate().toString(Qt::ISODate);
        return dates.join(u' ').toStdString();
    }
};

} // namespace

TEST_F(BmWindows, BmWindowRefusesAWrongDateAndRunsTheSales)
{
    // The source holds one sale, dated 1 March 2024, against which the picked start date is
    // checked.
    const QString source = fx::newBmFile();
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase src = ts::firebird(source);
    fx::bmSaida(src, {1, QDate(2024, 3, 1), 9});
    QSqlDatabase chk = fx::checker(productDb);

    // rec.messages is what the tests read as the messages the window shows. rec.fileAnswers gives
    // the file chosen when btn1 opens its file dialog.
    MessageRecorder rec;
    TfrmImportadorBM w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador BM"));
    EXPECT_EQ(edit(w, "edtBancoBm")->text(), QStringLiteral("C:\\Datacash\\dados\\bm.fdb"));
    EXPECT_TRUE(edit(w, "edtBancoBm")->isReadOnly());
    EXPECT_EQ(edit(w, "edtSenhaBm")->echoMode(), QLineEdit::Password);
    QDateEdit *dtpApartir = picker(w);
    ASSERT_NE(dtpApartir, nullptr);
    for (const char *b : {"btn1", "btn2", "btn3", "btn4"}) EXPECT_NE(w.findChild<QPushButton *>(QLatin1String(b)), nullptr) << b;
    EXPECT_EQ(w.findChild<QCheckBox *>(QStringLiteral("chkImportarSomenteSaida"))->text(), QStringLiteral("Importar somente Saída"));
    EXPECT_EQ(w.findChild<QCheckBox *>(QStringLiteral("chkImportarSaida"))->text(), QStringLiteral("Importar Saida"));
    EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Não Conectado"));

    click(w, "btn3"); // not connected: nothing, silently
    EXPECT_TRUE(rec.messages.isEmpty());

    // edtBancoBm is read-only to the user, so btn1 with a prepared file answer sets the source
    // path.
    rec.fileAnswers = {source};
    click(w, "btn1");
    EXPECT_EQ(edit(w, "edtBancoBm")->text(), source);
    edit(w, "edtBancoNorvadeck")->setText(productDb);
    click(w, "btn2");
    click(w, "btn4");
    EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Conectado"));
    EXPECT_EQ(label(w, "lbl10"), QStringLiteral("Conectado"));

    w.findChild<QCheckBox *>(QStringLiteral("chkImportarSomenteSaida"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("chkImportarSaida"))->setChecked(true);
    // The picked date is where the sales start: a day after the only sale brings none.
    dtpApartir->setDate(QDate(2024, 3, 2));
    EXPECT_EQ(dtpApartir->text(), QStringLiteral("02/03/2024"));
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(fimComHora(rec.messages[0])) << rec.messages[0].toStdString();
    EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA")), 0);

    // On 1 March the single sale is imported, giving one SAIDA row, and lbl11 is left naming the
    // SAIDA pass.
    dtpApartir->setDate(QDate(2024, 3, 1));
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_TRUE(fimComHora(rec.messages[1])) << rec.messages[1].toStdString();
    EXPECT_EQ(label(w, "lbl11"), QStringLiteral("SAIDA"));
    EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA")), 1);

    // A failing run shows the error's text, not the end message.
    w.findChild<QCheckBox *>(QStringLiteral("chkImportarSomenteSaida"))->setChecked(false);
    ts::exec(src, QStringLiteral("DROP TABLE MOVIMENTO"));
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 3);
    EXPECT_FALSE(rec.messages[2].startsWith(QStringLiteral("Fim!")));
    EXPECT_TRUE(rec.messages[2].contains(QStringLiteral("MOVIMENTO"), Qt::CaseInsensitive)) << rec.messages[2].toStdString();
}

TEST_F(BmWindows, SupplierReferenceWindowConnectsAndRuns)
{
    const QString source = fx::newBmFile();
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase src = ts::firebird(source);
    QSqlDatabase tgt = ts::pg(productDb);

    MessageRecorder rec;
    TfrmImpFornBmQuindarel w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importação"));
    for (const char *e : {"edtDirBancoBm", "edtHostBm", "edtUserBm", "edtSenhaBm", "edtBancoQuindarel", "edtHostQuindarel",
                          "edtUserQuindarel", "edtSenhaQuindarel"})
        EXPECT_NE(edit(w, e), nullptr) << e;
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btn4"))->text(), QStringLiteral("Começar"));

    // A failed connection says only that.
    edit(w, "edtDirBancoBm")->setText(ts::tempDir() + QStringLiteral("/nao-existe.fdb"));
    click(w, "btn2");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0], QStringLiteral("Erro ao conectar na base de dados"));
    edit(w, "edtBancoQuindarel")->setText(QStringLiteral("nao_existe_banco"));
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(rec.messages[1], QStringLiteral("Erro ao conectar na base de dados"));

    // With real databases both sides connect and no message is added, so the count stays at 2.
    edit(w, "edtDirBancoBm")->setText(source);
    edit(w, "edtBancoQuindarel")->setText(productDb);
    click(w, "btn2");
    click(w, "btn3");
    EXPECT_EQ(label(w, "lblStatusBm"), QStringLiteral("Conectado"));
    EXPECT_EQ(label(w, "lblStatusQuindarel"), QStringLiteral("Conectado"));
    ASSERT_EQ(rec.messages.size(), 2);

    click(w, "btn4"); // no registrations: nothing is shown
    EXPECT_EQ(rec.messages.size(), 2);

    // One product coded 123 and one person with the same CNPJ on each side, plus a registration
    // linking them, give exactly one PRODUTO_FORNECEDOR row and the "fim" message.
    ts::exec(tgt, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, ELIMINADO) VALUES (1, '123', 'N')"));
    ts::exec(tgt, QStringLiteral("INSERT INTO PESSOA (ID, CNPJ, CANCELADO) VALUES (1, '11222333000181', 'N')"));
    fx::insert(src, QStringLiteral("PESSOA"), {QStringLiteral("ID"), QStringLiteral("CNPJ_CPF"), QStringLiteral("ELIMINADO")}, {1, QStringLiteral("11222333000181"), QStringLiteral("N")});
    fx::insert(src, QStringLiteral("PRODUTO"), {QStringLiteral("ID"), QStringLiteral("CODIGO")}, {1, QStringLiteral("123")});
    fx::insert(src, QStringLiteral("registropreco"), {QStringLiteral("id_pessoa"), QStringLiteral("id_produto"), QStringLiteral("referencia_fornecedor")}, {1, 1, QStringLiteral("R")});
    click(w, "btn4");
    ASSERT_EQ(rec.messages.size(), 3);
    EXPECT_EQ(rec.messages[2], QStringLiteral("fim"));
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTO_FORNECEDOR")), 1);
}

TEST_F(BmWindows, GermantechWindowHasTheBmTextsOverAPostgresSource)
{
    const QString source = fx::newGermantechDb();
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase src = ts::pg(source);
    // The Germantech source is a PostgreSQL database. Its one MARCA row is checked through the
    // single GRUPO row the run writes.
    fx::insert(src, QStringLiteral("MARCA"), {QStringLiteral("ID"), QStringLiteral("DESCRICAO")}, {1, QStringLiteral("MARCA")});

    MessageRecorder rec;
    TfrmImportadorGermantech w;
    // The window keeps the BM texts and object names, so the shared helpers and readyForSales work
    // on it unchanged.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador BM"));
    EXPECT_EQ(w.grpBM()->title(), QStringLiteral("BM"));
    EXPECT_EQ(edit(w, "edtBancoBm")->text(), QStringLiteral("atacado"));
    EXPECT_TRUE(edit(w, "edtBancoBm")->isReadOnly());
    EXPECT_EQ(edit(w, "edtUsuarioBm")->text(), QStringLiteral("postgres"));
    // There is no btn1: the source is named by typing its database name. setText below sets it
    // even though the field is read-only, since QLineEdit's read-only only blocks user editing.
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btn1")), nullptr);
    EXPECT_EQ(w.grpBM()->settings().provider, QStringLiteral("postgreSQL"));
    EXPECT_NE(picker(w), nullptr);

    edit(w, "edtBancoBm")->setText(source);
    edit(w, "edtBancoNorvadeck")->setText(productDb);
    click(w, "btn2");
    click(w, "btn4");
    EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Conectado"));
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(fimComHora(rec.messages[0])) << rec.messages[0].toStdString();
    EXPECT_EQ(ts::count(ts::pg(productDb), QStringLiteral("GRUPO")), 1);
}

// "A partir de" is where the sales start: typed as it is shown, with or without its
// slashes, from wherever the caret starts, it is the date the sales passes receive. The
// source has a sale the day before, so a date typed into the wrong part brings it in too.
TEST_F(BmWindows, TheFirstSaleDateTypedAsShownIsTheDateTheSalesStartFrom)
{
    const QString bmSource = fx::newBmFile();
    const QString germantechSource = fx::newGermantechDb();
    // Both sources get the same two sales, on 14 and 15 March 2021; only the one on the 15th may
    // be imported.
    for (QSqlDatabase src : {ts::firebird(bmSource), ts::pg(germantechSource)}) {
        fx::bmSaida(src, {1, QDate(2021, 3, 14), 1});
        fx::bmSaida(src, {2, QDate(2021, 3, 15), 2});
    }
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase chk = fx::checker(productDb);

    struct Window
    {
        const char *name;
        std::function<std::unique_ptr<SaidaConverterWindow>(MessageRecorder &)> open;
    } windows[] = {
        {"BM",
         [&](MessageRecorder &rec) {
             auto w = std::make_unique<TfrmImportadorBM>();
             rec.fileAnswers = {bmSource};
             click(*w, "btn1");
             readyForSales(*w, productDb);
             return std::unique_ptr<SaidaConverterWindow>(std::move(w));
         }},
        {"Germantech",
         [&](MessageRecorder &) {
             auto w = std::make_unique<TfrmImportadorGermantech>();
             edit(*w, "edtBancoBm")->setText(germantechSource);
             readyForSales(*w, productDb);
             return std::unique_ptr<SaidaConverterWindow>(std::move(w));
         }},
    };
    // Each entry moves the focus into the date field with the caret in a different place. The Tab
    // entry depends on readyForSales leaving the focus on "Importar Saida".
    struct Caret
    {
        const char *how;
        std::function<void(QDateEdit *)> reach;
    } carets[] = {
        {"Tab from \"Importar Saida\"", [](QDateEdit *) { QTest::keyClick(focus(), Qt::Key_Tab); }},
        {"a click on the day", [](QDateEdit *field) { clickAfter(field, QString()); }},
        {"a click on the month", [](QDateEdit *field) { clickAfter(field, QStringLiteral("01/0")); }},
        {"a click on the year", [](QDateEdit *field) { clickAfter(field, QStringLiteral("01/01/20")); }},
        {"a click and Ctrl+A",
         [](QDateEdit *field) {
             clickAfter(field, QStringLiteral("0"));
             QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
         }},
    };
    // 2 windows × 5 carets × 2 typings give 20 runs, each on a fresh window. SCOPED_TRACE names
    // the run in any failure.
    for (const Window &window : windows)
        for (const Caret &caret : carets)
            for (const char *keys : {"15/03/2021", "15032021"}) {
                SCOPED_TRACE(std::string(window.name) + ", " + caret.how + ", typing " + keys);
                // The product database is shared by all runs, so its SAIDA rows are cleared first
                // and saleDates shows only this run's import.
                ts::exec(chk, QStringLiteral("DELETE FROM SAIDA"));
                MessageRecorder rec;
                const std::unique_ptr<SaidaConverterWindow> w = window.open(rec);
                QDateEdit *field = picker(*w);
                ASSERT_NE(field, nullptr);
                caret.reach(field);
                // ASSERT here, because if the caret move failed, the typing would go to another
                // widget and the later checks would mislead.
                ASSERT_EQ(focus(), field);
                QTest::keyClicks(focus(), QLatin1String(keys));
                // Tab leaves the field, and the shown text must then be the full date whichever
                // caret and typing were used.
                QTest::keyClick(focus(), Qt::Key_Tab);
                EXPECT_NE(focus(), field);
                EXPECT_EQ(field->text().toStdString(), "15/03/2021");

                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn3")), Qt::LeftButton);
                ASSERT_EQ(rec.messages.size(), 1);
                EXPECT_TRUE(fimComHora(rec.messages[0])) << rec.messages[0].toStdString();
                // Only the 15 March sale is expected; a date typed into the wrong section would
                // bring the 14 March sale too.
                EXPECT_EQ(saleDates(chk), "2021-03-15");
            }
}

// A typed text that is no whole date (a day the month lacks, a date left unfinished) is
// not turned into another date: the field keeps showing it and "Iniciar" says so and
// imports nothing, until a date is typed.
TEST_F(BmWindows, AFirstSaleDateThatIsNoDateStopsTheRunAndSaysSo)
{
    const QString source = fx::newGermantechDb();
    fx::bmSaida(ts::pg(source), {1, QDate(2021, 2, 28), 1});
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase chk = fx::checker(productDb);

    MessageRecorder rec;
    TfrmImportadorGermantech w;
    edit(w, "edtBancoBm")->setText(source);
    readyForSales(w, productDb);
    QDateEdit *field = picker(w);
    ASSERT_NE(field, nullptr);
    auto *iniciar = w.findChild<QPushButton *>(QStringLiteral("btn3"));
    // One Tab from "Importar Saida" reaches the date field, where readyForSales left the focus.
    QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(focus(), field);
    int shown = 0;
    // Each typing must replace what the field shows, since the text checked afterwards is exactly
    // the keys typed, left uncorrected.
    for (const char *keys : {"31/02/2021", "15/03"}) {
        SCOPED_TRACE(keys);
        QTest::keyClicks(focus(), QLatin1String(keys));
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(field->text().toStdString(), keys);
        QTest::mouseClick(iniciar, Qt::LeftButton);
        // shown counts the messages so far, and each refused start adds exactly one.
        ASSERT_EQ(rec.messages.size(), ++shown);
        EXPECT_EQ(rec.messages.last().toStdString(), std::string("Data inválida em \"A partir de\": ") + keys);
        EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA")), 0);
        EXPECT_EQ(focus(), field); // back where the date is typed
    }
    // No Tab this time: the click on Iniciar alone must be enough for the typed 28/02/2021 to
    // count.
    QTest::keyClicks(focus(), QStringLiteral("28022021"));
    QTest::mouseClick(iniciar, Qt::LeftButton);
    ASSERT_EQ(rec.messages.size(), shown + 1);
    EXPECT_TRUE(fimComHora(rec.messages.last())) << rec.messages.last().toStdString();
    EXPECT_EQ(saleDates(chk), "2021-02-28");
}
