// Excel 97-2003 workbooks through freexl, in the process that calls it (the helper
// program workbench-xls; see XlsProcess.cpp).
#include "core/sheet/SheetBuilder.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTimeZone>

#include <freexl.h>

namespace {

class XlsHandle
{
public:
    ~XlsHandle()
    {
        if (h) freexl_close(h);
    }
    const void *h = nullptr;
};

} // namespace

Sheet readXlsSheetHere(const QString &path, const QString &sheetName)
{
    checkXlsStructure(path);
    XlsHandle xls;
    // The structure passed the checks, so a refusal here is damage inside the workbook's
    // records, or a form the library does not read (a protected or very old workbook).
    if (freexl_open(QFile::encodeName(path).constData(), &xls.h) != FREEXL_OK || !xls.h)
        throw SheetError(sheetDamagedOrUnreadable(path, QStringLiteral("a pasta de trabalho não pôde ser aberta")));

    unsigned int count = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw SheetError(sheetDamagedOrUnreadable(path, QStringLiteral("a lista de planilhas não pôde ser lida")));
    int index = -1;
    QString found;
    for (unsigned int i = 0; i < count && index < 0; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xls.h, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name) continue;
        const QString n = QString::fromUtf8(name);
        if (n.compare(sheetName, Qt::CaseInsensitive) == 0) {
            index = int(i);
            found = n;
        }
    }
    if (index < 0) throw SheetError(sheetMissing(path, sheetName));
    if (freexl_select_active_worksheet(xls.h, static_cast<unsigned short>(index)) != FREEXL_OK)
        throw SheetError(sheetMissing(path, sheetName));

    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.h, &rows, &cols) != FREEXL_OK)
        throw SheetError(sheetDamagedOrUnreadable(path, QStringLiteral("o tamanho da planilha %1 não pôde ser lido").arg(found)));

    Sheet::Builder b(path, found);
    // Shared strings come back as the same pointer each time: convert each once.
    QHash<const char *, QString> shared;
    for (unsigned int r = 0; r < rows; ++r) {
        b.beginRow(int(r) + 1);
        const unsigned short width = b.haveTitles ? static_cast<unsigned short>(qMin<int>(b.width, cols)) : cols;
        for (unsigned short c = 0; c < width; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.h, r, c, &v) != FREEXL_OK) continue;
            switch (v.type) {
            case FREEXL_CELL_INT: b.set(c, double(v.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: b.set(c, v.value.double_value); break;
            case FREEXL_CELL_TEXT: {
                const QString t = QString::fromUtf8(v.value.text_value);
                b.hold(qint64(t.size()) * 2 + 32);
                b.set(c, t);
                break;
            }
            case FREEXL_CELL_SST_TEXT: {
                auto it = shared.find(v.value.text_value);
                if (it == shared.end()) {
                    it = shared.insert(v.value.text_value, QString::fromUtf8(v.value.text_value));
                    b.hold(qint64(it->size()) * 2 + 48);
                }
                b.set(c, *it);
                break;
            }
            // A date or time freexl cannot make sense of stays the text it gave.
            case FREEXL_CELL_DATE: {
                const QString t = QString::fromLatin1(v.value.text_value);
                const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
                b.set(c, d.isValid() ? QVariant(d) : QVariant(t));
                break;
            }
            case FREEXL_CELL_DATETIME: {
                // Wall-clock value: kept in UTC so no local daylight-saving gap can move it.
                const QString t = QString::fromLatin1(v.value.text_value);
                const QDateTime dt(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")),
                                   QTime::fromString(t.mid(11, 8), QStringLiteral("hh:mm:ss")), Qt::UTC);
                b.set(c, dt.isValid() ? QVariant(dt) : QVariant(t));
                break;
            }
            case FREEXL_CELL_TIME: {
                const QString t = QString::fromLatin1(v.value.text_value);
                const QTime tm = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
                b.set(c, tm.isValid() ? QVariant(tm) : QVariant(t));
                break;
            }
            default: break;
            }
        }
        b.endRow();
    }
    return b.finish();
}
