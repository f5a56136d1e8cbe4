/*
 * Reads one worksheet into a Sheet and answers typed questions about its cells. read() tells the
 * workbook kind from its first bytes and hands off to a reader. The reader feeds rows through
 * Sheet::Builder: beginRow, set for each cell, endRow, and finish at the end. The builder keeps
 * the first row with a value as titles and stores each later row with a value as a fixed-width
 * slice of one flat cell list, counting memory as it goes. The accessors convert cells on demand
 * and throw SheetError located by where().
 */
#include "core/sheet/Sheet.h"

#include "core/sheet/SheetBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace {

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString fileLabel(const QString &path)
{
    return QStringLiteral("Arquivo ") + quoted(path);
}

// A number written with "." or "," as decimal separator; when both appear, the last
// one is the decimal separator and the other groups thousands ("1.234,56").
bool parseNumberText(const QString &text, double &out)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // In '1.234,56' the last comma comes after the dot, so '.' groups thousands and the text
    // becomes 1234.56; '1,234.56' gives the same. '3,5' becomes 3.5, while '1,234,567' has two
    // commas and no dot and is refused. A lone comma is always decimal, so '1,234' reads as 1.234.
    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    if (dot >= 0 && comma >= 0) {
        const QChar thousands = dot > comma ? QLatin1Char(',') : QLatin1Char('.');
        t.remove(thousands);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (comma >= 0) {
        if (t.count(QLatin1Char(',')) > 1) return false;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+'))) return false;
    bool ok = false;
    const double v = QStringView(t).toDouble(&ok); // C locale, whatever the machine's
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

QDate parseDateText(const QString &text)
{
    // The date is day/month/year with a four-digit year, optionally followed by a blank and
    // anything after it. QDate turns an impossible day such as 31/02 into an invalid date.
    static const QRegularExpression br(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s.*)?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ].*)?$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = br.match(t);
    if (m.hasMatch()) return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    m = iso.match(t);
    if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

} // namespace

QString sheetNotWorkbook(const QString &path)
{
    return fileLabel(path) + QStringLiteral(" não é uma planilha do Excel (.xls ou .xlsx)");
}

QString sheetMissing(const QString &path, const QString &sheetName)
{
    return fileLabel(path) + QStringLiteral(": não há a planilha ") + quoted(sheetName);
}

QString sheetDamaged(const QString &path, const QString &what)
{
    return fileLabel(path) + QStringLiteral(" está danificado: ") + what;
}

QString sheetOverLimit(const QString &path, const QString &sheetName)
{
    // kHeldLimit shifted right by 20 gives the limit in MB, here 256.
    return sheetTooLarge(path, QStringLiteral("a planilha ") + quoted(sheetName)
                                   + QStringLiteral(" passa de %1 MB de dados").arg(Sheet::Builder::kHeldLimit >> 20));
}

QString sheetDamagedOrUnreadable(const QString &path, const QString &why)
{
    return fileLabel(path) + QStringLiteral(" está danificado ou não pôde ser lido: ") + why;
}

QString sheetCutShort(const QString &path, qint64 size)
{
    return sheetDamaged(path, QStringLiteral("o arquivo acaba em %1 bytes, antes do fim do seu cabeçalho").arg(size));
}

QString sheetUnreadable(const QString &path, const QString &why)
{
    return fileLabel(path) + QStringLiteral(" não pode ser lido: ") + why;
}

QString sheetTooLarge(const QString &path, const QString &what)
{
    return fileLabel(path) + QStringLiteral(" é grande demais para ser lido: ") + what;
}

