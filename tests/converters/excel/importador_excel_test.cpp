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
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Title row that the tests put first in each sheet, with nine columns. The cells of every data row
// below follow the same order, and the missing-title case drops the last title, "Estoque".
const QVariantList kTitulos = {QStringLiteral("GRUPO"), QStringLiteral("Nome"), QStringLiteral("Código"), QStringLiteral("Preço de Venda"), QStringLiteral("Preço de Custo"),
                               QStringLiteral("UN"), QStringLiteral("NCM"), QStringLiteral("CEST"), QStringLiteral("Estoque")};

// Each test runs once per value of GetParam, the workbook extension ("xls" or "xlsx") that sheet()
// appends, so both file kinds go through the same checks.
class ExcelRun : public ::testing::TestWithParam<const char *>
{
protected:
    // Every test gets a new product database. tgt is the handle the import writes through, and chk
    // is used only to read the results. The seed sets produtos_id_seq to 7, so the first id the
    // import takes is 8. It also leaves one group, "Bebidas", that a sheet row can reuse.
    void SetUp() override
    {
        name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = ts::pg(name);
        // An earlier product with a bar code, the product-0 row that stays, a group.
        ts::execAll(tgt, {QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (0, '', 'NENHUM')"),
                          QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (7, '0000000000007', 'VELHO')"),
                          QStringLiteral("INSERT INTO PRODUTO_CODIGO (ID_PRODUTO, CODIGO) VALUES (7, '123')"),
                          QStringLiteral("SELECT setval('produtos_id_seq', 7)"),
                          QStringLiteral("INSERT INTO GRUPO (DESCRICAO, CANCELADO) VALUES ('Bebidas', 'N')")});
    }
    // Builds a path in the temp dir from the base name, the database name and the extension under
    // test. For example, "produtos", a database "db1" and "xls" give "produtos_db1.xls", so files
    // of different tests and of the two kinds never share a path. sheetName lets a case write the
    // sheet under a name other than the default.
    QString sheet(const QString &base, const QList<QVariantList> &rows, const QString &sheetName = QStringLiteral("Plan1"))
    {
        const QString p = QDir(ts::tempDir()).filePath(base + QStringLiteral("_") + name + QStringLiteral(".") + QLatin1String(GetParam()));
        ts::writeWorkbook(p, sheetName, rows);
        return p;
    }
    // Name of the product database made in SetUp, reused in the sheet file names.
    QString name;
    QSqlDatabase tgt, chk;
};

} // namespace

