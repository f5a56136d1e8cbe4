#include "QtApp.h"
#include "tests/fiscal/SpedTestUtil.h"
#include "TestSupport.h"
#include "core/ui/Messages.h"
#include "fiscal/sped/Sped.h"
#include "fiscal/sped/LerArquivoH010Job.h"
#include "fiscal/sped/UfrmLerArquivoH010.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spedtest;

namespace {

// An H010 record: COD_ITEM, UNID, QTD, VL_UNIT, VL_ITEM, IND_PROP and the rest.
QByteArray h010(const QByteArray &item, const QByteArray &qtd)
{
    // Only the product code and QTD vary; QTD uses the comma decimal of the file format.
    return record("H010", {item, "UN", qtd, "1,000", "10,50", "0", "", "", "", "10,50"});
}

QByteArray inventario(const QList<QByteArray> &h010s)
{
    QList<QByteArray> recs = {"|0000|017|0|01012024|31012024|LOJA|12345678000195||SP|||||A|1|", "|H001|0|",
                              "|H005|31122023|1234,56|01|"};
    recs += h010s;
    recs += {"|H990|5|", "|9999|6|"};
    return lines(recs);
}

class LerArquivoH010Test : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("SpedFiscal_h.txt"))
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(LerArquivoH010Test, StatementsRunAsCopiedAndQuoteCodesThatAreNotNumbers)
{
    BrazilianLocale brazil;
    // The codes cover plain numbers, a code with a blank and codes holding SQL text; QTD uses
    // comma decimals.
    const QString path = write(inventario({h010("123", "10,500"), h010("124", "3"), h010("AB 12", "2,5"),
                                           h010("1 OR 1=1", "0"), h010("9'; DELETE FROM PRODUTOS; --", "1,25")}));
    // QTD is copied with its comma turned into a point and its written digits kept: "10,500" gives
    // 10.500 and "3" gives 3. A code of digits alone goes in bare, and any other code is quoted
    // with an embedded quote doubled, so "9'; DELETE..." stays one string literal.
    const QStringList statements = lerArquivoH010(path);
    EXPECT_EQ(statements, QStringList({
                              "UPDATE PRODUTOS SET LOJA=10.500,ESTOQUE=10.500 WHERE ID=123;",
                              "UPDATE PRODUTOS SET LOJA=3,ESTOQUE=3 WHERE ID=124;",
                              "UPDATE PRODUTOS SET LOJA=2.5,ESTOQUE=2.5 WHERE ID='AB 12';",
                              "UPDATE PRODUTOS SET LOJA=0,ESTOQUE=0 WHERE ID='1 OR 1=1';",
                              "UPDATE PRODUTOS SET LOJA=1.25,ESTOQUE=1.25 WHERE ID='9''; DELETE FROM PRODUTOS; --';",
                          }));

    // Run as the user would: the numeric ones update their product, the quoted ones
    // change nothing (the database refuses a text id) and certainly delete nothing.
    QSqlDatabase db = ts::pg(ts::newProductDbPg());
    // Products 1 and 9 exist so that a quoted code taken as 1 or 9 would show up as a changed row.
    ts::exec(db, "INSERT INTO PRODUTOS (ID, CODIGO, NOME) VALUES (123, '0000000000123', 'A'), (124, '0000000000124', 'B'), "
                 "(1, '0000000000001', 'C'), (9, '0000000000009', 'D')");
    // Only the first two statements have numeric ids, and they run without error.
    for (const QString &s : statements.mid(0, 2)) ts::exec(db, s);
    for (const QString &s : statements.mid(2)) EXPECT_ANY_THROW(ts::exec(db, s)) << s.toStdString();
    // The ::text cast shows four decimal places, so 10.500 reads back as 10.5000, while products 1
    // and 9 keep 0.0000.
    EXPECT_EQ(ts::rows(db, "SELECT ID, LOJA::text, ESTOQUE::text FROM PRODUTOS ORDER BY ID"),
              QList<QVariantList>({{1, "0.0000", "0.0000"}, {9, "0.0000", "0.0000"}, {123, "10.5000", "10.5000"}, {124, "3.0000", "3.0000"}}));
}

