/*
 * Exercises the TLeitor reader for NFe XML, along with its field values, decimal-text and date
 * helpers and Currency, through GoogleTest cases. Each test builds a reader whose Arquivo (the
 * whole text) and Grupo (the current group) start equal. It then narrows Grupo with rExtrai by
 * nesting level and reads fields, attributes or CNPJ/CPF from it with rCampo and related calls.
 * Nivel(n) returns the text stored for a level, and rCampo converts a field according to a
 * TnfeTipoCampo kind into a TValorCampo. Caller mistakes and unread kinds surface as ENFeError,
 * while bad numbers and dates surface as EConvertError. The last test switches the C and Qt
 * locales and restores them at its end.
 */
#include "fiscal/nfe/Currency.h"
#include "fiscal/nfe/Leitor.h"
#include "fiscal/nfe/NFeError.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>

namespace {

// A small note written for these tests: nested and repeated groups, attributes
// in both quote styles, odd spacing and line breaks.
const char *const kNota = "<nfeProc versao=\"4.00\" xmlns=\"urn:exemplo\">\r\n"
                          "<NFe><infNFe versao='4.00' Id='NFe35230512345678000199550010000001231000001234'>\n"
                          "  <ide>\n"
                          "    <cUF> 35 </cUF><natOp>Venda &amp; Cia</natOp><mod>55</mod>\n"
                          "    <dhEmi>2023-05-01T10:20:30-03:00</dhEmi>\n"
                          "    <NFref><refNFe>111</refNFe></NFref>\n"
                          "    <NFref>\t<refNFe>222</refNFe>\n    </NFref>\n"
                          "  </ide>\n"
                          "  <emit><CNPJ>   </CNPJ><CPF>12345678901</CPF><xNome>\n\t Loja Teste  \n</xNome></emit>\n"
                          "  <det nItem=\"1\"><prod><cProd>A1</cProd><vProd>10.50</vProd></prod>"
                          "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS></imposto></det>\n"
                          "  <det nItem=\"2\"><prod><cProd>B2</cProd><vProd>1.010,50</vProd></prod></det>\n"
                          "  <total><ICMSTot><vNF>11.50</vNF></ICMSTot></total>\n"
                          "  <pag><detPag><tPag>01</tPag><vPag>11.50</vPag></detPag></pag>\n"
                          "</infNFe></NFe></nfeProc>\n";

// Sets Arquivo and Grupo to the same text, so rCampo can read straight away and level-1 extraction
// searches the whole text.
TLeitor leitorCom(const QString &texto)
{
    TLeitor l;
    l.Arquivo = texto;
    l.Grupo = texto;
    return l;
}

TLeitor leitorDaNota()
{
    // Each call returns a fresh reader, so extractions made in one test never carry over into
    // another.
    return leitorCom(QString::fromUtf8(kNota));
}

// A reader whose current group is one element with the given content.
TLeitor campo(const QString &tag, const QString &conteudo)
{
    // arg fills %1 twice, so the same tag opens and closes the element; campo("n", "35") gives
    // "<g><n>35</n></g>".
    return leitorCom(QStringLiteral("<g><%1>%2</%1></g>").arg(tag, conteudo));
}

// Runs f and requires an ENFeError with exactly this message; a normal return is reported as a
// failure, and any other exception type propagates out of the test.
void esperaErro(const std::function<void()> &f, const QString &mensagem)
{
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << mensagem.toStdString();
    } catch (const ENFeError &e) {
        EXPECT_EQ(e.message(), mensagem);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Groups

TEST(LeitorGrupos, NestedGroupsByLevel)
{
    TLeitor l = leitorDaNota();
    // Level 1 searches the whole document; the result becomes Grupo and is also kept as level 1,
    // as the next two checks show.
    const QString ide = l.rExtrai(1, QStringLiteral("ide"));
    ASSERT_TRUE(ide.startsWith(QStringLiteral("<ide>")));
    EXPECT_TRUE(ide.endsWith(QStringLiteral("</ide>")));
    EXPECT_EQ(l.Grupo, ide);
    EXPECT_EQ(l.Nivel(1), ide);
    // cUF is written " 35 " in the note and reads 35, so content is trimmed before conversion.
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("cUF")).toInt(), 35);

    // The fourth argument picks the occurrence, counting from 1; level 2 searches the stored
    // level-1 text (ide), so occurrence 2 is still found after Grupo has narrowed to the first
    // NFref.
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("NFref"), QString(), 1),
              QStringLiteral("<NFref><refNFe>111</refNFe></NFref>"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("refNFe")).toString(), QStringLiteral("111"));
    // The second group keeps its inner spacing; blanks after the closing tag go.
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("NFref"), QString(), 2),
              QStringLiteral("<NFref>\t<refNFe>222</refNFe>\n    </NFref>"));
    // An occurrence past the last returns empty and empties Grupo, which is how item loops end.
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("NFref"), QString(), 3), QString());
    EXPECT_EQ(l.Grupo, QString());

    // Reading never changes the document.
    EXPECT_EQ(l.Arquivo, QString::fromUtf8(kNota));
    // Level 0 is the whole document.
    EXPECT_EQ(l.Nivel(0), l.Arquivo);
}

