#pragma once
// What the migration tests share: a Firebird product database with a few rows per table
// (NULL dates, accented names, large numbers, a product the target rejects), a
// PostgreSQL product database to migrate it into, and the rows of a table of either in
// one comparable text form.
#include "tools/migration/MigrarDadosFBparaPGJob.h"

#include "QtApp.h"
#include "TestSupport.h"
#include "core/text/lib.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace migtest {

using Migracao::Kind;

const QDate kHoje(2024, 6, 30);

// Text widths of a Firebird table's columns (0: not a text column, -1: long text).
inline QMap<QString, int> textWidths(QSqlDatabase fb, const QString &table)
{
    QMap<QString, int> out;
    for (const QVariantList &r : ts::rows(fb, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ?"),
                                          {table})) {
        const int type = r.at(1).toInt();
        out.insert(r.at(0).toString(), type == 261 ? -1 : (type == 14 || type == 37) ? r.at(2).toInt()
                                                                                     : 0);
    }
    return out;
}

// Generic row r of a table: every value from its kind; row 2 has NULL in every column
// that is not an integer.
inline QVariantList genericRow(const Migracao::CopiedColumns &cols, const QMap<QString, int> &widths, int r)
{
    static const QStringList numbers = {QStringLiteral("12.35"), QString(), QStringLiteral("12345678901234.5678"),
                                        QStringLiteral("-0.0001")};
    QVariantList v;
    for (const Migracao::Column &c : cols) {
        const bool null = r == 2 && c.kind != Kind::Integer;
        switch (c.kind) {
        case Kind::Integer: v << (c.name.startsWith(QLatin1String("ID")) ? r : r * 7); break;
        case Kind::Number: v << (null ? QVariant(QMetaType::fromType<QString>()) : QVariant(numbers.value((r - 1) % 4))); break;
        case Kind::Date: v << (null ? nullDate() : QVariant(kHoje.addDays(-r))); break;
        case Kind::Time: v << (null ? nullTime() : QVariant(QTime(10, 30, r))); break;
        case Kind::DateTime: v << (null ? nullDateTime() : QVariant(QDateTime(kHoje.addDays(-r), QTime(23, 59, r)))); break;
        case Kind::Text: {
            if (null) {
                v << QVariant(QMetaType::fromType<QString>());
                break;
            }
            QString s = QStringLiteral("Ação %1 é ç %2").arg(r).arg(c.name);
            const int w = widths.value(c.name, 0);
            if (w > 0) s = s.left(w);
            v << s;
            break;
        }
        }
    }
    return v;
}

inline void insertRow(QSqlDatabase fb, const QString &table, const Migracao::CopiedColumns &cols, const QVariantList &values)
{
    QStringList names, marks;
    for (const Migracao::Column &c : cols) {
        names << c.name;
        // Decimals go in as text, which the engine reads exactly.
        marks << (c.kind == Kind::Number ? QStringLiteral("CAST(? AS VARCHAR(40))") : QStringLiteral("?"));
    }
    ts::exec(fb, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), values);
}

