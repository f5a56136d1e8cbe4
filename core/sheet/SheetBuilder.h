#pragma once
// What the two workbook readers share: they hand rows of cells to a builder that keeps
// the first non-blank row as titles and the non-blank rows below as data.
#include "core/sheet/Sheet.h"

class QIODevice;

struct Sheet::Builder
{
    Builder(const QString &path, const QString &sheetName);

    // Cells of one spreadsheet row (number as the sheet shows it), column by column.
    void beginRow(int sheetRow);
    void set(int col, const QVariant &value);
    void endRow();
    // Makes the current row a data row (the titles read), empty until set.
    void startRow();
    Sheet finish();

    // Counts bytes the sheet being read holds (texts; cells are counted by endRow);
    // throws SheetError once the sheet passes kHeldLimit, so that a hostile workbook
    // cannot fill the memory.
    void hold(qint64 bytes);
    static constexpr qint64 kHeldLimit = qint64(256) << 20;

    // The finished sheet as a byte stream and back, for the helper program that reads
    // .xls workbooks: a text the sheet holds many times crosses once. The reading side
    // takes nothing on trust: a cut or damaged stream throws SheetError.
    static void write(QIODevice *out, const Sheet &sheet);
    // A SheetError the helper met, to be thrown again by read().
    static void writeError(QIODevice *out, const QString &text);
    static Sheet read(const QByteArray &stream, const QString &path);

    Sheet sheet;
    bool haveTitles = false;
    int width = 0;
    int currentRow = 0;
    bool rowHasValue = false;
    QList<QVariant> row;    // the title row, until the titles are read
    qsizetype rowStart = 0; // where the current data row's cells start
    qint64 held = 0;
};

// Excel's own bounds: a larger row or column number is a damaged workbook.
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxColumns = 16384;

// The readers of each kind of workbook; both throw SheetError.
Sheet readXlsSheet(const QString &path, const QString &sheetName);
Sheet readXlsxSheet(const QString &path, const QString &sheetName);

// The .xls reader proper, in this process. readXlsSheet runs it in a helper program
// (workbench-xls), so that a workbook that crashes the library it uses cannot take the
// program down with it.
Sheet readXlsSheetHere(const QString &path, const QString &sheetName);
// What readXlsSheetHere checks before freexl sees the file: the compound file's sector
// chains, the workbook's records within their stream, and the sheets' declared sizes
// within the memory a sheet may take. Throws SheetError for a damaged workbook.
void checkXlsStructure(const QString &path);
// The helper program's name, without the platform's suffix.
inline constexpr char kXlsHelperName[] = "workbench-xls";

// Messages shared by the readers. A file is "not a workbook" only when it is of another
// kind altogether; a workbook that is cut, damaged or refused says so, so that the user
// looks at the file rather than at its name.
QString sheetNotWorkbook(const QString &path);
QString sheetMissing(const QString &path, const QString &sheetName);
QString sheetDamaged(const QString &path, const QString &what);
QString sheetTooLarge(const QString &path, const QString &what);
// A sheet that holds more than Sheet::Builder::kHeldLimit.
QString sheetOverLimit(const QString &path, const QString &sheetName);
QString sheetUnreadable(const QString &path, const QString &why);
// A workbook the reader cannot read, where it cannot tell damage from a form it does not
// read (the .xls library refuses it without saying why).
QString sheetDamagedOrUnreadable(const QString &path, const QString &why);
// A workbook that ends before its header does (size bytes long).
QString sheetCutShort(const QString &path, qint64 size);
