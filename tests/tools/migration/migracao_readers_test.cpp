// The migration reads its source in one of two ways: through the Firebird client library
// when the connection talks UTF-8 (values go from the engine's row buffer to COPY text),
// or through the Qt driver (any other character set, or when asked to). Both must write the same target,
// whatever the source column's storage: fixed-point values in 16-, 32- and 64-bit
// integers, floating-point numbers, CHAR padding, long text, timestamps read as dates,
// times or text, and NULL in every kind.
#include "tools/migration/MigrarDadosFBparaPGJob.h"

#include "QtApp.h"
#include "TestSupport.h"
#include "ZoneGuard.h"
#include "core/db/FbCursor.h"

#include <gtest/gtest.h>

namespace {

// Turns one target table into comparable lines, one per row with ID > 0 in ID order, cells joined
// by '|'. The columns come from Migracao::columnsOf, so the dump covers the same columns for both
// targets. Each cell is cast to text and NULL becomes the word NULL, so a NULL and an empty text
// do not compare equal: a row with ID 2 and NULL SALDO gives "2|NULL|…".
QStringList dump(QSqlDatabase pg, const QString &table)
{
    QStringList cols;
    for (const Migracao::Column &c : Migracao::columnsOf(table)) cols << QStringLiteral("COALESCE(CAST(%1 AS text), 'NULL')").arg(c.name);
    QStringList out;
    // Ordering by ID makes the two dumps line up row for row, whatever order each reader wrote
    // them in.
    for (const QVariantList &r : ts::rows(pg, QStringLiteral("SELECT %1 FROM %2 WHERE ID > 0 ORDER BY ID").arg(cols.join(','), table))) {
        QStringList row;
        for (const QVariant &v : r) row << v.toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

class MigracaoReaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ts::qtApp();
        ts::ProductSchemaOptions o;
        // These overrides give the source one column for each storage kind the readers must agree
        // on. NUMERIC(4,1), (9,2) and (18,4) are held by Firebird in 16-, 32- and 64-bit integers.
        // There is a double, a CHAR that is padded, and text. Some timestamps and dates go to
        // target columns that the assertions below read as a date, a time or text.
        const std::pair<const char *, const char *> types[] = {
            {"PESSOA.SALDO", "num(18,4)"},
            {"PESSOA.JUROS", "double"},
            {"PESSOA.MULTA", "num(9,2)"},
            {"PESSOA.DESCONTO_PADRAO", "num(4,1)"},
            {"PESSOA.TIPO_PESSOA", "num(18,4)"},
            {"PESSOA.CNPJ", "char(20)"},
            {"PESSOA.OBS", "text"},
            {"PESSOA.DT_NASCIMENTO", "timestamp"},
            {"PESSOA.REFERENCIA", "timestamp"},
            {"PESSOA.CEL1", "int"},
            {"PESSOA.NUMERO", "date"},
            {"SAIDA.DATA_CAIXA", "date"},
            {"SAIDA.HORA_ABERTURA", "timestamp"},
        };
        for (const auto &[column, type] : types) o.columnTypes.insert(QLatin1String(column), QLatin1String(type));
        fbPath = ts::newProductDbFirebird(o);
        QSqlDatabase fb = ts::firebird(fbPath);
        // Row 1 holds a negative value at each scale, accents in the CHAR column, and a birth date
        // inside the Sao Paulo daylight-saving gap. REFERENCIA has four fractional digits. The
        // year-999 date sits in a text column. OBS is bound as a parameter so its tab, backslash
        // and newline reach the engine literally.
        ts::exec(fb, "INSERT INTO PESSOA (ID, NOME, SALDO, JUROS, MULTA, DESCONTO_PADRAO, TIPO_PESSOA, CNPJ, OBS, DT_NASCIMENTO, "
                     "REFERENCIA, CEL1, NUMERO) VALUES (1, 'Ação', -0.05, 0.1, -0.05, -1.5, 5, 'Ação', ?, "
                     "TIMESTAMP '2018-11-04 00:30:00', TIMESTAMP '2024-06-30 10:00:00.1234', 42, DATE '0999-12-31')",
                 {QStringLiteral("linha\tcom tab\\ e ç\nfim")});
        // Row 2 holds only its key, so every other column is NULL. This checks that both readers
        // write NULL the same way for each kind.
        ts::exec(fb, "INSERT INTO PESSOA (ID) VALUES (2)");
        // Row 3 holds the largest NUMERIC(18,4) value, a double that the assertions expect without
        // an exponent, a name with a trailing blank, and empty CHAR and text.
        ts::exec(fb, "INSERT INTO PESSOA (ID, NOME, SALDO, JUROS, MULTA, DESCONTO_PADRAO, TIPO_PESSOA, CNPJ, OBS) "
                     "VALUES (3, 'ANA ', 99999999999999.9999, 1e10, 123.40, 0, 0, '', '')");
        // The fractions .1239, .5678 and .9999 are four digits long. The assertions below expect
        // them cut to milliseconds, not rounded: 23:59:59.9999 must stay 23:59:59.999 and must not
        // roll over into the next day.
        ts::exec(fb, "INSERT INTO SAIDA (ID, HORA, DATA_CAIXA, HORA_ABERTURA, HORA_FECHAMENTO, TOTAL) VALUES (1, "
                     "TIMESTAMP '2019-02-16 23:30:00.1239', DATE '2018-11-04', TIMESTAMP '2024-06-30 10:11:12.5678', "
                     "TIME '23:59:59.9999', -12.3400)");
        ts::exec(fb, "INSERT INTO SAIDA (ID) VALUES (2)");
        ts::exec(fb, "INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA, QTD, HORA, NOME_PRODUTO) VALUES "
                     "(1, 1, 2.5, TIMESTAMP '2018-11-04 00:10:00', 'A\\N')");
        ts::exec(fb, "INSERT INTO SAIDA_PRODUTO (ID, ID_SAIDA) VALUES (2, 2)");
        ts::exec(fb, "INSERT INTO TP_FINALIZACAO (ID, ID_SAIDA, VALOR) VALUES (1, 2, 0.0001)");
        fb.close();
    }

    // Migrates the source file into a new PostgreSQL product database and returns it. The source
    // and aux connections are two separate connections to the same file. readsUtf8 must hold here;
    // otherwise viaDriver=false would not exercise the library reader.
    QSqlDatabase migrate(bool viaDriver)
    {
        QSqlDatabase src = ts::firebird(fbPath), aux = ts::firebird(fbPath);
        EXPECT_TRUE(FbCursor::readsUtf8(src));
        QSqlDatabase tgt = ts::pg(ts::newProductDbPg());
        Migracao::Options opt;
        opt.viaDriver = viaDriver;
        opt.pausaMs = 0;
        // The report callback must be set, because run throws std::invalid_argument when it is
        // null. Here rejections are simply ignored.
        opt.report = [](const QString &) {};
        Migracao::run(src, aux, tgt, opt);
        return tgt;
    }

    QString fbPath;
};

} // namespace