inline QString decimalText(const QVariant &v)
{
    QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString().trimmed();
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s.isEmpty() || s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// What a source value must become on the target, and a target value as read, in one
// comparable form.
inline QVariant expected(const QVariant &v, Kind k)
{
    const bool null = !v.isValid() || v.isNull();
    switch (k) {
    case Kind::Text: {
        QString s = null ? QString() : v.toString();
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return QVariant(s.isNull() ? QStringLiteral("") : s);
    }
    case Kind::Integer: return null ? 0LL : v.toLongLong();
    case Kind::Number: return null ? QStringLiteral("0") : decimalText(v);
    case Kind::Date: return null ? QStringLiteral("NULL") : (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate()).toString(Qt::ISODate);
    case Kind::Time: return null ? QStringLiteral("NULL") : (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime()).toString(QStringLiteral("HH:mm:ss"));
    case Kind::DateTime: return null ? QStringLiteral("NULL") : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return v;
}

// Rows as "value|value|..." texts, so that a difference shows as text.
inline QStringList tableRows(QSqlDatabase db, const QString &table, const QString &where)
{
    const Migracao::CopiedColumns cols = Migracao::columnsOf(table);
    QStringList names, select;
    const bool firebird = db.driverName() == QLatin1String("QIBASE");
    for (const Migracao::Column &c : cols) {
        names << c.name;
        // Both engines' drivers would pass a decimal through a floating-point number.
        select << (c.kind != Kind::Number ? c.name
                   : firebird             ? QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(c.name)
                                          : QStringLiteral("CAST(%1 AS text)").arg(c.name));
    }
    const QString order = names.contains(QStringLiteral("ID")) ? QStringLiteral("ID") : names.join(',');
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                            .arg(select.join(','), table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order);
    if (!q.exec(sql)) throw std::runtime_error(sql.toStdString());
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < cols.size(); ++i) row << expected(q.value(i), cols.at(i).kind).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Rows per chunk, and whether the source is read through the Qt driver instead of the
// Firebird client library.
struct Variant
{
    int batch;
    bool viaDriver;
};

inline std::string variantName(const ::testing::TestParamInfo<Variant> &info)
{
    return "batch" + std::to_string(info.param.batch) + (info.param.viaDriver ? "_driver" : "_library");
}

class MigracaoTest : public ::testing::TestWithParam<Variant>
{
protected:
    void SetUp() override
    {
        ts::qtApp();
        fbPath = ts::newProductDbFirebird();
        src = ts::firebird(fbPath);
        aux = ts::firebird(fbPath);
        ts::ProductSchemaOptions narrow;
        narrow.columnTypes.insert(QStringLiteral("PRODUTOS.NOME"), QStringLiteral("varchar(20)"));
        pgName = ts::newProductDbPg(narrow);
        tgt = ts::pg(pgName);
    }

    void fillSource()
    {
        for (const Migracao::TablePass &p : Migracao::fullRun()) {
            if (p.kind == Migracao::PassKind::SequenceOnly || p.table == QLatin1String("PRODUTO_ESTOQUE")
                || p.table == QLatin1String("ESTOQUE") || p.table == QLatin1String("PARAMETROS"))
                continue;
            fill(p.table);
            if (p.kind == Migracao::PassKind::Sales) {
                fill(QStringLiteral("SAIDA_PRODUTO"));
                fill(QStringLiteral("TP_FINALIZACAO"));
            }
        }
        // The settings row the source and the target start with.
        const Migracao::CopiedColumns par = Migracao::columnsOf(QStringLiteral("PARAMETROS"));
        const QVariantList values = genericRow(par, textWidths(src, QStringLiteral("PARAMETROS")), 1);
        QStringList sets;
        for (const Migracao::Column &c : par) sets << c.name + QStringLiteral("=?");
        ts::exec(src, QStringLiteral("UPDATE PARAMETROS SET ") + sets.join(','), values);

        const Migracao::CopiedColumns prod = Migracao::columnsOf(QStringLiteral("PRODUTOS"));
        const QMap<QString, int> w = textWidths(src, QStringLiteral("PRODUTOS"));
        auto product = [&](int id, const QString &nome) {
            QVariantList v = genericRow(prod, w, 1);
            v[0] = id;
            v[1] = nome;
            insertRow(src, QStringLiteral("PRODUTOS"), prod, v);
        };
        product(4, QStringLiteral("Pão de Açúcar"));
        product(5, QStringLiteral("NOME LONGO DEMAIS PARA O ALVO"));
        product(6, QStringLiteral("café"));
        ts::exec(src, QStringLiteral("SET GENERATOR gen_produtos_id TO 1500"));

        // Rows the source statements leave out.
        ts::exec(src, QStringLiteral("INSERT INTO USUARIO (ID, NOME) VALUES (0, 'FONTE0')"));
        ts::exec(src, QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA) VALUES (50, 99)"));
        ts::exec(src, QStringLiteral("INSERT INTO MOV_PRODUTO (ID, ID_PRODUTO) VALUES (50, 1)"));
        // Rows with key 0 stay on the target.
        ts::exec(tgt, QStringLiteral("INSERT INTO USUARIO (ID, NOME) VALUES (0, 'ALVO0')"));
        ts::exec(tgt, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (0, 'CONSUMIDOR')"));
        ts::exec(tgt, QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (77, 'APAGADA')"));
    }

    void fill(const QString &table)
    {
        const Migracao::CopiedColumns cols = Migracao::columnsOf(table);
        const QMap<QString, int> w = textWidths(src, table);
        for (int r = 1; r <= 3; ++r) {
            QVariantList v = genericRow(cols, w, r);
            // Sale 1 has two items, sale 2 one, sale 3 none; sales 1 and 2 one payment.
            if (table == QLatin1String("SAIDA_PRODUTO")) v[1] = (r + 1) / 2;
            if (table == QLatin1String("TP_FINALIZACAO")) {
                if (r == 3) continue;
                v[5] = r;
            }
            insertRow(src, table, cols, v);
        }
    }

    Migracao::Options options()
    {
        Migracao::Options o;
        o.pausaMs = 0;
        o.hoje = kHoje;
        o.batchSize = GetParam().batch;
        o.viaDriver = GetParam().viaDriver;
        o.report = [this](const QString &t) { reports << t; };
        return o;
    }

    QString fbPath, pgName;
    QSqlDatabase src, aux, tgt;
    QStringList reports;
};

} // namespace migtest
