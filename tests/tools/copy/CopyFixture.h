#pragma once
// Two product databases on the test cluster (origin and destination) for the tools that
// copy between product databases, and the small helpers their window tests use.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// gtest shows texts as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace copyfx {

class TwoProductDbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        origemName = ts::newProductDbPg();
        destinoName = ts::newProductDbPg();
        origem = ts::pg(origemName);
        destino = ts::pg(destinoName);
    }
    QString origemName, destinoName;
    QSqlDatabase origem, destino;
};

class TwoProductDbsWindow : public TwoProductDbs
{
protected:
    void SetUp() override
    {
        ts::qtApp();
        ts::useTestSettings();
        TwoProductDbs::SetUp();
    }
};

template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c) throw std::runtime_error(std::string("no widget ") + name);
    return c;
}

inline void type(QWidget *w, const char *name, const QString &value)
{
    child<QLineEdit>(w, name)->setText(value);
}
inline void click(QWidget *w, const char *name)
{
    child<QPushButton>(w, name)->click();
}
inline QString label(QWidget *w, const char *name)
{
    return child<QLabel>(w, name)->text();
}

// The rows of a query, each column as the server writes it (::text), joined by "|".
inline QStringList textRows(QSqlDatabase db, const QString &sql)
{
    QStringList out;
    for (const QVariantList &r : ts::rows(db, sql)) {
        QStringList cols;
        for (const QVariant &v : r) cols << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace copyfx