TEST_F(LerArquivoH010Test, BadRecordsNameFileAndLine)
{
    // An empty QTD, a dot decimal and text after a number all fail as non-numeric, and a line with
    // too few fields fails as truncated.
    struct Case
    {
        QByteArray line;
        QString error;
    } cases[] = {
        {h010("123", ""), "linha 4: o campo QTD não é um valor numérico: \"\""},
        {h010("123", "10.5"), "linha 4: o campo QTD não é um valor numérico: \"10.5\""},
        {h010("123", "1);DROP TABLE PRODUTOS;--"), "linha 4: o campo QTD não é um valor numérico: \"1);DROP TABLE PRODUTOS;--\""},
        {"|H010|123|UN|", "linha 4: linha truncada (registro H010 com 3 campos, esperados ao menos 4)"},
    };
    for (const Case &c : cases) {
        // A good H010 follows the bad one, yet the call throws instead of returning the statements
        // read so far.
        const QString path = write(inventario({c.line, h010("5", "1")}));
        EXPECT_EQ(errorOf([&] { lerArquivoH010(path); }), path + ", " + c.error);
    }
    // A file with no H010 gives an empty list, not an error.
    EXPECT_TRUE(lerArquivoH010(write(inventario({}))).isEmpty());
}

TEST_F(LerArquivoH010Test, WindowAppendsToTheMemoAndKeepsWhatWasReadBeforeAnError)
{
    ts::qtApp();
    MessageRecorder rec;
    const QString path = write(inventario({h010("123", "10,500"), h010("7", "1")}));
    TfrmLerArquivoH010 w;
    EXPECT_EQ(w.objectName(), "frmLerArquivoH010");
    EXPECT_EQ(w.windowTitle(), "frmLerArquivoH010");
    auto *edit = w.findChild<QLineEdit *>("edtDirXml");
    auto *memo = w.findChild<QPlainTextEdit *>("mmo1");
    auto *executar = w.findChild<QPushButton *>("btn2");
    ASSERT_TRUE(edit && memo && executar);
    EXPECT_EQ(executar->text(), "Executar");

    // With the edit blank, Executar leaves the memo empty.
    executar->click(); // blank edit: nothing
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    rec.fileAnswers << path;
    // The dialog's answer goes into the edit as the full file path.
    w.findChild<QPushButton *>("btn1")->click();
    EXPECT_EQ(edit->text(), path);
    memo->setPlainText("-- estoque de dezembro");
    // Each click appends the file's statements after what the memo holds, so two clicks give the
    // list twice under the line typed in.
    executar->click();
    executar->click();
    const QString one = "UPDATE PRODUTOS SET LOJA=10.500,ESTOQUE=10.500 WHERE ID=123;\n"
                        "UPDATE PRODUTOS SET LOJA=1,ESTOQUE=1 WHERE ID=7;";
    EXPECT_EQ(memo->toPlainText(), "-- estoque de dezembro\n" + one + "\n" + one);
    EXPECT_TRUE(rec.messages.isEmpty()) << "no end message";

    writeFile(path, inventario({h010("8", "2"), "|H010|9|UN|"}));
    executar->click();
    EXPECT_EQ(rec.messages, QStringList({path + ", linha 5: linha truncada (registro H010 com 3 campos, esperados ao menos 4)"}));
    const QString before = "-- estoque de dezembro\n" + one + "\n" + one + "\nUPDATE PRODUTOS SET LOJA=2,ESTOQUE=2 WHERE ID=8;";
    EXPECT_EQ(memo->toPlainText(), before);

    edit->setText(dir.filePath("nao_existe.txt"));
    // A missing file shows its message and leaves the memo as it was.
    executar->click();
    EXPECT_EQ(rec.last(), "Arquivo não encontrado: " + dir.filePath("nao_existe.txt"));
    EXPECT_EQ(memo->toPlainText(), before);
}