TEST(LeitorGrupos, RepeatedGroupsWithAttributesAndSimilarNames)
{
    TLeitor l = leitorDaNota();
    QStringList codigos;
    // Reads det occurrences 1, 2 and onward until rExtrai returns empty; the ASSERT_LT bound stops
    // the loop if the end were never reported.
    for (int i = 1; !l.rExtrai(1, QStringLiteral("det"), QString(), i).isEmpty(); ++i) {
        ASSERT_LT(i, 5);
        // prod is extracted at level 2 from the current det, so each pass reads its own item's
        // cProd.
        ASSERT_FALSE(l.rExtrai(2, QStringLiteral("prod")).isEmpty());
        codigos << l.rCampo(tcStr, QStringLiteral("cProd")).toString();
    }
    EXPECT_EQ(codigos, QStringList({QStringLiteral("A1"), QStringLiteral("B2")}));

    // detPag is not det, ICMSTot is not ICMS.
    TLeitor pag = leitorCom(QStringLiteral("<pag><detPag><tPag>01</tPag></detPag></pag>"));
    // Matching is on the whole tag name: det does not match detPag and ICMS does not match
    // ICMSTot, so these lookups return empty.
    EXPECT_EQ(pag.rExtrai(1, QStringLiteral("det")), QString());
    EXPECT_EQ(pag.rExtrai(1, QStringLiteral("detPag")), QStringLiteral("<detPag><tPag>01</tPag></detPag>"));
    TLeitor tot = leitorCom(QStringLiteral("<total><ICMSTot><vNF>1</vNF></ICMSTot></total>"));
    EXPECT_EQ(tot.rExtrai(1, QStringLiteral("ICMS")), QString());

    TLeitor nota = leitorDaNota();
    ASSERT_FALSE(nota.rExtrai(1, QStringLiteral("det"), QString(), 1).isEmpty());
    ASSERT_FALSE(nota.rExtrai(2, QStringLiteral("imposto")).isEmpty());
    // Each level searches only the group one level up, so ICMS is found inside imposto without
    // reaching the ICMSTot further down the note.
    ASSERT_FALSE(nota.rExtrai(3, QStringLiteral("ICMS")).isEmpty());
    EXPECT_EQ(nota.rExtrai(4, QStringLiteral("ICMS00")),
              QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST></ICMS00>"));
    // An opening tag with attributes still matches; only the first 8 characters are compared
    // because the group is long.
    EXPECT_EQ(nota.rExtrai(1, QStringLiteral("infNFe")).left(8), QStringLiteral("<infNFe "));
}

TEST(LeitorGrupos, MissingGroupLeavesTheLevelTextAsItWas)
{
    TLeitor l = leitorDaNota();
    const QString emitente = l.rExtrai(1, QStringLiteral("emit"));
    ASSERT_FALSE(emitente.isEmpty());
    // A missing group returns empty and clears Grupo, but Nivel(1) still holds the emit text
    // stored before.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("avulsa")), QString());
    EXPECT_EQ(l.Grupo, QString());
    EXPECT_EQ(l.Nivel(1), emitente);
    // A field of an absent group reads empty.
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xNome")).toString(), QString());
    // An integer read from an empty Grupo gives integer 0 rather than an error.
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("xNome")), TValorCampo::inteiro(0));
}

// A cut or damaged file: the group whose closing tag is missing runs to the end
// of the text searched, so what it holds is still read, and a loop over the
// items ends.
TEST(LeitorGrupos, GroupWithoutClosingTagRunsToTheEndOfItsText)
{
    TLeitor l = leitorCom(QStringLiteral(
        "<NFe><det nItem='1'><prod><cProd>X1</cProd></prod></det>\n"
        "<det nItem='2'><prod><cProd>X2</cProd><xProd>Cortad"));
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("det"), QString(), 1),
              QStringLiteral("<det nItem='1'><prod><cProd>X1</cProd></prod></det>"));
    // The second det never closes, so it runs to the end of the text; asking for occurrence 3 then
    // returns empty and a loop can stop.
    const QString segundo = l.rExtrai(1, QStringLiteral("det"), QString(), 2);
    EXPECT_EQ(segundo, QStringLiteral("<det nItem='2'><prod><cProd>X2</cProd><xProd>Cortad"));
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("prod")), QStringLiteral("<prod><cProd>X2</cProd><xProd>Cortad"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("cProd")).toString(), QStringLiteral("X2"));
    // The cut field itself has no closing tag and reads empty, not "Cortad".
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xProd")).toString(), QString());
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("det"), QString(), 3), QString());

    // A missing closing tag in the middle: the group takes the rest of the text
    // and its own fields are still the first ones found.
    TLeitor meio = leitorCom(QStringLiteral("<ide><nNF>7</nNF><emit><xNome>A</xNome></emit>"));
    // ide never closes, so it takes the rest of the text, emit included; nNF is still the first
    // match and reads 7.
    ASSERT_FALSE(meio.rExtrai(1, QStringLiteral("ide")).isEmpty());
    EXPECT_EQ(meio.rCampo(tcInt, QStringLiteral("nNF")).toInt(), 7);
}

TEST(LeitorGrupos, OddSpacingAndPrefixedClosingTags)
{
    TLeitor l = leitorCom(QStringLiteral("x <ide>\r\n\t<nNF>\r\n 12 \r\n</nNF>\r\n</ide>  \r\n y"));
    // The name passed in is trimmed, so "  ide " finds ide, and the blanks after </ide> are left
    // out of the group; rCampo also ignores case, so " nnf " finds nNF.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("  ide ")), QStringLiteral("<ide>\r\n\t<nNF>\r\n 12 \r\n</nNF>\r\n</ide>"));
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("nNF")).toInt(), 12);
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral(" nnf ")).toString(), QStringLiteral("12"));

    // A closing tag followed by ":" ends a group too.
    TLeitor p = leitorCom(QStringLiteral("<a:x><b>1</b></b:y>"));
    EXPECT_EQ(p.rExtrai(1, QStringLiteral("b")), QStringLiteral("<b>1</b>"));
}

