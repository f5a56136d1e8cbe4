#pragma once
// Readable values in failure messages: NULL, or the value's text in quotes.
#include <QVariant>
#include <ostream>
#include <string>

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isNull() ? std::string("NULL") : ("'" + v.toString().toStdString() + "'"));
}
