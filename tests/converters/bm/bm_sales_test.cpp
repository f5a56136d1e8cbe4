// The sales passes shared by the BM and Germantech converters, run from a BM Firebird
// file (WIN1252 text) into a product database on PostgreSQL.
#include "tests/converters/BmFixture.h"
#include "tests/converters/SysPdvFixture.h"
#include "TestSupport.h"
#include "converters/SaidaPasses.h"
#include "converters/bm/ImportadorBMJob.h"
#include "core/db/Connection.h"

#include <QTime>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh BM Firebird file as the source and a fresh product database as the
// target. The target is written through tgt and read back through chk, whose numerics come back as
// doubles. Sales count from 1 March 2024. The target has payment forms 1 and 2, and the source has
// product 10 for items to look up.
class BmSales : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = ts::firebird(fx::newBmFile());
        const QString name = ts::newProductDbPg();
        tgt = ts::pg(name);
        chk = fx::checker(name);
        opcoes.somenteSaida = true;
        opcoes.importarSaida = true;
        opcoes.aPartirDe = QDate(2024, 3, 1);
        ts::exec(tgt, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (ID, NOME, TIPO) VALUES (1, 'DINHEIRO', 1), (2, 'CARTÃO', 2)"));
        fx::insert(src, QStringLiteral("PRODUTO"), {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("PRECO_COMPRA"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"), QStringLiteral("CEST"), QStringLiteral("CODIGONCM")},
                   {10, QStringLiteral("789"), 3.25, QStringLiteral("PÃO DE QUEIJO"), QStringLiteral("PCT"), QStringLiteral("1700100"), QStringLiteral("19059090")});
    }

    // Builds a 44-character access key: 35 fixed characters, the 8-character code, then "5". idPdv
    // reads the code back, so chave("00012345") yields ID_PDV 12345.
    static QString chave(const QString &codigo8)
    {
        return QStringLiteral("35240312345678000190650010000123451") + codigo8 + QStringLiteral("5"); // 44 digits
    }

    QSqlDatabase src, tgt, chk;
    Bm::Opcoes opcoes;
};

} // namespace

TEST(SaidaRules, TypesKeysAndSeries)
{
    // "NCE" and "CF", even when space-padded, map to "VNDA", and "NFE" stays "NFE". Anything else,
    // including lowercase "nfe" and "VNDA" itself, gives null.
    EXPECT_EQ(Saidas::tipoSaida(QStringLiteral("NCE")).toString(), QStringLiteral("VNDA"));
    EXPECT_EQ(Saidas::tipoSaida(QStringLiteral("CF")).toString(), QStringLiteral("VNDA"));
    EXPECT_EQ(Saidas::tipoSaida(QStringLiteral("CF ")).toString(), QStringLiteral("VNDA")); // a padded fixed-width value
    EXPECT_EQ(Saidas::tipoSaida(QStringLiteral("NFE")).toString(), QStringLiteral("NFE"));
    for (const char *t : {"nfe", "NFC", "", "VNDA"}) EXPECT_TRUE(Saidas::tipoSaida(QLatin1String(t)).isNull()) << t;

    // idPdv reads the 8 characters before the key's last one as a number: 35 threes followed by
    // "000123459" give 12345. A null or blank key gives 0. A short key, or non-digits in that
    // place, throw DbError.
    EXPECT_EQ(Saidas::idPdv(QStringLiteral("3").repeated(35) + QStringLiteral("000123459")), 12345);
    EXPECT_EQ(Saidas::idPdv(QString()), 0);
    EXPECT_EQ(Saidas::idPdv(QStringLiteral("    ")), 0);
    EXPECT_THROW(Saidas::idPdv(QStringLiteral("3524")), DbError);
    EXPECT_THROW(Saidas::idPdv(QStringLiteral("3").repeated(35) + QStringLiteral("ABCDEFGH5")), DbError);

    // serieNumerica trims and reads an integer, so " 001 " gives 1. Blank, letters or a decimal
    // give null.
    EXPECT_EQ(Saidas::serieNumerica(QStringLiteral("1")).toInt(), 1);
    EXPECT_EQ(Saidas::serieNumerica(QStringLiteral(" 001 ")).toInt(), 1);
    for (const char *s : {"", "   ", "A1", "1.5"}) EXPECT_TRUE(Saidas::serieNumerica(QLatin1String(s)).isNull()) << s;
}