TEST(LeitorGrupos, LevelOutsideOneToTenIsACallerError)
{
    TLeitor l = leitorDaNota();
    // Levels 0 and 11 throw ENFeError, while 10 is accepted.
    EXPECT_THROW(l.rExtrai(0, QStringLiteral("ide")), ENFeError);
    EXPECT_THROW(l.rExtrai(11, QStringLiteral("ide")), ENFeError);
    EXPECT_NO_THROW(l.rExtrai(10, QStringLiteral("ide")));
}

// ---------------------------------------------------------------------------
// Fields

TEST(LeitorCampos, TagNamesIgnoreCaseAndContentIsTrimmed)
{
    TLeitor l = leitorDaNota();
    ASSERT_FALSE(l.rExtrai(1, QStringLiteral("emit")).isEmpty());
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xnome")).toString(), QStringLiteral("Loja Teste"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("XNOME")).toString(), QStringLiteral("Loja Teste"));
    // CNPJ holds only blanks in the note, so the CPF is returned instead.
    EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("12345678901"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("IE")).toString(), QString());

    // When both are filled, the CNPJ is returned.
    TLeitor pj = leitorCom(QStringLiteral("<emit><CNPJ>12345678000199</CNPJ><CPF>1</CPF></emit>"));
    EXPECT_EQ(pj.rCampoCNPJCPF(), QStringLiteral("12345678000199"));
}

// Only ASCII letters are upper-cased for the search, so a group holding
// characters whose upper case is longer ("ß" -> "SS") still cuts at the right place.
TEST(LeitorCampos, CaseFoldingKeepsEveryPosition)
{
    // "Straße ßß" holds three ß; if each grew to SS in the search copy, every offset after obs
    // would shift by three and xNome would be cut in the wrong place.
    TLeitor l = leitorCom(QStringLiteral("<g><obs>Straße ßß</obs><xNome>Müller</xNome></g>"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("xNome")).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("OBS")).toString(), QStringLiteral("Straße ßß"));
}

// Repeated reads of one group share its search copy; every way of changing the group,
// including edits in place that keep its length, is seen by the next read.
TEST(LeitorCampos, ReadsFollowEveryChangeOfTheGroup)
{
    TLeitor l = leitorCom(QStringLiteral("<g><a>1</a><b>7</b></g>"));
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("b")).toInt(), 7);
    // Offsets in "<g><a>1</a>" are < 0, g 1, > 2, < 3, a 4, > 5, 1 6, so index 6 is the digit
    // inside <a>.
    l.Grupo[6] = u'2';
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 2);
    // A write through data() leaves the length unchanged, and the next read must still see the new
    // digit.
    l.Grupo.data()[6] = u'3';
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 3);
    // After both replaces Grupo is "<g><x>4</x><a>0</a></g>": the first replace turns b into a
    // second a, and the second replaces the first 11 characters, "<g><a>3</a>", with
    // "<g><x>4</x>".
    l.Grupo.replace(QStringLiteral("<b>7</b>"), QStringLiteral("<a>0</a>"));
    l.Grupo.replace(0, 11, QStringLiteral("<g><x>4</x>"));
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("x")).toInt(), 4);
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 0);
    l.Grupo = QStringLiteral("<g><a>5</a><b>7</b></g>");
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 5);
    const QString copia = l.Grupo;
    // A cleared Grupo reads 0; assigning the earlier text back must read 5 again.
    l.Grupo.clear();
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 0);
    l.Grupo = copia;
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 5);
    // A new Arquivo followed by a fresh extraction replaces Grupo with the new g.
    l.Arquivo = QStringLiteral("<n><g><a>6</a></g></n>");
    ASSERT_FALSE(l.rExtrai(1, QStringLiteral("g")).isEmpty());
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("a")).toInt(), 6);
}

TEST(LeitorCampos, OpeningTagWithAttributesMissingClosingAndStopTag)
{
    TLeitor l = leitorCom(QStringLiteral("<det><vItem moeda=\"BRL\">5</vItem><a>1</a><b>2</b></det>"));
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("vItem")).toString(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, QStringLiteral("vItem")).toDouble(), 5.0);
    // The field lies beyond the stop tag.
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("b"), QStringLiteral("a")).toString(), QString());
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("a"), QStringLiteral("b")).toString(), QStringLiteral("1"));
    // A stop tag that is absent does not stop anything.
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("b"), QStringLiteral("zz")).toString(), QStringLiteral("2"));

    // nNF has no closing tag before serie, so it reads 0, while serie, which is closed, still
    // reads 1.
    TLeitor semFecho = leitorCom(QStringLiteral("<g><nNF>12<serie>1</serie></g>"));
    EXPECT_EQ(semFecho.rCampo(tcInt, QStringLiteral("nNF")).toInt(), 0);
    EXPECT_EQ(semFecho.rCampo(tcInt, QStringLiteral("serie")).toInt(), 1);
}

