// A finished sheet as a byte stream: how the .xls helper program hands its sheet back.
//
// "WBSHEET1", then the sheet's name, its titles, and per data row the row's number and
// its cells, each a tag and its value; a text already sent is sent again as its index.
// The stream ends with "END." so a helper that stopped half-way is told from one that
// finished. A helper that met a SheetError sends "WBERROR1" and the error's text instead.
#include "core/sheet/SheetBuilder.h"

#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <cstring>

namespace {

// The three markers go out through writeRawData with no terminator (8, 8 and 4 bytes), so read
// compares exactly those byte counts with memcmp.
constexpr char kMagic[] = "WBSHEET1";
constexpr char kErrorMagic[] = "WBERROR1";
constexpr char kEnd[] = "END.";

// Each cell goes out as one quint8 tag and then the value that tag names. The enum order fixes the
// numbers 0 to 8 on the wire, so write and read must keep the same order.
enum Tag : quint8
{
    Empty,
    Number,
    NewText,
    SentText,
    True,
    False,
    Date,
    DateTime,
    Time
};

QString streamDamaged(const QString &path)
{
    return sheetDamaged(path, QStringLiteral("a leitura da planilha foi interrompida"));
}

} // namespace

void Sheet::Builder::write(QIODevice *out, const Sheet &sheet)
{
    QDataStream s(out);
    // Writer and reader both pin Qt_6_0, so they agree on how QString, double and the integer
    // fields are encoded.
    s.setVersion(QDataStream::Qt_6_0);
    s.writeRawData(kMagic, 8);
    s << sheet.m_sheet << qint32(sheet.m_titles.size());
    for (const QString &t : sheet.m_titles) s << t;
    s << qint32(sheet.rowCount());
    const qsizetype width = sheet.m_titles.size();
    // sent maps each text to its position in the order it was first sent. read rebuilds the same
    // positions by appending each NewText to its list. Example: cells "a", "b", "a" go out as
    // NewText "a", NewText "b", SentText 0.
    QHash<QString, quint32> sent;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        s << qint32(sheet.m_rowNumbers.at(r));
        for (qsizetype c = 0; c < width; ++c) {
            // Cells are stored row by row, with row r and column c at r * width + c. With width 3,
            // row 2 column 1 is index 7.
            const QVariant &v = sheet.m_cells.at(r * width + c);
            switch (v.typeId()) {
            case QMetaType::Double: s << quint8(Number) << v.toDouble(); break;
            case QMetaType::QString: {
                const QString t = v.toString();
                const auto it = sent.constFind(t);
                if (it != sent.cend()) {
                    s << quint8(SentText) << *it;
                } else {
                    s << quint8(NewText) << t;
                    sent.insert(t, quint32(sent.size()));
                }
                break;
            }
            case QMetaType::Bool: s << quint8(v.toBool() ? True : False); break;
            // An invalid date, date-time or time is sent as Empty, like any type not listed here.
            case QMetaType::QDate:
                if (v.toDate().isValid()) s << quint8(Date) << qint64(v.toDate().toJulianDay());
                else s << quint8(Empty);
                break;
            case QMetaType::QDateTime:
                // A date-time travels as milliseconds since the epoch, and read rebuilds it in
                // UTC.
                if (v.toDateTime().isValid()) s << quint8(DateTime) << qint64(v.toDateTime().toMSecsSinceEpoch());
                else s << quint8(Empty);
                break;
            case QMetaType::QTime:
                if (v.toTime().isValid()) s << quint8(Time) << qint32(v.toTime().msecsSinceStartOfDay());
                else s << quint8(Empty);
                break;
            default: s << quint8(Empty); break;
            }
        }
    }
    // read rejects a stream without this trailer, so a helper that stopped mid-row cannot pass as
    // one that finished.
    s.writeRawData(kEnd, 4);
}

void Sheet::Builder::writeError(QIODevice *out, const QString &text)
{
    QDataStream s(out);
    s.setVersion(QDataStream::Qt_6_0);
    s.writeRawData(kErrorMagic, 8);
    s << text;
    s.writeRawData(kEnd, 4);
}