TEST_F(BmSales, ImportsSalesWithItemsPaymentsChangeAndShadows)
{
    // Sale 1 is dated 29 February 2024, the day before aPartirDe, so neither it nor its item may
    // be imported. Only 3 of the 4 sales reach SAIDA.
    fx::BmSaida antes{1, QDate(2024, 2, 29)};
    fx::bmSaida(src, antes);
    fx::bmItem(src, 1, 1, 10, 1, 1);

    fx::BmSaida a{2, QDate(2024, 3, 1), 101, 50.0, -5.5, QStringLiteral("NFE"), QStringLiteral("1"), chave(QStringLiteral("00012345")), QTime(14, 30, 5)};
    fx::bmSaida(src, a);
    fx::bmItem(src, 11, 2, 10, 2, 3.5, 200, 18);
    fx::bmItem(src, 12, 2, 999, 1, 7.0); // a product the source does not have
    fx::bmItem(src, 13, 2, QVariant(), 1, 1.0);
    fx::bmPagamento(src, 2, 1, 50.0);
    fx::bmPagamento(src, 2, -1, 5.0);
    fx::bmPagamento(src, 2, 77, 1.0); // a form the target does not have

    fx::BmSaida b{3, QDate(2024, 3, 2), 102, 20.0, 3.0, QStringLiteral("NCE"), QStringLiteral(""), QStringLiteral("   ")};
    fx::bmSaida(src, b); // no items, blank series
    fx::bmPagamento(src, 3, 2, 20.0);
    fx::BmSaida c{4, QDate(2025, 1, 1), 103, 1.0, 0.0, QStringLiteral("nfe"), QStringLiteral("AB")};
    fx::bmSaida(src, c); // non-numeric series

    Bm::converter(src, tgt, opcoes, noProgress());

    const auto vendas = ts::rows(chk, QStringLiteral(
                                          "SELECT NUMERO, NUMERO_DIARIO, NUMERO_NFE, DATA, DESCONTO, ACRESCIMO, TIPO_SAIDA, ID_PDV, TROCO, TROCO_DISGEST, "
                                          "SERIE, SERIE_DISGEST, DESCONTO_DISGEST, ACRESCIMO_DISGEST, DATA_DISGEST, TOTAL_DISGEST, HORA, HORA_DISGEST, "
                                          "ID_PESSOA, ID_USUARIO, VERSAO_SISTEMA, FINALIZADA, ID_ESTOQUE, VOLUME, CPF_CLIENTE_DISGEST, NOME_CLIENTE "
                                          "FROM SAIDA ORDER BY NUMERO"));
    ASSERT_EQ(vendas.size(), 3);
    const QDateTime hora(QDate(2024, 3, 1), QTime(14, 30, 5));
    // Sale 101's negative descontoAcrescimo of -5.5 lands in DESCONTO, and ACRESCIMO stays 0. Its
    // date and time combine into HORA. The payment with form -1 becomes TROCO 5.0 rather than a
    // payment row. ID_PESSOA 7, ID_USUARIO 2 and "IMPORT" are the same for both sales.
    EXPECT_EQ(fx::text(vendas[0]), fx::text(QVariantList{101, 101, QStringLiteral("101"), QDate(2024, 3, 1), -5.5, 0.0, QStringLiteral("NFE"), 12345, 5.0, 5.0, QStringLiteral("1"),
                                                         1, -5.5, 0.0, QDate(2024, 3, 1), 50.0, hora, hora, 7, 2, QStringLiteral("IMPORT"), QStringLiteral("S"), 1, 0.0,
                                                         QStringLiteral("12345678909"), QStringLiteral("")}));
    // Sale 102's positive 3.0 goes to ACRESCIMO, and "NCE" becomes "VNDA". Its blank key gives
    // ID_PDV 0. The blank series stays "" while SERIE_DISGEST is null. With no time given, both
    // HORA columns are null.
    EXPECT_EQ(fx::text(vendas[1]), fx::text(QVariantList{102, 102, QStringLiteral("102"), QDate(2024, 3, 2), 0.0, 3.0, QStringLiteral("VNDA"), 0, 0.0, 0.0, QStringLiteral(""),
                                                         QVariant(), 0.0, 3.0, QDate(2024, 3, 2), 20.0, QVariant(), QVariant(), 7, 2,
                                                         QStringLiteral("IMPORT"), QStringLiteral("S"), 1, 0.0, QStringLiteral("12345678909"), QStringLiteral("")}));
    EXPECT_TRUE(vendas[2][6].isNull()); // "nfe" is no known type
    // The series "AB" is kept as text while its numeric copy is null. The 2025 sale is imported
    // because only a lower date bound applies.
    EXPECT_EQ(vendas[2][10], QStringLiteral("AB"));
    EXPECT_TRUE(vendas[2][11].isNull());

    const qint64 idA = ts::scalar(chk, QStringLiteral("SELECT ID FROM SAIDA WHERE NUMERO = 101")).toLongLong();
    const auto itens = ts::rows(chk, QStringLiteral("SELECT ID_PRODUTO, QTD, PRECO, TOTAL, TOTAL_TAB_6, CODIGO, NOME_PRODUTO, UNIDADE, CEST, NCM, PRECO_COMPRA, "
                                                    "BASE_CALC_ICMS, ALIQ_ICMS, VALOR_ICMS, VALOR_ICMS_DISGEST, QTD_DISGEST, NOME_PRODUTO_DISGEST, CFOP_DISGEST, "
                                                    "ID_VENDEDOR, ID_ATENDENTE, VALOR_DESCONTO, EXCLUIDO, MOVIMENTA_ESTOQUE FROM SAIDA_PRODUTO WHERE ID_SAIDA = ? ORDER BY ID"),
                                {idA});
    ASSERT_EQ(itens.size(), 3);
    // Item 11: a total of 2 × 3.5 = 7.0, and ICMS on a base of 200 at 18% is 36.0. Code, name,
    // unit, CEST, NCM and the purchase price of 3.25 come from source product 10.
    EXPECT_EQ(fx::text(itens[0]), fx::text(QVariantList{10, 2.0, 3.5, 7.0, 7.0, QStringLiteral("789"), QStringLiteral("PÃO DE QUEIJO"), QStringLiteral("PCT"), QStringLiteral("1700100"),
                                                        QStringLiteral("19059090"), 3.25, 200.0, 18.0, 36.0, 36.0, 2.0, QStringLiteral("PÃO DE QUEIJO"), QStringLiteral("5102"), 3, 3,
                                                        0.5, QStringLiteral("N"), QStringLiteral("S")}));
    // Product 999 is not in the source: its id is kept, its text fields are empty and its numeric
    // fields are 0.
    EXPECT_EQ(fx::text(itens[1]), fx::text(QVariantList{999, 1.0, 7.0, 7.0, 7.0, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), 0.0, 0.0, 0.0, 0.0, 0.0,
                                                        1.0, QStringLiteral(""), QStringLiteral("5102"), 3, 3, 0.5, QStringLiteral("N"), QStringLiteral("S")}));
    // An item with a NULL product is written with ID_PRODUTO 0.
    EXPECT_EQ(itens[2][0], 0);

    // Form 1 takes its name and type from FORMA_PAGAMENTO. Form 77, unknown to the target, is kept
    // with type 0 and an empty name. The change payment (form -1) gets no row.
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT S.NUMERO, T.TIPO, T.TIPO_NOME, T.VALOR, T.ID_FORMA_PAGAMENTO, T.CONTA_CRIADA, T.ID_CONTA_CORRENTE "
                                                    "FROM TP_FINALIZACAO T JOIN SAIDA S ON S.ID = T.ID_SAIDA ORDER BY T.ID"))),
              fx::text(QList<QVariantList>{{101, 1, QStringLiteral("DINHEIRO"), 50.0, 1, QStringLiteral("S"), 1},
                                           {101, 0, QStringLiteral(""), 1.0, 77, QStringLiteral("S"), 1},
                                           {102, 2, QStringLiteral("CARTÃO"), 20.0, 2, QStringLiteral("S"), 1}}));
    // Every item belongs to sale 101: sale 1's item is left out with its sale, and the other sales
    // have no items.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM SAIDA_PRODUTO WHERE ID_SAIDA <> ?"), {idA}).toInt(), 0);

    // Sales are appended: a second run adds them again under new ids.
    Bm::converter(src, tgt, opcoes, noProgress());
    EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA")), 6);
    EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA_PRODUTO")), 6);
    // The six sales, doubled by the second run, have six distinct ids.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(DISTINCT ID) FROM SAIDA")).toInt(), 6);
}

