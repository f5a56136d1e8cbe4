/*
 * Implements the file loading and the line and field reading declared in Sped.h. SpedText opens
 * the file and either maps it or reads it into m_data. It then drops a UTF-8 mark or converts
 * UTF-16 to UTF-8, and records whether the remaining bytes are UTF-8. SpedReader keeps only a byte
 * offset into those bytes: next() cuts one line as a view, and the first call that needs items
 * runs split() once for that line to record the offsets of every "|", which itemBytes and the
 * typed conversions use. Every failed check goes through fail(), which adds the path and the
 * current line number.
 */
#include "fiscal/sped/Sped.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1. The five
// bytes the code page leaves undefined keep their own code.
constexpr char16_t kCp1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// The first "\n" or "\r" at or after p, or end.
const char *findLineEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    // Sixteen bytes are compared at a time, and a byte equal to either line end sets its bit in m.
    // The lowest set bit is the first match: with '\r' at byte 5 and '\n' at byte 6, ctz gives 5.
    const __m128i nl = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, nl), _mm_cmpeq_epi8(v, cr)));
        if (m) return p + __builtin_ctz(unsigned(m));
        p += 16;
    }
#endif
    while (p < end && *p != '\n' && *p != '\r') ++p;
    return p;
}

bool isBlankLine(QByteArrayView line)
{
    for (char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks and control characters (codes 1 to 32) around an item are not part of it.
bool isPadding(char c)
{
    // Byte 0 is not padding, and neither is any byte from 0x80 up: as a signed char it is
    // negative, as an unsigned one it is above 32, so no UTF-8 or Windows-1252 letter is trimmed.
    return c >= 1 && c <= 32;
}

QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype from = 0, to = v.size();
    while (from < to && isPadding(v[from])) ++from;
    while (to > from && isPadding(v[to - 1])) --to;
    return v.sliced(from, to - from);
}

QString quoted(QByteArrayView v, const SpedText &t)
{
    constexpr qsizetype kMax = 60;
    // At most 60 bytes of the item are decoded for an error message, and a longer item gets "..."
    // after them.
    QString s = t.decode(v.first(qMin(v.size(), kMax)));
    if (v.size() > kMax) s += QStringLiteral("...");
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    // The output has one character per byte, so the text is as long as the bytes; only 0x80..0x9F
    // go through the table.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

SpedText::SpedText(const QString &path)
    : m_path(path)
{
    QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists() || info.isDir())
        throw SpedError(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly))
        throw SpedError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, m_file->errorString()));
    // Mapped rather than copied: reading a large file then costs little more than the
    // page cache it already sits in.
    const qint64 size = m_file->size();
    // An empty file is never mapped: it takes the readAll path and yields no bytes, so next()
    // returns false at once.
    const uchar *mapped = size > 0 ? m_file->map(0, size) : nullptr;
    if (mapped) {
        m_bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), size);
    } else {
        m_data = m_file->readAll();
        if (m_file->error() != QFileDevice::NoError)
            throw SpedError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, m_file->errorString()));
        m_bytes = m_data;
    }
    // A byte-order mark decides the encoding; without one, UTF-8 when valid, else
    // Windows-1252. UTF-16 text is turned into UTF-8 once, so lines and fields are cut
    // on single bytes as for the other encodings.
    if (m_bytes.startsWith("\xEF\xBB\xBF")) {
        m_bytes = m_bytes.sliced(3);
        m_utf8 = true;
    } else if (m_bytes.startsWith("\xFF\xFE") || m_bytes.startsWith("\xFE\xFF")) {
        const bool littleEndian = m_bytes[0] == '\xFF';
        const QByteArrayView units = m_bytes.sliced(2);
        // An odd trailing byte is dropped: 7 bytes after the mark give 3 units, and the loop stops
        // at i = 6 because 7 < 7 is false. Surrogate pairs are copied as two units and joined by
        // toUtf8.
        QString text(units.size() / 2, Qt::Uninitialized);
        QChar *dst = text.data();
        for (qsizetype i = 0; i + 1 < units.size(); i += 2) {
            const auto a = static_cast<unsigned char>(units[i]), b = static_cast<unsigned char>(units[i + 1]);
            *dst++ = QChar(littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        m_data = text.toUtf8();
        // From here on m_bytes views m_data, not the mapping.
        m_bytes = m_data;
        m_utf8 = true;
    } else {
        // Plain ASCII is valid UTF-8, so such a file counts as UTF-8.
        m_utf8 = m_bytes.isValidUtf8();
    }
}

SpedText::~SpedText() = default;

QString SpedText::decode(QByteArrayView bytes) const
{
    if (bytes.isEmpty()) return QString(QLatin1String("")); // an empty field is empty text, never NULL
    return m_utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

SpedReader::SpedReader(const SpedText &text)
    : m_text(text) { }

bool SpedReader::next()
{
    const QByteArrayView all = m_text.bytes();
    // A final line end leaves m_pos equal to the size, so no empty last line follows. For
    // "a\r\nb\n" the first call stops at the '\r' at 1 and moves to 3; the second takes "b" and
    // moves to 5, the size.
    if (m_pos >= all.size()) return false;
    const char *begin = all.data();
    const char *end = begin + all.size();
    const char *start = begin + m_pos;
    const char *stop = findLineEnd(start, end);
    m_line = QByteArrayView(start, stop - start);
    const char *after = stop;
    if (after < end) {
        if (*after == '\r' && after + 1 < end && after[1] == '\n') ++after;
        ++after;
    }
    m_pos = after - begin;
    ++m_lineNumber;
    // The bar offsets belong to the previous line, so split() must run again when items are next
    // asked for.
    m_split = false;
    return true;
}

bool SpedReader::nextRecord()
{
    // After the closing record nothing more is read (m_pos was moved to the end).
    while (next()) {
        if (isBlankLine(m_line)) continue;
        const QByteArrayView type = recordType();
        if (type.isEmpty()) fail(QStringLiteral("registro desconhecido: %1").arg(quoted(m_line, m_text)));
        if (type == "9999") m_pos = m_text.bytes().size();
        return true;
    }
    return false;
}

QByteArrayView SpedReader::recordType() const
{
    // "|" + a letter or digit and three digits + "|": C100, H010, 0000, 9999, ...
    if (m_line.size() < 6 || m_line[0] != '|' || m_line[5] != '|') return {};
    const char c = m_line[1];
    if (!(isDigit(c) || (c >= 'A' && c <= 'Z'))) return {};
    if (!isDigit(m_line[2]) || !isDigit(m_line[3]) || !isDigit(m_line[4])) return {};
    return m_line.sliced(1, 4);
}

void SpedReader::split() const
{
    if (m_split) return;
    m_bars.clear();
    const char *begin = m_line.data();
    const char *p = begin;
    const char *end = begin + m_line.size();
#if defined(__SSE2__)
    const __m128i bar = _mm_set1_epi8('|');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Each set bit is a bar, and m &= m - 1 clears the lowest one, so offsets are appended in
        // increasing order.
        unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, bar)));
        while (m) {
            m_bars.append((p - begin) + __builtin_ctz(m));
            m &= m - 1;
        }
        p += 16;
    }
