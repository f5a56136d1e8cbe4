/*
 * Unit tests of the SPED reading layer: SpedText loads a file and settles its encoding, and
 * SpedReader walks it line by line with next or record by record with nextRecord. Items are
 * numbered as in a plain split on '|': item 0 is the text before the first bar and item 1 the
 * record type. The typed accessors decimal, integer, date and text convert items and throw
 * messages naming the file, line and field. Each test first writes its input into a temporary
 * folder, because SpedText reads from a path.
 */
#include "tests/fiscal/SpedTestUtil.h"
#include "fiscal/sped/Sped.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spedtest;

namespace {

class SpedFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("SpedFiscal_t.txt"))
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
};

// Collects every item by index, giving the whole split of the current line.
QStringList itemsOf(const SpedReader &r)
{
    QStringList out;
    for (qsizetype k = 0; k < r.count(); ++k) out << r.item(k);
    return out;
}

} // namespace

TEST_F(SpedFileTest, SplitsOnBarsOnlyAndNumbersItemsAsTheLayout)
{
    struct Case
    {
        QByteArray line;
        QStringList items;
    } cases[] = {
        {"|C100|0|1|", {"", "C100", "0", "1", ""}},
        // A blank or a quote inside a field belongs to it and moves nothing after it.
        {"|0150|F1|JOSE DA SILVA|01058|", {"", "0150", "F1", "JOSE DA SILVA", "01058", ""}},
        {"|0150|\"A|B\"| x |", {"", "0150", "\"A", "B\"", "x", ""}},
        // Blanks and control characters around an item are not part of it.
        {"  |C100| 100,50 |\tA B\t| \x01", {"", "C100", "100,50", "A B", ""}},
        {"|H010||", {"", "H010", "", ""}},
        {"", {""}},
        {"sem barra", {"sem barra"}},
    };
    // All cases go into one file, one per line, and the reader must yield them in order with
    // nothing after.
    QByteArray file;
    for (const Case &c : cases) file += c.line + "\n";
    const SpedText text(write(file));
    SpedReader r(text);
    for (const Case &c : cases) {
        ASSERT_TRUE(r.next());
        EXPECT_EQ(itemsOf(r), c.items) << c.line.constData();
    }
    EXPECT_FALSE(r.next());
}

TEST_F(SpedFileTest, SplitMatchesAPlainSplitOnLongLines)
{
    // Field lengths around the 16-byte blocks the splitter scans.
    QRandomGenerator rng(42);
    // A fixed seed keeps the 300 lines the same on every run; each line has 1 to 59 fields of 0 to
    // 39 letters, and about half end with a bar.
    QList<QByteArray> records;
    for (int i = 0; i < 300; ++i) {
        QByteArray line;
        const int fields = int(rng.bounded(1, 60));
        for (int f = 0; f < fields; ++f) line += "|" + QByteArray(int(rng.bounded(0, 40)), char('a' + f % 26));
        if (rng.bounded(2)) line += "|";
        records << line;
    }
    const SpedText text(write(lines(records)));
    SpedReader r(text);
    for (const QByteArray &expected : records) {
        ASSERT_TRUE(r.next());
        // QByteArray::split keeps empty pieces, including those at either end, so its count must
        // equal the reader's.
        const QList<QByteArray> parts = expected.split('|');
        ASSERT_EQ(r.count(), parts.size()) << expected.constData();
        // itemBytes gives the raw bytes of an item; these lines have no blanks, so nothing is
        // trimmed.
        for (qsizetype k = 0; k < parts.size(); ++k) ASSERT_EQ(r.itemBytes(k), parts[k]) << expected.constData();
    }
    EXPECT_FALSE(r.next());
}

TEST_F(SpedFileTest, CutsLinesAtEveryLineEndWithoutAnEmptyLastLine)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"", {}},
    };
    // CR, LF and CRLF each end a line. A final line end adds no empty line, but an empty line
    // between two line ends counts.
    for (const Case &c : cases) {
        const SpedText text(write(c.bytes));
        SpedReader r(text);
        QStringList got;
        while (r.next()) got << r.lineText();
        EXPECT_EQ(got, c.lines) << c.bytes.toPercentEncoding().constData();
    }
}