TEST_F(BmSales, NewSaleIdsComeFromTheSequenceNotTheHighestId)
{
    // A sale row far above the sequence (written by another tool) is not taken as the
    // new sale's id: items and payments stay with their own sale.
    ts::exec(tgt, QStringLiteral("INSERT INTO SAIDA (ID, NUMERO) VALUES (5000, 1)"));
    // Sale number 7 with one item and one payment. The checks below find its id through NUMERO and
    // expect both rows under that id, none under 5000.
    fx::bmSaida(src, {1, QDate(2024, 5, 1), 7});
    fx::bmItem(src, 1, 1, 10, 1, 1);
    fx::bmPagamento(src, 1, 1, 1.0);
    Bm::converter(src, tgt, opcoes, noProgress());
    const qint64 id = ts::scalar(chk, QStringLiteral("SELECT ID FROM SAIDA WHERE NUMERO = 7")).toLongLong();
    EXPECT_NE(id, 5000);
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM SAIDA_PRODUTO WHERE ID_SAIDA = ?"), {id}).toInt(), 1);
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM TP_FINALIZACAO WHERE ID_SAIDA = ?"), {id}).toInt(), 1);
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT COUNT(*) FROM SAIDA_PRODUTO WHERE ID_SAIDA = 5000")).toInt(), 0);
}

