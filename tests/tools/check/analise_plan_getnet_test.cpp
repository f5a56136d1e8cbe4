// The acquirer-spreadsheet check against a control database on PostgreSQL, and its
// window offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "core/sheet/Sheet.h"
#include "core/ui/Messages.h"
#include "tools/check/AnalisePlanGetNetJob.h"
#include "tools/check/UfrmAnalisePlanGetNet.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Each test builds its own PostgreSQL control database with controlDb and writes workbooks into
// the temporary folder with planilha; kTitulos is the title row those sheets start with. From each
// data row AnalisePlanGetNet::analisar reports the document, as 14 zero-padded digits, when the
// control database has no matching receivable for it. A received or 15-digit match counts as
// found, while a cancelled receivable, a cancelled person or a due date one day off does not. A
// bad sheet throws SheetError, and the window test drives the buttons by object name, reading the
// memo and the messages MessageRecorder keeps.
const QVariantList kTitulos = {QStringLiteral("Número da Cobrança"), QStringLiteral("Documento"), QStringLiteral("Data de Vencimento")};

// The control database's own PESSOA and CONTAS_RECEBER.
QString controlDb()
{
    // Every call makes a fresh, uniquely named database, so tests that run side by side never see
    // each other's receivables.
    const QString name = ts::newPgDatabase(QStringLiteral("controle"));
    QSqlDatabase db = ts::pg(name);
    // The PESSOA IDs are given explicitly so that CONTAS_RECEBER.ID_PESSOA can name them in the
    // second insert.
    ts::execAll(db, {
                        QStringLiteral("CREATE TABLE PESSOA (ID serial PRIMARY KEY, CPF_CNPJ varchar(20), CANCELADO char(1))"),
                        QStringLiteral("CREATE TABLE CONTAS_RECEBER (ID serial PRIMARY KEY, ID_PESSOA int, CANCELADA char(1), DT_VENCIMENTO date, "
                                       "DT_PAGAMENTO date)"),
                        QStringLiteral("INSERT INTO PESSOA (ID, CPF_CNPJ, CANCELADO) VALUES (1, '00012345678909', 'N'), (2, '11222333000181', 'N'), "
                                       "(3, '44555666000199', 'S'), (4, '123456789012345', 'N')"),
                        // 1: open; 2: one cancelled and one received; 3: a cancelled person; 4: 15 digits.
                        QStringLiteral("INSERT INTO CONTAS_RECEBER (ID_PESSOA, CANCELADA, DT_VENCIMENTO, DT_PAGAMENTO) VALUES "
                                       "(1, 'N', '2024-03-05', NULL), (2, 'S', '2024-03-05', NULL), (2, 'N', '2024-04-05', '2024-04-01'), "
                                       "(3, 'N', '2024-03-05', NULL), (4, 'N', '2024-03-05', NULL)"),
                    });
    return name;
}

QString planilha(const QString &base, const QString &kind, const QString &sheetName, const QList<QVariantList> &rows)
{
    // The base carries the database name, which keeps files from different tests apart in the
    // shared temporary folder; the kind becomes the extension, and writeWorkbook picks .xls or
    // .xlsx from it.
    const QString p = QDir(ts::tempDir()).filePath(base + QStringLiteral(".") + kind);
    ts::writeWorkbook(p, sheetName, rows);
    return p;
}

} // namespace

TEST(AnalisePlanGetNet, GetStrNumberKeepsDigits)
{
    EXPECT_EQ(AnalisePlanGetNet::GetStrNumber(QStringLiteral("123.456.789-09")), QStringLiteral("12345678909"));
    EXPECT_EQ(AnalisePlanGetNet::GetStrNumber(QStringLiteral("abc")), QStringLiteral(""));
    // '½' and the superscript '²' are not kept, so only the plain digits 1 and 3 remain.
    EXPECT_EQ(AnalisePlanGetNet::GetStrNumber(QStringLiteral("½ 1²3")), QStringLiteral("13"));
}

TEST(AnalisePlanGetNet, ListsTheChargesWithoutAnOpenReceivable)
{
    const QString name = controlDb();
    QSqlDatabase db = ts::pg(name);
    // The same rows go through both file formats and must give the same list.
    for (const char *kind : {"xls", "xlsx"}) {
        const QString path = planilha(QStringLiteral("getnet_") + name, QLatin1String(kind), QStringLiteral("Sheet1"), {
                                                                                                                           kTitulos, {1.0, QStringLiteral("123.456.789-09"), QDate(2024, 3, 5)}, // CPF with punctuation: found
                                                                                                                           {2.0, QStringLiteral("11.222.333/0001-81"), QDate(2024, 3, 5)},       // only a cancelled receivable: listed
                                                                                                                           {3.0, 11222333000181.0, QStringLiteral("05/04/2024")},                // a number cell, a text date; received: found
                                                                                                                           {4.0, QStringLiteral("44.555.666/0001-99"), 45356.0},                 // a cancelled person (serial of 2024-03-05): listed
                                                                                                                           {5.0, QStringLiteral("123.456.789-09"), QDate(2024, 3, 6)},           // one day off: listed
                                                                                                                           {6.0, QStringLiteral("123456789012345"), QDate(2024, 3, 5)},          // 15 digits, uncut: found
                                                                                                                           {7.0, QStringLiteral("11.222.333/0001-81"), QDate(2024, 3, 5)},       // listed again
                                                                                                                       });
        QStringList listados;
        AnalisePlanGetNet::analisar(path, QStringLiteral("Sheet1"), db, noProgress(), [&](const QString &d) { listados << d; });
        // The order follows the sheet rows and repeats are kept, so rows 2 and 7 both give
        // 11222333000181. Row 5's eleven digits, 12345678909, come out padded as 00012345678909,
        // while row 6's fifteen digits count as found and are never listed.
        EXPECT_EQ(listados, (QStringList{QStringLiteral("11222333000181"), QStringLiteral("44555666000199"), QStringLiteral("00012345678909"), QStringLiteral("11222333000181")}))
            << kind;
    }
}

