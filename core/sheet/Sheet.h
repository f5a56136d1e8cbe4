#pragma once
// Reading one worksheet of an Excel workbook (.xls, Excel 97-2003, or .xlsx) by its
// name, as a table: the first row holds the column titles (accents kept, surrounding
// blanks dropped), the rows below hold typed cells. Rows whose every cell is empty are
// not data rows and are left out.
//
// Cells keep their type: a number stays a number (a document number stored as a number
// reads back as its digits, never in exponent form), a date cell reads as a date, and
// number(), date() check what they are asked for. Every failure throws SheetError with
// a message that names the file, and the row and column where it applies; a workbook
// is read whole before the caller sees a row, so a caller can check every cell before
// it changes anything.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

class SheetError : public std::runtime_error
{
public:
    explicit SheetError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

class Sheet
{
public:
    // Reads the worksheet named sheetName (letter case ignored, as Excel does) of the
    // workbook at path. The kind of workbook is told by its content, not its name.
    // Throws SheetError for a missing file, a file that is not a workbook, a damaged or
    // unreadable workbook, or a missing sheet.
    static Sheet read(const QString &path, const QString &sheetName);

    QString path() const { return m_path; }
    QString sheetName() const { return m_sheet; }
    const QStringList &titles() const { return m_titles; }

    // Number of data rows (the title row and blank rows not counted).
    int rowCount() const { return int(m_rowNumbers.size()); }
    // The row's number as the spreadsheet shows it (the title row is 1).
    int sheetRow(int row) const { return m_rowNumbers.at(row); }

    // The column of a title (exact, else ignoring letter case), -1 when absent.
    int column(const QString &title) const;
    // The same, throwing SheetError naming the file and the title when absent.
    int requireColumn(const QString &title) const;

    // The cell as read: invalid when empty, else QString, double, bool, QDate,
    // QDateTime or QTime.
    QVariant value(int row, int col) const;
    bool isEmpty(int row, int col) const;
    // Text of the cell: a text as it stands, a whole number as its digits, another
    // number with a point as decimal separator, a date as dd/MM/yyyy; "" when empty.
    QString text(int row, int col) const;
    // A number: a number cell, or a text holding one ("." or "," as decimal
    // separator, blanks around ignored); an empty cell reads as 0. Anything else throws.
    double number(int row, int col) const;
    // A date: a date cell, an Excel serial number, or a text "dd/mm/yyyy" (a time after
    // it ignored) or "yyyy-mm-dd". An empty cell or anything else throws.
    QDate date(int row, int col) const;

    // "Arquivo <path>, planilha <name>, linha <n>, coluna <title>: " + what.
    QString where(int row, int col) const;

    // For the readers.
    struct Builder;

private:
    QString m_path, m_sheet;
    QStringList m_titles;
    QList<int> m_rowNumbers;
    QList<QVariant> m_cells; // rowCount() x titles().size(), row after row
};

// Text of a number as the sheet shows a plain number: whole numbers as their digits
// (up to 15 digits, the precision a sheet keeps), others with a point and no exponent.
QString sheetNumberText(double v);

// The date of an Excel serial number (1900 date system: 1 is 1900-01-01, with the
// sheet's phantom 1900-02-29 counted; date1904: 0 is 1904-01-01). The fraction (time of
// day) is dropped. Invalid for a negative or absurd number.
QDate excelSerialDate(double serial, bool date1904 = false);
