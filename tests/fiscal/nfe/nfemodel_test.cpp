// The document model: sub-groups always there, defaults, owning collections, the fuel text.

#include "NFeTestUtil.h"

using namespace nfetest;

// A note built with no arguments starts with empty collections, an empty ID and version zero,
// while the emitter and recipient addresses already hold the country code and name, so a reader
// only has to overwrite what the text actually carries.
TEST(NFeModel, FreshNoteHoldsTheDefaults)
{
    TNFe n;
    EXPECT_EQ(n.Det.Count(), 0);
    EXPECT_EQ(n.pag.Count(), 0);
    EXPECT_EQ(n.Ide.NFref.Count(), 0);
    EXPECT_TRUE(n.infNFe.ID.isEmpty());
    EXPECT_EQ(n.infNFe.Versao, 0.0);
    EXPECT_EQ(n.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(n.Emit.CRT, crtRegimeNormal);
    EXPECT_EQ(n.pag.vTroco, Currency());
    EXPECT_EQ(n.agropecuario.guiaTransito.tpGuia, tpgNenhum);
    EXPECT_TRUE(n.procNFe.nProt.isEmpty());
    // Sub-groups a note never had are there, holding defaults.
    EXPECT_TRUE(n.Dest.EnderDest.xMun.isEmpty());
    EXPECT_EQ(n.Transp.retTransp.cMunFG, 0);
}

// New and Add each give a collection item that carries its own type's defaults. The card brand's
// default casts to 255, and BandeiraCartaoToCode turns it into an empty string, so an unset brand
// writes no code.
TEST(NFeModel, NewItemsCarryTheirOwnDefaults)
{
    TNFe n;
    TDetCollectionItem &item = n.Det.New();
    EXPECT_EQ(item.Imposto.ICMS.orig, oeNacional);
    EXPECT_EQ(item.Imposto.ICMS.CST, cst00);
    EXPECT_EQ(item.Imposto.ICMS.vBC, Currency());
    EXPECT_EQ(item.Imposto.ICMS.indDeduzDeson, tieNenhum);
    EXPECT_EQ(item.Prod.indEscala, ieNenhum);

    TpagCollectionItem &pagamento = n.pag.Add();
    EXPECT_EQ(pagamento.indPag, ipNenhum);
    EXPECT_EQ(static_cast<int>(pagamento.tBand), 255);
    EXPECT_EQ(BandeiraCartaoToCode(pagamento.tBand), QString());
    EXPECT_EQ(n.pag.Count(), 1);
}

// Currency stores a scaled integer. For example, 12.3456 becomes 123456 units of one
// ten-thousandth, and dividing that count by 10000 gives back the same double with no rounding
// drift.
TEST(NFeModel, CurrencyHoldsFourDecimalsExactly)
{
    TNFe n;
    n.Total.ICMSTot.vNF = Currency::fromDouble(12.3456);
    EXPECT_EQ(n.Total.ICMSTot.vNF.count(), 123456);
    EXPECT_EQ(n.Total.ICMSTot.vNF.count() / 10000.0, 12.3456);
}

namespace {
// Counts live instances so the list test can see exactly when the list constructs and destroys its
// items.
struct Contado
{
    static inline int vivos = 0;
    Contado() { ++vivos; }
    ~Contado() { --vivos; }
};
} // namespace

// Items(1) returns the same object that Add returned. Indexes outside 0..Count-1 throw EListError,
// and Clear destroys every item. The item created after Clear is destroyed along with the list at
// the end of the inner scope.
TEST(NFeModel, ListsOwnTheirItemsAndCheckIndexes)
{
    {
        TListaObjetos<Contado> lista;
        lista.New();
        Contado &segundo = lista.Add();
        lista.New();
        EXPECT_EQ(Contado::vivos, 3);
        EXPECT_EQ(&lista.Items(1), &segundo);
        EXPECT_THROW(lista.Items(3), EListError);
        EXPECT_THROW(lista.Items(-1), EListError);
        lista.Clear();
        EXPECT_EQ(Contado::vivos, 0);
        EXPECT_EQ(lista.Count(), 0);
        lista.New();
    }
    EXPECT_EQ(Contado::vivos, 0); // freed with the list
}

TEST(NFeModel, FuelDescription)
{
    // A known code gets its two-digit form plus a name, and "1" is padded to "01". Codes that are
    // not listed, and the empty code, come back unchanged.
    const struct
    {
        const char *tpComb;
        const char *descricao;
    } casos[] = {{"02", "02 - GASOLINA"}, {"1", "01 - ALCOOL"}, {"18", "18 - GASOLINA/ELETRICO"}, {"99", "99"}, {"X", "X"}, {"", ""}};
    TveicProd v;
    for (const auto &c : casos) {
        v.tpComb = QString::fromLatin1(c.tpComb);
        EXPECT_EQ(v.CombDescricao(), QString::fromLatin1(c.descricao)) << c.tpComb;
    }
}

TEST(NFeModel, SignatureClearEmptiesItsTexts)
{
    TSignature s;
    s.URI = s.DigestValue = s.SignatureValue = s.X509Certificate = QStringLiteral("x");
    s.Clear();
    EXPECT_TRUE(s.URI.isEmpty() && s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty());
}

// The dump walks every field: a difference anywhere below the root is seen.
TEST(NFeModel, DumpShowsEveryFieldAndDifference)
{
    // The notes differ while only b's item has the COFINSST indicator set. They match again once
    // a's item gets the same value.
    TNFe a;
    TNFe b;
    EXPECT_TRUE(MesmaNota(a, b));
    b.Det.New().Imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTCompoe;
    a.Det.New();
    EXPECT_FALSE(MesmaNota(a, b));
    a.Det[0].Imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTCompoe;
    EXPECT_TRUE(MesmaNota(a, b));

    a.Ide.dEmi = DH(2024, 5, 10, 14, 30, 15);
    a.Total.ICMSTot.vNF = C("10.5");
    a.Det[0].infAdProd = QStringLiteral("a\\b\nc");
    a.pag.vTroco = C("2");
    // These lines fix the dump's text forms. Date-times are ISO with no offset, an unset date is
    // 0, currency has four decimals, and a backslash or newline is escaped. Each collection writes
    // a Count line, and enums are written as numbers.
    const QStringList linhas = DumpNFe(a);
    EXPECT_TRUE(linhas.contains(QStringLiteral("Ide.dEmi=2024-05-10T14:30:15")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Ide.dSaiEnt=0")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Total.ICMSTot.vNF=10.5000")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Det[0].infAdProd=a\\\\b\\nc")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Det.Count=1")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("pag.vTroco=2.0000")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Det[0].Prod.veicProd.CombDescricao=")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Emit.CRT=2")));
    EXPECT_GT(linhas.size(), 500);
}