Sheet Sheet::Builder::read(const QByteArray &stream, const QString &path)
{
    QDataStream s(stream);
    s.setVersion(QDataStream::Qt_6_0);
    char magic[8];
    // A stream shorter than the 8-byte marker is damage.
    if (s.readRawData(magic, 8) != 8) throw SheetError(streamDamaged(path));
    if (memcmp(magic, kErrorMagic, 8) == 0) {
        QString text;
        s >> text;
        char end[4];
        // The helper's text becomes the thrown message only when the error record is whole: END.
        // follows it, nothing comes after, and the text is not empty. Anything else counts as
        // damage.
        if (s.readRawData(end, 4) != 4 || memcmp(end, kEnd, 4) != 0 || !s.atEnd() || text.isEmpty())
            throw SheetError(streamDamaged(path));
        throw SheetError(text);
    }
    if (memcmp(magic, kMagic, 8) != 0) throw SheetError(streamDamaged(path));
    QString name;
    qint32 width = 0, rows = 0;
    s >> name >> width;
    // The width is bounded before the title loop runs, so a negative or oversized count is refused
    // before any titles are read.
    if (s.status() != QDataStream::Ok || width < 0 || width > kSheetMaxColumns) throw SheetError(streamDamaged(path));
    QStringList titles;
    for (qint32 c = 0; c < width; ++c) {
        QString t;
        s >> t;
        titles << t;
    }
    s >> rows;
    if (s.status() != QDataStream::Ok || rows < 0) throw SheetError(streamDamaged(path));

    Builder b(path, name);
    b.sheet.m_titles = titles;
    b.width = int(titles.size());
    // The titles come from the stream, so haveTitles is set before any row begins.
    b.haveTitles = true;
    QList<QString> texts;
    for (qint32 r = 0; r < rows; ++r) {
        qint32 number = 0;
        s >> number;
        if (s.status() != QDataStream::Ok) throw SheetError(streamDamaged(path));
        b.beginRow(number);
        b.startRow(); // a row the helper sent is a data row, even one whose cells all came out empty
        for (int c = 0; c < b.width; ++c) {
            quint8 tag = Empty;
            s >> tag;
            QVariant v;
            switch (tag) {
            case Empty: break;
            case Number: {
                double d = 0;
                s >> d;
                v = d;
                break;
            }
            case NewText: {
                QString t;
                s >> t;
                // hold charges the builder for the text's UTF-16 bytes plus 32. A later SentText
                // reuses the QString from texts, and that implicitly shared copy is not charged
                // again.
                b.hold(qint64(t.size()) * 2 + 32);
                texts << t;
                v = t;
                break;
            }
            case SentText: {
                quint32 i = 0;
                s >> i;
                // The index must name a text already received. Any value equal to texts.size() or
                // larger is damage.
                if (i >= quint32(texts.size())) throw SheetError(streamDamaged(path));
                v = texts.at(i);
                break;
            }
            case True: v = true; break;
            case False: v = false; break;
            case Date: {
                qint64 day = 0;
                s >> day;
                v = QDate::fromJulianDay(day);
                break;
            }
            case DateTime: {
                qint64 ms = 0;
                s >> ms;
                v = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
                break;
            }
            case Time: {
                qint32 ms = 0;
                s >> ms;
                v = QTime::fromMSecsSinceStartOfDay(ms);
                break;
            }
            default: throw SheetError(streamDamaged(path));
            }
            // A short read of any value sets the stream status, so a cut stream is caught after
            // each cell rather than storing zeroed values.
            if (s.status() != QDataStream::Ok) throw SheetError(streamDamaged(path));
            b.set(c, v);
        }
        b.endRow();
    }
    char end[4];
    // After the last row, exactly END. must follow and the stream must end there. A missing
    // trailer or trailing bytes mean damage.
    if (s.readRawData(end, 4) != 4 || memcmp(end, kEnd, 4) != 0 || !s.atEnd()) throw SheetError(streamDamaged(path));
    return b.finish();
}
