/*
 * Tests the C100 import end to end against a PostgreSQL product database made by
 * ts::newProductDbPg for each test. Helpers build a SPED file around C100 records whose fields a
 * lambda may change by index. importarC100 reads each SpedFiscal file of a folder into saida_sped,
 * and the tests read the rows back. The cases cover field conversion under the Brazilian locale
 * and which files of a folder are taken. They also cover the error for an absent folder, the rule
 * that one bad line writes nothing, and the TfrmImportarC100 window, which must connect through
 * its button before Começar does anything.
 */
#include "QtApp.h"
#include "tests/fiscal/SpedTestUtil.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/sped/Sped.h"
#include "fiscal/sped/ImportarC100Job.h"
#include "fiscal/sped/UfrmImportarC100.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spedtest;

namespace {

// The 44-character key written as CHV_NFE in every generated C100; the first test compares the
// stored chv_nfe against it byte for byte.
const QByteArray kChave = "35240112345678000195550010000001231000001234";

// The fields of a C100 record (IND_OPER .. VL_COFINS_ST); the invoice of 1 February 2024.
QList<QByteArray> c100Fields()
{
    QList<QByteArray> f = {"0", "1", "F001", "55", "00", "1", "123", kChave, "01022024", "01022024",
                           "100,50", "0", "0", "0", "100,50", "9"};
    // Twelve zeros fill the fields from VL_FRT on, so the list has 28 fields, and f[16] is VL_FRT,
    // which the first test changes.
    for (int i = 0; i < 12; ++i) f << "0";
    return f;
}

// Copies the default fields, lets the optional lambda edit them by index, then formats them with
// record; f[k] becomes item k + 2 of the line, after the empty item before the first bar and
// "C100".
QByteArray c100(const std::function<void(QList<QByteArray> &)> &change = {})
{
    QList<QByteArray> f = c100Fields();
    if (change) change(f);
    return record("C100", f);
}

QByteArray spedFile(const QList<QByteArray> &c100s)
{
    QList<QByteArray> recs = {"|0000|017|0|01022024|29022024|LOJA|12345678000195||SP|||||A|1|", "|C001|0|"};
    recs += c100s;
    recs += {"|C170|1|1001|PRODUTO|1|UN|100,50|0|0|000|5102|||||||||||||||||||||||||", "|9999|6|"};
    return lines(recs);
}

class ImportarC100Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own database, and dbName is kept because the window test types it
        // into the connection box.
        dbName = ts::newProductDbPg();
        db = ts::pg(dbName);
    }
    bool tableExists()
    {
        // Asks information_schema, so a test can show that a run with no file, or from an
        // unconnected window, never created saida_sped.
        return ts::scalar(db, "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'saida_sped'").toInt() == 1;
    }
    // Files go into the temporary folder, which importarC100 is then pointed at.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    QString dbName;
    QSqlDatabase db;
};

} // namespace