TEST_F(SpedFileTest, ReadsUtf8WhenValidElseWindows1252)
{
    struct Case
    {
        QByteArray bytes;
        QString field;
        bool utf8;
    } cases[] = {
        {"|0150|S\xC3\x83O JO\xC3\x83O|", QStringLiteral("SÃO JOÃO"), true},
        {"\xEF\xBB\xBF|0150|A\xC3\x87\xC3\x9A"
         "CAR|",
         QStringLiteral("AÇÚCAR"), true},
        {"|0150|S\xC3O \x80 \x93x\x94|", QStringLiteral("SÃO € “x”"), false},
    };
    // The third case is not valid UTF-8, so it is read as Windows-1252, and its bytes give the
    // text shown.
    for (const Case &c : cases) {
        const SpedText text(write(c.bytes));
        EXPECT_EQ(text.isUtf8(), c.utf8);
        SpedReader r(text);
        ASSERT_TRUE(r.nextRecord());
        EXPECT_EQ(r.recordType(), "0150"); // a byte-order mark is not part of the first record
        EXPECT_EQ(r.item(2), c.field);
    }
}

TEST_F(SpedFileTest, RecordsSkipBlankLinesStopAfterTheClosingRecordAndRejectOtherLines)
{
    // Blank and blank-only lines are skipped, and the reader stops after 9999, so the signature
    // line after it is never checked.
    const QString path = write(lines({"|0000|017|", "", "   ", "|C100|0|", "|9999|3|", "SIGNATURE#$%", ""}));
    const SpedText text(path);
    SpedReader r(text);
    QStringList types;
    while (r.nextRecord()) types << QString::fromLatin1(r.recordType());
    EXPECT_EQ(types, QStringList({"0000", "C100", "9999"}));

    for (const QByteArray &bad : {QByteArray("|c100|0|"), QByteArray(" |C100|0|"), QByteArray("lixo"),
                                  QByteArray("|C10|0|"), QByteArray("|C1000|")}) {
        const QString p = write(lines({"|0000|017|", "|0001|0|", bad}));
        const SpedText t(p);
        SpedReader rr(t);
        const QString error = errorOf([&] { while (rr.nextRecord()) {} });
        EXPECT_TRUE(error.startsWith(p + QStringLiteral(", linha 3: registro desconhecido"))) << error.toStdString();
    }
}

TEST_F(SpedFileTest, TruncatedLinesAndMissingItemsNameFileAndLine)
{
    const QString path = write(lines({"|H010|123|UN|10,5", "|H010|123|UN|", "|H010|123|UN|10,5|"}));
    const SpedText text(path);
    SpedReader r(text);
    ASSERT_TRUE(r.nextRecord());
    EXPECT_EQ(errorOf([&] { r.requireFields(4); }),
              path + QStringLiteral(", linha 1: linha truncada (registro H010 com 4 campos, esperados ao menos 4)"));
    ASSERT_TRUE(r.nextRecord());
    EXPECT_TRUE(errorOf([&] { r.requireFields(4); }).startsWith(path + ", linha 2: linha truncada"));
    ASSERT_TRUE(r.nextRecord());
    EXPECT_NO_THROW(r.requireFields(4));
    // Asking for an item past the end names the index and the line's item count, 6 here.
    EXPECT_EQ(errorOf([&] { r.itemBytes(9); }), path + QStringLiteral(", linha 3: a linha não tem o item 9 (tem 6)"));
}

