// The sheet reader on workbooks written by xlwt (.xls) and openpyxl (.xlsx): titles,
// typed cells, dates, blank rows and the refusals, the same for both kinds; damaged and
// hostile workbooks refused within their bounds.
#include "TestSupport.h"
#include "Workbook.h"
#include "core/sheet/Sheet.h"
#include "core/sheet/SheetBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class SheetRead : public ::testing::TestWithParam<const char *>
{
protected:
    QString file(const QString &base) const { return QDir(ts::tempDir()).filePath(base + QLatin1Char('.') + QLatin1String(GetParam())); }
};

const QList<QVariantList> kRows = {
    {QStringLiteral("Documento"), QStringLiteral(" Preço de Venda "), QStringLiteral("Código"), QStringLiteral("Data de Vencimento"), QStringLiteral("Obs")},
    {12345678000190.0, 12.5, QStringLiteral("7891000100103"), QDate(2024, 3, 5), QStringLiteral("Pão")},
    {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    {QStringLiteral("123.456.789-09"), QStringLiteral("1.234,56"), 42.0, 45000.0, QVariant()},
    {QStringLiteral("x"), QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("05/03/2024"), QVariant()},
    {QStringLiteral("y"), QStringLiteral(" 7,5 "), QVariant(), QStringLiteral("31/02/2024"), QVariant()},
};

} // namespace

TEST_P(SheetRead, ReadsTitlesAndTypedCells)
{
    const QString path = file(QStringLiteral("tipos"));
    ts::writeWorkbook(path, {{QStringLiteral("Outra"), {{QStringLiteral("A")}, {1.0}}}, {QStringLiteral("Plan1"), kRows}});

    const Sheet sh = Sheet::read(path, QStringLiteral("plan1")); // Excel ignores the case of sheet names
    EXPECT_EQ(sh.sheetName(), QStringLiteral("Plan1"));
    EXPECT_EQ(sh.titles(), (QStringList{QStringLiteral("Documento"), QStringLiteral("Preço de Venda"), QStringLiteral("Código"), QStringLiteral("Data de Vencimento"), QStringLiteral("Obs")}));
    ASSERT_EQ(sh.rowCount(), 4); // the blank row is not a data row
    EXPECT_EQ(sh.sheetRow(0), 2);
    EXPECT_EQ(sh.sheetRow(1), 4);

    const int doc = sh.requireColumn(QStringLiteral("Documento")), preco = sh.requireColumn(QStringLiteral("preço de venda")),
              cod = sh.requireColumn(QStringLiteral("Código")), venc = sh.requireColumn(QStringLiteral("Data de Vencimento"));
    // A document stored as a number reads as its digits.
    EXPECT_EQ(sh.text(0, doc), QStringLiteral("12345678000190"));
    EXPECT_EQ(sh.text(1, doc), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(sh.text(0, preco), QStringLiteral("12.5"));
    EXPECT_EQ(sh.text(1, cod), QStringLiteral("42"));
    EXPECT_EQ(sh.text(2, cod), QStringLiteral(""));
    EXPECT_EQ(sh.text(0, sh.column(QStringLiteral("Obs"))), QStringLiteral("Pão"));
    EXPECT_DOUBLE_EQ(sh.number(0, preco), 12.5);
    EXPECT_DOUBLE_EQ(sh.number(1, preco), 1234.56);
    EXPECT_DOUBLE_EQ(sh.number(3, preco), 7.5);
    EXPECT_DOUBLE_EQ(sh.number(2, cod), 0.0); // empty reads as 0

    // Date cell, Excel serial and dd/mm/yyyy text.
    EXPECT_EQ(sh.date(0, venc), QDate(2024, 3, 5));
    EXPECT_EQ(sh.date(1, venc), QDate(2023, 3, 15));
    EXPECT_EQ(sh.date(2, venc), QDate(2024, 3, 5));
    EXPECT_EQ(sh.text(0, venc), QStringLiteral("05/03/2024"));

    // Refusals name the file, the row and the column.
    try {
        sh.number(2, preco);
        FAIL() << "abc read as a number";
    } catch (const SheetError &e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("linha 5"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("\"Preço de Venda\""))) << e.text().toStdString();
    }
    try {
        sh.date(3, venc);
        FAIL() << "31/02 read as a date";
    } catch (const SheetError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("linha 6"))) << e.text().toStdString();
    }
    EXPECT_THROW(sh.date(1, sh.column(QStringLiteral("Obs"))), SheetError); // empty
    EXPECT_EQ(sh.column(QStringLiteral("Estoque")), -1);
    try {
        sh.requireColumn(QStringLiteral("Estoque"));
        FAIL();
    } catch (const SheetError &e) {
        EXPECT_TRUE(e.text().contains(path) && e.text().contains(QStringLiteral("\"Estoque\""))) << e.text().toStdString();
    }
}