TEST(LeitorCampos, IntegerKinds)
{
    // The cases show that only digits are kept before conversion: " 35-03 " reads 3503, "-5" reads
    // 5 and "1.234,5" reads 12345. A value too large for the kind reads 0; 99999999999 exceeds 32
    // bits but fits in 64, and the 20-digit value fits in neither.
    const struct
    {
        const char *conteudo;
        qint32 int32;
        qint64 int64;
    } casos[] = {
        {" 35-03 ", 3503, 3503},
        {"", 0, 0},
        {"-5", 5, 5},
        {"1.234,5", 12345, 12345},
        {"abc", 0, 0},
        {"007", 7, 7},
        {"99999999999", 0, 99999999999LL},
        {"99999999999999999999", 0, 0},
    };
    for (const auto &c : casos) {
        TLeitor l = campo(QStringLiteral("n"), QString::fromUtf8(c.conteudo));
        // Both integer kinds are read from the same reader and compared as whole TValorCampo
        // values.
        EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("n")), TValorCampo::inteiro(c.int32)) << c.conteudo;
        EXPECT_EQ(l.rCampo(tcInt64, QStringLiteral("n")), TValorCampo::inteiro64(c.int64)) << c.conteudo;
    }
}

TEST(LeitorCampos, DecimalKinds)
{
    // As the cases show, either separator can be the decimal mark. When both appear, the last one
    // is the decimal, so "1.010,50" is 1010.5 and "1,234.56" is 1234.56. A lone point before three
    // digits is still a decimal point, so "1.000" reads 1. Empty or unparseable text reads 0.
    const struct
    {
        const char *conteudo;
        double valor;
    } casos[] = {
        {"10.50", 10.5},
        {"10,50", 10.5},
        {"1.010,50", 1010.5},
        {"1,234.56", 1234.56},
        {"1.000", 1.0},
        {"abc", 0.0},
        {"", 0.0},
        {" -2.5 ", -2.5},
        {"0.0000000001", 1e-10},
    };
    for (const auto &c : casos) {
        TLeitor l = campo(QStringLiteral("v"), QString::fromUtf8(c.conteudo));
        // With FloatIsIntString off, the digit count in the kind's name does not change the value;
        // every decimal kind returns a Flutuante.
        for (TnfeTipoCampo k : {tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10}) {
            const TValorCampo v = l.rCampo(k, QStringLiteral("v"));
            EXPECT_EQ(v.tipo(), TValorCampo::Flutuante);
            EXPECT_DOUBLE_EQ(v.toDouble(), c.valor) << c.conteudo << " kind " << int(k);
        }
    }
}

TEST(LeitorCampos, DecimalKindsWithImpliedDecimals)
{
    TLeitor l = campo(QStringLiteral("v"), QStringLiteral("12345"));
    // With FloatIsIntString set, the text is taken as an integer with the kind's number of implied
    // decimals: 12345 under tcDe2 is 123.45 and under tcDe10 is 0.0000012345; "5" under tcDe3 is
    // 0.005.
    l.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, QStringLiteral("v")).toDouble(), 123.45);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe4, QStringLiteral("v")).toDouble(), 1.2345);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe8, QStringLiteral("v")).toDouble(), 0.00012345);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe10, QStringLiteral("v")).toDouble(), 0.0000012345);
    TLeitor curto = campo(QStringLiteral("v"), QStringLiteral("5"));
    curto.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(curto.rCampo(tcDe3, QStringLiteral("v")).toDouble(), 0.005);
    TLeitor ruim = campo(QStringLiteral("v"), QStringLiteral("1x"));
    ruim.FloatIsIntString = true;
    // In this mode non-digit text throws EConvertError instead of reading 0.
    EXPECT_THROW(ruim.rCampo(tcDe2, QStringLiteral("v")), EConvertError);
}

TEST(LeitorCampos, DateAndTimeKinds)
{
    // Each kind has its own layout: ISO dates and date-times, dd/mm/yyyy with a blank, a T or
    // nothing before the time, compact CFe forms and the ddmmyyyy form of tcDatBol. Time-only
    // kinds land on 1899-12-30, the day EncodeDataHora maps to 0.
    const struct
    {
        TnfeTipoCampo tipo;
        const char *conteudo;
        int a, me, d, h, mi, s;
    } casos[] = {
        {tcDat, "2023-05-01", 2023, 5, 1, 0, 0, 0},
        {tcDatHor, "2023-05-01T10:20:30-03:00", 2023, 5, 1, 10, 20, 30},
        {tcDatHor, "2023-05-01T10:20:30", 2023, 5, 1, 10, 20, 30},
        {tcDatHor, "2023-05-01T10:20", 2023, 5, 1, 10, 20, 0},
        {tcDatHor, "01/05/2023 10:20", 2023, 5, 1, 10, 20, 0},
        {tcDatHor, "01/05/2023T10:20:30", 2023, 5, 1, 10, 20, 30},
        {tcDatHor, "01/05/202310:20:30", 2023, 5, 1, 10, 20, 30},
        {tcHor, "10:20:30", 1899, 12, 30, 10, 20, 30},
        {tcDatCFe, "20230501", 2023, 5, 1, 0, 0, 0},
        {tcHorCFe, "102030", 1899, 12, 30, 10, 20, 30},
        {tcDatVcto, "01/05/2023", 2023, 5, 1, 0, 0, 0},
        {tcDatHorCFe, "20230501102030", 2023, 5, 1, 10, 20, 30},
        {tcDatBol, "01052023", 2023, 5, 1, 0, 0, 0},
    };
    for (const auto &c : casos) {
        TLeitor l = campo(QStringLiteral("d"), QString::fromUtf8(c.conteudo));
        const TValorCampo v = l.rCampo(c.tipo, QStringLiteral("d"));
        // Every parse returns a DataHora whose double equals the EncodeDataHora value of the same
        // parts.
        EXPECT_EQ(v.tipo(), TValorCampo::DataHora) << c.conteudo;
        EXPECT_DOUBLE_EQ(v.toDouble(), EncodeDataHora(c.a, c.me, c.d, c.h, c.mi, c.s)) << c.conteudo;
        // An empty element reads integer 0.
        TLeitor vazio = campo(QStringLiteral("d"), QString());
        EXPECT_EQ(vazio.rCampo(c.tipo, QStringLiteral("d")), TValorCampo::inteiro(0)) << int(c.tipo);
    }
    TLeitor l = campo(QStringLiteral("d"), QStringLiteral("2023-05-01T10:20:30-03:00"));
    // The -03:00 offset does not shift the result; the written wall-clock time is kept.
    EXPECT_EQ(DataHoraToQDateTime(l.rCampo(tcDatHor, QStringLiteral("d")).toDataHora()),
              QDateTime(QDate(2023, 5, 1), QTime(10, 20, 30)));
}