TEST_F(MigracaoReaders, BothReadersWriteTheSameValues)
{
    ts::ZoneGuard saoPaulo;
    // Each reader gets its own fresh target from the same source, so any difference between the
    // two dumps comes from the reader.
    const QSqlDatabase viaLibrary = migrate(false);
    const QSqlDatabase viaDriver = migrate(true);
    for (const char *table : {"PESSOA", "SAIDA", "SAIDA_PRODUTO", "TP_FINALIZACAO"}) {
        SCOPED_TRACE(table);
        const QStringList a = dump(viaLibrary, QLatin1String(table)), b = dump(viaDriver, QLatin1String(table));
        // This guards against both dumps being empty, which would make the equality check pass
        // with nothing compared.
        EXPECT_FALSE(a.isEmpty());
        EXPECT_EQ(a.join('\n').toStdString(), b.join('\n').toStdString());
    }

    // And the values are the right ones.
    const auto pessoa = ts::rows(viaLibrary, "SELECT CAST(SALDO AS text), CAST(JUROS AS text), CAST(MULTA AS text), "
                                             "CAST(DESCONTO_PADRAO AS text), TIPO_PESSOA, CNPJ, OBS, "
                                             "COALESCE(CAST(DT_NASCIMENTO AS text), 'NULL'), REFERENCIA, CEL1, NUMERO "
                                             "FROM PESSOA WHERE ID > 0 ORDER BY ID");
    ASSERT_EQ(pessoa.size(), 3);
    // Traced values: -0.05 in NUMERIC(18,4) arrives as -0.0500, and the double 0.1 as 0.1000.
    // TIPO_PESSOA is not cast, so it compares as the integer 5. The CHAR(20) value 'Ação' arrives
    // without its padding blanks. The 00:30 birth timestamp becomes the date 2018-11-04.
    EXPECT_EQ(pessoa[0], (QVariantList{"-0.0500", "0.1000", "-0.0500", "-1.5000", 5, "Ação", "linha\tcom tab\\ e ç\nfim",
                                       "2018-11-04", "2024-06-30 10:00:00.1234", "42", "0999-12-31"}));
    // Row 2 shows that NULL numbers and NULL text land as 0.0000 and empty text, while only
    // DT_NASCIMENTO stays NULL.
    EXPECT_EQ(pessoa[1], (QVariantList{"0.0000", "0.0000", "0.0000", "0.0000", 0, "", "", "NULL", "", "", ""}));
    EXPECT_EQ(pessoa[2], (QVariantList{"99999999999999.9999", "10000000000.0000", "123.4000", "0.0000", 0, "", "",
                                       "NULL", "", "", ""}));
    const auto saida = ts::rows(viaLibrary, "SELECT COALESCE(CAST(HORA AS text), 'NULL'), COALESCE(CAST(DATA_CAIXA AS text), 'NULL'), "
                                            "COALESCE(CAST(HORA_ABERTURA AS text), 'NULL'), COALESCE(CAST(HORA_FECHAMENTO AS text), 'NULL'), "
                                            "CAST(TOTAL AS text) FROM SAIDA WHERE ID > 0 ORDER BY ID");
    ASSERT_EQ(saida.size(), 2);
    // The DATE 2018-11-04 gains a midnight time. HORA_ABERTURA keeps only its time of day. Every
    // fraction is cut to three digits.
    EXPECT_EQ(saida[0], (QVariantList{"2019-02-16 23:30:00.123", "2018-11-04 00:00:00", "10:11:12.567", "23:59:59.999", "-12.3400"}));
    EXPECT_EQ(saida[1], (QVariantList{"NULL", "NULL", "NULL", "NULL", "0.0000"}));
    EXPECT_EQ(ts::scalar(viaLibrary, "SELECT NOME_PRODUTO FROM SAIDA_PRODUTO WHERE ID = 1").toString(), QStringLiteral("A\\N"));
}