QString sheetNumberText(double v)
{
    if (!std::isfinite(v)) return QString();
    // Whole numbers under 1e15 print as plain digits through qint64, so 12345678901234 gives
    // '12345678901234'.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    // Fifteen significant digits, as the sheet keeps them, without exponent.
    QString s = QString::number(v, 'g', 15);
    // Where 'g' would use an exponent, fixed notation with trailing zeros trimmed is used instead:
    // 1e-7 becomes '0.0000001' and 1e20 becomes '100000000000000000000'.
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(v, 'f', 15);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

QDate excelSerialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return QDate();
    // Flooring drops the time of day, so 45000.75 is the same day as 45000.
    const qint64 days = qint64(std::floor(serial));
    if (date1904) return QDate(1904, 1, 1).addDays(days);
    if (days < 1) return QDate();
    // The 1900 system counts a 29 February 1900 that never was.
    if (days < 60) return QDate(1899, 12, 31).addDays(days);
    if (days == 60) return QDate(1900, 2, 28);
    // From 61 on the count starts a day earlier to absorb the phantom day. So 59 is 1900-02-28 and
    // 61 is 1900-03-01, while 60 also reads as 1900-02-28.
    return QDate(1899, 12, 30).addDays(days);
}

Sheet Sheet::read(const QString &path, const QString &sheetName)
{
    QFile f(path);
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        throw SheetError(fileLabel(path) + QStringLiteral(" não existe"));
    if (!f.open(QIODevice::ReadOnly)) throw SheetError(sheetUnreadable(path, f.errorString()));
    // Only the first eight bytes are read to tell the kind; the chosen reader opens the file again
    // by its path.
    const QByteArray head = f.read(8);
    f.close();
    const QByteArray xlsx("PK\x03\x04"), xls = QByteArray::fromHex("D0CF11E0A1B11AE1");
    if (head.startsWith(xlsx)) return readXlsxSheet(path, sheetName);
    if (head == xls) return readXlsSheet(path, sheetName);
    // A workbook cut within its first bytes (an empty file included) is a damaged one,
    // not a file of another kind.
    if (head.size() < xls.size() && (xlsx.startsWith(head) || xls.startsWith(head)))
        throw SheetError(sheetCutShort(path, head.size()));
    // A file matching neither signature is not a workbook, and neither is a shorter file that is
    // no prefix of one.
    throw SheetError(sheetNotWorkbook(path));
}

