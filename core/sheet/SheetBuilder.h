#pragma once
// What the two workbook readers share: they hand rows of cells to a builder that keeps
// the first non-blank row as titles and the non-blank rows below as data.
#include "core/sheet/Sheet.h"

struct Sheet::Builder
{
    Builder(const QString &path, const QString &sheetName);

    // Cells of one spreadsheet row (number as the sheet shows it), column by column.
    void beginRow(int sheetRow);
    void set(int col, const QVariant &value);
    void endRow();
    Sheet finish();

    Sheet sheet;
    bool haveTitles = false;
    int width = 0;
    int currentRow = 0;
    bool rowHasValue = false;
    QList<QVariant> row;
};

// The readers of each kind of workbook; both throw SheetError.
Sheet readXlsSheet(const QString &path, const QString &sheetName);
Sheet readXlsxSheet(const QString &path, const QString &sheetName);

// Messages shared by the readers.
QString sheetNotWorkbook(const QString &path);
QString sheetMissing(const QString &path, const QString &sheetName);