TEST(LeitorCampos, BadDatesAndTimesRaiseConversionErrors)
{
    // Impossible calendar values (30 February, 31 April, month 13, hour 25, minute 61), non-digits
    // in numeric positions and text too short for the kind all throw EConvertError; a tcDatHor
    // without a time part counts as too short.
    const struct
    {
        TnfeTipoCampo tipo;
        const char *conteudo;
    } casos[] = {
        {tcDat, "2023-02-30"},
        {tcDat, "20x3-05-01"},
        {tcDat, "2023-05"},
        {tcDatHor, "2023-05-01T25:00:00"},
        {tcDatHor, "2023-13-01T10:00:00"},
        {tcDatHor, "2023-05-01"},
        {tcHor, "10:61:00"},
        {tcDatVcto, "31/04/2023"},
        {tcDatBol, "01x52023"},
        {tcDatHorCFe, "2023050110x030"},
    };
    for (const auto &c : casos) {
        TLeitor l = campo(QStringLiteral("d"), QString::fromUtf8(c.conteudo));
        EXPECT_THROW(l.rCampo(c.tipo, QStringLiteral("d")), EConvertError) << c.conteudo;
    }
    // Seconds that are not a number count as 0.
    TLeitor s = campo(QStringLiteral("d"), QStringLiteral("2023-05-01T10:20:xx"));
    EXPECT_DOUBLE_EQ(s.rCampo(tcDatHor, QStringLiteral("d")).toDouble(), EncodeDataHora(2023, 5, 1, 10, 20, 0));
}

TEST(LeitorCampos, KindsThatAreNotReadRaiseTheInvalidContentError)
{
    // rCampo does not convert these kinds; each throws ENFeError whose message upper-cases the tag
    // name and appends the trimmed content, which may be empty.
    for (TnfeTipoCampo k : {tcBoolStr, tcStrOrig, tcNumStr, tcDe1}) {
        TLeitor l = campo(QStringLiteral("indX"), QStringLiteral(" 1 "));
        esperaErro([&] { l.rCampo(k, QStringLiteral("indX")); },
                   QStringLiteral("Tag <INDX> com conteúdo inválido. 1"));
        TLeitor vazio = campo(QStringLiteral("indX"), QString());
        esperaErro([&] { vazio.rCampo(k, QStringLiteral("indX")); },
                   QStringLiteral("Tag <INDX> com conteúdo inválido. "));
    }
}

TEST(LeitorCampos, EntityDecodingOfTextFields)
{
    // tcStr decodes XML entities, a set of named HTML entities and decimal or hex character
    // references in a single pass, so "&amp;lt;" becomes "&lt;" and goes no further. Unknown or
    // wrongly cased names, a bare ampersand, empty or malformed numbers, zero, surrogates and code
    // points above the Unicode range stay as written. References above U+FFFF give the full code
    // point.
    const struct
    {
        const char *conteudo;
        const char *esperado;
    } casos[] = {
        {"A &amp; B &#233; &#xE9; &#XE9;", "A & B é é é"},
        {"&foo; fica", "&foo; fica"},
        {"a&nbsp;b", "a b"},
        {"fim &", "fim &"},
        {"Tom & Jerry &amp; Co", "Tom & Jerry &amp; Co"},
        {"&amp;lt;", "&lt;"}, // one pass
        {"&lt;b&gt; &quot;x&quot; &#39;y&#39;", "<b> \"x\" 'y'"},
        {"O&apos;Brien &amp;apos;", "O'Brien &apos;"}, // the XML apostrophe, in the same pass
        {"&Ccedil;&atilde;o &euro;&cent;&pound;&yen;&copy;&reg;", "Ção €¢£¥©®"},
        {"&Uuml;&uuml;&agrave;&Igrave;", "ÜüàÌ"},
        {"&AMP;", "&AMP;"}, // names are case-sensitive
        {"&#0;", "&#0;"},   // kept as written
        {"&#abc;&#;&#x;&#xZZ;", "&#abc;&#;&#x;&#xZZ;"},
        {"&#xD800;&#x110000;&#99999999999;", "&#xD800;&#x110000;&#99999999999;"},
        {"&#65601;", "\xF0\x90\x81\x81"}, // U+10041, not U+0041
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&;", "&;"},
    };
    for (const auto &c : casos) {
        TLeitor l = campo(QStringLiteral("x"), QString::fromUtf8(c.conteudo));
        EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("x")).toString(), QString::fromUtf8(c.esperado)) << c.conteudo;
        // The raw kind keeps the text as written.
        EXPECT_EQ(l.rCampo(tcEsp, QStringLiteral("x")).toString(), QString::fromUtf8(c.conteudo).trimmed());
    }
}