int Sheet::column(const QString &title) const
{
    const QString t = title.trimmed();
    // An exact match wins over a case-insensitive one, so with titles 'Nome' and 'NOME', asking
    // for 'NOME' gives the second.
    const qsizetype exact = m_titles.indexOf(t);
    if (exact >= 0) return int(exact);
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        if (m_titles.at(i).compare(t, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int Sheet::requireColumn(const QString &title) const
{
    const int c = column(title);
    if (c < 0)
        throw SheetError(fileLabel(m_path) + QStringLiteral(", planilha ") + quoted(m_sheet)
                         + QStringLiteral(": falta a coluna ") + quoted(title));
    return c;
}

QVariant Sheet::value(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_titles.size()) return QVariant();
    // Cells sit row after row at a width of titles().size(). The index is computed in qsizetype so
    // that row times width cannot overflow int.
    return m_cells.at(qsizetype(row) * m_titles.size() + col);
}

bool Sheet::isEmpty(int row, int col) const
{
    const QVariant v = value(row, col);
    return !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString Sheet::where(int row, int col) const
{
    QString s = fileLabel(m_path) + QStringLiteral(", planilha ") + quoted(m_sheet);
    // Row and column are added only when in range, so where(-1, -1) names just the file and the
    // sheet.
    if (row >= 0 && row < rowCount()) s += QStringLiteral(", linha ") + QString::number(sheetRow(row));
    if (col >= 0 && col < m_titles.size()) s += QStringLiteral(", coluna ") + quoted(m_titles.at(col));
    return s + QStringLiteral(": ");
}

QString Sheet::text(int row, int col) const
{
    const QVariant v = value(row, col);
    switch (v.typeId()) {
    case QMetaType::UnknownType: return QString(QLatin1String(""));
    case QMetaType::QString: return v.toString();
    case QMetaType::Double: return sheetNumberText(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default: return v.toString();
    }
}

double Sheet::number(int row, int col) const
{
    const QVariant v = value(row, col);
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0.0;
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Bool: return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        // A text of blanks reads as 0, as an empty cell does. A date, a time or an unreadable text
        // falls through to the error.
        if (v.toString().trimmed().isEmpty()) return 0.0;
        double d = 0;
        if (parseNumberText(v.toString(), d)) return d;
        break;
    }
    default: break;
    }
    throw SheetError(where(row, col) + quoted(text(row, col)) + QStringLiteral(" não é um número"));
}

QDate Sheet::date(int row, int col) const
{
    const QVariant v = value(row, col);
    QDate d;
    switch (v.typeId()) {
    case QMetaType::QDate: d = v.toDate(); break;
    case QMetaType::QDateTime: d = v.toDateTime().date(); break;
    // A number is taken as a serial in the 1900 system, the default.
    case QMetaType::Double: d = excelSerialDate(v.toDouble()); break;
    case QMetaType::QString: d = parseDateText(v.toString()); break;
    default: break;
    }
    if (d.isValid()) return d;
    // The empty check comes after conversion, so an empty cell gets its own message rather than a
    // quoted empty text.
    if (isEmpty(row, col)) throw SheetError(where(row, col) + QStringLiteral("a célula está vazia, esperava uma data"));
    throw SheetError(where(row, col) + quoted(text(row, col)) + QStringLiteral(" não é uma data"));
}

// ---- Builder ---------------------------------------------------------------------------

Sheet::Builder::Builder(const QString &path, const QString &sheetName)
{
    sheet.m_path = path;
    sheet.m_sheet = sheetName;
}

void Sheet::Builder::beginRow(int sheetRow)
{
    currentRow = sheetRow;
    rowHasValue = false;
    row.clear();
}

void Sheet::Builder::startRow()
{
    // Counted before it is made: a sheet may hold millions of rows with one value each.
    hold(qint64(width) * qint64(sizeof(QVariant)) + qint64(sizeof(int)));
    rowStart = sheet.m_cells.size();
    // A whole row of cells is appended at once, each invalid until set fills it, so an unset cell
    // reads as empty.
    sheet.m_cells.resize(rowStart + width);
    sheet.m_rowNumbers << currentRow;
    rowHasValue = true;
}

void Sheet::Builder::set(int col, const QVariant &value)
{
    if (col < 0) return;
    // Empty values are not stored, so a row whose cells are all empty never starts and never
    // becomes a data row.
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) return;
    if (haveTitles) {
        if (col >= width) return; // a cell without a title is no one's
        if (!rowHasValue) startRow();
        sheet.m_cells[rowStart + col] = value;
        return;
    }
    if (col >= row.size()) {
        // Before the titles, the row grows to the highest column seen, up to Excel's column bound;
        // cells beyond it are dropped.
        if (col >= kSheetMaxColumns) return;
        row.resize(col + 1);
    }
    row[col] = value;
    rowHasValue = true;
}

void Sheet::Builder::hold(qint64 bytes)
{
    held += bytes;
    if (held > kHeldLimit) throw SheetError(sheetOverLimit(sheet.m_path, sheet.m_sheet));
}

void Sheet::Builder::endRow()
{
    // A data row is in place from its first value on; the first row with a value is
    // the titles.
    if (!rowHasValue || haveTitles) return;
    // Each title is its cell as text: a number as the sheet shows it, an empty cell as ''.
    // Trailing empty titles are then removed, and the count left becomes the width of every data
    // row.
    for (const QVariant &v : std::as_const(row)) {
        QString t;
        switch (v.typeId()) {
        case QMetaType::Double: t = sheetNumberText(v.toDouble()); break;
        case QMetaType::UnknownType: break;
        default: t = v.toString();
        }
        sheet.m_titles << t.trimmed();
    }
    while (!sheet.m_titles.isEmpty() && sheet.m_titles.last().isEmpty()) sheet.m_titles.removeLast();
    width = int(sheet.m_titles.size());
    haveTitles = true;
}

Sheet Sheet::Builder::finish()
{
    // Drops the spare capacity the flat list gathered while growing.
    sheet.m_cells.squeeze();
    return std::move(sheet);
}
