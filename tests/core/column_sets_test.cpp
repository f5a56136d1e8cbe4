// The PRODUTOS column set's unit rule, which holds for every converter that writes
// products through it: a product without a unit is sold by the unit ("UN").
#include "core/pass/ColumnSets.h"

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
