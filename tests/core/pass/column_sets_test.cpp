// The PRODUTOS column set's unit rule, which holds for every converter that writes
// products through it: a product without a unit is sold by the unit ("UN"); and rows
// bound by position give what the map-based bind gives.
#include "core/pass/ColumnSets.h"

#include <QDate>
#include <vector>

#include <gtest/gtest.h>

TEST(ProdutosColumns, AProductWithoutAUnitGetsUN)
{
    struct Case
    {
        const char *name;
        QVariant given; // invalid: not given at all
        const char *unidade;
    };
    const Case cases[] = {
        {"not given", QVariant(), "UN"},
        {"NULL", QVariant(QMetaType::fromType<QString>()), "UN"},
        {"empty", QString(QLatin1String("")), "UN"},
        {"blanks", QStringLiteral("  "), "UN"},
        {"a unit", QStringLiteral("KG"), "KG"},
        {"a unit kept as given", QStringLiteral("Cx"), "Cx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Params values{{QStringLiteral("NOME"), QStringLiteral("ARROZ")}};
        if (c.given.metaType().isValid()) values.insert(QStringLiteral("unidade"), c.given);
        const Params p = produtosColumns().bind(values);
        EXPECT_EQ(p.value(QStringLiteral("UNIDADE")).toString().toStdString(), c.unidade);
    }
}

// A row bound by position gives, for its statement, exactly the values the map-based
// bind gives (types included), and a reused row keeps nothing of the row before it.
TEST(ColumnRow, BindsWhatTheMapBindsAndKeepsNothingOfTheRowBefore)
{
    using V = ColumnRow::Value;
    struct Case
    {
        const char *name;
        const ColumnSet &set;
        QStringList front, back;
        QList<QPair<QString, QVariant>> values;
    };
    const QString S1 = QStringLiteral("ARROZ");
    const Case cases[] = {
        {"product, costs and taxes derived", produtosColumns(), {}, {QStringLiteral("DT_CADASTRO"), QStringLiteral("LOJA")}, {{QStringLiteral("NOME"), S1}, {QStringLiteral("PRECO_COMPRA"), 3.25}, {QStringLiteral("FEDERAL"), 10.5}, {QStringLiteral("ESTADUAL"), 17}, {QStringLiteral("UNIDADE"), QStringLiteral(" ")}, {QStringLiteral("LOJA"), 4.5}}},
        {"product, costs and taxes given", produtosColumns(), {QStringLiteral("ID")}, {}, {{QStringLiteral("ID"), qint64(7)}, {QStringLiteral("custo_medio"), 1.5}, {QStringLiteral("CUSTO_TOTAL"), 2.5}, {QStringLiteral("PCTTRIBUTOS"), 9.0}, {QStringLiteral("UNIDADE"), QStringLiteral("KG")}, {QStringLiteral("NAO_EXISTE"), 1}}},
        {"product, nothing given", produtosColumns(), {}, {}, {}},
        {"person, registration date given", pessoaColumns(), {QStringLiteral("ID")}, {}, {{QStringLiteral("ID"), 3}, {QStringLiteral("NOME"), S1}, {QStringLiteral("DT_CADASTRO"), QDate(2020, 1, 2)}, {QStringLiteral("DT_NASCIMENTO"), nullDate()}}},
        {"person, registration date not given", pessoaColumns(), {}, {}, {{QStringLiteral("NOME"), S1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Params map;
        std::vector<QByteArray> names;
        for (const auto &v : c.values) {
            map.insert(v.first, v.second);
            names.push_back(v.first.toLatin1());
        }
        std::vector<V> given;
        for (size_t i = 0; i < names.size(); ++i) given.push_back({names[i].constData(), c.values.at(qsizetype(i)).second});

        ColumnRow row(c.set, c.front, c.back);
        ASSERT_EQ(row.insertSql(), c.set.insertSql(c.front, c.back));
        // The row is used for another product first: nothing of it may remain.
        row.bind({{"NOME", QStringLiteral("OUTRO")}, {"UNIDADE", QStringLiteral("CX")}, {"PRECO_COMPRA", 99.0}, {"CUSTO_TOTAL", 1.0}, {"PCTTRIBUTOS", 5.0}, {"DT_CADASTRO", QDate(1999, 9, 9)}, {"ID", 42}, {"LOJA", 8.0}});
        QVariantList got;
        switch (given.size()) { // an initializer list cannot be built at run time
        case 0: got = row.bind({}); break;
        case 1: got = row.bind({given[0]}); break;
        case 4: got = row.bind({given[0], given[1], given[2], given[3]}); break;
        case 6: got = row.bind({given[0], given[1], given[2], given[3], given[4], given[5]}); break;
        default: FAIL() << "no such case size";
        }
        const QVariantList want = SqlStatement(row.insertSql()).valuesFor(c.set.bind(map));
        ASSERT_EQ(got.size(), want.size());
        const QStringList cols = SqlStatement(row.insertSql()).names();
        for (qsizetype i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(cols.at(i).toStdString());
            EXPECT_EQ(got.at(i).metaType(), want.at(i).metaType());
            EXPECT_EQ(got.at(i).isNull(), want.at(i).isNull());
            EXPECT_EQ(got.at(i), want.at(i));
        }
    }
}
