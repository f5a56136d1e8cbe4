// Date-times through the PDV-to-PDV transfer on a machine in the shops' zone
// (America/Sao_Paulo) with database sessions in other zones: every date-time arrives
// with the wall-clock value it had, in the daylight-saving gap and in the repeated hour
// too, also where a source keeps a date column as a timestamp.
#include "PdvFixture.h"
#include "ZoneGuard.h"
#include "tools/pdv/ImportaDadosPdvParaPdvJob.h"

#include <gtest/gtest.h>

TEST(PdvTransferWallClock, DateTimesArriveUnchangedWhateverTheZones)
{
    ts::ZoneGuard saoPaulo;
    const QString origemName = ts::newPdvDbPg();
    const QString destinoName = ts::newPdvDbPg();
    {
        QSqlDatabase admin = ts::pg(origemName);
        // Sessions whose zone is neither the machine's nor each other's.
        ts::exec(admin, QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'Asia/Tokyo'").arg(origemName));
        ts::exec(admin, QStringLiteral("ALTER DATABASE %1 SET TimeZone = 'UTC'").arg(destinoName));
        // Older terminals keep the cash-register day as a timestamp.
        ts::exec(admin, QStringLiteral("ALTER TABLE SAIDA ALTER COLUMN DATA_CAIXA TYPE timestamp"));
        ts::exec(admin, QStringLiteral("ALTER TABLE TP_FINALIZACAO ALTER COLUMN DATA_CAIXA TYPE timestamp"));
    }
    QSqlDatabase origem = ts::pg(origemName);
    QSqlDatabase destino = ts::pg(destinoName);

    struct Sale
    {
        int id;
        const char *contingencia; // DT_HR_CONTIGENCIA
        const char *caixa;        // DATA_CAIXA, a timestamp at the day's midnight
    };
    const Sale sales[] = {
        {1, "2018-11-04 00:30:15.250", "2018-11-04 00:00:00"}, // the hour that never happened
        {2, "2019-02-16 23:30:00.000", "2019-02-16 00:00:00"}, // the hour that happened twice
        {3, "2024-06-30 12:00:00.000", "2024-06-30 00:00:00"},
    };
    for (const Sale &s : sales) {
        pdvfx::addSaida(origem, s.id, s.id, 10.0);
        ts::exec(origem, QStringLiteral("UPDATE SAIDA SET DT_HR_CONTIGENCIA = CAST(? AS timestamp), "
                                        "DATA_CAIXA = CAST(? AS timestamp) WHERE ID = ?"),
                 {QString::fromLatin1(s.contingencia), QString::fromLatin1(s.caixa), s.id});
        ts::exec(origem, QStringLiteral("INSERT INTO TP_FINALIZACAO (ID_SAIDA, TIPO, VALOR, DATA_CAIXA) "
                                        "VALUES (?, 1, 10, CAST(? AS timestamp))"),
                 {s.id, QString::fromLatin1(s.caixa)});
    }

    const PdvTransferResult r = transferePdvParaPdv(origem, destino);
    EXPECT_EQ(r.sales, 3);
    const QList<QVariantList> got = ts::rows(
        destino, QStringLiteral("SELECT S.NUMERO, to_char(S.DT_HR_CONTIGENCIA, 'YYYY-MM-DD HH24:MI:SS.MS'), "
                                "CAST(S.DATA_CAIXA AS text), CAST(T.DATA_CAIXA AS text) "
                                "FROM SAIDA S JOIN TP_FINALIZACAO T ON T.ID_SAIDA = S.ID ORDER BY S.NUMERO"));
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(sales[i].id);
        const QString day = QString::fromLatin1(sales[i].caixa).left(10);
        EXPECT_EQ(got.at(i).at(1).toString().toStdString(), sales[i].contingencia);
        EXPECT_EQ(got.at(i).at(2).toString(), day) << got.at(i).at(2).toString().toStdString();
        EXPECT_EQ(got.at(i).at(3).toString(), day) << got.at(i).at(3).toString().toStdString();
    }
}

// Terminals whose sales and items keep the time as a timestamp: the whole wall-clock
// date-time arrives there, while the payments' time of day stays a time of day.
TEST(PdvTransferWallClock, TimesGoInAsTheirDestinationColumnsHoldThem)
{
    ts::ZoneGuard saoPaulo;
    const QString origemName = ts::newPdvDbPg();
    const QString destinoName = ts::newPdvDbPg();
    for (const QString &name : {origemName, destinoName})
        ts::execAll(ts::pg(name), {QStringLiteral("ALTER TABLE SAIDA ALTER COLUMN HORA TYPE timestamp USING NULL"),
                                   QStringLiteral("ALTER TABLE SAIDA_PRODUTO ALTER COLUMN HORA TYPE timestamp USING NULL")});
    QSqlDatabase origem = ts::pg(origemName);
    QSqlDatabase destino = ts::pg(destinoName);

    const char *const horas[] = {"2018-11-04 00:30:15.25", "2019-02-16 23:30:00", "2024-06-30 12:00:00"};
    for (int i = 0; i < 3; ++i) {
        pdvfx::addSaida(origem, i + 1, i + 1, 10.0, QDate::fromString(QString::fromLatin1(horas[i]).left(10), Qt::ISODate));
        pdvfx::addItem(origem, i + 1, 1, 1.0, 10.0, 1);
        pdvfx::addPagamento(origem, i + 1, 1, 10.0);
        ts::exec(origem, QStringLiteral("UPDATE SAIDA SET HORA = CAST(? AS timestamp) WHERE ID = ?"),
                 {QString::fromLatin1(horas[i]), i + 1});
        ts::exec(origem, QStringLiteral("UPDATE SAIDA_PRODUTO SET HORA = CAST(? AS timestamp) WHERE ID_SAIDA = ?"),
                 {QString::fromLatin1(horas[i]), i + 1});
        ts::exec(origem, QStringLiteral("UPDATE TP_FINALIZACAO SET HORA = CAST(? AS time) WHERE ID_SAIDA = ?"),
                 {QString::fromLatin1(horas[i]).mid(11), i + 1});
    }

    const PdvTransferResult r = transferePdvParaPdv(origem, destino);
    EXPECT_EQ(r.sales, 3);
    const QList<QVariantList> got = ts::rows(
        destino, QStringLiteral("SELECT CAST(S.HORA AS text), CAST(I.HORA AS text), CAST(T.HORA AS text) FROM SAIDA S "
                                "JOIN SAIDA_PRODUTO I ON I.ID_SAIDA = S.ID JOIN TP_FINALIZACAO T ON T.ID_SAIDA = S.ID "
                                "ORDER BY S.NUMERO"));
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString hora = QString::fromLatin1(horas[i]);
        EXPECT_EQ(got.at(i).at(0).toString(), hora);
        EXPECT_EQ(got.at(i).at(1).toString(), hora);
        EXPECT_EQ(got.at(i).at(2).toString(), hora.mid(11));
    }
}
