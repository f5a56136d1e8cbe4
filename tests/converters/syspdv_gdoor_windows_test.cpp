// The SysPDV and GDOOR windows, offscreen: typed settings, "Conectar", the start and
// side buttons, the status labels and the messages.
#include "QtApp.h"
#include "SysPdvFixture.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "converters/gdoor/UfrmImportadorGDOOR.h"
#include "converters/syspdv/UfrmImportadorSysPDV.h"
#include "core/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Fixture shared by the three window tests: the suite-level setup runs once, and the helpers drive
// a window only through the object names of its children.
class ConverterWindows : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the Qt application and the test settings exist
    // before any window below is constructed.
    static void SetUpTestSuite()
    {
        ts::qtApp();
        ts::useTestSettings();
    }

    // Fills the source path and the product database name, then clicks btn2 and btn4 in that
    // order; the tests read lbl5 (source side) and lbl10 (product side) right after, so both
    // clicks must finish their work before returning. The `template` keyword is needed because W
    // is a dependent type. Every named child must exist in W, since the looked-up pointers are
    // used at once.
    template <class W>
    void connect(W &w, const QString &sourcePath, const QString &productDb)
    {
        w.template findChild<QLineEdit *>(QStringLiteral("edtBancoBm"))->setText(sourcePath);
        w.template findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(productDb);
        w.template findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        w.template findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    }

    // Both helpers look children up by object name; a wrong name leaves the lookup with no widget
    // to read or click.
    static QString label(QWidget &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); }
    static void click(QWidget &w, const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }
};

} // namespace

// The source gets one section, one product and one family, and CONTAPAGAR is dropped so that the
// accounts-payable button has something to fail on later.
TEST_F(ConverterWindows, SysPdvWindowConnectsRunsAndReportsEachJob)
{
    const QString source = fx::newSysPdvFile();
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase src = ts::firebird(source);
    fx::secao(src, QStringLiteral("01"), QStringLiteral("BEBIDAS"));
    fx::produto(src, QStringLiteral("17891000000017"), QStringLiteral("GUARANÁ"));
    fx::insert(src, QStringLiteral("FAMILIAS"), {QStringLiteral("ID_FAMILIA"), QStringLiteral("NOME_FAMILIA")}, {1, QStringLiteral("FAMÍLIA")});
    // Without this table, btn6 is the only job expected to report an error after connecting.
    ts::exec(src, QStringLiteral("DROP TABLE CONTAPAGAR"));

    // Declared before the window, so it outlives it; it collects every message the window shows
    // and answers its file dialogs from fileAnswers.
    MessageRecorder rec;
    TfrmImportadorSysPDV w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador SysPDV"));
    // The database edit starts with a fixed Windows path, before any settings or dialog change it.
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"))->text(), QStringLiteral("C:\\Syspdv\\syspdv_srv.fdb"));
    // The streamed name reports which button is missing when a lookup fails.
    for (const char *b : {"btnImportaFamilia", "btn3", "btnIniciar", "btn6", "btn5", "btn1", "btn2", "btn4"})
        EXPECT_NE(w.findChild<QPushButton *>(QLatin1String(b)), nullptr) << b;

    // Before "Conectar" the start button does nothing and says nothing; "Importar Familia"
    // has no guard and reports the closed connection as its error.
    click(w, "btnIniciar");
    EXPECT_TRUE(rec.messages.isEmpty());
    click(w, "btnImportaFamilia");
    // Exactly one message: the family import reaches its error handler even without a connection.
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(QStringLiteral("Erro ao importar familia - "))) << rec.messages[0].toStdString();
    rec.messages.clear();

    // "..." puts the chosen file into the database edit.
    rec.fileAnswers = {source};
    // With fileAnswers holding the source path, btn1 must copy that path into edtBancoBm.
    click(w, "btn1");
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"))->text(), source);

    // Sets the same source path again, plus the product database, and connects both.
    connect(w, source, productDb);
    EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Conectado"));
    EXPECT_EQ(label(w, "lbl10"), QStringLiteral("Conectado"));

    // Only after connecting does the start button run; it imports the section and the product and
    // ends with a single "Fim!".
    click(w, "btnIniciar");
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Fim!")});
    // lbl99 shows the name of the last step that ran.
    EXPECT_EQ(label(w, "lbl99"), QStringLiteral("PRODUTO"));
    QSqlDatabase tgt = ts::pg(productDb);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("SECAO")), 1);

    // Family, btn3 and btn5 must run without any message; lbl99 then shows the stock step, so btn5
    // ran last.
    rec.messages.clear();
    click(w, "btnImportaFamilia");
    click(w, "btn3");
    click(w, "btn5");
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(label(w, "lbl99"), QStringLiteral("ATUALIZADO O ESTOQUE DOS PRODUTOS"));
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT DESCRICAO FROM FAMILIA")).toString(), QStringLiteral("FAMÍLIA"));

    // CONTAPAGAR was dropped from the source, so this job reports its error prefix followed by the
    // driver's text.
    click(w, "btn6");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(QStringLiteral("Erro ao importar contas a pagar! - "))) << rec.messages[0].toStdString();
    // The guard gave the buttons back.
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->isEnabled());
}

