/*
 * Checks three text helpers against fixed case tables. StrZero pads with leading zeros and never
 * shortens its input. StrPontoToFloat reads a dot-decimal number cut to two places, gives the same
 * result under two locales, and throws std::invalid_argument when there is no number. TiraAcentos
 * folds each character through a table and keeps the string's length.
 */
#include "core/text/lib.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(StrZero, PadsTrimsAndNeverCuts)
{
    // A width of zero or less only trims, so " 7" at 0 gives "7". Input longer than the width
    // comes back whole, so 14 digits at width 13 keep all 14. Letters are padded like digits: "AB"
    // at 4 gives "00AB".
    struct Case
    {
        const char *in;
        int width;
        const char *out;
    } cases[] = {
        {"  42 ", 13, "0000000000042"},
        {"", 2, "00"},
        {"12345678901234", 13, "12345678901234"},
        {" 7", 0, "7"},
        {"\t5\n", -3, "5"},
        {"1234567890123", 13, "1234567890123"},
        {"AB", 4, "00AB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrZero(QString::fromUtf8(c.in), c.width), QString::fromUtf8(c.out)) << c.in << " / " << c.width;
}

TEST(StrPontoToFloat, KeepsTwoDecimalsTruncatedWhateverTheLocale)
{
    // Decimals are cut toward zero: 3.999 gives 3.99 and -2.759 gives -2.75. Text after a second
    // dot is dropped, so "1.234.56" gives 1.23.
    struct Case
    {
        const char *in;
        double out;
    } cases[] = {
        {"12.345", 12.34},
        {"7.5", 7.5},
        {"0.10", 0.1},
        {"1.234.56", 1.23},
        {"10.0000", 10},
        {"3.999", 3.99},
        {".5", 0.5},
        {"15", 15},
        {"1234", 1234},
        {"-2.759", -2.75},
        {"0.29", 0.29},
    };
    // pt_BR uses a comma as its decimal separator, so running every case under it as well as C
    // shows the result depends on neither the C locale nor Qt's default locale.
    for (const char *loc : {"C", "pt_BR.UTF-8"}) {
        std::setlocale(LC_ALL, loc);
        // left(5) turns "pt_BR.UTF-8" into the "pt_BR" that QLocale takes; "C" stays "C".
        QLocale::setDefault(QLocale(QString::fromLatin1(loc).left(5)));
        for (const auto &c : cases) EXPECT_DOUBLE_EQ(StrPontoToFloat(QString::fromUtf8(c.in)), c.out) << c.in << " in " << loc;
    }
    // Restores the C locales so that later tests in the same process are not run under pt_BR.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

TEST(StrPontoToFloat, RejectsTextWithoutNumber)
{
    // A comma is not accepted as the decimal point, and a lone "." has no digits, so both throw.
    for (const char *bad : {"", "abc", "1,5", "1.x", "."})
        EXPECT_THROW(StrPontoToFloat(QString::fromUtf8(bad)), std::invalid_argument) << bad;
}

TEST(TiraAcentos, FoldsOntoTheTableAndKeepsLength)
{
    struct Case
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"Pão de Açúcar", "PaO DE AcuCAR"},
        {"ÁGUA 500ML", "AGUA 500ML"},
        {"ação", "AcaO"},
        {"say \"hi\"", "SAY  HI "},
        {"", ""},
        {"1234567890!@#$%¨&*(),.?:;{}[]°º/\\|<>-=+", "1234567890!@#$%¨&*(),.?:;{}[]°º/\\|<>-=+"},
        // Characters outside the table: letters fold to their upper-case base, others stay.
        {"crème brûlée", "CREME BRuLeE"},
        {"niño_d'água~ª", "NINO_D'aGUA~ª"},
    };
    for (const auto &c : cases) {
        const QString in = QString::fromUtf8(c.in);
        const QString out = TiraAcentos(in);
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        // The length check holds the one-to-one mapping: in "say \"hi\"" each quote becomes a
        // space rather than being removed.
        EXPECT_EQ(out.size(), in.size()) << c.in;
    }
}