#endif
    for (; p < end; ++p)
        if (*p == '|') m_bars.append(p - begin);
    m_split = true;
}

qsizetype SpedReader::count() const
{
    split();
    // n bars split the line into n + 1 items, counting the empty ones before the first bar and
    // after the last.
    return m_bars.size() + 1;
}

QByteArrayView SpedReader::itemBytes(qsizetype k) const
{
    split();
    if (k < 0 || k > m_bars.size())
        fail(QStringLiteral("a linha não tem o item %1 (tem %2)").arg(k).arg(m_bars.size() + 1));
    // Item k lies between bar k - 1 and bar k. For "|C100|0|" the bars are at 0, 5 and 7: item 1
    // spans 1 to 5, and item 3 is the empty text after 7.
    const qsizetype from = k == 0 ? 0 : m_bars[k - 1] + 1;
    const qsizetype to = k < m_bars.size() ? m_bars[k] : m_line.size();
    return trimmed(m_line.sliced(from, to - from));
}

QString SpedReader::item(qsizetype k) const
{
    return m_text.decode(itemBytes(k));
}

void SpedReader::requireFields(qsizetype lastItem) const
{
    // A whole line ends with "|" (blanks after it do not count), so the item after its
    // last field is empty.
    const bool closed = trimmed(m_line).endsWith('|');
    // The line needs room for item 0, items 1 to lastItem and the empty item after the closing
    // bar. For H010 with lastItem 4, "|H010|A|UN|5|" has bars at 0, 5, 7, 10 and 12, so it has 6
    // items and passes.
    if (!closed || count() < lastItem + 2) {
        // The fields are items 1 (the record type) to the last one before the closing
        // "|", or to the line's end when there is none.
        const qsizetype campos = closed ? count() - 2 : count() - 1;
        const QString type = QString::fromLatin1(recordType());
        fail(type.isEmpty() ? QStringLiteral("linha truncada")
                            : QStringLiteral("linha truncada (registro %1 com %2 campos, esperados ao menos %3)")
                                  .arg(type)
                                  .arg(campos)
                                  .arg(lastItem));
    }
}