TEST_F(ConverterWindows, GdoorWindowEndsWithTheTime)
{
    const QString source = fx::newGdoorFile();
    // The product database gets a varchar(70) NOME column for this run.
    ts::ProductSchemaOptions wide;
    wide.columnTypes.insert(QStringLiteral("PRODUTOS.NOME"), QStringLiteral("varchar(70)"));
    const QString productDb = ts::newProductDbPg(wide);
    // One source product whose name carries accented capitals; it is later expected without them.
    fx::gdoorProduto(ts::firebird(source), {1, QStringLiteral("AÇÚCAR CRISTAL"), QString(), QStringLiteral("MERCEARIA")});

    MessageRecorder rec;
    TfrmImportadorGDOOR w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador GDOOR"));
    // Read-only only blocks typing: the connect helper still sets the path through setText.
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtBancoBm"))->isReadOnly());

    // Prefixing the name points at a database that does not exist: the source still connects
    // (lbl5), and the product side yields one message.
    connect(w, source, QStringLiteral("nao_existe_") + productDb);
    EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Conectado"));
    ASSERT_EQ(rec.messages.size(), 1); // the driver's text for the missing database
    // With the product database closed, the start button neither imports nor adds a message.
    click(w, "btn3");
    EXPECT_EQ(rec.messages.size(), 1); // closed product database: nothing happens

    rec.messages.clear();
    // A fresh connect with the real name replaces the failed one; the run then ends with "Fim! "
    // and a hh:mm:ss time, matched whole by the anchored pattern.
    connect(w, source, productDb);
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(rec.messages[0]).hasMatch())
        << rec.messages[0].toStdString();
    EXPECT_EQ(label(w, "lbl11"), QStringLiteral("PRODUTO"));
    // The name is stored upper-cased with its accents removed: "AÇÚCAR CRISTAL" becomes "ACUCAR
    // CRISTAL".
    EXPECT_EQ(ts::scalar(ts::pg(productDb), QStringLiteral("SELECT NOME FROM PRODUTOS WHERE ID = 1")).toString(), QStringLiteral("ACUCAR CRISTAL"));
}

namespace {

// Every table of a product database, each row as text, sorted: two targets compared whole.
QMap<QString, QStringList> everyRow(const QString &dbName)
{
    QSqlDatabase db = ts::pg(dbName);
    QMap<QString, QStringList> out;
    for (const QString &t : ts::productSchemaTables()) {
        QStringList rows;
        for (const QVariantList &r : ts::rows(db, QStringLiteral("SELECT * FROM ") + t.toLower())) {
            QStringList values;
            // NULL is written as the text "NULL" so that it differs from an empty string; a stored
            // text "NULL" would read the same.
            for (const QVariant &v : r) values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            rows << values.join(QLatin1Char('|'));
        }
        // Sorting makes the comparison independent of the order in which the rows were inserted or
        // returned.
        rows.sort();
        out.insert(t, rows);
    }
    return out;
}

} // namespace