// ---------------------------------------------------------------------------
// Attributes

TEST(LeitorAtributos, ValuesQuotesAndTheNamedElement)
{
    TLeitor l = leitorDaNota();
    // The second argument names the element whose attribute is read; a trailing "=" on the
    // attribute name gives the same result.
    EXPECT_EQ(l.rAtributo(QStringLiteral("Id"), QStringLiteral("infNFe")),
              QStringLiteral("NFe35230512345678000199550010000001231000001234"));
    EXPECT_EQ(l.rAtributo(QStringLiteral("Id="), QStringLiteral("infNFe")),
              QStringLiteral("NFe35230512345678000199550010000001231000001234"));
    // versao of infNFe, not the earlier one of nfeProc (both read 4.00 here,
    // so compare positions through a distinct text).
    TLeitor dois = leitorCom(QStringLiteral("<nfeProc versao=\"1.00\"><infNFe versao='4.00'>"));
    EXPECT_EQ(dois.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe")), QStringLiteral("4.00"));
    // Without an element name, the first occurrence in the text is returned, here the one on
    // nfeProc.
    EXPECT_EQ(dois.rAtributo(QStringLiteral("versao")), QStringLiteral("1.00"));

    // Single and double quotes both work, and the other kind may appear inside. Blanks around =
    // and inside the quotes are trimmed. An unquoted value, an absent attribute or a blank name
    // reads empty. Values are decoded in one pass like tcStr text, and a CDATA wrapper is removed
    // with its content left undecoded.
    const struct
    {
        const char *texto;
        const char *atributo;
        const char *esperado;
    } casos[] = {
        {"<infNFe Id='' versao='4.00'>", "Id", ""},
        {"<infNFe Id=\"it's\">", "Id", "it's"},
        {"<infNFe Id='say \"hi\"'>", "Id", "say \"hi\""},
        {"<infNFe Id = \" NFe1 \">", "Id", "NFe1"},
        {"<infNFe versao=4.00>", "versao", ""},
        {"<infNFe versao='4.00'>", "Id", ""},
        {"<infNFe versao='4.00'>", "  ", ""},
        {"<obsCont xCampo=\"a &amp;lt; b &quot;c&quot; &#39;d&#39; &#xE9;\">", "xCampo", "a &lt; b \"c\" 'd' é"},
        {"<obsCont xCampo=\"&#233;&#xZZ;\">", "xCampo", "é&#xZZ;"},
        {"<obsCont xCampo=\"Observa&ccedil;&atilde;o &#45; 1\">", "xCampo", "Observação - 1"},
        {"<obsCont xCampo=\"d&apos;agua &amp;apos;\">", "xCampo", "d'agua &apos;"},
        {"<obsCont xCampo=\"<![CDATA[ a&amp;b ]]>\">", "xCampo", "a&amp;b"},
    };
    for (const auto &c : casos) {
        TLeitor t = leitorCom(QString::fromUtf8(c.texto));
        EXPECT_EQ(t.rAtributo(QString::fromUtf8(c.atributo), QStringLiteral("infNFe")),
                  QString::fromUtf8(c.esperado))
            << c.texto;
    }
}

// ---------------------------------------------------------------------------
// Helpers

TEST(LeitorAuxiliares, DecimalTextRules)
{
    // DecimalTextToFloatDef returns the default for empty, blank, non-numeric and non-finite text
    // such as inf and nan.
    EXPECT_DOUBLE_EQ(DecimalTextToFloatDef(QString(), -1), -1);
    EXPECT_DOUBLE_EQ(DecimalTextToFloatDef(QStringLiteral("abc"), -1), -1);
    EXPECT_DOUBLE_EQ(DecimalTextToFloatDef(QStringLiteral("  "), -1), -1);
    EXPECT_DOUBLE_EQ(DecimalTextToFloatDef(QStringLiteral("4.00"), -1), 4.0);
    EXPECT_DOUBLE_EQ(DecimalTextToFloatDef(QStringLiteral("inf"), -1), -1);
    EXPECT_DOUBLE_EQ(DecimalTextToFloatDef(QStringLiteral("nan"), -1), -1);
    // DecimalTextToFloat trims the text and accepts repeated grouping points before a comma
    // decimal, but throws EConvertError on empty text or inner blanks.
    EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral(" 3,10 ")), 3.1);
    EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("1.234.567,8")), 1234567.8);
    EXPECT_THROW(DecimalTextToFloat(QString()), EConvertError);
    EXPECT_THROW(DecimalTextToFloat(QStringLiteral("1 2")), EConvertError);
    // ImpliedDecimalToFloat divides by ten to the given power, so 7 with 4 decimals is 0.0007;
    // text that already has a point throws.
    EXPECT_DOUBLE_EQ(ImpliedDecimalToFloat(QStringLiteral("12345"), 2), 123.45);
    EXPECT_DOUBLE_EQ(ImpliedDecimalToFloat(QStringLiteral("7"), 4), 0.0007);
    EXPECT_THROW(ImpliedDecimalToFloat(QStringLiteral("1.5"), 2), EConvertError);
    // SomenteNumeros keeps only the digits, in order.
    EXPECT_EQ(SomenteNumeros(QStringLiteral("NFe 35-23/05")), QStringLiteral("352305"));
}

