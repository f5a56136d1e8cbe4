// The Excel product-sheet import against a product database on PostgreSQL, with sheets
// written as .xls and .xlsx; and its window, offscreen.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "converters/excel/ImportadorExcelJob.h"
#include "converters/excel/UfrmImportadorExcel.h"
#include "core/sheet/Sheet.h"
#include "core/ui/Messages.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using S = QString;

const QVariantList kTitulos = {S("GRUPO"), S("Nome"), S("Código"), S("Preço de Venda"), S("Preço de Custo"),
                               S("UN"), S("NCM"), S("CEST"), S("Estoque")};

class ExcelRun : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = ts::pg(name);
        // An earlier product with a bar code, the product-0 row that stays, a group.
        ts::execAll(tgt, {S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                          S("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (7, '0000000000007', 'VELHO')"),
                          S("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (7, '123')"),
                          S("SELECT setval('produtos_id_seq', 7)"),
                          S("INSERT INTO GRUPO (DESCRICAO, CANCELADO) VALUES ('Bebidas', 'N')")});
    }
    QString sheet(const QString &base, const QList<QVariantList> &rows, const QString &sheetName = S("Plan1"))
    {
        const QString p = QDir(ts::tempDir()).filePath(base + S("_") + name + S(".") + QLatin1String(GetParam()));
        ts::writeWorkbook(p, sheetName, rows);
        return p;
    }
    QString name;
    QSqlDatabase tgt, chk;
};

} // namespace

