// Excel 2007+ workbooks: a zip of XML parts, unzipped with QuaZip and read with Qt's
// stream reader (which never fetches external entities or DTDs).
#include "core/sheet/SheetBuilder.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include <quazip.h>
#include <quazipfile.h>

namespace {

class Workbook
{
public:
    explicit Workbook(const QString &path) : m_path(path), m_zip(path)
    {
        if (!m_zip.open(QuaZip::mdUnzip)) throw SheetError(sheetNotWorkbook(path));
    }

    bool has(const QString &name) { return m_zip.setCurrentFile(name, QuaZip::csInsensitive); }

    QByteArray part(const QString &name)
    {
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive)) throw SheetError(sheetNotWorkbook(m_path));
        QuaZipFile f(&m_zip);
        if (!f.open(QIODevice::ReadOnly)) throw SheetError(sheetNotWorkbook(m_path));
        QByteArray data = f.readAll();
        f.close();
        if (f.getZipError() != UNZ_OK) throw SheetError(sheetNotWorkbook(m_path));
        return data;
    }

    // A part opened for streaming: the reader pulls it through inflate in small pieces,
    // so a large sheet is never held whole in memory.
    std::unique_ptr<QuaZipFile> open(const QString &name)
    {
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive)) throw SheetError(sheetNotWorkbook(m_path));
        auto f = std::make_unique<QuaZipFile>(&m_zip);
        if (!f->open(QIODevice::ReadOnly)) throw SheetError(sheetNotWorkbook(m_path));
        return f;
    }

    void check(const QXmlStreamReader &x)
    {
        if (x.hasError()) throw SheetError(sheetNotWorkbook(m_path));
    }

private:
    QString m_path;
    QuaZip m_zip;
};

struct SheetRef
{
    QString name, target;
};

// "A1" -> 0, "AB7" -> 27; -1 without letters.
int columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref.at(i).unicode();
        if (ch >= u'A' && ch <= u'Z') col = col * 26 + (ch - u'A' + 1);
        else if (ch >= u'a' && ch <= u'z') col = col * 26 + (ch - u'a' + 1);
        else break;
    }
    return i == 0 ? -1 : col - 1;
}

int rowOf(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    return ok ? r : -1;
}

// Whether a number format shows a date or a time.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty()) return false;
    // Quoted text, escaped characters and [colour]/[locale] sections are not date parts.
    bool quote = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quote) {
            if (c == QLatin1Char('"')) quote = false;
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']')) bracket = false;
            else if (c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('s') || c == QLatin1Char('S'))
                return true; // [h]:mm elapsed time
            continue;
        }
        if (c == QLatin1Char('"')) quote = true;
        else if (c == QLatin1Char('[')) bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
        else if (QStringLiteral("dDmMyYhHsS").contains(c)) return true;
    }
    return false;
}