TEST(LeitorAuxiliares, PosLastStoredGroupsAndLoading)
{
    // PosLast returns the 1-based position of the last match, or 0 when there is none: in "xabyab"
    // the last "ab" starts at index 4 and is reported as 5; an empty needle gives 0.
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("ab"), QStringLiteral("xabyab")), 5);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("zz"), QStringLiteral("xabyab")), 0);
    EXPECT_EQ(TLeitor::PosLast(QString(), QStringLiteral("x")), 0);

    TLeitor l = leitorCom(QStringLiteral("<a><b>1</b></a>"));
    // With nothing stored, GroupRestore sets Grupo back to Arquivo.
    l.GroupRestore(true);
    EXPECT_EQ(l.Grupo, l.Arquivo); // nothing stored
    l.rExtrai(1, QStringLiteral("b"));
    // Saves the current Grupo, "<b>1</b>". GroupRestore(false) brings it back and keeps it stored,
    // while GroupRestore(true) brings it back and drops it, so a second true call falls back to
    // Arquivo.
    l.GroupStore();
    l.Grupo = QStringLiteral("outro");
    l.GroupRestore(false);
    EXPECT_EQ(l.Grupo, QStringLiteral("<b>1</b>"));
    l.Grupo.clear();
    l.GroupRestore(true);
    EXPECT_EQ(l.Grupo, QStringLiteral("<b>1</b>"));
    l.GroupRestore(true);
    EXPECT_EQ(l.Grupo, l.Arquivo);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = dir.filePath(QStringLiteral("nota.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<xNome>Jo\xC3\xA3o</xNome>\n");
    f.close();
    TLeitor arq;
    // The file's UTF-8 text lands in Arquivo; Grupo is set from it by hand before a field is read.
    EXPECT_TRUE(arq.CarregarArquivo(caminho));
    arq.Grupo = arq.Arquivo;
    EXPECT_EQ(arq.rCampo(tcStr, QStringLiteral("xNome")).toString(), QStringLiteral("João"));
    // A missing file returns false and leaves the Arquivo loaded before in place.
    EXPECT_FALSE(arq.CarregarArquivo(dir.filePath(QStringLiteral("falta.xml"))));
    EXPECT_FALSE(arq.Arquivo.isEmpty());

    QString texto = QStringLiteral("<a>1</a>");
    QTextStream in(&texto);
    // The stream overload loads the stream's text into Arquivo.
    EXPECT_TRUE(arq.CarregarArquivo(in));
    EXPECT_EQ(arq.Arquivo, QStringLiteral("<a>1</a>"));
}

