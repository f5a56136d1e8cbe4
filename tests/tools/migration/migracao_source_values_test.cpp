// Values as a shop's Firebird database holds them reach PostgreSQL unchanged: date-times
// in the daylight-saving gap and the repeated hour of the machine's zone (the shops run
// in America/Sao_Paulo), and CHAR(n) text without the blanks the driver pads it with.
#include "tools/migration/MigrarDadosFBparaPGJob.h"

#include "QtApp.h"
#include "TestSupport.h"
#include "ZoneGuard.h"

#include <gtest/gtest.h>

namespace {

class MigracaoSourceValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ts::qtApp();
        // Fixed-width documents and codes, as older databases declare them.
        ts::ProductSchemaOptions fixed;
        fixed.columnTypes.insert(QStringLiteral("PESSOA.CNPJ"), QStringLiteral("char(20)"));
        fixed.columnTypes.insert(QStringLiteral("PESSOA.REFERENCIA"), QStringLiteral("char(50)"));
        const QString fbPath = ts::newProductDbFirebird(fixed);
        src = ts::firebird(fbPath);
        aux = ts::firebird(fbPath);
        tgt = ts::pg(ts::newProductDbPg());
    }

    void migrate()
    {
        Migracao::Options o;
        o.pausaMs = 0;
        o.report = [](const QString &) {};
        Migracao::run(src, aux, tgt, o);
    }

    QSqlDatabase src, aux, tgt;
};

} // namespace

TEST_F(MigracaoSourceValues, DateTimesKeepTheirWallClockValueInTheGapAndTheRepeatedHour)
{
    ts::ZoneGuard saoPaulo;
    struct Sale
    {
        int id;
        const char *caixa; // SAIDA.DATA_CAIXA (timestamp), read as a date-time
        const char *hora;  // SAIDA.HORA (timestamp)
    };
    const Sale sales[] = {
        {1, "2018-11-04 00:00:00.000", "2018-11-04 00:30:15.250"}, // the hour that never happened
        {2, "2019-02-16 23:00:00.000", "2019-02-16 23:30:00.000"}, // the hour that happened twice
        {3, "2019-02-17 00:00:00.000", "2018-11-03 23:59:59.000"}, // on either side
        {4, "2024-06-30 12:00:00.000", "2024-06-30 12:00:00.000"},
    };
    for (const Sale &s : sales)
        ts::exec(src, QStringLiteral("INSERT INTO SAIDA (ID, DATA_CAIXA, HORA) VALUES (?, CAST(? AS TIMESTAMP), CAST(? AS TIMESTAMP))"),
                 {s.id, QString::fromLatin1(s.caixa), QString::fromLatin1(s.hora)});
    ts::exec(src, QStringLiteral("INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, HORA) VALUES (1, 1, CAST('2018-11-04 00:10:00' AS TIMESTAMP))"));
    migrate();
    for (const Sale &s : sales) {
        SCOPED_TRACE(s.id);
        const QList<QVariantList> r = ts::rows(
            tgt, QStringLiteral("SELECT to_char(DATA_CAIXA, 'YYYY-MM-DD HH24:MI:SS.MS'), to_char(HORA, 'YYYY-MM-DD HH24:MI:SS.MS') "
                                "FROM SAIDA WHERE ID = ?"),
            {s.id});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.at(0).at(0).toString().toStdString(), s.caixa);
        EXPECT_EQ(r.at(0).at(1).toString().toStdString(), s.hora);
    }
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT to_char(HORA, 'YYYY-MM-DD HH24:MI:SS') FROM SAIDA_PRODUTO WHERE ID = 1")).toString(),
              QStringLiteral("2018-11-04 00:10:00"));
}

TEST_F(MigracaoSourceValues, CharValuesArriveWithoutTheirPadding)
{
    ts::exec(src, QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ, REFERENCIA) VALUES (1, 'ANA', '12345678000199', ' REF 1 ')"));
    ts::exec(src, QStringLiteral("INSERT INTO PESSOA (ID, NOME, CNPJ, REFERENCIA) VALUES (2, 'ANA ', '', NULL)"));
    migrate();
    EXPECT_EQ(ts::rows(tgt, QStringLiteral("SELECT CNPJ, REFERENCIA, NOME FROM PESSOA WHERE ID IN (1, 2) ORDER BY ID")),
              (QList<QVariantList>{{QStringLiteral("12345678000199"), QStringLiteral(" REF 1"), QStringLiteral("ANA")},
                                   {QStringLiteral(""), QStringLiteral(""), QStringLiteral("ANA ")}}));
    // A look-up by the document finds the person.
    EXPECT_EQ(ts::scalar(tgt, QStringLiteral("SELECT ID FROM PESSOA WHERE CNPJ = '12345678000199'")).toInt(), 1);
}
