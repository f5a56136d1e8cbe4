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

using S = QString;

class ConverterWindows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ts::qtApp();
        ts::useTestSettings();
    }

    template <class W>
    void connect(W &w, const QString &sourcePath, const QString &productDb)
    {
        w.template findChild<QLineEdit *>(S("edtBancoBm"))->setText(sourcePath);
        w.template findChild<QLineEdit *>(S("edtBancoNorvadeck"))->setText(productDb);
        w.template findChild<QPushButton *>(S("btn2"))->click();
        w.template findChild<QPushButton *>(S("btn4"))->click();
    }

    static QString label(QWidget &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); }
    static void click(QWidget &w, const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }
};

} // namespace

TEST_F(ConverterWindows, SysPdvWindowConnectsRunsAndReportsEachJob)
{
    const QString source = fx::newSysPdvFile();
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase src = ts::firebird(source);
    fx::secao(src, S("01"), S("BEBIDAS"));
    fx::produto(src, S("17891000000017"), S("GUARANÁ"));
    fx::insert(src, S("FAMILIAS"), {S("ID_FAMILIA"), S("NOME_FAMILIA")}, {1, S("FAMÍLIA")});
    ts::exec(src, S("DROP TABLE CONTAPAGAR"));

    MessageRecorder rec;
    TfrmImportadorSysPDV w;
    EXPECT_EQ(w.windowTitle(), S("Importador SysPDV"));
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtBancoBm"))->text(), S("C:\\Syspdv\\syspdv_srv.fdb"));
    for (const char *b : {"btnImportaFamilia", "btn3", "btnIniciar", "btn6", "btn5", "btn1", "btn2", "btn4"})
        EXPECT_NE(w.findChild<QPushButton *>(QLatin1String(b)), nullptr) << b;

    // Before "Conectar" the start button does nothing and says nothing; "Importar Familia"
    // has no guard and reports the closed connection as its error.
    click(w, "btnIniciar");
    EXPECT_TRUE(rec.messages.isEmpty());
    click(w, "btnImportaFamilia");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(S("Erro ao importar familia - "))) << rec.messages[0].toStdString();
    rec.messages.clear();

    // "..." puts the chosen file into the database edit.
    rec.fileAnswers = {source};
    click(w, "btn1");
    EXPECT_EQ(w.findChild<QLineEdit *>(S("edtBancoBm"))->text(), source);

    connect(w, source, productDb);
    EXPECT_EQ(label(w, "lbl5"), S("Conectado"));
    EXPECT_EQ(label(w, "lbl10"), S("Conectado"));

    click(w, "btnIniciar");
    EXPECT_EQ(rec.messages, QStringList{S("Fim!")});
    EXPECT_EQ(label(w, "lbl99"), S("PRODUTO"));
    QSqlDatabase tgt = ts::pg(productDb);
    EXPECT_EQ(ts::count(tgt, S("PRODUTOS")), 1);
    EXPECT_EQ(ts::count(tgt, S("SECAO")), 1);

    rec.messages.clear();
    click(w, "btnImportaFamilia");
    click(w, "btn3");
    click(w, "btn5");
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(label(w, "lbl99"), S("ATUALIZADO O ESTOQUE DOS PRODUTOS"));
    EXPECT_EQ(ts::scalar(tgt, S("SELECT DESCRICAO FROM FAMILIA")).toString(), S("FAMÍLIA"));

    click(w, "btn6");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(S("Erro ao importar contas a pagar! - "))) << rec.messages[0].toStdString();
    // The guard gave the buttons back.
    EXPECT_TRUE(w.findChild<QPushButton *>(S("btnIniciar"))->isEnabled());
}