TEST_F(SpedFileTest, ConvertsFieldsTheSameUnderEveryLocale)
{
    // The Brazilian locale is in force, so a conversion that followed the locale would give a
    // different result.
    BrazilianLocale brazil;
    struct Decimal
    {
        QByteArray in;
        QString out;
    } decimals[] = {
        {"100,50", "100.50"},
        {"0", "0"},
        {"-3,5", "-3.5"},
        {",5", "0.5"},
        {"5,", "5"},
        {"", "0"},
        {"1234567890123,45", "1234567890123.45"},
        {" 5", "5"},
        {"5 ", "5"},
        {" 100,50 ", "100.50"},
    };
    // The E110 record carries the good decimals from item 2 on, then the bad ones, and k walks the
    // items in that same order.
    QList<QByteArray> fields;
    for (const Decimal &d : decimals) fields << d.in;
    const QList<QByteArray> badDecimals = {"100.50", "1.000,00", "abc", "1,2,3", "-", "5 5"};
    fields += badDecimals;
    const QString path = write(lines({record("E110", fields), record("C100", {"", "9", "-2", "x", "1,0", "01022024", "", "31022024", "2024-02-01", "0102202"})}));
    const SpedText text(path);
    SpedReader r(text);

    ASSERT_TRUE(r.nextRecord());
    qsizetype k = 2;
    // Missing digits default to zero: ",5" gives "0.5", "5," gives "5", and an empty item gives
    // "0".
    for (const Decimal &d : decimals) EXPECT_EQ(r.decimal(k++, "VL"), d.out) << d.in.constData();
    for (const QByteArray &bad : badDecimals) {
        const QString error = errorOf([&] { r.decimal(k++, "VL_DOC"); });
        EXPECT_EQ(error, path + ", linha 1: o campo VL_DOC não é um valor numérico: \"" + QString::fromLatin1(bad) + "\"");
    }
    // Passing false makes an empty item an error instead of zero; item 7 is the empty one.
    EXPECT_TRUE(errorOf([&] { r.decimal(7, "QTD", false); }).contains("QTD não é um valor numérico: \"\""));

    ASSERT_TRUE(r.nextRecord());
    // In the C100 line an empty integer reads as 0, "9" as 9 and "-2" as -2.
    EXPECT_EQ(r.integer(2, "IND_PGTO"), 0);
    EXPECT_EQ(r.integer(3, "IND_PGTO"), 9);
    EXPECT_EQ(r.integer(4, "IND_PGTO"), -2);
    EXPECT_TRUE(errorOf([&] { r.integer(5, "IND_FRT"); }).endsWith("linha 2: o campo IND_FRT não é um número inteiro: \"x\""));
    // "1,0" is not an integer either.
    EXPECT_FALSE(errorOf([&] { r.integer(6, "IND_FRT"); }).isEmpty());
    EXPECT_EQ(r.date(7, "DT_DOC").toDate(), QDate(2024, 2, 1));
    // An empty date gives a null QVariant that still has type QDate.
    const QVariant empty = r.date(8, "DT_E_S");
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.typeId(), QMetaType::QDate);
    // 31 February, an ISO date and a seven-digit date are all rejected.
    for (int item : {9, 10, 11})
        EXPECT_TRUE(errorOf([&] { r.date(item, "DT_DOC"); }).contains("o campo DT_DOC não é uma data (DDMMAAAA)")) << item;
}

TEST_F(SpedFileTest, TextFieldsAreNeverNullAndRespectTheirWidth)
{
    const QString path = write(lines({record("C100", {"", "ABC"})}));
    const SpedText text(path);
    SpedReader r(text);
    ASSERT_TRUE(r.nextRecord());
    // An empty text item gives an empty string, not a null one.
    EXPECT_FALSE(r.text(2, "COD_PART", 60).isNull());
    EXPECT_EQ(r.text(3, "COD_PART", 3), "ABC");
    // A width of 2 rejects the three-character value, and the message names the file, line and
    // field.
    EXPECT_EQ(errorOf([&] { r.text(3, "COD_MOD", 2); }), path + ", linha 1: o campo COD_MOD tem mais de 2 caracteres: \"ABC\"");
}

TEST_F(SpedFileTest, MissingFileIsNamed)
{
    const QString path = dir.filePath("nao_existe.txt");
    // A path that does not exist and a folder path both give the same not-found message.
    EXPECT_EQ(errorOf([&] { SpedText t(path); }), "Arquivo não encontrado: " + path);
    EXPECT_EQ(errorOf([&] { SpedText t(dir.path()); }), "Arquivo não encontrado: " + dir.path());
}
