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