TEST_P(ExcelRun, ReplacesProductsWithTheSheetRows)
{
    const QString path = sheet(S("produtos"), {
        kTitulos,
        {S("Bebidas"), S("Pão de Açúcar & Cia"), 17891000100103.0, 10.5, 7.25, S("UN"), 22021000.0, S("0300700"), 12.5},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {S(" bebidas "), S("café"), S("12345"), S("3,99"), 2.0, S("KG"), S("09012100"), S("  "), QVariant()},
        {S(" "), S("SEM GRUPO"), S(" 789 "), 1.0, 0.5, S("PACOTE"), QVariant(), QVariant(), 3.0},
    });

    ImportadorExcel::importar(path, tgt, noProgress());

    const auto rows = ts::rows(chk, S("SELECT P.ID, P.CODIGO, P.NOME, G.DESCRICAO, P.PRECO_VENDA, P.PRECO_VENDA6, P.PRECO_VENDA1, "
                                      "P.PRECO_COMPRA, P.CUSTO_TOTAL, P.CUSTO_MEDIO, P.UNIDADE, P.NCM, P.CEST, P.CST, P.CFOP_NFCE, "
                                      "P.CSOSN, P.CSTPISCOFINSSAIDA, P.LOJA, P.TEMPORARIO, P.ESTOQUE, P.ID_GRUPO "
                                      "FROM PRODUTOS P LEFT JOIN GRUPO G ON G.ID = P.ID_GRUPO ORDER BY P.ID"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][0].toInt(), 0);
    // The earlier product and its bar code are gone; new ids follow the sequence.
    EXPECT_EQ(rows[1][0].toInt(), 8);
    EXPECT_EQ(ts::count(chk, S("PRODUTO_CODIGO")), 0);

    const auto &a = rows[1];
    EXPECT_EQ(a[1].toString(), S("7891000100103")); // the last 13 of 14 digits
    EXPECT_EQ(a[2].toString(), S("PAO DE ACUCAR E CIA"));
    EXPECT_EQ(a[3].toString(), S("Bebidas")); // the existing group, reused
    EXPECT_DOUBLE_EQ(a[4].toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(a[5].toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(a[6].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(a[7].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(a[8].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(a[9].toDouble(), 0.0);
    EXPECT_EQ(a[10].toString(), S("UN"));
    EXPECT_EQ(a[11].toString(), S("22021000")); // a number cell reads as its digits
    EXPECT_EQ(a[12].toString(), S("0300700"));
    EXPECT_EQ((QStringList{a[13].toString(), a[14].toString(), a[15].toString()}), (QStringList{S("060"), S("5405"), S("500")}));
    EXPECT_EQ(a[16].toString(), S(""));
    EXPECT_DOUBLE_EQ(a[17].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(a[19].toDouble(), 12.5); // ESTOQUE = LOJA + TEMPORARIO

    const auto &b = rows[2]; // the blank row was skipped
    EXPECT_EQ(b[1].toString(), S("0000000012345"));
    EXPECT_EQ(b[2].toString(), S("CAFE"));
    EXPECT_EQ(b[3].toString(), S(" bebidas ")); // another group: case and blanks differ
    EXPECT_DOUBLE_EQ(b[4].toDouble(), 3.99);
    EXPECT_EQ((QStringList{b[13].toString(), b[14].toString(), b[15].toString()}), (QStringList{S("000"), S("5102"), S("102")}));
    EXPECT_DOUBLE_EQ(b[17].toDouble(), 0.0);

    const auto &c = rows[3];
    EXPECT_EQ(c[1].toString(), S("0000000000789"));
    EXPECT_EQ(c[20].toInt(), 0); // a blank group
    EXPECT_EQ(c[10].toString(), S("PACOTE")); // not cut to 2
    EXPECT_EQ(ts::count(chk, S("GRUPO")), 2);

    // The stock rows of the new products come from the database's trigger.
    EXPECT_EQ(ts::scalar(chk, S("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = 8")).toInt(), 2);
    // The sequence restarts past the highest id.
    EXPECT_EQ(ts::scalar(chk, S("SELECT nextval('produtos_id_seq')")).toInt(), 11);
}

TEST_P(ExcelRun, BadSheetsChangeNothing)
{
    const QList<QVariantList> good = {kTitulos, {S("A"), S("X"), S("1"), 1.0, 1.0, S("UN"), S(""), S(""), 1.0}};
    struct Case
    {
        const char *what;
        QList<QVariantList> rows;
        QString sheetName;
        const char *expected;
    };
    QVariantList semEstoque = kTitulos;
    semEstoque.removeLast();
    const QList<Case> cases = {
        {"price not a number", {kTitulos, good[1], {S("A"), S("Y"), S("2"), S("dez"), 1.0, S("UN"), S(""), S(""), 1.0}},
         S("Plan1"), "linha 3, coluna \"Preço de Venda\""},
        {"stock not a number", {kTitulos, {S("A"), S("Y"), S("2"), 1.0, 1.0, S("UN"), S(""), S(""), S("muito")}},
         S("Plan1"), "coluna \"Estoque\""},
        {"missing title", {semEstoque, {S("A"), S("Y"), S("2"), 1.0, 1.0, S("UN"), S(""), S("")}}, S("Plan1"), "\"Estoque\""},
        {"missing sheet", good, S("Planilha1"), "\"Plan1\""},
        {"titles only", {kTitulos}, S("Plan1"), nullptr},
    };
    int i = 0;
    for (const Case &c : cases) {
        const QString path = sheet(S("ruim%1").arg(i++), c.rows, c.sheetName);
        try {
            ImportadorExcel::importar(path, tgt, noProgress());
            EXPECT_EQ(c.expected, nullptr) << c.what << ": accepted";
        } catch (const SheetError &e) {
            ASSERT_NE(c.expected, nullptr) << c.what << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << c.what << ": " << e.text().toStdString();
        }
        EXPECT_EQ(ts::scalar(chk, S("SELECT string_agg(CODIGO, ',' ORDER BY ID) FROM PRODUTOS")).toString(), S(",0000000000007"))
            << c.what;
        EXPECT_EQ(ts::count(chk, S("PRODUTO_CODIGO")), 1) << c.what;
    }
}

TEST_P(ExcelRun, AProductTableWithoutAColumnLosesNothing)
{
    ts::exec(tgt, S("ALTER TABLE PRODUTOS DROP COLUMN TEMPORARIO"));
    const QString path = sheet(S("sem_coluna"), {kTitulos, {S("A"), S("X"), S("1"), 1.0, 1.0, S("UN"), S(""), S(""), 1.0}});
    EXPECT_THROW(ImportadorExcel::importar(path, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(chk, S("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(chk, S("PRODUTO_CODIGO")), 1);
}

// A sheet that passes the title and number checks but holds a value its product column
// cannot keep is refused before anything is deleted, naming the row, the sheet's column
// and the problem.
TEST_P(ExcelRun, AValueItsColumnCannotHoldChangesNothing)
{
    const QVariantList bom = {S("Bebidas"), S("CAFE TORRADO 500G"), S("7891000100103"), 18.9, 11.35, S("UN"), S("09012100"), S(""), 24.0};
    struct Case
    {
        const char *what;
        int column;       // of kTitulos
        QVariant value;   // put in the sheet's fourth row
        const char *expected;
    };
    const QList<Case> cases = {
        {"unit of 8 characters", 5, S("UNIDADES"),
         "linha 4, coluna \"UN\": \"UNIDADES\" não cabe em PRODUTOS.UNIDADE (character varying(6)): tem 8 caracteres e a "
         "coluna aceita até 6. Nada foi alterado no banco."},
        {"name of 51 characters", 1, S("BISCOITO RECHEADO DE CHOCOLATE COM AVELÃ PACOTE 90G"),
         "linha 4, coluna \"Nome\": \"BISCOITO RECHEADO DE CHOCOLATE COM AVELA PACOTE 90G\" não cabe em PRODUTOS.NOME "
         "(character varying(50)): tem 51 caracteres e a coluna aceita até 50."},
        {"price with 15 whole digits", 3, 123456789012345.0,
         "linha 4, coluna \"Preço de Venda\": 123456789012345 não cabe em PRODUTOS.PRECO_VENDA (numeric(18,4)): tem 15 "
         "dígitos na parte inteira e a coluna aceita até 14."},
        {"group of 101 characters", 0, QString(101, QLatin1Char('G')),
         "linha 4, coluna \"GRUPO\": \"GGGG"},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantList ruim = bom;
        ruim[c.column] = c.value;
        const QString path = sheet(S("largura%1").arg(i++), {kTitulos, bom, bom, ruim, bom});
        try {
            ImportadorExcel::importar(path, tgt, noProgress());
            ADD_FAILURE() << "accepted";
        } catch (const SheetError &e) {
            EXPECT_TRUE(e.text().startsWith(S("Arquivo \"%1\", planilha \"Plan1\", ").arg(path))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << e.text().toStdString();
        }
        EXPECT_EQ(ts::scalar(chk, S("SELECT string_agg(ID || ':' || CODIGO, ',' ORDER BY ID) FROM PRODUTOS")).toString(),
                  S("0:,7:0000000000007"));
        EXPECT_EQ(ts::count(chk, S("PRODUTO_CODIGO")), 1);
        EXPECT_EQ(ts::count(chk, S("GRUPO")), 1);
    }
}

// The replace is one transaction: a row the database refuses after hundreds of rows and
// more than one batch have gone in (a code the sheet repeats, where the shop's database
// keeps codes unique) leaves the old products, their bar codes and stock rows, and the
// groups exactly as they were.
TEST_P(ExcelRun, ARowTheDatabaseRefusesHalfWayLeavesTheProductsAsTheyWere)
{
    ts::exec(tgt, S("CREATE UNIQUE INDEX produtos_codigo_unico ON PRODUTOS (CODIGO)"));
    const int estoque = ts::count(chk, S("PRODUTO_ESTOQUE"));
    QList<QVariantList> rows = {kTitulos};
    for (int n = 1; n <= 1500; ++n)
        rows.append({n % 7 ? S("Mercearia") : S("Bebidas"), S("PRODUTO %1").arg(n), S("789100%1").arg(n, 7, 10, QLatin1Char('0')),
                     1.5 + n, 1.0 + n, S("UN"), S("22021000"), S(""), double(n % 40)});
    rows[1200][2] = rows[3][2]; // the code of the third product again
    const QString path = sheet(S("repetido"), rows);

    try {
        ImportadorExcel::importar(path, tgt, noProgress());
        FAIL() << "the repeated code must be refused";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(S("produtos_codigo_unico"))) << e.text().toStdString();
    }
    EXPECT_EQ(ts::scalar(chk, S("SELECT string_agg(ID || ':' || CODIGO || ':' || NOME, ',' ORDER BY ID) FROM PRODUTOS")).toString(),
              S("0::NENHUM,7:0000000000007:VELHO"));
    EXPECT_EQ(ts::count(chk, S("PRODUTO_CODIGO")), 1);
    EXPECT_EQ(ts::count(chk, S("PRODUTO_ESTOQUE")), estoque);
    EXPECT_EQ(ts::scalar(chk, S("SELECT string_agg(DESCRICAO, ',') FROM GRUPO")).toString(), S("Bebidas"));

    // With the sheet mended the same run replaces them.
    rows[1200][2] = S("7891009999999");
    ImportadorExcel::importar(sheet(S("corrigido"), rows), tgt, noProgress());
    EXPECT_EQ(ts::count(chk, S("PRODUTOS")), 1501);
    EXPECT_EQ(ts::count(chk, S("GRUPO")), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExcelRun, ::testing::Values("xls", "xlsx"));

TEST(ExcelWindow, ConnectsRunsAndShowsTheEndOrTheError)
{
    ts::qtApp();
    ts::useTestSettings();
    const QString productDb = ts::newProductDbPg();
    const QString good = QDir(ts::tempDir()).filePath(S("janela_") + productDb + S(".xlsx"));
    ts::writeWorkbook(good, S("Plan1"), {kTitulos, {S("G"), S("X"), S("1"), 1.0, 1.0, S("UN"), S(""), S(""), 1.0}});
    const QString text = QDir(ts::tempDir()).filePath(S("janela_") + productDb + S(".txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nada");
    }

    MessageRecorder rec;
    TfrmImportadorExcel w;
    EXPECT_EQ(w.windowTitle(), S("Importador Excel"));
    auto *edtDir = w.findChild<QLineEdit *>(S("edtDir"));
    EXPECT_EQ(edtDir->text(), S("C:\\tmp\\produtos.xlsx"));
    EXPECT_TRUE(edtDir->isReadOnly());

    // Not connected: nothing happens.
    w.findChild<QPushButton *>(S("btn3"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    rec.fileAnswers = {good};
    w.findChild<QPushButton *>(S("btn1"))->click();
    EXPECT_EQ(edtDir->text(), good);
    w.findChild<QLineEdit *>(S("edtBancoNorvadeck"))->setText(productDb);
    w.findChild<QPushButton *>(S("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl10"))->text(), S("Conectado"));

    w.findChild<QPushButton *>(S("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(S("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(rec.messages[0]).hasMatch()) << rec.messages[0].toStdString();
    EXPECT_EQ(w.findChild<QLabel *>(S("lbl11"))->text(), S("PRODUTO"));
    EXPECT_EQ(ts::count(ts::pg(productDb), S("PRODUTOS")), 1);

    rec.messages.clear();
    edtDir->setText(text);
    w.findChild<QPushButton *>(S("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].contains(text) && rec.messages[0].contains(S("não é uma planilha"))) << rec.messages[0].toStdString();
    EXPECT_EQ(ts::count(ts::pg(productDb), S("PRODUTOS")), 1);
    EXPECT_TRUE(w.findChild<QPushButton *>(S("btn3"))->isEnabled());
}
