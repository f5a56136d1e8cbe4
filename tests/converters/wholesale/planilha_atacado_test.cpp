// The wholesale price-list import against a product database on PostgreSQL, and its
// window offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "converters/wholesale/ImportaPlanilhaRcAtacadoJob.h"
#include "converters/wholesale/UfrmImportaPlanilhaRcAtacado.h"
#include "core/sheet/Sheet.h"
#include "core/ui/Messages.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The header row every sheet below starts with; the data rows give their cells in this order.
const QVariantList kTitulos = {QStringLiteral("FABRICANTE"), QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), QStringLiteral("PRECO_VENDA"), QStringLiteral("PRECO_COMPRA"),
                               QStringLiteral("ESTOQUE_CRITICO"), QStringLiteral("ESTOQUE_ALTO")};

// Writes a one-sheet workbook named Plan1 into the temporary directory; callers add the database
// name to the base so that each test writes its own file.
QString planilha(const QString &base, const QList<QVariantList> &rows)
{
    const QString p = QDir(ts::tempDir()).filePath(base + QStringLiteral(".xls"));
    ts::writeWorkbook(p, QStringLiteral("Plan1"), rows);
    return p;
}

} // namespace

TEST(PlanilhaAtacado, AddsProductsWithCodesPastTheHighestAndManufacturersByName)
{
    const QString name = ts::newProductDbPg();
    // Two connections to one database: tgt is handed to the import, chk only reads the results
    // back.
    QSqlDatabase tgt = ts::pg(name), chk = ts::pg(name);
    // The rows cover a numeric code cell, a text code, a manufacturer differing only in case, and
    // a blank manufacturer name.
    const QString path = planilha(QStringLiteral("atacado_") + name, {
                                                                         kTitulos,
                                                                         {QStringLiteral("ACME"), QStringLiteral("Café Torrado 500g"), 7891000100103.0, 19.9, 12.5, 2.5, 40.0},
                                                                         {QStringLiteral("ACME"), QStringLiteral("Açúcar"), QStringLiteral("A-17"), 4.5, 3.0, 3.0, 10.0},
                                                                         {QStringLiteral("acme"), QStringLiteral("Sal"), 55.0, 2.0, 1.0, 0.0, 0.0},
                                                                         {QStringLiteral("  "), QStringLiteral("Sem fabricante"), QStringLiteral("X"), 1.0, 1.0, 1.0, 1.0},
                                                                     });
    QStringList avisos;
    // Collects the warnings the import reports instead of failing.
    auto aviso = [&](const QString &m) { avisos << m; };

    // An empty database gets 1, 2, 3, ...
    PlanilhaAtacado::importar(path, tgt, noProgress(), aviso);
    // COALESCE turns a product without a manufacturer into '<0>' so that the case stays visible in
    // the row.
    auto rows = ts::rows(chk, QStringLiteral("SELECT P.CODIGO, P.NOME, P.REFERENCIA_PADRAO, P.PRECO_VENDA, P.PRECO_COMPRA, P.CUSTO_TOTAL, "
                                             "P.ESTOQUE_MINIMO, P.ESTOQUE, P.UNIDADE, P.CST, P.CFOP_NFCE, P.CSOSN, P.CSTPISCOFINSENTRADA, "
                                             "P.CSTPISCOFINSSAIDA, P.NCM, P.ID_GRUPO, COALESCE(F.NOME, '<0>'), P.ID_FABRICANTE "
                                             "FROM PRODUTOS P LEFT JOIN FABRICANTE F ON F.ID = P.ID_FABRICANTE ORDER BY P.CODIGO"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QStringLiteral(" | ")).toStdString();
    // Codes are zero-padded to 13 digits and, on an empty database, run 1 to 4 in sheet order.
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("0000000000001"));
    EXPECT_EQ(rows[3][0].toString(), QStringLiteral("0000000000004"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("Café Torrado 500g")); // as read
    // The number 7891000100103.0 is stored as 7891000100103, without a decimal part.
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("7891000100103"));     // a number cell: its digits
    EXPECT_EQ(rows[1][2].toString(), QStringLiteral("A-17"));
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 19.9);
    EXPECT_DOUBLE_EQ(rows[0][4].toDouble(), 12.5);
    // CUSTO_TOTAL takes PRECO_COMPRA: 12.5.
    EXPECT_DOUBLE_EQ(rows[0][5].toDouble(), 12.5);
    EXPECT_EQ(rows[0][6].toInt(), 2); // 2.5 as a whole number, half to even
    // ESTOQUE takes ESTOQUE_ALTO: 40.
    EXPECT_DOUBLE_EQ(rows[0][7].toDouble(), 40.0);
    // Unit, tax and fiscal codes are the same fixed values for every imported row; NCM stays
    // empty.
    EXPECT_EQ((QStringList{rows[0][8].toString(), rows[0][9].toString(), rows[0][10].toString(), rows[0][11].toString(),
                           rows[0][12].toString(), rows[0][13].toString(), rows[0][14].toString()}),
              (QStringList{QStringLiteral("UN"), QStringLiteral("000"), QStringLiteral("5102"), QStringLiteral("102"), QStringLiteral("50"), QStringLiteral("01"), QStringLiteral("")}));
    EXPECT_EQ(rows[0][15].toInt(), 0);
    EXPECT_EQ(rows[0][16].toString(), QStringLiteral("ACME"));
    EXPECT_EQ(rows[1][17], rows[0][17]);                       // one manufacturer for the same name
    EXPECT_EQ(rows[2][16].toString(), QStringLiteral("acme")); // another for another case
    EXPECT_EQ(rows[3][17].toInt(), 0);                         // a blank name makes none
    // Two manufacturers: "ACME" and "acme"; the blank name adds none.
    EXPECT_EQ(ts::count(chk, QStringLiteral("FABRICANTE")), 2);
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT STATUS FROM FABRICANTE WHERE NOME = 'ACME'")).toString(), QStringLiteral("A"));

    // A second run continues the codes and reuses the manufacturers.
    PlanilhaAtacado::importar(path, tgt, noProgress(), aviso);
    // Four more rows continue after 4, so the highest code is 8 and no code repeats; names are
    // matched exactly, so the manufacturer count stays 2.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT MAX(CODIGO) FROM PRODUTOS")).toString(), QStringLiteral("0000000000008"));
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM PRODUTOS")).toInt(), 8);
    EXPECT_EQ(ts::count(chk, QStringLiteral("FABRICANTE")), 2);
}