QVariant serialValue(double v, bool date1904)
{
    if (v < 1.0 && v >= 0.0 && !date1904) {
        const int ms = int(std::llround(v * 86400000.0));
        return QTime::fromMSecsSinceStartOfDay(ms % 86400000);
    }
    const QDate d = excelSerialDate(v, date1904);
    if (!d.isValid()) return v;
    const double frac = v - std::floor(v);
    const qint64 ms = std::llround(frac * 86400000.0);
    if (ms == 0 || ms >= 86400000) return d;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

QString resolveTarget(const QString &target)
{
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

} // namespace

Sheet readXlsxSheet(const QString &path, const QString &sheetName)
{
    Workbook wb(path);
    if (!wb.has(QStringLiteral("xl/workbook.xml"))) throw SheetError(sheetNotWorkbook(path));

    // Sheets and their relationship ids; the date system.
    QList<std::pair<QString, QString>> sheets; // name, r:id
    bool date1904 = false;
    {
        const QByteArray data = wb.part(QStringLiteral("xl/workbook.xml"));
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"sheet") {
                QString rid;
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == u"id") rid = a.value().toString();
                sheets.append({x.attributes().value(QLatin1String("name")).toString(), rid});
            } else if (x.name() == u"workbookPr") {
                const auto v = x.attributes().value(QLatin1String("date1904"));
                date1904 = v == u"1" || v == u"true";
            }
        }
        wb.check(x);
    }
    QString found, rid;
    for (const auto &[n, id] : sheets) {
        if (n.compare(sheetName, Qt::CaseInsensitive) == 0) {
            found = n;
            rid = id;
            break;
        }
    }
    if (found.isNull()) throw SheetError(sheetMissing(path, sheetName));

    QString sheetPart;
    {
        const QByteArray data = wb.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship"
                && x.attributes().value(QLatin1String("Id")) == rid)
                sheetPart = resolveTarget(x.attributes().value(QLatin1String("Target")).toString());
        }
        wb.check(x);
    }
    if (sheetPart.isEmpty()) throw SheetError(sheetMissing(path, sheetName));

    // Which cell styles show dates.
    QList<bool> dateStyle;
    if (wb.has(QStringLiteral("xl/styles.xml"))) {
        const QByteArray data = wb.part(QStringLiteral("xl/styles.xml"));
        QXmlStreamReader x(data);
        QHash<int, QString> formats;
        bool inXfs = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"numFmt") {
                    formats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
                } else if (x.name() == u"cellXfs") {
                    inXfs = true;
                } else if (inXfs && x.name() == u"xf") {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    dateStyle << isDateFormat(id, formats.value(id));
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
                inXfs = false;
            }
        }
        wb.check(x);
    }

    // Shared strings: the text of every <t> of an <si>, phonetic runs left out.
    QList<QString> strings;
    if (wb.has(QStringLiteral("xl/sharedStrings.xml"))) {
        const auto part = wb.open(QStringLiteral("xl/sharedStrings.xml"));
        QXmlStreamReader x(part.get());
        QString current;
        bool inSi = false;
        int phonetic = 0;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"si") {
                    inSi = true;
                    current.clear();
                } else if (x.name() == u"rPh") {
                    ++phonetic;
                } else if (inSi && !phonetic && x.name() == u"t") {
                    current += x.readElementText();
                } else if (x.name() == u"sst") {
                    strings.reserve(x.attributes().value(QLatin1String("uniqueCount")).toInt());
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (x.name() == u"si") {
                    strings << current;
                    inSi = false;
                } else if (x.name() == u"rPh") {
                    --phonetic;
                }
            }
        }
        wb.check(x);
    }

    Sheet::Builder b(path, found);
    const auto part = wb.open(sheetPart);
    QXmlStreamReader x(part.get());
    bool inRow = false;
    int nextRow = 1, lastCol = -1;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView name = x.name();
            if (name == u"row") {
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                const int rowNumber = r > 0 ? r : nextRow;
                nextRow = rowNumber + 1;
                b.beginRow(rowNumber);
                inRow = true;
                lastCol = -1;
                continue;
            }
            if (name != u"c" || !inRow) continue;
            int col = -1, style = 0;
            enum { Number, Shared, Text, Bool, IsoDate } type = Number;
            const QXmlStreamAttributes attrs = x.attributes();
            for (const QXmlStreamAttribute &a : attrs) {
                const QStringView n = a.name(), val = a.value();
                if (n == u"r") col = columnOf(val);
                else if (n == u"s") style = val.toInt();
                else if (n == u"t") {
                    if (val == u"s") type = Shared;
                    else if (val == u"str" || val == u"inlineStr" || val == u"e") type = Text;
                    else if (val == u"b") type = Bool;
                    else if (val == u"d") type = IsoDate;
                }
            }
            // A cell without a reference follows the one before it.
            if (col < 0) col = lastCol + 1;
            lastCol = col;
            QString raw;
            bool inlineText = false;
            while (!x.atEnd()) {
                const auto u = x.readNext();
                if (u == QXmlStreamReader::StartElement) {
                    if (x.name() == u"v") raw = x.readElementText();
                    else if (x.name() == u"is") inlineText = true;
                    else if (x.name() == u"t" && inlineText) raw += x.readElementText();
                    else if (x.name() == u"f") x.readElementText();
                } else if (u == QXmlStreamReader::EndElement && x.name() == u"c") {
                    break;
                }
            }
            QVariant v;
            if (type == Shared) {
                bool ok = false;
                const int i = raw.toInt(&ok);
                if (ok && i >= 0 && i < strings.size()) v = strings.at(i);
            } else if (type == Text) {
                v = raw;
            } else if (type == Bool) {
                if (!raw.isEmpty()) v = raw == u"1" || raw == u"true";
            } else if (type == IsoDate) {
                const QDate d = QDate::fromString(raw.left(10), Qt::ISODate);
                v = d.isValid() ? QVariant(d) : QVariant(raw);
            } else if (!raw.isEmpty()) {
                bool ok = false;
                const double d = QStringView(raw).toDouble(&ok);
                if (!ok) v = raw;
                else if (style >= 0 && style < dateStyle.size() && dateStyle.at(style)) v = serialValue(d, date1904);
                else v = d;
            }
            b.set(col, v);
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"row") {
            b.endRow();
            inRow = false;
        }
    }
    wb.check(x);
    return b.finish();
}
