// SPED files read as the format allows: blanks around fields, byte-order marks, and the
// lines each tool takes (the others are passed over, not errors).
#include "tests/fiscal/SpedTestUtil.h"
#include "TestSupport.h"
#include "core/pass/Progress.h"
#include "fiscal/sped/Sped.h"
#include "fiscal/sped/ImportarC100Job.h"
#include "fiscal/sped/LerArquivoH010Job.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spedtest;

namespace {

// Builds a full C100 with only NUM_DOC and VL_DOC chosen, so each stored row can be traced to its
// line.
QByteArray c100Line(const QByteArray &numDoc, const QByteArray &vlDoc)
{
    QList<QByteArray> f = {"0", "1", "F001", "55", "00", "1", numDoc, "35240112345678000195550010000001231000001234",
                           "01022024", "01022024", vlDoc, "0", "0", "0", "100,50", "9"};
    for (int i = 0; i < 12; ++i) f << "0";
    return record("C100", f);
}

// Writes the byte-order mark for the chosen order, then each UTF-16 code unit of text as two bytes
// in that order.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        // lo and hi split the 16-bit unit; the order in which they are appended is the only
        // difference between the two encodings.
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

} // namespace

TEST(SpedReadingRules, AByteOrderMarkDecidesTheEncoding)
{
    QTemporaryDir dir;
    // The text has characters outside ASCII, including the euro sign, so each encoding gives
    // different bytes.
    const QString text = QStringLiteral("|0000|JOSÉ AÇÃO €|\r\n|0150|F1|\r\n");
    struct Case
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-8 without a mark", text.toUtf8()},
        {"UTF-16 LE", utf16(text, true)},
        {"UTF-16 BE", utf16(text, false)},
        {"Windows-1252", "|0000|JOS\xC9 A\xC7\xC3O \x80|\r\n|0150|F1|\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        const SpedText t(path);
        SpedReader r(t);
        // Whatever the encoding, each file reads as the same two lines with the same field text.
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.item(1).toStdString(), "0000");
        EXPECT_EQ(r.item(2).toStdString(), "JOSÉ AÇÃO €");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.item(2).toStdString(), "F1");
        // The final line end adds no empty third line.
        EXPECT_FALSE(r.next());
    }
}

TEST(SpedReadingRules, PaddedFieldsAndTrailingBlanksReadAsTheirValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    // The first line has blanks around QTD and a blank and a tab after its last bar; the second
    // line ends right after QTD.
    writeFile(path, lines({"|H010|123|UN| 10,500 |1|10,5|0||| \t", "|H010|7|UN|2|"}));
    const SpedText t(path);
    SpedReader r(t);
    ASSERT_TRUE(r.next());
    EXPECT_NO_THROW(r.requireFields(4)); // the blanks after the closing "|" do not cut the line
    // The blanks around " 10,500 " are dropped before the comma becomes a point.
    EXPECT_EQ(r.decimal(4, QStringLiteral("QTD")).toStdString(), "10.500");
    // The item after the final bar is empty, because the blank and tab after it are stripped.
    EXPECT_EQ(r.item(r.count() - 1).toStdString(), "");
    ASSERT_TRUE(r.next());
    EXPECT_NO_THROW(r.requireFields(4));
}

TEST(SpedReadingRules, TheC100ImportTakesOnlyItsLinesAndPassesOverTheRest)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("SpedFiscal_01.txt")),
              lines({"|0000|017|0|01022024|29022024|LOJA|12345678000195||SP|||||A|1|", "|C001|0|",
                     c100Line("1", "100,50"),
                     "|c100|0|1|x|",                   // lower case: not a C100 line
                     " " + c100Line("2", "1,00"),      // indented: not a C100 line
                     "|C190|000|5102|18,00|100,50|||", // another record
                     "|C1|",                           // a line no record layout has
                     c100Line("3", " 7,25 ") + "   ",  // padded value, blanks after the line
                     "|9999|8|"}));
    // The import creates saida_sped in this plain database.
    QSqlDatabase db = ts::pg(ts::newPgDatabase(QStringLiteral("c100rules")));
    EXPECT_EQ(importarC100(db, dir.path(), noProgress()), 2);
    EXPECT_EQ(ts::rows(db, QStringLiteral("SELECT TRIM(num_doc), CAST(vl_doc AS text) FROM saida_sped ORDER BY id")),
              (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("100.50")}, {QStringLiteral("3"), QStringLiteral("7.25")}}));
}

TEST(SpedReadingRules, TheH010ReaderTakesOnlyH010Lines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    writeFile(path, lines({"|0000|017|", "|H005|31122023|100,00|01|", "|h010|9|UN|1|", "|H010|123|UN| 10,5 |", "|H01|x|",
                           "|H0100|1|", "  |H010|7|UN|2|  ", "|H020|000|0|", "|9999|9|"}));
    // Unlike the C100 import, the H010 reader takes the indented line for item 7; lower case and
    // the types H01 and H0100 are passed over.
    EXPECT_EQ(lerArquivoH010(path), (QStringList{QStringLiteral("UPDATE PRODUTOS SET LOJA=10.5,ESTOQUE=10.5 WHERE ID=123;"),
                                                 QStringLiteral("UPDATE PRODUTOS SET LOJA=2,ESTOQUE=2 WHERE ID=7;")}));
}