TEST_P(SheetRead, RefusesMissingSheetsFilesAndNonWorkbooks)
{
    const QString path = file(QStringLiteral("recusa"));
    ts::writeWorkbook(path, QStringLiteral("Plan1"), {{QStringLiteral("A")}, {1.0}});
    auto message = [](const QString &p, const QString &sheet) {
        try {
            Sheet::read(p, sheet);
        } catch (const SheetError &e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_TRUE(message(path, QStringLiteral("Sheet1")).contains(path));
    EXPECT_TRUE(message(path, QStringLiteral("Sheet1")).contains(QStringLiteral("Sheet1")));
    EXPECT_TRUE(message(path + QStringLiteral(".nao"), QStringLiteral("Plan1")).contains(QStringLiteral("não existe")));

    const QString text = file(QStringLiteral("texto"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GRUPO;Nome\nA;B\n");
    f.close();
    EXPECT_TRUE(message(text, QStringLiteral("Plan1")).contains(QStringLiteral("não é uma planilha"))) << message(text, QStringLiteral("Plan1")).toStdString();

    // A sheet with only its titles has no rows.
    const QString titles = file(QStringLiteral("titulos"));
    ts::writeWorkbook(titles, QStringLiteral("Plan1"), {{QStringLiteral("GRUPO"), QStringLiteral("Nome")}});
    const Sheet sh = Sheet::read(titles, QStringLiteral("Plan1"));
    EXPECT_EQ(sh.rowCount(), 0);
    EXPECT_EQ(sh.titles().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SheetRead, ::testing::Values("xls", "xlsx"));

TEST(SheetValues, NumbersAndSerials)
{
    EXPECT_EQ(sheetNumberText(12345678901234.0), QStringLiteral("12345678901234"));
    EXPECT_EQ(sheetNumberText(-3.0), QStringLiteral("-3"));
    EXPECT_EQ(sheetNumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(sheetNumberText(1e-7), QStringLiteral("0.0000001"));
    EXPECT_EQ(excelSerialDate(1), QDate(1900, 1, 1));
    EXPECT_EQ(excelSerialDate(59), QDate(1900, 2, 28));
    EXPECT_EQ(excelSerialDate(61), QDate(1900, 3, 1));
    EXPECT_EQ(excelSerialDate(45000.75), QDate(2023, 3, 15));
    EXPECT_EQ(excelSerialDate(0, true), QDate(1904, 1, 1));
    EXPECT_FALSE(excelSerialDate(-1).isValid());
}

// A workbook as the spreadsheet program itself writes it, which the test library does
// not: rich-text and phonetic shared strings, inline strings, formula results, cells
// without a reference, a custom date format, a sheet part named by a relationship.
TEST(SheetXlsx, ReadsTheFormsTheSpreadsheetProgramWrites)
{
    const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("feito_a_mao.xlsx"));
    const char *script = R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)
z.writestr("[Content_Types].xml", "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'/>")
z.writestr("xl/workbook.xml", """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Resumo" sheetId="1" r:id="rId1"/><sheet name="Plan1" sheetId="2" r:id="rId7"/></sheets></workbook>""")
z.writestr("xl/_rels/workbook.xml.rels", """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="t" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="t" Target="/xl/worksheets/dados.xml"/></Relationships>""")
z.writestr("xl/styles.xml", """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="[$-416]dd/mm/yyyy;@"/><numFmt numFmtId="165" formatCode="&quot;R$&quot;\\ #,##0.00"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs></styleSheet>""")
z.writestr("xl/sharedStrings.xml", """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>Nome</t></si><si><r><rPr><b/></rPr><t>Preço</t></r><r><t xml:space="preserve"> de Venda</t></r></si>
<si><t>Pão</t><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si><si><t>Vencimento</t></si></sst>""")
z.writestr("xl/worksheets/sheet1.xml", "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData/></worksheet>")
z.writestr("xl/worksheets/dados.xml", """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>3</v></c><c r="D1" t="inlineStr"><is><t>Total</t></is></c></row>
<row r="3"><c t="s"><v>2</v></c><c s="2"><v>10.5</v></c><c s="1"><v>45356</v></c><c r="D3" t="str"><f>A3&amp;"!"</f><v>Pão!</v></c></row>
<row r="4"><c r="A4" t="inlineStr"><is><t>Leite</t></is></c><c r="C4" s="3"><v>45356.5</v></c><c r="D4"><f>B4*2</f><v>8</v></c></row>
</sheetData></worksheet>""")
z.close()
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();

    const Sheet sh = Sheet::read(path, QStringLiteral("Plan1"));
    EXPECT_EQ(sh.titles(), (QStringList{QStringLiteral("Nome"), QStringLiteral("Preço de Venda"), QStringLiteral("Vencimento"), QStringLiteral("Total")}));
    ASSERT_EQ(sh.rowCount(), 2);
    EXPECT_EQ(sh.sheetRow(0), 3);
    EXPECT_EQ(sh.text(0, 0), QStringLiteral("Pão")); // the phonetic run is not part of the text
    EXPECT_DOUBLE_EQ(sh.number(0, 1), 10.5);         // a currency format is not a date
    EXPECT_EQ(sh.value(0, 2).typeId(), QMetaType::QDate);
    EXPECT_EQ(sh.date(0, 2), QDate(2024, 3, 5));
    EXPECT_EQ(sh.text(0, 3), QStringLiteral("Pão!"));
    EXPECT_EQ(sh.text(1, 0), QStringLiteral("Leite"));
    EXPECT_TRUE(sh.isEmpty(1, 1));
    EXPECT_EQ(sh.date(1, 2), QDate(2024, 3, 5)); // a date with a time of day
    EXPECT_DOUBLE_EQ(sh.number(1, 3), 8.0);
}

// Byte-flipped workbooks (a real .xls and .xlsx with a few bytes changed) that crashed
// the program inside the .xls library, left the .xlsx reader waiting for ever on a part
// it could not inflate, pointed the zip's directory past the end of the file, or
// declared sheets whose cells would fill the memory. Each ends in a refusal that names
// the file.
TEST(SheetDamaged, RefusesDamagedWorkbooksNamingTheFile)
{
    const struct
    {
        const char *file, *expected; // file: in the source tree
    } cases[] = {
        {"fuzz/corpus/sheet_reader/xls_flipped_crashes_library_1.xls", "está danificado"},
        {"fuzz/corpus/sheet_reader/xls_flipped_crashes_library_2.xls", "está danificado"},
        {"fuzz/corpus/sheet_reader/xls_flipped_crashes_library_3.xls", "está danificado"},
        {"fuzz/corpus/sheet_reader/xls_flipped_crashes_library_4.xls", "está danificado"},
        {"fuzz/corpus/sheet_reader/xls_sheets_declare_too_many_cells.xls", "é grande demais para ser lido"},
        {"fuzz/corpus/sheet_reader/xls_sheet_declares_every_cell_empty.xls", "é grande demais para ser lido"},
        // Found by fuzzing: the .xls library reads outside its stack on it (the helper
        // contains that). Kept here, not in the fuzz corpus, where it would stop every run.
        {"tests/core/sheet/damaged/xls_library_reads_outside_its_stack.xls", "está danificado ou não pôde ser lido"},
        {"fuzz/corpus/sheet_reader/xlsx_flipped_part_unreadable_1.xlsx", "está danificado"},
        {"fuzz/corpus/sheet_reader/xlsx_flipped_part_unreadable_2.xlsx", "está danificado"},
        {"fuzz/corpus/sheet_reader/xlsx_flipped_part_unreadable_3.xlsx", "está danificado"},
        {"fuzz/corpus/sheet_reader/xlsx_flipped_part_unreadable_4.xlsx", "está danificado"},
        {"fuzz/corpus/sheet_reader/xlsx_directory_entry_past_end_1.xlsx", "está danificado"},
        {"fuzz/corpus/sheet_reader/xlsx_directory_entry_past_end_2.xlsx", "está danificado"},
        {"fuzz/corpus/sheet_reader/xlsx_directory_entry_past_end_3.xlsx", "está danificado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("Preços da loja ") + QFileInfo(name).fileName());
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(WB_SOURCE_DIR "/") + name, path));
        try {
            Sheet::read(path, QStringLiteral("Plan1"));
            ADD_FAILURE() << "read as a sheet";
        } catch (const SheetError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Arquivo \"") + path + QStringLiteral("\" ") + QString::fromUtf8(c.expected)))
                << e.text().toStdString();
        }
    }
    // The workbooks they were made from read, and so does the same .xls with its workbook
    // stored the way a compound file stores a stream under 4 kB (in 64-byte pieces).
    for (const char *file : {"plan1.xls", "plan1.xlsx", "plan1_small_stream.xls"}) {
        SCOPED_TRACE(file);
        const Sheet sh = Sheet::read(QStringLiteral(WB_SOURCE_DIR "/fuzz/corpus/sheet_reader/") + QLatin1String(file), QStringLiteral("Plan1"));
        ASSERT_EQ(sh.rowCount(), 3);
        EXPECT_EQ(sh.text(0, sh.requireColumn(QStringLiteral("Descrição"))), QStringLiteral("Pão de forma integral"));
        EXPECT_EQ(sh.date(1, sh.requireColumn(QStringLiteral("Data de Vencimento"))), QDate(2024, 5, 31));
    }
}