qint64 SpedReader::integer(qsizetype k, const QString &field) const
{
    const QByteArrayView v = itemBytes(k);
    if (v.isEmpty()) return 0;
    bool ok = false;
    // Only [-]digits reach toLongLong, whose ok is false when the number does not fit a qint64, so
    // an oversized field fails too.
    const qint64 n = isWholeNumber(v) ? v.toLongLong(&ok) : 0;
    if (!ok) fail(QStringLiteral("o campo %1 não é um número inteiro: %2").arg(field, quoted(v, m_text)));
    return n;
}

QString SpedReader::decimal(qsizetype k, const QString &field, bool emptyIsZero) const
{
    const QByteArrayView v = itemBytes(k);
    if (v.isEmpty() && emptyIsZero) return QStringLiteral("0");
    const QString n = spedDecimalToPoint(v);
    if (n.isEmpty()) fail(QStringLiteral("o campo %1 não é um valor numérico: %2").arg(field, quoted(v, m_text)));
    return n;
}

QVariant SpedReader::date(qsizetype k, const QString &field) const
{
    const QByteArrayView v = itemBytes(k);
    // This is a NULL of date type, so the bound value still carries its column's type.
    if (v.isEmpty()) return QVariant(QMetaType(QMetaType::QDate));
    QDate d;
    // Day, month and year are cut from fixed places. The '-' check rejects an eight-character
    // negative number, and QDate rejects an impossible day such as the 31st of a 30-day month.
    if (v.size() == 8 && isWholeNumber(v) && v[0] != '-')
        d = QDate(v.sliced(4, 4).toInt(), v.sliced(2, 2).toInt(), v.sliced(0, 2).toInt());
    if (!d.isValid()) fail(QStringLiteral("o campo %1 não é uma data (DDMMAAAA): %2").arg(field, quoted(v, m_text)));
    return d;
}

QString SpedReader::text(qsizetype k, const QString &field, qsizetype maxLength) const
{
    const QString s = item(k);
    // The limit counts decoded UTF-16 units, not bytes.
    if (s.size() > maxLength)
        fail(QStringLiteral("o campo %1 tem mais de %2 caracteres: %3").arg(field).arg(maxLength).arg(quoted(itemBytes(k), m_text)));
    return s;
}

void SpedReader::fail(const QString &what) const
{
    throw SpedError(QStringLiteral("%1, linha %2: %3").arg(m_text.path()).arg(m_lineNumber).arg(what));
}

bool isWholeNumber(QByteArrayView text)
{
    qsizetype i = (!text.isEmpty() && text[0] == '-') ? 1 : 0;
    // An empty text or a lone "-" is not a number.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

QString spedDecimalToPoint(QByteArrayView text)
{
    // [-]digits[,digits] with at least one digit on either side of the comma.
    qsizetype i = (!text.isEmpty() && text[0] == '-') ? 1 : 0;
    qsizetype digits = 0;
    bool comma = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++digits;
        } else if (c == ',' && !comma) {
            comma = true;
        } else {
            return {};
        }
    }
    if (digits == 0) return {};
    QString out = QString::fromLatin1(text);
    // Missing digits are supplied or dropped: ",5" becomes "0.5", "-,5" becomes "-0.5" and "5,"
    // becomes "5".
    if (comma) {
        out.replace(QLatin1Char(','), QLatin1Char('.'));
        if (out.startsWith(QLatin1Char('.'))) out.prepend(QLatin1Char('0'));
        else if (out.startsWith(QStringLiteral("-."))) out.insert(1, QLatin1Char('0'));
        if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    }
    return out;
}
