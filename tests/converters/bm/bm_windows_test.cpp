// The BM, BM supplier-reference and Germantech windows, offscreen: defaults, typed
// settings, "Conectar", the start buttons, the first sale date's picker and the messages.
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
#include <gtest/gtest.h>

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
        return w.template findChild<QLineEdit *>(QLatin1String(name));
    }
    // The first sale date is a date picker with its calendar pop-up, shown day first.
    static QDateEdit *picker(QWidget &w)
    {
        auto *d = w.findChild<QDateEdit *>(QStringLiteral("dtpApartir"));
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        EXPECT_TRUE(d->calendarPopup());
        EXPECT_EQ(d->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(d->date(), QDate(2000, 1, 1));
        EXPECT_EQ(d->text(), QStringLiteral("01/01/2000"));
        return d;
    }
    static QString label(QWidget &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name))->text(); }
    static void click(QWidget &w, const char *name) { w.findChild<QPushButton *>(QLatin1String(name))->click(); }
    static bool fimComHora(const QString &m)
    {
        return QRegularExpression(QStringLiteral("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(m).hasMatch();
    }
};

} // namespace

TEST_F(BmWindows, BmWindowRefusesAWrongDateAndRunsTheSales)
{
    const QString source = fx::newBmFile();
    const QString productDb = ts::newProductDbPg();
    QSqlDatabase src = ts::firebird(source);
    fx::bmSaida(src, {1, QDate(2024, 3, 1), 9});
    QSqlDatabase chk = fx::checker(productDb);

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

    edit(w, "edtDirBancoBm")->setText(source);
    edit(w, "edtBancoQuindarel")->setText(productDb);
    click(w, "btn2");
    click(w, "btn3");
    EXPECT_EQ(label(w, "lblStatusBm"), QStringLiteral("Conectado"));
    EXPECT_EQ(label(w, "lblStatusQuindarel"), QStringLiteral("Conectado"));
    ASSERT_EQ(rec.messages.size(), 2);

    click(w, "btn4"); // no registrations: nothing is shown
    EXPECT_EQ(rec.messages.size(), 2);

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
    fx::insert(src, QStringLiteral("MARCA"), {QStringLiteral("ID"), QStringLiteral("DESCRICAO")}, {1, QStringLiteral("MARCA")});

    MessageRecorder rec;
    TfrmImportadorGermantech w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador BM"));
    EXPECT_EQ(w.grpBM()->title(), QStringLiteral("BM"));
    EXPECT_EQ(edit(w, "edtBancoBm")->text(), QStringLiteral("atacado"));
    EXPECT_TRUE(edit(w, "edtBancoBm")->isReadOnly());
    EXPECT_EQ(edit(w, "edtUsuarioBm")->text(), QStringLiteral("postgres"));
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