// Workbooks as a shop meets them damaged: cut short by a copy or a download that
// stopped, a sheet whose XML breaks off, a sheet part gone, an .xls the library refuses.
// Each is reported as a damaged or unreadable file, named, within seconds: the user then
// looks at the file, not at its name. A file of another kind still says it is not a
// workbook.
TEST(SheetDamaged, CutOrRefusedWorkbooksAreDamagedNotOfAnotherKind)
{
    const QString seeds = QStringLiteral(WB_SOURCE_DIR "/fuzz/corpus/sheet_reader/");
    auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto hostile = [](const char *kind) {
        const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("gerada.xlsx"));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(WB_SOURCE_DIR "/tests/core/sheet/hostile_workbook.py"), QLatin1String(kind), path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return QByteArray();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray xlsx = bytesOf(seeds + QStringLiteral("plan1.xlsx")), xls = bytesOf(seeds + QStringLiteral("plan1.xls"));
    ASSERT_GT(xlsx.size(), 1000);
    ASSERT_GT(xls.size(), 4096);
    // The workbook's first record (BOF) with a version no Excel wrote: the compound file
    // and the records' lengths are sound, the library refuses it.
    QByteArray unknownVersion = xls;
    const qsizetype bof = unknownVersion.indexOf(QByteArray("\x09\x08\x10\x00", 4));
    ASSERT_GE(bof, 0);
    unknownVersion[bof + 5] = '\x09';

    const QString damaged = QStringLiteral("está danificado: ");
    const QString notWorkbook = QStringLiteral("não é uma planilha do Excel (.xls ou .xlsx)");
    const struct
    {
        QString name;
        QByteArray bytes;
        QString expected; // what follows the file's name
    } cases[] = {
        {QStringLiteral("vazia.xlsx"), QByteArray(), damaged + QStringLiteral("o arquivo acaba em 0 bytes")},
        {QStringLiteral("cortada no início.xlsx"), xlsx.left(3), damaged + QStringLiteral("o arquivo acaba em 3 bytes")},
        {QStringLiteral("cortada na primeira parte.xlsx"), xlsx.left(100), damaged + QStringLiteral("o arquivo compactado acaba sem o seu índice")},
        {QStringLiteral("cortada ao meio.xlsx"), xlsx.left(xlsx.size() / 2), damaged + QStringLiteral("o arquivo compactado acaba sem o seu índice")},
        {QStringLiteral("cortada no índice.xlsx"), xlsx.left(xlsx.size() - 30), damaged + QStringLiteral("o arquivo compactado acaba sem o seu índice")},
        {QStringLiteral("xml cortado.xlsx"), hostile("sheet_cut"),
         damaged + QStringLiteral("o conteúdo da parte xl/worksheets/sheet1.xml está incompleto ou danificado")},
        {QStringLiteral("sem a planilha.xlsx"), hostile("sheet_missing"), damaged + QStringLiteral("falta a parte xl/worksheets/sheet1.xml")},
        {QStringLiteral("cortada no início.xls"), xls.left(5), damaged + QStringLiteral("o arquivo acaba em 5 bytes")},
        {QStringLiteral("cortada no cabeçalho.xls"), xls.left(300), damaged + QStringLiteral("o arquivo acaba em 300 bytes")},
        {QStringLiteral("cortada ao meio.xls"), xls.left(xls.size() / 2), damaged + QStringLiteral("a estrutura do arquivo está danificada")},
        {QStringLiteral("versão desconhecida.xls"), unknownVersion,
         QStringLiteral("está danificado ou não pôde ser lido: a pasta de trabalho não pôde ser aberta")},
        // Files of another kind.
        {QStringLiteral("lista.txt"), QByteArray("GRUPO;Nome\nBebidas;Suco\n"), notWorkbook},
        {QStringLiteral("lista.csv"), QByteArray("GRUPO,Nome,Pre\xc3\xa7o\nBebidas,Suco,\"4,50\"\n"), notWorkbook},
        {QStringLiteral("documento.zip"), hostile("not_a_workbook"), notWorkbook},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("Produtos da loja ") + c.name);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        QElapsedTimer clock;
        clock.start();
        try {
            Sheet::read(path, QStringLiteral("Plan1"));
            ADD_FAILURE() << "read as a sheet";
        } catch (const SheetError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Arquivo \"") + path + QStringLiteral("\" ") + c.expected)) << e.text().toStdString();
        }
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