TEST(AnalisePlanGetNet, ABadSheetListsNothing)
{
    const QString name = controlDb();
    QSqlDatabase db = ts::pg(name);
    struct Case
    {
        const char *what;
        QList<QVariantList> rows;
        const char *expected;
    };
    // Each case pairs the sheet with a fragment that the error text must hold beside the file's
    // path; "linha 3" is the third sheet row when the title row is counted.
    const QList<Case> cases = {
        {"not a date", {kTitulos, {1.0, QStringLiteral("1"), QDate(2024, 1, 1)}, {2.0, QStringLiteral("2"), QStringLiteral("amanhã")}}, "linha 3"},
        {"blank date", {kTitulos, {1.0, QStringLiteral("1"), QDate(2024, 1, 1)}, {2.0, QStringLiteral("2"), QVariant()}}, "Data de Vencimento"},
        {"missing title", {{QStringLiteral("Documento"), QStringLiteral("Vencimento")}, {QStringLiteral("1"), QDate(2024, 1, 1)}}, "\"Data de Vencimento\""},
    };
    int i = 0;
    for (const Case &c : cases) {
        // The counter gives each case a file of its own.
        const QString path = planilha(QStringLiteral("ruim%1_").arg(i++) + name, QStringLiteral("xlsx"), QStringLiteral("Sheet1"), c.rows);
        QStringList listados;
        try {
            AnalisePlanGetNet::analisar(path, QStringLiteral("Sheet1"), db, noProgress(), [&](const QString &d) { listados << d; });
            // Reaching this line means analisar returned instead of throwing, which fails the
            // case.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SheetError &e) {
            EXPECT_TRUE(e.text().contains(path) && e.text().contains(QString::fromUtf8(c.expected)))
                << c.what << ": " << e.text().toStdString();
        }
        // This runs after the try, so the first row must not have been listed before the bad row
        // threw.
        EXPECT_TRUE(listados.isEmpty()) << c.what;
    }
}

TEST(AnalisePlanGetNetWindow, AppendsToTheMemoAndIgnoresMissingFiles)
{
    // The application and the test settings must exist before the window is built.
    ts::qtApp();
    ts::useTestSettings();
    const QString name = controlDb();
    const QString path = planilha(QStringLiteral("janela_") + name, QStringLiteral("xlsx"), QStringLiteral("Cobrancas"),
                                  {kTitulos, {1.0, QStringLiteral("99"), QDate(2024, 3, 5)}});

    MessageRecorder rec;
    TfrmAnalisePlanGetNet w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("frmAnalisePlanGetNet"));
    auto *plan = w.findChild<QLineEdit *>(QStringLiteral("edtCampoPlan"));
    EXPECT_EQ(plan->text(), QStringLiteral("Sheet1"));
    auto *memo = w.findChild<QPlainTextEdit *>(QStringLiteral("mmo1"));

    // Not connected: nothing.
    rec.fileAnswers = {path};
    // With path queued in rec.fileAnswers and no connection yet, neither button may leave a
    // message.
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    w.findChild<QLineEdit *>(QStringLiteral("edtBanco"))->setText(name);
    // btn3 connects to the database named in edtBanco, and lbl5 then reads "Conectado".
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl5"))->text(), QStringLiteral("Conectado"));

    // The default sheet name is not in this workbook: the error names the file.
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    // The window's default sheet name, Sheet1, is not in this workbook, whose only sheet is
    // Cobrancas.
    EXPECT_TRUE(rec.messages[0].contains(path) && rec.messages[0].contains(QStringLiteral("Sheet1"))) << rec.messages[0].toStdString();

    rec.messages.clear();
    plan->setText(QStringLiteral("Cobrancas"));
    // Two runs append to the memo instead of replacing it: "99" has no receivable, so it is listed
    // twice, each time padded to 00000000000099.
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("00000000000099\n00000000000099"));

    // A missing file: nothing happens.
    w.findChild<QLineEdit *>(QStringLiteral("edtDir"))->setText(path + QStringLiteral(".nao"));
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());
    // Still one newline: the missing file added nothing to the two lines already in the memo.
    EXPECT_EQ(memo->toPlainText().count(QLatin1Char('\n')), 1);
}
