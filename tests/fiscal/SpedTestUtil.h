#pragma once
// Small helpers of the SPED and XML file tests: files written into temporary folders,
// record lines, and the Brazilian locale for the number tests.
#include "fiscal/sped/Sped.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <clocale>
#include <functional>
#include <stdexcept>
#include <string>

namespace spedtest {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

// "|TYPE|f2|f3|...|"
inline QByteArray record(const QByteArray &type, const QList<QByteArray> &fields)
{
    QByteArray line = "|" + type + "|";
    for (const QByteArray &f : fields) line += f + "|";
    return line;
}

// A file of records, each line ended by "\r\n".
inline QByteArray lines(const QList<QByteArray> &records)
{
    QByteArray out;
    for (const QByteArray &r : records) out += r + "\r\n";
    return out;
}

// The text of the SpedError f throws; empty when it throws none.
inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const SpedError &e) {
        return e.text();
    }
    return QString();
}

// Runs under pt_BR.UTF-8 (C and Qt default locale) while it lives.
class BrazilianLocale
{
public:
    BrazilianLocale()
        : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        std::setlocale(LC_ALL, "pt_BR.UTF-8");
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    ~BrazilianLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(QLocale::c());
    }
    BrazilianLocale(const BrazilianLocale &) = delete;
    BrazilianLocale &operator=(const BrazilianLocale &) = delete;

private:
    std::string m_previous;
};

} // namespace spedtest