TEST(LeitorAuxiliares, FieldValueConversions)
{
    EXPECT_EQ(TValorCampo::inteiro(35).toString(), QStringLiteral("35"));
    EXPECT_EQ(TValorCampo::inteiro64(-7).toString(), QStringLiteral("-7"));
    // Floats print without trailing zeros or an exponent; a DataHora prints as an ISO date, with
    // the time added only when it is not midnight.
    EXPECT_EQ(TValorCampo::flutuante(1.0).toString(), QStringLiteral("1"));
    EXPECT_EQ(TValorCampo::flutuante(10.5).toString(), QStringLiteral("10.5"));
    EXPECT_EQ(TValorCampo::flutuante(0.00001).toString(), QStringLiteral("0.00001"));
    EXPECT_EQ(TValorCampo::dataHora(EncodeDataHora(2023, 5, 1)).toString(), QStringLiteral("2023-05-01"));
    EXPECT_EQ(TValorCampo::dataHora(EncodeDataHora(2023, 5, 1, 8, 9, 10)).toString(),
              QStringLiteral("2023-05-01T08:09:10"));

    // toInt rounds halves to even: 2.5 gives 2 and 3.5 gives 4. Text is trimmed and empty text is
    // 0; non-numeric text and a 64-bit value beyond 32 bits throw.
    EXPECT_EQ(TValorCampo::flutuante(2.5).toInt(), 2);
    EXPECT_EQ(TValorCampo::flutuante(3.5).toInt(), 4);
    EXPECT_EQ(TValorCampo::texto(QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_EQ(TValorCampo::texto(QString()).toInt(), 0);
    EXPECT_THROW(TValorCampo::texto(QStringLiteral("4x")).toInt(), EConvertError);
    EXPECT_THROW(TValorCampo::inteiro64(1LL << 40).toInt(), EConvertError);
    EXPECT_DOUBLE_EQ(TValorCampo::texto(QStringLiteral("1,5")).toDouble(), 1.5);
    // Integer 0 converts to DataHora 0.0, the value that empty date fields return.
    EXPECT_DOUBLE_EQ(TValorCampo::inteiro(0).toDataHora(), 0.0);
    // toCurrency counts ten-thousandths, so 10.5 becomes 105000.
    EXPECT_EQ(TValorCampo::flutuante(10.5).toCurrency().count(), 105000);

    // EncodeDataHora counts days from 1899-12-30 and adds the time as a fraction, so noon on
    // 1900-01-01 is 2.5. For a negative value the integer part gives the day and the fraction's
    // size gives the time, so -1.25 is 1899-12-29 at 06:00.
    EXPECT_DOUBLE_EQ(EncodeDataHora(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDataHora(1900, 1, 1, 12), 2.5);
    EXPECT_DOUBLE_EQ(EncodeDataHora(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(DataHoraToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    const QDateTime dt(QDate(2024, 2, 29), QTime(23, 59, 59));
    EXPECT_EQ(DataHoraToQDateTime(QDateTimeToDataHora(dt)), dt);
    // DataHora 0 gives an invalid QDateTime, so an empty date does not turn into 1899-12-30.
    EXPECT_FALSE(DataHoraToQDateTime(0).isValid());
    // An impossible date throws rather than rolling over into March.
    EXPECT_THROW(EncodeDataHora(2023, 2, 29), EConvertError);
}

TEST(Moeda, RoundsToNearestNeverTruncates)
{
    // fromDouble rounds to the nearest ten-thousandth, so values stored slightly below a step,
    // such as 1.005 or 2.675, still reach 10050 and 26750.
    const struct
    {
        double valor;
        qint64 contagem;
    } casos[] = {
        {12.3456, 123456},
        {12.5, 125000},
        {1.005, 10050},
        {0.29, 2900},
        {-0.29, -2900},
        {2.675, 26750},
        {0.00004, 0},
        {0.00006, 1},
        {-0.00006, -1},
        {0, 0},
        {123456789.1234, 1234567891234},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Currency::fromDouble(c.valor).count(), c.contagem) << c.valor;

    // Exact halves go to the even neighbour.
    int metades = 0;
    // Builds values of k+0.5 ten-thousandths and keeps only those whose product with 10000 is
    // exactly the half, so only true ties are checked; at least 100 of them must occur.
    for (int k = -1000; k < 1000; ++k) {
        const double v = (k + 0.5) / 10000.0;
        const double x = v * 10000.0;
        if (x != k + 0.5)
            continue;
        ++metades;
        // k=2 expects 2 and k=3 expects 4; k=-1 expects 0, since -1 % 2 is -1 in C++ and the odd
        // branch adds one.
        const qint64 par = (k % 2 == 0) ? k : k + 1;
        EXPECT_EQ(Currency::fromDouble(v).count(), par) << k;
    }
    EXPECT_GT(metades, 100);

    // A value outside the count's range and NaN both throw EConvertError.
    EXPECT_THROW(Currency::fromDouble(1e300), EConvertError);
    EXPECT_THROW(Currency::fromDouble(std::nan("")), EConvertError);
    // toString writes four decimals and keeps the sign.
    EXPECT_EQ(Currency::fromCount(-5).toString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Currency::fromDouble(12.34).toString(), QStringLiteral("12.3400"));
    EXPECT_DOUBLE_EQ(Currency::fromCount(123456).toDouble(), 12.3456);
    EXPECT_EQ((Currency::fromCount(5) + Currency::fromCount(7)).count(), 12);
    EXPECT_LT(Currency::fromCount(5), Currency::fromCount(7));
}

// Numbers and dates read the same whatever the machine's locale.
TEST(LeitorLocale, ParsesTheSameUnderBrazilianPortuguese)
{
    // The name is copied into a std::string because later setlocale calls may overwrite the buffer
    // it points to.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    // If pt_BR.UTF-8 is not installed, only the Qt default locale is switched and the test still
    // runs.
    const bool instalado = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
    const QLocale localeAnterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!instalado)
        std::printf("pt_BR.UTF-8 not installed here; running with the Qt default locale only\n");

    TLeitor l = leitorDaNota();
    ASSERT_FALSE(l.rExtrai(1, QStringLiteral("det"), QString(), 2).isEmpty());
    // pt_BR writes decimals with a comma, yet "1.010,50" and point-decimal text read the same as
    // they would under any other locale.
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, QStringLiteral("vProd")).toDouble(), 1010.5);
    ASSERT_FALSE(l.rExtrai(1, QStringLiteral("total")).isEmpty());
    // vNF 11.50 is 115000 ten-thousandths.
    EXPECT_EQ(l.rCampo(tcDe2, QStringLiteral("vNF")).toCurrency().count(), 115000);
    EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("10.50")), 10.5);
    EXPECT_DOUBLE_EQ(DecimalTextToFloat(QStringLiteral("10,50")), 10.5);
    EXPECT_DOUBLE_EQ(ImpliedDecimalToFloat(QStringLiteral("1050"), 2), 10.5);
    // Output keeps a point as the decimal mark under pt_BR.
    EXPECT_EQ(TValorCampo::flutuante(10.5).toString(), QStringLiteral("10.5"));
    EXPECT_EQ(TValorCampo::texto(QStringLiteral("1234")).toInt(), 1234);
    EXPECT_EQ(Currency::fromDouble(1234.5).toString(), QStringLiteral("1234.5000"));
    ASSERT_FALSE(l.rExtrai(1, QStringLiteral("ide")).isEmpty());
    EXPECT_DOUBLE_EQ(l.rCampo(tcDatHor, QStringLiteral("dhEmi")).toDouble(),
                     EncodeDataHora(2023, 5, 1, 10, 20, 30));

    // The Qt default is restored first, then the C locale from the saved copy.
    QLocale::setDefault(localeAnterior);
    std::setlocale(LC_ALL, anterior.c_str());
}
