#pragma once
// Reading SPED fiscal (EFD ICMS/IPI) text files: one record per line, the fields of a
// record between "|" signs, the record type in the first field.
//
// A line is split on "|" and nothing else: a blank or a double quote inside a field is
// part of the field and never moves the fields after it. Blanks and control characters
// (codes 1 to 32) before and after an item are not part of it, so "| 100,50 |" holds
// 100,50 and blanks after the closing "|" do not make a line truncated. Items are
// numbered as the published layouts number the fields: for "|C100|0|1|...|" item 0 is
// the (empty) text before the first "|", item 1 the record type, item k field k, and
// the last item the (empty) text after the closing "|".
//
// A byte-order mark decides a file's encoding (UTF-8, UTF-16 LE or BE); without one the
// file is read as UTF-8 when its bytes are valid UTF-8, otherwise as Windows-1252.
// UTF-16 text is turned into UTF-8 once; "|" and the line ends are then single bytes,
// so lines and fields are cut on the raw bytes and only the fields a tool asks for are
// decoded: splitting a large file costs little more than reading it.
//
// Every error names the file and, where there is one, the line.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <memory>
#include <stdexcept>

class QFile;

// A file that cannot be read or a line that does not hold what the tool needs.
class SpedError : public std::runtime_error
{
public:
    explicit SpedError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Text of a file: as its byte-order mark says; without one UTF-8 when valid, else
// Windows-1252.
class SpedText
{
public:
    // Reads the whole file. Throws SpedError when it is missing or cannot be read.
    explicit SpedText(const QString &path);
    ~SpedText();
    SpedText(const SpedText &) = delete;
    SpedText &operator=(const SpedText &) = delete;

    const QString &path() const { return m_path; }
    bool isUtf8() const { return m_utf8; }
    // The file's bytes after the byte-order mark (UTF-16 text as UTF-8).
    QByteArrayView bytes() const { return m_bytes; }
    QString decode(QByteArrayView bytes) const;

private:
    QString m_path;
    std::unique_ptr<QFile> m_file; // holds the mapping
    QByteArray m_data;             // the bytes when the file cannot be mapped
    QByteArrayView m_bytes;
    bool m_utf8 = true;
};

// Windows-1252 bytes as text (the five bytes the code page leaves undefined keep their
// own code).
QString fromWindows1252(QByteArrayView bytes);

// Walks the lines of a SPED file. Lines end at "\n", "\r\n" or "\r"; a final line end
// does not make an empty last line.
class SpedReader
{
public:
    explicit SpedReader(const SpedText &text);

    // The next line, whatever it holds; false after the last one.
    bool next();

    // The next record: skips blank lines, ends after the closing record "|9999|" (a
    // signed file carries its signature after it) and throws for a line that is not a
    // record ("|" followed by a record type such as C100 and "|").
    bool nextRecord();

    qsizetype lineNumber() const { return m_lineNumber; } // from 1
    QByteArrayView lineBytes() const { return m_line; }
    QString lineText() const { return m_text.decode(m_line); }
    bool startsWith(QByteArrayView prefix) const { return m_line.startsWith(prefix); }
    // The record type of a record line (item 1); empty when the line is not a record.
    QByteArrayView recordType() const;
    bool isRecord(QByteArrayView type) const { return recordType() == type; }

    // Items of the line, split on "|" only, without the blanks around them (see the
    // file comment).
    qsizetype count() const;
    QByteArrayView itemBytes(qsizetype k) const; // throws beyond the last item
    QString item(qsizetype k) const;             // decoded

    // Checks that the line ends with its closing "|" and carries fields up to item
    // lastItem; otherwise throws that the line is truncated.
    void requireFields(qsizetype lastItem) const;

    // Field conversions. Every one throws, naming the file, the line and the field, when
    // the text is not of its kind.
    // Whole number; an empty field is 0.
    qint64 integer(qsizetype k, const QString &field) const;
    // A decimal written with a comma ("100,50", "-3", "0,125"), returned as the same
    // number with a point ("100.50", "-3", "0.125") so that it binds exactly whatever
    // the locale. An empty field is "0" when emptyIsZero, else an error.
    QString decimal(qsizetype k, const QString &field, bool emptyIsZero = true) const;
    // A date written DDMMYYYY; an empty field is a NULL date.
    QVariant date(qsizetype k, const QString &field) const;
    // A text field, at most maxLength characters.
    QString text(qsizetype k, const QString &field, qsizetype maxLength) const;

    // Throws SpedError "<file>, linha <n>: <what>".
    [[noreturn]] void fail(const QString &what) const;
    const SpedText &file() const { return m_text; }

private:
    void split() const;

    const SpedText &m_text;
    qsizetype m_pos = 0;
    qsizetype m_lineNumber = 0;
    QByteArrayView m_line;
    mutable bool m_split = false;
    mutable QVarLengthArray<qsizetype, 48> m_bars; // offsets of the "|" signs in the line
};

// Converts a SPED decimal ("1234,56") to its point form ("1234.56"); empty result when
// the text is not such a number.
QString spedDecimalToPoint(QByteArrayView text);
// True for an optional "-" followed by one or more digits.
bool isWholeNumber(QByteArrayView text);