TEST_F(BmSales, ABadAccessKeyEndsTheRunBeforeItsSaleAndKeepsTheSalesBefore)
{
    fx::bmSaida(src, {1, QDate(2024, 5, 1), 1});
    fx::bmItem(src, 1, 1, 10, 1, 1);
    // Sale 2's key "352405123" is too short, so idPdv throws DbError and the run stops there. Sale
    // 1 and its item, written before, remain, and sale 3 is never reached.
    fx::bmSaida(src, {2, QDate(2024, 5, 2), 2, 1.0, 0, QStringLiteral("NFE"), QStringLiteral("1"), QStringLiteral("352405123")});
    fx::bmSaida(src, {3, QDate(2024, 5, 3), 3});
    EXPECT_THROW(Bm::converter(src, tgt, opcoes, noProgress()), DbError);
    EXPECT_EQ(fx::text(ts::rows(chk, QStringLiteral("SELECT NUMERO FROM SAIDA"))), fx::text(QList<QVariantList>{{1}}));
    EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA_PRODUTO")), 1);
}

TEST_F(BmSales, ASaleTimeInADaylightSavingGapIsWrittenAsItStands)
{
    // 2018-11-04 00:30 did not exist on the shops' clocks (the clocks jumped to 01:00).
    fx::bmSaida(src, {1, QDate(2018, 11, 4), 1, 1.0, 0, QStringLiteral("CF"), QStringLiteral("1"), QVariant(), QTime(0, 30)});
    // The start date is moved back so the 2018 sale is in range.
    opcoes.aPartirDe = QDate(2018, 1, 1);
    Bm::converter(src, tgt, opcoes, noProgress());
    // Both columns, read as text, must hold 00:30 on that day, not a time shifted out of the gap.
    EXPECT_EQ(ts::scalar(chk, QStringLiteral("SELECT CAST(HORA AS TEXT) || ' ' || CAST(HORA_DISGEST AS TEXT) FROM SAIDA")).toString(),
              QStringLiteral("2018-11-04 00:30:00 2018-11-04 00:30:00"));
}

TEST_F(BmSales, NothingOnOrAfterTheDateWritesNothing)
{
    // The only sale is dated before aPartirDe (1 March 2024), so SAIDA stays empty.
    fx::bmSaida(src, {1, QDate(2023, 1, 1), 1});
    Bm::converter(src, tgt, opcoes, noProgress());
    EXPECT_EQ(ts::count(chk, QStringLiteral("SAIDA")), 0);
}