// A shop's GDOOR database sits behind a Firebird server: the window reads it through the
// server (host and port from the settings) and writes what it writes when the same file
// is read through the embedded engine.
TEST_F(ConverterWindows, GdoorWindowReadsThroughAServerWhatItReadsThroughTheEmbeddedEngine)
{
    const QString source = fx::newGdoorFile();
    {
        QSqlDatabase src = ts::firebird(source);
        // The NCM row with ID 7 and the CEST row with ID 3 are the ones product a points at
        // through idNcm and codCest.
        fx::insert(src, QStringLiteral("NCM_TAB"), {QStringLiteral("ID"), QStringLiteral("ALIQ_FED_NAC"), QStringLiteral("ALIQ_EST"), QStringLiteral("ALIQ_MUN")}, {7, 4.2, 12.0, 0.8});
        fx::insert(src, QStringLiteral("CEST"), {QStringLiteral("ID"), QStringLiteral("CODIGO")}, {3, QStringLiteral("0300700")});
        // Product a covers accents, an ampersand, a barcode, a group with surrounding spaces, a
        // price above 10000, ST "500" and a fractional quantity.
        fx::GdoorProduto a{10, QStringLiteral("Pão de Açúcar & Cia"), QStringLiteral("7891000100103"), QStringLiteral(" bebidas ")};
        a.preco = 10000.01;
        a.st = QStringLiteral("500");
        a.qtd = 12.5;
        a.idNcm = 7;
        a.codCest = 3;
        fx::gdoorProduto(src, a);
        // Product b has a blank-only barcode and is inactive; product 43 has neither barcode nor
        // group.
        fx::GdoorProduto b{42, QStringLiteral("CAFÉ D'OURO"), QStringLiteral("  "), QStringLiteral("BEBIDAS")};
        b.situacao = QStringLiteral("INATIVO");
        fx::gdoorProduto(src, b);
        fx::gdoorProduto(src, {43, QStringLiteral("SEM GRUPO"), QString(), QString()});
        // The braces end src's scope before either window opens the same file.
        ts::letGo(src);
    }
    ts::ProductSchemaOptions wide;
    wide.columnTypes.insert(QStringLiteral("PRODUTOS.NOME"), QStringLiteral("varchar(70)"));
    // Two identical empty targets: one filled through the embedded engine, one through the server.
    const QString embeddedDb = ts::newProductDbPg(wide);
    const QString servedDb = ts::newProductDbPg(wide);

    // Points the settings at the Firebird server's port; Restore's destructor puts the default
    // settings back when the test body exits, also after a failed ASSERT.
    ts::useTestSettings(ts::fbServerPort());
    struct Restore
    {
        ~Restore() { ts::useTestSettings(); }
    } restore;
    auto run = [&](const QString &host, const QString &productDb) {
        MessageRecorder rec;
        TfrmImportadorGDOOR w;
        EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtHostBm"))->text(), QStringLiteral("127.0.0.1"));
        w.findChild<QLineEdit *>(QStringLiteral("edtHostBm"))->setText(host);
        connect(w, source, productDb);
        EXPECT_EQ(label(w, "lbl5"), QStringLiteral("Conectado")) << host.toStdString();
        EXPECT_EQ(label(w, "lbl10"), QStringLiteral("Conectado"));
        click(w, "btn3");
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_TRUE(rec.messages[0].startsWith(QStringLiteral("Fim! "))) << host.toStdString() << ": " << rec.messages[0].toStdString();
    };
    // The embedded run comes first, so its target is the reference for the served one.
    run(QString(), embeddedDb);
    run(QStringLiteral("127.0.0.1"), servedDb);

    const QMap<QString, QStringList> want = everyRow(embeddedDb);
    const QMap<QString, QStringList> got = everyRow(servedDb);
    // All three source products are written, the inactive one and the one without a group
    // included.
    EXPECT_EQ(want.value(QStringLiteral("PRODUTOS")).size(), 3);
    // Only tables present in the reference are compared; a table missing from got compares as
    // empty text.
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key()).join(QLatin1Char('\n')).toStdString(), it.value().join(QLatin1Char('\n')).toStdString())
            << it.key().toStdString();
}