TEST(PlanilhaAtacado, AManufacturerThatCannotBeInsertedLeavesItsProductWithout)
{
    const QString name = ts::newProductDbPg();
    QSqlDatabase tgt = ts::pg(name), chk = ts::pg(name);
    // One existing numeric code, 41, and one code that is not a number, which must not count when
    // the next code is found.
    ts::exec(tgt, QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME) VALUES ('0000000000041', 'VELHO')"));
    ts::exec(tgt, QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME) VALUES ('7891000100103X', 'NAO NUMERICO')"));
    const QString path = planilha(QStringLiteral("fabricante_") + name, {
                                                                            kTitulos,
                                                                            {QStringLiteral("F").repeated(150), QStringLiteral("A"), QStringLiteral("1"), 1.0, 1.0, 0.0, 0.0},
                                                                            {QStringLiteral("BOA"), QStringLiteral("B"), QStringLiteral("2"), 1.0, 1.0, 0.0, 0.0},
                                                                        });
    QStringList avisos;
    PlanilhaAtacado::importar(path, tgt, noProgress(), [&](const QString &m) { avisos << m; });
    // The failed insert is reported once through the callback, and the import carries on.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Erro ao inserir fabricante! - "))) << avisos[0].toStdString();
    const auto rows = ts::rows(chk, QStringLiteral("SELECT CODIGO, ID_FABRICANTE FROM PRODUTOS WHERE NOME IN ('A', 'B') ORDER BY CODIGO"));
    ASSERT_EQ(rows.size(), 2);
    // 41 is the highest numeric code, so the first new product gets 42.
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("0000000000042")); // past the highest numeric code
    // The product whose manufacturer failed keeps ID_FABRICANTE 0; the other one gets its
    // manufacturer.
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_NE(rows[1][1].toInt(), 0);
}

TEST(PlanilhaAtacado, ABadSheetAddsNothing)
{
    const QString name = ts::newProductDbPg();
    QSqlDatabase tgt = ts::pg(name);
    const QString path = planilha(QStringLiteral("ruim_") + name, {
                                                                      kTitulos,
                                                                      {QStringLiteral("ACME"), QStringLiteral("A"), QStringLiteral("1"), 1.0, 1.0, 0.0, 0.0},
                                                                      {QStringLiteral("ACME"), QStringLiteral("B"), QStringLiteral("2"), 1.0, 1.0, QStringLiteral("dois"), 0.0},
                                                                  });
    try {
        PlanilhaAtacado::importar(path, tgt, noProgress(), [](const QString &) {});
        FAIL() << "accepted";
    } catch (const SheetError &e) {
        EXPECT_TRUE(e.text().contains(path) && e.text().contains(QStringLiteral("linha 3")) && e.text().contains(QStringLiteral("ESTOQUE_CRITICO")))
            << e.text().toStdString();
    }
    // Nothing is written, not even the valid first row, and no manufacturer is added.
    EXPECT_EQ(ts::count(tgt, QStringLiteral("PRODUTOS")), 0);
    EXPECT_EQ(ts::count(tgt, QStringLiteral("FABRICANTE")), 0);
}

TEST(PlanilhaAtacadoWindow, MissingFileAndRun)
{
    // No fixture here, so the test itself sets up the Qt application and the test settings before
    // building the window.
    ts::qtApp();
    ts::useTestSettings();
    const QString productDb = ts::newProductDbPg();
    const QString path = planilha(QStringLiteral("janela_") + productDb, {kTitulos, {QStringLiteral("ACME"), QStringLiteral("A"), QStringLiteral("1"), 1.0, 1.0, 0.0, 0.0}});

    MessageRecorder rec;
    TfrmImportaPlanilhaRcAtacado w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importação"));
    for (const char *n : {"edtDir", "edtBanco", "edtUsuario", "edtSenha", "edtHost"})
        EXPECT_NE(w.findChild<QLineEdit *>(QLatin1String(n)), nullptr) << n;
    // The sheet path starts empty.
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtDir"))->text().isEmpty());

    w.findChild<QLineEdit *>(QStringLiteral("edtBanco"))->setText(productDb);
    // btn3 connects the product database named in edtBanco; lbl5 reports the result.
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl5"))->text(), QStringLiteral("Conectado"));

    // Blank path: nothing; missing file: the message.
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());
    w.findChild<QLineEdit *>(QStringLiteral("edtDir"))->setText(path + QStringLiteral(".nao"));
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    // The path exists only with the suffix removed, so the run stops at the existence check with
    // this one message.
    EXPECT_EQ(rec.messages, QStringList{QStringLiteral("Arquivo não Existe!!!")});

    rec.messages.clear();
    rec.fileAnswers = {path};
    // btn1 takes its path from fileAnswers; btn2 then imports the one row silently.
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    w.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    EXPECT_TRUE(rec.messages.isEmpty()); // no end message
    EXPECT_EQ(ts::count(ts::pg(productDb), QStringLiteral("PRODUTOS")), 1);
}