// Hostile .xlsx workbooks (written by hostile_workbook.py): parts that inflate to
// hundreds of MB whatever the zip says of them, a title in the sheet's last column that
// makes every row 16,384 cells wide, counts and references out of any range.
TEST(SheetHostile, RefusesBombsAndReferencesOutOfRange)
{
    const struct
    {
        const char *kind, *expected; // nullptr: reads
    } cases[] = {
        {"sheet_bomb", "é grande demais para ser lido: a parte xl/worksheets/sheet1.xml passa de 200 MB"},
        {"sheet_bomb_lying", "está danificado: a parte xl/worksheets/sheet1.xml"},
        {"strings_bomb", "é grande demais para ser lido: a parte xl/sharedStrings.xml passa de 100 MB"},
        {"wide_rows", "é grande demais para ser lido: a planilha \"Plan1\" passa de 256 MB de dados"},
        {"column_overflow", "está danificado: o conteúdo da parte xl/worksheets/sheet1.xml"},
        {"row_overflow", "está danificado: o conteúdo da parte xl/worksheets/sheet1.xml"},
        {"huge_count", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("Preços hostis %1.xlsx").arg(QLatin1String(c.kind)));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(WB_SOURCE_DIR "/tests/core/sheet/hostile_workbook.py"), QLatin1String(c.kind), path});
        ASSERT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        try {
            const Sheet sh = Sheet::read(path, QStringLiteral("Plan1"));
            EXPECT_EQ(c.expected, nullptr) << "read as a sheet";
            if (!c.expected) {
                // The shared strings' count is only a hint: the two strings it holds read.
                EXPECT_EQ(sh.titles(), (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
                ASSERT_EQ(sh.rowCount(), 1);
                EXPECT_EQ(sh.text(0, 0), QStringLiteral("7891000100103"));
                EXPECT_EQ(sh.text(0, 1), QStringLiteral("Leite"));
            }
        } catch (const SheetError &e) {
            ASSERT_NE(c.expected, nullptr) << e.text().toStdString();
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Arquivo \"") + path + QStringLiteral("\" ") + QString::fromUtf8(c.expected)))
                << e.text().toStdString();
        }
    }
}