TEST_F(ConverterWindows, GdoorWindowEndsWithTheTime)
{
    const QString source = fx::newGdoorFile();
    ts::ProductSchemaOptions wide;
    wide.columnTypes.insert(S("PRODUTOS.NOME"), S("varchar(70)"));
    const QString productDb = ts::newProductDbPg(wide);
    fx::gdoorProduto(ts::firebird(source), {1, S("AÇÚCAR CRISTAL"), QString(), S("MERCEARIA")});

    MessageRecorder rec;
    TfrmImportadorGDOOR w;
    EXPECT_EQ(w.windowTitle(), S("Importador GDOOR"));
    EXPECT_TRUE(w.findChild<QLineEdit *>(S("edtBancoBm"))->isReadOnly());

    connect(w, source, S("nao_existe_") + productDb);
    EXPECT_EQ(label(w, "lbl5"), S("Conectado"));
    ASSERT_EQ(rec.messages.size(), 1); // the driver's text for the missing database
    click(w, "btn3");
    EXPECT_EQ(rec.messages.size(), 1); // closed product database: nothing happens

    rec.messages.clear();
    connect(w, source, productDb);
    click(w, "btn3");
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(S("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(rec.messages[0]).hasMatch())
        << rec.messages[0].toStdString();
    EXPECT_EQ(label(w, "lbl11"), S("PRODUTO"));
    EXPECT_EQ(ts::scalar(ts::pg(productDb), S("SELECT NOME FROM PRODUTOS WHERE ID = 1")).toString(), S("ACUCAR CRISTAL"));
}

namespace {

// Every table of a product database, each row as text, sorted: two targets compared whole.
QMap<QString, QStringList> everyRow(const QString &dbName)
{
    QSqlDatabase db = ts::pg(dbName);
    QMap<QString, QStringList> out;
    for (const QString &t : ts::productSchemaTables()) {
        QStringList rows;
        for (const QVariantList &r : ts::rows(db, S("SELECT * FROM ") + t.toLower())) {
            QStringList values;
            for (const QVariant &v : r) values << (v.isNull() ? S("NULL") : v.toString());
            rows << values.join(QLatin1Char('|'));
        }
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
        fx::insert(src, S("NCM_TAB"), {S("ID"), S("ALIQ_FED_NAC"), S("ALIQ_EST"), S("ALIQ_MUN")}, {7, 4.2, 12.0, 0.8});
        fx::insert(src, S("CEST"), {S("ID"), S("CODIGO")}, {3, S("0300700")});
        fx::GdoorProduto a{10, S("Pão de Açúcar & Cia"), S("7891000100103"), S(" bebidas ")};
        a.preco = 10000.01;
        a.st = S("500");
        a.qtd = 12.5;
        a.idNcm = 7;
        a.codCest = 3;
        fx::gdoorProduto(src, a);
        fx::GdoorProduto b{42, S("CAFÉ D'OURO"), S("  "), S("BEBIDAS")};
        b.situacao = S("INATIVO");
        fx::gdoorProduto(src, b);
        fx::gdoorProduto(src, {43, S("SEM GRUPO"), QString(), QString()});
        ts::letGo(src);
    }
    ts::ProductSchemaOptions wide;
    wide.columnTypes.insert(S("PRODUTOS.NOME"), S("varchar(70)"));
    const QString embeddedDb = ts::newProductDbPg(wide);
    const QString servedDb = ts::newProductDbPg(wide);

    ts::useTestSettings(ts::fbServerPort());
    struct Restore
    {
        ~Restore() { ts::useTestSettings(); }
    } restore;
    auto run = [&](const QString &host, const QString &productDb) {
        MessageRecorder rec;
        TfrmImportadorGDOOR w;
        EXPECT_EQ(w.findChild<QLineEdit *>(S("edtHostBm"))->text(), S("127.0.0.1"));
        w.findChild<QLineEdit *>(S("edtHostBm"))->setText(host);
        connect(w, source, productDb);
        EXPECT_EQ(label(w, "lbl5"), S("Conectado")) << host.toStdString();
        EXPECT_EQ(label(w, "lbl10"), S("Conectado"));
        click(w, "btn3");
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_TRUE(rec.messages[0].startsWith(S("Fim! "))) << host.toStdString() << ": " << rec.messages[0].toStdString();
    };
    run(QString(), embeddedDb);
    run(S("127.0.0.1"), servedDb);

    const QMap<QString, QStringList> want = everyRow(embeddedDb);
    const QMap<QString, QStringList> got = everyRow(servedDb);
    EXPECT_EQ(want.value(S("PRODUTOS")).size(), 3);
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(got.value(it.key()).join(QLatin1Char('\n')).toStdString(), it.value().join(QLatin1Char('\n')).toStdString())
            << it.key().toStdString();
}