TEST_F(ImportarC100Test, StoresEachFieldOfTheRecordUnderTheBrazilianLocale)
{
    BrazilianLocale brazil;
    // The second record changes COD_PART to a name with blanks, leaves DT_E_S empty, gives VL_DOC
    // one decimal digit and sets extremes for VL_MERC and VL_FRT.
    write("SpedFiscal_01.txt", spedFile({c100(), c100([](auto &f) {
                                             f[2] = "JOSE DA SILVA"; // a blank inside a field moves nothing
                                             f[9] = "";              // no entry date
                                             f[10] = "1234,5";
                                             f[16] = "0,01";
                                             f[14] = "-1234567890123,45";
                                         })}));
    // The return value is the number of C100 rows stored: one per record, 2 here.
    EXPECT_EQ(importarC100(db, dir.path(), noProgress()), 2);

    // trim removes any padding the columns add, and ::text shows the stored numeric scale, so
    // "1234,5" reads back as "1234.50".
    const auto rows = ts::rows(db, "SELECT ind_oper, ind_emit, trim(cod_part), cod_mod, cod_sit, trim(ser), trim(num_doc), chv_nfe, "
                                   "dt_doc, dt_e_s, vl_doc::text, ind_pgto, vl_merc::text, ind_frt, vl_frt::text, "
                                   "vl_cofins_st::text FROM saida_sped ORDER BY id");
    ASSERT_EQ(rows.size(), 2);
    const QVariantList &a = rows[0];
    EXPECT_EQ(a[0].toInt(), 0);
    EXPECT_EQ(a[1].toInt(), 1);
    EXPECT_EQ(a[2].toString(), "F001");
    EXPECT_EQ(a[3].toString(), "55");
    EXPECT_EQ(a[4].toString(), "00");
    EXPECT_EQ(a[5].toString(), "1");
    EXPECT_EQ(a[6].toString(), "123");
    EXPECT_EQ(a[7].toString(), QString::fromLatin1(kChave));
    EXPECT_EQ(a[8].toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(a[9].toDate(), QDate(2024, 2, 1));
    // The comma decimal becomes a point decimal with two places: "100,50" is stored as 100.50.
    EXPECT_EQ(a[10].toString(), "100.50");
    EXPECT_EQ(a[11].toInt(), 0);
    EXPECT_EQ(a[12].toString(), "100.50");
    EXPECT_EQ(a[13].toInt(), 9);
    EXPECT_EQ(a[14].toString(), "0.00");
    EXPECT_EQ(a[15].toString(), "0.00");

    const QVariantList &b = rows[1];
    EXPECT_EQ(b[2].toString(), "JOSE DA SILVA");
    EXPECT_EQ(b[3].toString(), "55");
    EXPECT_TRUE(b[9].isNull()) << "a missing date is NULL, not today";
    EXPECT_EQ(b[10].toString(), "1234.50");
    // "-1234567890123,45" has 13 integer digits, the most VL_MERC accepts; the error test below
    // rejects 14.
    EXPECT_EQ(b[12].toString(), "-1234567890123.45");
    EXPECT_EQ(b[14].toString(), "0.01");
}

TEST_F(ImportarC100Test, ReadsOnlySpedFiscalFilesAndAddsTheRowsAgainOnEveryRun)
{
    write("SpedFiscal_01.txt", spedFile({c100()}));
    write("spedfiscal_02.TXT", spedFile({c100(), c100()}));
    write("Outro_SpedFiscal_03.txt", spedFile({c100()}));
    QDir(dir.path()).mkdir("SpedFiscal_pasta");
    write("SpedFiscal_pasta/SpedFiscal_04.txt", spedFile({c100()}));

    // Only files directly in the folder whose names start with SpedFiscal are taken, with any
    // letter case in the name or the extension. A name with the word further in is left out, and
    // so is a file in a subfolder.
    EXPECT_EQ(arquivosSpedFiscal(dir.path()),
              QStringList({dir.filePath("SpedFiscal_01.txt"), dir.filePath("spedfiscal_02.TXT")}));
    // A trailing slash on the folder changes nothing; the two files hold 1 + 2 C100 records,
    // giving 3.
    EXPECT_EQ(importarC100(db, dir.path() + "/", noProgress()), 3);
    EXPECT_EQ(importarC100(db, dir.path(), noProgress()), 3);
    // Nothing removes duplicates: the second run stores the same 3 rows again, 6 in all.
    EXPECT_EQ(ts::count(db, "saida_sped"), 6);
}

TEST_F(ImportarC100Test, NoFileCreatesNothingAndAMissingFolderIsNamed)
{
    write("Outro.txt", spedFile({c100()}));
    // With no matching file the count is 0 and the table is not created.
    EXPECT_EQ(importarC100(db, dir.path(), noProgress()), 0);
    EXPECT_FALSE(tableExists());

    const QString missing = dir.filePath("nao_existe");
    // A missing folder throws with its path in the message; errorOf returns that message text.
    EXPECT_EQ(errorOf([&] { importarC100(db, missing, noProgress()); }), "Diretório não encontrado: " + missing);
}

TEST_F(ImportarC100Test, ABadLineAnywhereStopsTheRunBeforeAnythingIsWritten)
{
    // Rows of an earlier run stay; a bad line in a later file keeps the good files out
    // too, so running again after fixing it does not store them twice.
    execSql(db, sqlCriarSaidaSped());
    // The table is made with its own DDL and given one earlier row, which every failed run below
    // must leave alone.
    ts::exec(db, "INSERT INTO saida_sped (cod_part) VALUES ('ANTES')");
    write("SpedFiscal_01.txt", spedFile({c100()}));

    // Each case pairs a damaged C100 with the end of its message: a dot decimal, a letter as an
    // integer, 30 February, a three-character COD_MOD, a value past the 32-bit integer range, 14
    // integer digits, and a line cut to 40 bytes.
    struct Case
    {
        QByteArray line;
        QString error;
    } cases[] = {
        {c100([](auto &f) { f[10] = "100.50"; }), "linha 4: o campo VL_DOC não é um valor numérico: \"100.50\""},
        {c100([](auto &f) { f[0] = "E"; }), "linha 4: o campo IND_OPER não é um número inteiro: \"E\""},
        {c100([](auto &f) { f[8] = "30022024"; }), "linha 4: o campo DT_DOC não é uma data (DDMMAAAA): \"30022024\""},
        {c100([](auto &f) { f[3] = "055"; }), "linha 4: o campo COD_MOD tem mais de 2 caracteres: \"055\""},
        {c100([](auto &f) { f[15] = "3000000000"; }), "linha 4: o campo IND_FRT está fora do intervalo de um inteiro: 3000000000"},
        {c100([](auto &f) { f[14] = "-12345678901234,5"; }), "linha 4: o campo VL_MERC tem mais de 13 dígitos inteiros: -12345678901234.5"},
        {c100().left(40), "linha 4: linha truncada (registro C100 com 9 campos, esperados ao menos 29)"},
    };
    for (const Case &c : cases) {
        const QString bad = write("SpedFiscal_02.txt", spedFile({c100(), c.line}));
        EXPECT_EQ(errorOf([&] { importarC100(db, dir.path(), noProgress()); }), bad + ", " + c.error);
        // SpedFiscal_01 and the first C100 of this file are valid, yet the count stays at the one
        // earlier row: none of their rows are written.
        EXPECT_EQ(ts::count(db, "saida_sped"), 1) << c.line.constData();
    }
}

TEST_F(ImportarC100Test, WindowConnectsPicksTheFolderAndRuns)
{
    ts::qtApp();
    ts::useTestSettings();
    // Records the text and title of each message box and answers file dialogs from fileAnswers in
    // turn.
    MessageRecorder rec;
    write("SpedFiscal_01.txt", spedFile({c100(), c100()}));

    TfrmImportarC100 w;
    EXPECT_EQ(w.objectName(), "frmImportarC100");
    EXPECT_EQ(w.windowTitle(), "frmImportarC100");
    auto *banco = w.findChild<QLineEdit *>("edtBancoNorvadeck");
    auto *status = w.findChild<QLabel *>("lbl10");
    auto *comecar = w.findChild<QPushButton *>("btnComecar");
    auto *lbl1 = w.findChild<QLabel *>("lbl1");
    ASSERT_TRUE(banco && status && comecar && lbl1);
    EXPECT_EQ(status->text(), "Não Conectado");
    EXPECT_EQ(comecar->text(), "Começar");
    EXPECT_EQ(lbl1->text(), "Progresso");

    // Not connected: nothing happens and nothing is said.
    rec.fileAnswers << dir.filePath("SpedFiscal_01.txt");
    // btn1 opens the file dialog, and the window keeps the chosen file's folder in native form
    // with a trailing separator.
    w.findChild<QPushButton *>("btn1")->click();
    EXPECT_EQ(w.findChild<QLineEdit *>("edtDirXml")->text(), QDir::toNativeSeparators(dir.path() + "/"));
    // Before connecting, Começar neither shows a message nor creates the table.
    comecar->click();
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_FALSE(tableExists());

    banco->setText(dbName);
    // btn4 connects with the database name typed in edtBancoNorvadeck, and the status label turns
    // to Conectado.
    w.findChild<QPushButton *>("btn4")->click();
    ASSERT_EQ(status->text(), "Conectado") << rec.last().toStdString();
    comecar->click();
    // A good run ends with one FIM box titled with the window's object name.
    EXPECT_EQ(rec.messages, QStringList({"FIM"}));
    EXPECT_EQ(rec.titles, QStringList({"frmImportarC100"}));
    EXPECT_EQ(ts::count(db, "saida_sped"), 2);
    EXPECT_EQ(lbl1->text(), "Progresso - Inserindo Registros...");
    EXPECT_EQ(w.findChild<QProgressBar *>("pb1")->value(), 1);

    // A bad file: its name and line are shown, no "FIM", the earlier rows stay.
    const QString bad = write("SpedFiscal_02.txt", spedFile({c100([](auto &f) { f[11] = "X"; })}));
    comecar->click();
    EXPECT_EQ(rec.last(), bad + ", linha 3: o campo IND_PGTO não é um número inteiro: \"X\"");
    EXPECT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(ts::count(db, "saida_sped"), 2);
    // Começar is enabled again after the error, so another run can start.
    EXPECT_TRUE(comecar->isEnabled());
}