// The byte stream the .xls helper program sends its sheet in: read back whole it is the
// same sheet; cut anywhere (a helper that stopped half-way) it is a damaged file; the
// helper's own refusal comes back as it was.
TEST(SheetStream, CarriesTheSheetAndRefusesACutStream)
{
    const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("fluxo.xlsx"));
    ts::writeWorkbook(path, QStringLiteral("Plan1"), kRows);
    const Sheet sh = Sheet::read(path, QStringLiteral("Plan1"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Sheet::Builder::write(&out, sh);
    const QByteArray stream = out.data();

    const Sheet back = Sheet::Builder::read(stream, path);
    EXPECT_EQ(back.sheetName(), sh.sheetName());
    EXPECT_EQ(back.titles(), sh.titles());
    ASSERT_EQ(back.rowCount(), sh.rowCount());
    for (int r = 0; r < sh.rowCount(); ++r) {
        EXPECT_EQ(back.sheetRow(r), sh.sheetRow(r));
        for (int c = 0; c < sh.titles().size(); ++c) EXPECT_EQ(back.value(r, c), sh.value(r, c)) << r << "," << c;
    }

    for (qsizetype n = 0; n < stream.size(); ++n) {
        try {
            Sheet::Builder::read(stream.left(n), path);
            ADD_FAILURE() << "a stream cut at " << n << " read";
        } catch (const SheetError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Arquivo \"") + path + QStringLiteral("\" está danificado"))) << e.text().toStdString();
        }
    }

    const QString refusal = QStringLiteral("Arquivo \"") + path + QStringLiteral("\": não há a planilha \"Plan9\"");
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    Sheet::Builder::writeError(&err, refusal);
    try {
        Sheet::Builder::read(err.data(), path);
        FAIL();
    } catch (const SheetError &e) {
        EXPECT_EQ(e.text(), refusal);
    }
}