TEST_P(ExcelRun, ReplacesProductsWithTheSheetRows)
{
    // Sheet rows 2 to 5 are: a full row with number cells for code and NCM; an all-empty row; a
    // row with text numbers, a comma decimal and a CEST of blanks; and a row with a blank group, a
    // padded code and a six-letter unit.
    const QString path = sheet(QStringLiteral("produtos"), {
                                                               kTitulos,
                                                               {QStringLiteral("Bebidas"), QStringLiteral("Pão de Açúcar & Cia"), 17891000100103.0, 10.5, 7.25, QStringLiteral("UN"), 22021000.0, QStringLiteral("0300700"), 12.5},
                                                               {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                                                               {QStringLiteral(" bebidas "), QStringLiteral("café"), QStringLiteral("12345"), QStringLiteral("3,99"), 2.0, QStringLiteral("KG"), QStringLiteral("09012100"), QStringLiteral("  "), QVariant()},
                                                               {QStringLiteral(" "), QStringLiteral("SEM GRUPO"), QStringLiteral(" 789 "), 1.0, 0.5, QStringLiteral("PACOTE"), QVariant(), QVariant(), 3.0},
                                                           });

    ImportadorExcel::importar(path, tgt, noProgress());

    const auto rows = ts::rows(chk, QStringLiteral("SELECT P.ID, P.CODIGO, P.NOME, G.DESCRICAO, P.PRECO_VENDA, P.PRECO_VENDA6, P.PRECO_VENDA1, "
                                                   "P.PRECO_COMPRA, P.CUSTO_TOTAL, P.CUSTO_MEDIO, P.UNIDADE, P.NCM, P.CEST, P.CST, P.CFOP_NFCE, "
                                                   "P.CSOSN, P.CSTPISCOFINSSAIDA, P.LOJA, P.TEMPORARIO, P.ESTOQUE, P.ID_GRUPO "
                                                   "FROM PRODUTOS P LEFT JOIN GRUPO G ON G.ID = P.ID_GRUPO ORDER BY P.ID"));
    // Product 0 plus one product per non-empty sheet row: product 7 is deleted and the empty row
    // gives none.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][0].toInt(), 0);
    // The earlier product and its bar code are gone; new ids follow the sequence.
    EXPECT_EQ(rows[1][0].toInt(), 8);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_CODIGO")), 0);

    const auto &a = rows[1];
    EXPECT_EQ(a[1].toString(), QStringLiteral("7891000100103")); // the last 13 of 14 digits
    // The name is upper-cased, with accents folded and "&" written as "E".
    EXPECT_EQ(a[2].toString(), QStringLiteral("PAO DE ACUCAR E CIA"));
    EXPECT_EQ(a[3].toString(), QStringLiteral("Bebidas")); // the existing group, reused
    // The sale price fills both PRECO_VENDA and PRECO_VENDA6 while PRECO_VENDA1 stays 0. Likewise
    // the cost goes to PRECO_COMPRA and CUSTO_TOTAL, but not to CUSTO_MEDIO.
    EXPECT_DOUBLE_EQ(a[4].toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(a[5].toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(a[6].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(a[7].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(a[8].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(a[9].toDouble(), 0.0);
    EXPECT_EQ(a[10].toString(), QStringLiteral("UN"));
    EXPECT_EQ(a[11].toString(), QStringLiteral("22021000")); // a number cell reads as its digits
    EXPECT_EQ(a[12].toString(), QStringLiteral("0300700"));
    // This row, which has a CEST, gets CST 060, CFOP 5405 and CSOSN 500. Row b below, whose CEST
    // cell holds only blanks, gets 000, 5102 and 102.
    EXPECT_EQ((QStringList{a[13].toString(), a[14].toString(), a[15].toString()}), (QStringList{QStringLiteral("060"), QStringLiteral("5405"), QStringLiteral("500")}));
    EXPECT_EQ(a[16].toString(), QStringLiteral(""));
    // LOJA takes the sheet's Estoque cell.
    EXPECT_DOUBLE_EQ(a[17].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(a[19].toDouble(), 12.5); // ESTOQUE = LOJA + TEMPORARIO

    const auto &b = rows[2]; // the blank row was skipped
    // The text code "12345" is padded on the left with zeros to 13 digits.
    EXPECT_EQ(b[1].toString(), QStringLiteral("0000000012345"));
    EXPECT_EQ(b[2].toString(), QStringLiteral("CAFE"));
    EXPECT_EQ(b[3].toString(), QStringLiteral(" bebidas ")); // another group: case and blanks differ
    // The text "3,99" is read with a comma as the decimal mark.
    EXPECT_DOUBLE_EQ(b[4].toDouble(), 3.99);
    EXPECT_EQ((QStringList{b[13].toString(), b[14].toString(), b[15].toString()}), (QStringList{QStringLiteral("000"), QStringLiteral("5102"), QStringLiteral("102")}));
    // A blank stock cell gives 0.
    EXPECT_DOUBLE_EQ(b[17].toDouble(), 0.0);

    const auto &c = rows[3];
    // " 789 " is trimmed before it is padded to 13 digits.
    EXPECT_EQ(c[1].toString(), QStringLiteral("0000000000789"));
    EXPECT_EQ(c[20].toInt(), 0);                           // a blank group
    EXPECT_EQ(c[10].toString(), QStringLiteral("PACOTE")); // not cut to 2
    // There are two groups: the seeded "Bebidas" and " bebidas ", made for row b. The blank group
    // of row c makes none.
    EXPECT_EQ(ts::count(chk, QStringLiteral("GRUPO")), 2);

    // The stock rows of the new products come from the database's trigger.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO = 8")).toInt(), 2);
    // The sequence restarts past the highest id.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT nextval('produtos_id_seq')")).toInt(), 11);
}

// Each case is written to its own file and imported. A case with an expected fragment must throw a
// SheetError whose text holds the file path and that fragment. The case with nullptr, a sheet of
// titles only, must be accepted. After every case, accepted or not, product 0, product 7 and its
// bar code are still there.
TEST_P(ExcelRun, BadSheetsChangeNothing)
{
    const QList<QVariantList> good = {kTitulos, {QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("1"), 1.0, 1.0, QStringLiteral("UN"), QStringLiteral(""), QStringLiteral(""), 1.0}};
    struct Case
    {
        const char *what;
        QList<QVariantList> rows;
        QString sheetName;
        const char *expected;
    };
    // Title row without its last entry, "Estoque"; its data row has eight cells to match.
    QVariantList semEstoque = kTitulos;
    semEstoque.removeLast();
    // Row numbers in the messages count the title row as 1, so the bad price in the third list
    // entry is reported as "linha 3". The missing-sheet case writes the sheet as "Planilha1", and
    // the message names "Plan1".
    const QList<Case> cases = {
        {"price not a number", {kTitulos, good[1], {QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("2"), QStringLiteral("dez"), 1.0, QStringLiteral("UN"), QStringLiteral(""), QStringLiteral(""), 1.0}}, QStringLiteral("Plan1"), "linha 3, coluna \"Preço de Venda\""},
        {"stock not a number", {kTitulos, {QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("2"), 1.0, 1.0, QStringLiteral("UN"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("muito")}}, QStringLiteral("Plan1"), "coluna \"Estoque\""},
        {"missing title", {semEstoque, {QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("2"), 1.0, 1.0, QStringLiteral("UN"), QStringLiteral(""), QStringLiteral("")}}, QStringLiteral("Plan1"), "\"Estoque\""},
        {"missing sheet", good, QStringLiteral("Planilha1"), "\"Plan1\""},
        {"titles only", {kTitulos}, QStringLiteral("Plan1"), nullptr},
    };
    // Numbers the files ruim0 to ruim4, so no case reads another case's workbook.
    int i = 0;
    for (const Case &c : cases) {
        const QString path = sheet(QStringLiteral("ruim%1").arg(i++), c.rows, c.sheetName);
        try {
            ImportadorExcel::importar(path, tgt, noProgress());
            // Fails for every case that expected an error, since expected is then not nullptr.
            EXPECT_EQ(c.expected, nullptr) << c.what << ": accepted";
        } catch (const SheetError &e) {
            // A SheetError on the titles-only case is a fatal failure here, which also ends the
            // loop and the test.
            ASSERT_NE(c.expected, nullptr) << c.what << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << c.what << ": " << e.text().toStdString();
        }
        // string_agg over CODIGO in id order gives the empty code of product 0, then 0000000000007
        // for product 7.
        EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT string_agg(CODIGO, ',' ORDER BY ID) FROM PRODUTOS")).toString(), QStringLiteral(",0000000000007"))
            << c.what;
        EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_CODIGO")), 1) << c.what;
    }
}

// With TEMPORARIO dropped, the run throws a DbError rather than a SheetError. The two seeded
// products and the bar code are all still there afterwards.
TEST_P(ExcelRun, AProductTableWithoutAColumnLosesNothing)
{
    ts::exec(tgt, QStringLiteral("ALTER TABLE PRODUTOS DROP COLUMN TEMPORARIO"));
    const QString path = sheet(QStringLiteral("sem_coluna"), {kTitulos, {QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("1"), 1.0, 1.0, QStringLiteral("UN"), QStringLiteral(""), QStringLiteral(""), 1.0}});
    EXPECT_THROW(ImportadorExcel::importar(path, tgt, noProgress()), DbError);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 2);
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_CODIGO")), 1);
}

// A sheet that passes the title and number checks but holds a value its product column
// cannot keep is refused before anything is deleted, naming the row, the sheet's column
// and the problem.
TEST_P(ExcelRun, AValueItsColumnCannotHoldChangesNothing)
{
    const QVariantList bom = {QStringLiteral("Bebidas"), QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("7891000100103"), 18.9, 11.35, QStringLiteral("UN"), QStringLiteral("09012100"), QStringLiteral(""), 24.0};
    struct Case
    {
        const char *what;
        int column;     // of kTitulos
        QVariant value; // put in the sheet's fourth row
        const char *expected;
    };
    // The expected messages show the value as it would be stored: "AVELÃ" appears as "AVELA", and
    // the name counts 51 characters after that folding. For numeric(18,4), 18 - 4 = 14 whole
    // digits fit, and 123456789012345 has 15. The 101-letter group is checked only by the start of
    // its message.
    const QList<Case> cases = {
        {"unit of 8 characters", 5, QStringLiteral("UNIDADES"),
         "linha 4, coluna \"UN\": \"UNIDADES\" não cabe em PRODUTOS.UNIDADE (character varying(6)): tem 8 caracteres e a "
         "coluna aceita até 6. Nada foi alterado no banco."},
        {"name of 51 characters", 1, QStringLiteral("BISCOITO RECHEADO DE CHOCOLATE COM AVELÃ PACOTE 90G"),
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
        // Tags any failure below with the case name.
        SCOPED_TRACE(c.what);
        // Copy of the valid row with only the column under test replaced.
        QVariantList ruim = bom;
        ruim[c.column] = c.value;
        const QString path = sheet(QStringLiteral("largura%1").arg(i++), {kTitulos, bom, bom, ruim, bom});
        try {
            ImportadorExcel::importar(path, tgt, noProgress());
            ADD_FAILURE() << "accepted";
        } catch (const SheetError &e) {
            // Every message opens with the file path and the sheet name, before the row.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Arquivo \"%1\", planilha \"Plan1\", ").arg(path))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << e.text().toStdString();
        }
        // Ids and codes after each case show that only product 0 and product 7 remain.
        EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT string_agg(ID || ':' || CODIGO, ',' ORDER BY ID) FROM PRODUTOS")).toString(),
                  QStringLiteral("0:,7:0000000000007"));
        EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_CODIGO")), 1);
        // The group of a refused sheet is not created either: only the seeded "Bebidas" is left.
        EXPECT_EQ(ts::count(chk, QStringLiteral("GRUPO")), 1);
    }
}

// The replace is one transaction: a row the database refuses after hundreds of rows and
// more than one batch have gone in (a code the sheet repeats, where the shop's database
// keeps codes unique) leaves the old products, their bar codes and stock rows, and the
// groups exactly as they were.
TEST_P(ExcelRun, ARowTheDatabaseRefusesHalfWayLeavesTheProductsAsTheyWere)
{
    // The index makes the database refuse the second use of a code. The stock-row count is read
    // first so it can be compared after the failed run.
    ts::exec(tgt, QStringLiteral("CREATE UNIQUE INDEX produtos_codigo_unico ON PRODUTOS (CODIGO)"));
    const int estoque = ts::count(chk, QStringLiteral("PRODUTO_ESTOQUE"));
    QList<QVariantList> rows = {kTitulos};
    // Adds 1500 rows, one per n. Every seventh row is in "Bebidas" and the rest in "Mercearia".
    // Codes are "789100" plus n in seven digits, e.g. n = 3 gives 7891000000003. Stock is n % 40.
    for (int n = 1; n <= 1500; ++n)
        rows.append({n % 7 ? QStringLiteral("Mercearia") : QStringLiteral("Bebidas"), QStringLiteral("PRODUTO %1").arg(n), QStringLiteral("789100%1").arg(n, 7, 10, QLatin1Char('0')),
                     1.5 + n, 1.0 + n, QStringLiteral("UN"), QStringLiteral("22021000"), QStringLiteral(""), double(n % 40)});
    // rows[0] is the title row, so rows[1200] is product n = 1200 and rows[3] is n = 3. The 1200th
    // product repeats the code of the third.
    rows[1200][2] = rows[3][2]; // the code of the third product again
    const QString path = sheet(QStringLiteral("repetido"), rows);

    try {
        ImportadorExcel::importar(path, tgt, noProgress());
        // FAIL returns from the test, so the checks below run only after a DbError.
        FAIL() << "the repeated code must be refused";
    } catch (const DbError &e) {
        // The database's message names the violated index.
        EXPECT_TRUE(e.text().contains(QStringLiteral("produtos_codigo_unico"))) << e.text().toStdString();
    }
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT string_agg(ID || ':' || CODIGO || ':' || NOME, ',' ORDER BY ID) FROM PRODUTOS")).toString(),
              QStringLiteral("0::NENHUM,7:0000000000007:VELHO"));
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_CODIGO")), 1);
    // The stock rows of the old products are back to their count from before the run.
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTO_ESTOQUE")), estoque);
    // "Mercearia", met during the refused run, is not left behind.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT string_agg(DESCRICAO, ',') FROM GRUPO")).toString(), QStringLiteral("Bebidas"));

    // With the sheet mended the same run replaces them.
    rows[1200][2] = QStringLiteral("7891009999999");
    ImportadorExcel::importar(sheet(QStringLiteral("corrigido"), rows), tgt, noProgress());
    // 1500 new products plus product 0.
    EXPECT_EQ(ts::count(chk, QStringLiteral("PRODUTOS")), 1501);
    // The seeded "Bebidas" is reused, and "Mercearia" is added.
    EXPECT_EQ(ts::count(chk, QStringLiteral("GRUPO")), 2);
}

// Runs every ExcelRun test once with "xls" and once with "xlsx".
INSTANTIATE_TEST_SUITE_P(Kinds, ExcelRun, ::testing::Values("xls", "xlsx"));

// Drives the window offscreen. The test reads the messages the window shows from rec.messages, and
// rec.fileAnswers supplies the file that the browse button picks.
TEST(ExcelWindow, ConnectsRunsAndShowsTheEndOrTheError)
{
    ts::qtApp();
    ts::useTestSettings();
    // A product database with no seed rows, so after a run PRODUTOS holds only the single sheet
    // row.
    const QString productDb = ts::newProductDbPg();
    const QString good = QDir(ts::tempDir()).filePath(QStringLiteral("janela_") + productDb + QStringLiteral(".xlsx"));
    ts::writeWorkbook(good, QStringLiteral("Plan1"), {kTitulos, {QStringLiteral("G"), QStringLiteral("X"), QStringLiteral("1"), 1.0, 1.0, QStringLiteral("UN"), QStringLiteral(""), QStringLiteral(""), 1.0}});
    // A text file that the import must reject as not being a spreadsheet.
    const QString text = QDir(ts::tempDir()).filePath(QStringLiteral("janela_") + productDb + QStringLiteral(".txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nada");
    }

    MessageRecorder rec;
    TfrmImportadorExcel w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importador Excel"));
    auto *edtDir = w.findChild<QLineEdit *>(QStringLiteral("edtDir"));
    // The path field starts with a fixed default and is read-only; the test changes it through the
    // browse button or setText.
    EXPECT_EQ(edtDir->text(), QStringLiteral("C:\\tmp\\produtos.xlsx"));
    EXPECT_TRUE(edtDir->isReadOnly());

    // Not connected: nothing happens.
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    EXPECT_TRUE(rec.messages.isEmpty());

    // The next file dialog answers with the good workbook, and btn1 puts it in edtDir.
    rec.fileAnswers = {good};
    w.findChild<QPushButton *>(QStringLiteral("btn1"))->click();
    EXPECT_EQ(edtDir->text(), good);
    // The database-name field takes the new database; btn4 connects, and lbl10 reports it.
    w.findChild<QLineEdit *>(QStringLiteral("edtBancoNorvadeck"))->setText(productDb);
    w.findChild<QPushButton *>(QStringLiteral("btn4"))->click();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl10"))->text(), QStringLiteral("Conectado"));

    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    // The end message carries the time of day as hh:mm:ss; only its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fim! \\d\\d:\\d\\d:\\d\\d$")).match(rec.messages[0]).hasMatch()) << rec.messages[0].toStdString();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl11"))->text(), QStringLiteral("PRODUTO"));
    EXPECT_EQ(ts::count(ts::pg(productDb), QStringLiteral("PRODUTOS")), 1);

    rec.messages.clear();
    edtDir->setText(text);
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    // The error names the file and says it is not a spreadsheet. The product from the earlier run
    // stays, and btn3 is enabled again for another try.
    EXPECT_TRUE(rec.messages[0].contains(text) && rec.messages[0].contains(QStringLiteral("não é uma planilha"))) << rec.messages[0].toStdString();
    EXPECT_EQ(ts::count(ts::pg(productDb), QStringLiteral("PRODUTOS")), 1);
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("btn3"))->isEnabled());

    // The sheet cut short, as a copy that stopped half-way leaves it: the box says the
    // file is damaged, not that it is of another kind.
    const QString cut = QDir(ts::tempDir()).filePath(QStringLiteral("cortada_") + productDb + QStringLiteral(".xlsx"));
    // The copy is truncated to half of the good workbook's bytes.
    ASSERT_TRUE(QFile::copy(good, cut));
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(good).size() / 2));
    rec.messages.clear();
    edtDir->setText(cut);
    w.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    ASSERT_EQ(rec.messages.size(), 1);
    // A cut workbook is reported as damaged, with its path, and the products are left as they
    // were.
    EXPECT_TRUE(rec.messages[0].contains(QStringLiteral("Arquivo \"") + cut + QStringLiteral("\" está danificado"))) << rec.messages[0].toStdString();
    EXPECT_EQ(ts::count(ts::pg(productDb), QStringLiteral("PRODUTOS")), 1);
}
