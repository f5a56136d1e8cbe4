/*
 * Checks the NF-e code tables, each of which converts an enumeration value to the text code it
 * carries in a note and back. The template par wraps each typed pair of conversions into a Par
 * record that works on plain ordinals, so a single loop can check every symmetric table the same
 * way: the expected code of each ordinal, the round trip, lower-case input, the ordinal just past
 * the named ones, and unknown codes. The later tests cover tables that break that pattern: a none
 * marker outside the named ordinals, separate tables for writing and reading, repeated codes or
 * values, one-way conversions, lists that throw on a miss, and the per-kind registry of event-code
 * conversions. They end with the generic table lookup that these conversions are checked against.
 */
#include "fiscal/nfe/Conversao.h"
#include "fiscal/nfe/NFeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One conversion pair seen through ordinals, so every table can share the checks.
struct Par
{
    // Shown by SCOPED_TRACE, so a failure names the table it came from.
    std::string nome;
    // Takes an ordinal and gives the code; the ordinal is cast back to the enumeration inside the
    // lambda.
    std::function<QString(quint8)> paraCodigo;
    // Takes the ok flag and a code and gives the ordinal found; the conversion itself sets ok,
    // which the test reads afterwards.
    std::function<quint8(bool &, const QString &)> paraValor;
    int quantidade;  // named values of the enumeration
    quint8 semMatch; // value of an unknown code
    // expected code of each ordinal, in ordinal order ("" = no code)
    std::vector<const char *> codigos;
};

// Builds a Par from a typed pair of conversions. The number of named values is not passed in; it
// is the length of the expected code list. For example, TipoAmbiente with {"1", "2"} gets
// quantidade 2, so ordinals 0 and 1 are checked and ordinal 2 must have no code.
template <typename E>
Par par(std::string nome, QString (*toCode)(E), E (*toValue)(bool &, const QString &), E semMatch,
        std::vector<const char *> codigos)
{
    // The lambdas capture the plain function pointers by value, so the Par stays usable after par
    // returns.
    return Par{nome,
               [toCode](quint8 v) { return toCode(static_cast<E>(v)); },
               [toValue](bool &ok, const QString &s) { return static_cast<quint8>(toValue(ok, s)); },
               static_cast<int>(codigos.size()), static_cast<quint8>(semMatch), codigos};
}

// Each list gives the codes in ordinal order, so the position of a code in its list is the
// enumeration value it must convert to and from. An empty entry, as at ordinal 10 of
// OrigemMercadoria or ordinal 0 of CSOSNIcms, means that ordinal writes the empty code and is also
// what the empty code reads back to, with ok true.
std::vector<Par> paresSimetricos()
{
    return {
        par("TipoImpressao", TipoImpressaoToCode, CodeToTipoImpressao, tiSemGeracao, {"0", "1", "2", "3", "4", "5"}),
        par("TipoEmissao", TipoEmissaoToCode, CodeToTipoEmissao, teNormal, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
        par("TipoAmbiente", TipoAmbienteToCode, CodeToTipoAmbiente, taProducao, {"1", "2"}),
        par("ProcessoEmissao", ProcessoEmissaoToCode, CodeToProcessoEmissao, peAplicativoContribuinte, {"0", "1", "2", "3"}),
        par("OrigemMercadoria", OrigemMercadoriaToCode, CodeToOrigemMercadoria, oeNacional, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""}),
        par("CSOSNIcms", CSOSNIcmsToCode, CodeToCSOSNIcms, csosnVazio, {"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}),
        par("CstPis", CstPisToCode, CodeToCstPis, pis01,
            {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
             "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"}),
        par("CstCofins", CstCofinsToCode, CodeToCstCofins, cof01,
            {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
             "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"}),
        par("RegTribISSQN", RegTribISSQNToCode, CodeToRegTribISSQN, RTISSNenhum, {"1", "2", "3", "4", "5", "6", "0"}),
        par("IndIEDest", IndIEDestToCode, CodeToIndIEDest, inContribuinte, {"1", "2", "9"}),
        par("IndIncentivo", IndIncentivoToCode, CodeToIndIncentivo, iiSim, {"1", "2"}),
        par("TpIntegra", TpIntegraToCode, CodeToTpIntegra, tiNaoInformado, {"", "1", "2"}),
        par("IndicadorEx", IndicadorExToCode, CodeToIndicadorEx, tieNenhum, {"", "1", "0"}),
        par("TipoNFe", TipoNFeToCode, CodeToTipoNFe, tnEntrada, {"0", "1"}),
        par("IndicadorPagamento", IndicadorPagamentoToCode, CodeToIndicadorPagamento, ipVista, {"0", "1", "2", ""}),
        par("DeterminacaoBaseIcms", DeterminacaoBaseIcmsToCode, CodeToDeterminacaoBaseIcms, dbiMargemValorAgregado, {"0", "1", "2", "3", ""}),
        par("DeterminacaoBaseIcmsST", DeterminacaoBaseIcmsSTToCode, CodeToDeterminacaoBaseIcmsST, dbisPrecoTabelado, {"0", "1", "2", "3", "4", "5", "6"}),
        par("MotivoDesoneracaoICMS", MotivoDesoneracaoICMSToCode, CodeToMotivoDesoneracaoICMS, mdiTaxi,
            {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"}),
        par("CstIpi", CstIpiToCode, CodeToCstIpi, ipi00, {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"}),
        par("IndicadorProcesso", IndicadorProcessoToCode, CodeToIndicadorProcesso, ipSEFAZ, {"0", "1", "2", "3", "4", "9"}),
        par("IndicadorTotal", IndicadorTotalToCode, CodeToIndicadorTotal, itNaoSomaTotalNFe, {"1", "0"}),
        par("ECFModRef", ECFModRefToCode, CodeToECFModRef, ECFModRefVazio, {"", "2B", "2C", "2D"}),
        par("ISSQNcSitTrib", ISSQNcSitTribToCode, CodeToISSQNcSitTrib, ISSQNcSitTribVazio, {"", "N", "R", "S", "I"}),
        par("DestinoOperacao", DestinoOperacaoToCode, CodeToDestinoOperacao, doInterna, {"1", "2", "3"}),
        par("ConsumidorFinal", ConsumidorFinalToCode, CodeToConsumidorFinal, cfNao, {"0", "1"}),
        par("PresencaComprador", PresencaCompradorToCode, CodeToPresencaComprador, pcNao, {"0", "1", "2", "3", "4", "5", "9"}),
        par("FormaPagamento", FormaPagamentoToCode, CodeToFormaPagamento, fpDinheiro,
            {"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "90", "98", "99", "20", "21", "22"}),
        par("BandeiraCartao", BandeiraCartaoToCode, CodeToBandeiraCartao, bcVisa,
            {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18",
             "19", "20", "21", "22", "23", "24", "25", "26", "27", "99"}),
        par("TipoViaTransp", TipoViaTranspToCode, CodeToTipoViaTransp, tvMaritima,
            {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}),
        par("TipoIntermedio", TipoIntermedioToCode, CodeToTipoIntermedio, tiContaPropria, {"1", "2", "3"}),
        par("IndISS", IndISSToCode, CodeToIndISS, iiExigivel, {"1", "2", "3", "4", "5", "6", "7"}),
        par("TipoAutor", TipoAutorToCode, CodeToTipoAutor, taEmpresaEmitente, {"1", "2", "3", "5", "6", "9"}),
        par("IndOperacao", IndOperacaoToCode, CodeToIndOperacao, ioConsultaCSC, {"1", "2", "3"}),
        par("IndSomaPISST", IndSomaPISSTToCode, CodeToIndSomaPISST, ispNenhum, {"", "0", "1"}),
        par("IndSomaCOFINSST", IndSomaCOFINSSTToCode, CodeToIndSomaCOFINSST, iscNenhum, {"", "0", "1"}),
        par("FinalidadeNFe", FinalidadeNFeToCode, CodeToFinalidadeNFe, fnNormal, {"1", "2", "3", "4", "5", "6"}),
        par("ModeloDF", ModeloDFToCode, CodeToModeloDF, moNFe, {"55", "65"}),
        par("TipoOperacao", TipoOperacaoToCode, CodeToTipoOperacao, toVendaConcessionaria, {"1", "2", "3", "0"}),
        par("CondicaoVeiculo", CondicaoVeiculoToCode, CodeToCondicaoVeiculo, cvAcabado, {"1", "2", "3"}),
        par("TipoArma", TipoArmaToCode, CodeToTipoArma, taUsoPermitido, {"0", "1"}),
        par("IndEscala", IndEscalaToCode, CodeToIndEscala, ieRelevante, {"S", "N", ""}),
        par("ModalidadeFrete", ModalidadeFreteToCode, CodeToModalidadeFrete, mfContaEmitente, {"0", "1", "2", "3", "4", "9"}),
        par("Autorizacao", AutorizacaoToCode, CodeToAutorizacao, taNaoPermite, {"0", "1", ""}),
        par("IndIntermed", IndIntermedToCode, CodeToIndIntermed, iiSemOperacao, {"", "0", "1"}),
        par("TpAto", TpAtoToCode, CodeToTpAto, taNenhum, {"", "08", "10", "12", "14", "15"}),
        par("IndImport", IndImportToCode, CodeToIndImport, iiNacional, {"0", "1"}),
        par("MotRedAdRem", MotRedAdRemToCode, CodeToMotRedAdRem, motTranspColetivo, {"1", "9"}),
        par("TpMotivo", TpMotivoToCode, CodeToTpMotivo, tmNaoEncontrado, {"1", "2", "3", "4"}),
    };
}

} // namespace

// Every value converts to its code and back, case is ignored, and an unknown
// code gives the table's no-match value with ok false.
TEST(CodeTables, EveryPairRoundTripsAndFallsBackOnUnknownCodes)
{
    // A new table is fetched on each run of the test, so no state is carried from one Par to the
    // next.
    for (const Par &p : paresSimetricos()) {
        SCOPED_TRACE(p.nome);
        // Covers only the ordinals named in the list. The ordinal equal to quantidade is checked
        // separately below.
        for (int v = 0; v < p.quantidade; ++v) {
            const QString codigo = p.paraCodigo(static_cast<quint8>(v));
            EXPECT_EQ(codigo, QString::fromLatin1(p.codigos[v])) << "ordinal " << v;
            bool ok = false;
            // The code must read back to the same ordinal. For IndicadorTotal, ordinal 1 gives
            // "0", and "0" must give 1.
            EXPECT_EQ(p.paraValor(ok, codigo), v) << "code " << codigo.toStdString();
            EXPECT_TRUE(ok);
            ok = false;
            // Reading ignores case. ECFModRef ordinal 1 gives "2B", and "2b" must still give 1.
            // Digit-only codes are the same in either case, so this step only bites on codes that
            // contain letters.
            EXPECT_EQ(p.paraValor(ok, codigo.toLower()), v);
            EXPECT_TRUE(ok);
        }
        // A value beyond the named ones has no code.
        EXPECT_EQ(p.paraCodigo(static_cast<quint8>(p.quantidade)), QString());
        // " 1" is a known code behind a leading space, so it also shows that reading does not
        // trim. ok starts true here so that a conversion that never clears it would fail.
        for (const char *desconhecido : {"zz", "777", " 1"}) {
            bool ok = true;
            EXPECT_EQ(p.paraValor(ok, QString::fromLatin1(desconhecido)), p.semMatch) << desconhecido;
            EXPECT_FALSE(ok) << desconhecido;
        }
    }
}

// MotivoDesoneracaoICMS, DeterminacaoBaseIcmsST and BandeiraCartao have no empty entry among their
// named codes. They pair the empty code with OrdinalNenhum instead, in both directions.
TEST(CodeTables, NoneMarkerPairsWithTheEmptyCode)
{
    bool ok = false;
    EXPECT_EQ(static_cast<quint8>(CodeToMotivoDesoneracaoICMS(ok, QString())), OrdinalNenhum);
    EXPECT_TRUE(ok);
    // "13" falls in a gap of the MotivoDesoneracaoICMS codes, so it gets the no-match value with
    // ok false. ok was true just before, so the conversion must write false itself.
    EXPECT_EQ(CodeToMotivoDesoneracaoICMS(ok, QStringLiteral("13")), mdiTaxi);
    EXPECT_FALSE(ok);
    EXPECT_EQ(static_cast<quint8>(CodeToDeterminacaoBaseIcmsST(ok, QString())), OrdinalNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(static_cast<quint8>(CodeToBandeiraCartao(ok, QString())), OrdinalNenhum);
    EXPECT_TRUE(ok);
    // The marker must be cast to each enumeration type because it lies outside their named values.
    EXPECT_EQ(BandeiraCartaoToCode(static_cast<TnfeBandeiraCartao>(OrdinalNenhum)), QString());
    EXPECT_EQ(MotivoDesoneracaoICMSToCode(static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum)), QString());
    EXPECT_EQ(DeterminacaoBaseIcmsSTToCode(static_cast<TnfeDeterminacaoBaseIcmsST>(OrdinalNenhum)), QString());
}

// The table that writes a code is not the one that reads it. Several values share a written code,
// and reading tells them apart by a suffixed or different code: cstICMSOutraUF writes "90" but is
// read from "91", and cstPart10 writes "10" but is read from "10part".
TEST(CodeTables, CstIcmsUsesDifferentTablesPerDirection)
{
    struct Caso
    {
        TnfeCSTIcms valor;
        const char *paraCodigo;
        const char *codigoDeLeitura;
    };
    const Caso casos[] = {
        {cstVazio, "", ""},
        {cst00, "00", "00"},
        {cst45, "45", "45"},
        {cst90, "90", "90"},
        {cstICMSOutraUF, "90", "91"},
        {cstICMSSN, "SN", "SN"},
        {cstPart10, "10", "10part"},
        {cstPart90, "90", "90part"},
        {cstRep41, "41", "41rep"},
        {cstRep60, "60", "60rep"},
        {cst02, "02", "02"},
        {cst15, "15", "15"},
        {cst53, "53", "53"},
        {cst61, "61", "61"},
    };
    // codigoDeLeitura is streamed as the failure label so that the row is identifiable.
    for (const Caso &c : casos) {
        EXPECT_EQ(CSTIcmsToCode(c.valor), QLatin1String(c.paraCodigo)) << c.codigoDeLeitura;
        bool ok = false;
        EXPECT_EQ(CodeToCSTIcms(ok, QLatin1String(c.codigoDeLeitura)), c.valor) << c.codigoDeLeitura;
        EXPECT_TRUE(ok);
    }
    bool ok = false;
    // The plain written codes read back to the base values, not to the part or rep variants that
    // also write them. ok is only checked after the last of these calls.
    EXPECT_EQ(CodeToCSTIcms(ok, QStringLiteral("10")), cst10);
    EXPECT_EQ(CodeToCSTIcms(ok, QStringLiteral("41")), cst41);
    EXPECT_EQ(CodeToCSTIcms(ok, QStringLiteral("60")), cst60);
    EXPECT_EQ(CodeToCSTIcms(ok, QStringLiteral("sn")), cstICMSSN);
    EXPECT_TRUE(ok);
    // The no-match value of this table is cstVazio, the same value the empty code reads to, so
    // only ok tells a miss from an empty code.
    EXPECT_EQ(CodeToCSTIcms(ok, QStringLiteral(" 00")), cstVazio); // no trimming
    EXPECT_FALSE(ok);
    // These values have no written code at all, yet the test checks that they convert without
    // failing and give the empty string.
    for (TnfeCSTIcms semCodigo : {cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74})
        EXPECT_EQ(CSTIcmsToCode(semCodigo), QString()) << int(semCodigo);
}

// CRT pairs crtRegimeNormal with both the empty code and "3". Writing gives "3", and both codes
// read back to crtRegimeNormal. An unknown code such as "5" also gives crtRegimeNormal, but with
// ok false, so only ok separates the three.
TEST(CodeTables, LastEntryWinsWhereCodesOrValuesRepeat)
{
    bool ok = false;
    EXPECT_EQ(CRTToCode(crtRegimeNormal), QStringLiteral("3"));
    EXPECT_EQ(CRTToCode(crtMEI), QStringLiteral("4"));
    EXPECT_EQ(CRTToCode(crtSimplesNacional), QStringLiteral("1"));
    EXPECT_EQ(CodeToCRT(ok, QString()), crtRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodeToCRT(ok, QStringLiteral("3")), crtRegimeNormal);
    EXPECT_EQ(CodeToCRT(ok, QStringLiteral("2")), crtSimplesExcessoReceita);
    EXPECT_EQ(CodeToCRT(ok, QStringLiteral("5")), crtRegimeNormal);
    EXPECT_FALSE(ok);

    // Several layouts share the service name RecepcaoEvento, as LayNFeCCe shows below. Reading
    // that name back yields the single layout LayNFeEventoAN.
    EXPECT_EQ(ServiceNameToLayOut(ok, QStringLiteral("RecepcaoEvento")), LayNFeEventoAN);
    EXPECT_TRUE(ok);
    // The lower-case name still matches, so service names ignore case like the code tables.
    EXPECT_EQ(ServiceNameToLayOut(ok, QStringLiteral("nfeautorizacao")), LayNfeAutorizacao);
    EXPECT_EQ(ServiceNameToLayOut(ok, QStringLiteral("x")), LayNfeRecepcao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LayOutToServiceName(LayNFeCCe), QStringLiteral("RecepcaoEvento"));
    EXPECT_EQ(LayOutToServiceName(LayNfeConsulta), QStringLiteral("NfeConsultaProtocolo"));
    EXPECT_EQ(LayOutToServiceName(LayNFeDownloadNFe), QStringLiteral("NfeDownloadNF"));
    EXPECT_EQ(LayOutToServiceName(LayNFCeEPEC), QStringLiteral("EventoEPEC"));
    // The URL layouts are not services, so they have no name to give.
    for (TLayOut semNome : {LayNFeURLQRCode, LayURLConsultaNFe, LayURLConsultaNFCe})
        EXPECT_EQ(LayOutToServiceName(semNome), QString());
}

// These conversions go only one way. A miss in CodeToSituacaoDFe gives snAutorizado with ok false.
// CodeToCteModal compares text, not numbers, so "06" matches and "6" does not.
TEST(CodeTables, CodeOnlyAndValueOnlyConversions)
{
    bool ok = false;
    EXPECT_EQ(CodeToSituacaoDFe(ok, QStringLiteral("3")), snCancelado);
    EXPECT_EQ(CodeToSituacaoDFe(ok, QStringLiteral("9")), snAutorizado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodeToCteModal(ok, QStringLiteral("06")), mdMultimodal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodeToCteModal(ok, QStringLiteral("6")), mdRodoviario);
    EXPECT_FALSE(ok);
    // Only the value-to-code direction of the version tables is checked here.
    EXPECT_EQ(VersaoDFToCode(ve310), QStringLiteral("3.10"));
    EXPECT_EQ(VersaoDFToCode(ve400), QStringLiteral("4.00"));
    EXPECT_EQ(VersaoQrCodeToCode(veqr000), QStringLiteral("0"));
    EXPECT_EQ(VersaoQrCodeToCode(veqr200), QStringLiteral("2"));
}

// Tag positions exist only for the CST values checked with a position here. The part and rep
// variants get lettered positions after "10".
TEST(CodeTables, IcmsLayoutPositions)
{
    EXPECT_EQ(CSTIcmsToTagPos(cst00), QStringLiteral("02"));
    EXPECT_EQ(CSTIcmsToTagPos(cst50), QStringLiteral("06"));
    EXPECT_EQ(CSTIcmsToTagPos(cst90), QStringLiteral("12"));
    EXPECT_EQ(CSTIcmsToTagPos(cstPart90), QStringLiteral("10a"));
    EXPECT_EQ(CSTIcmsToTagPos(cstRep60), QStringLiteral("10b"));
    EXPECT_EQ(CSTIcmsToTagPos(cst61), QStringLiteral("16"));
    // cst45 has a written code but no position, so a code does not imply a position.
    for (TnfeCSTIcms sem : {cst45, cstVazio, cstICMSOutraUF, cstICMSSN, cst01})
        EXPECT_EQ(CSTIcmsToTagPos(sem), QString()) << int(sem);

    // Several CSOSN values share one group and position. 102, 103, 300 and 400 all map to group
    // "102" at "10d", and 202 and 203 both map to "202" at "10f".
    const struct
    {
        TnfeCSOSNIcms v;
        const char *grupo;
        const char *pos;
    } casos[] = {{csosnVazio, "", ""}, {csosn101, "101", "10c"}, {csosn102, "102", "10d"}, {csosn103, "102", "10d"}, {csosn300, "102", "10d"}, {csosn400, "102", "10d"}, {csosn201, "201", "10e"}, {csosn202, "202", "10f"}, {csosn203, "202", "10f"}, {csosn500, "500", "10g"}, {csosn900, "900", "10h"}};
    for (const auto &c : casos) {
        EXPECT_EQ(CSOSNIcmsToGroupCode(c.v), QLatin1String(c.grupo)) << int(c.v);
        EXPECT_EQ(CSOSNIcmsToTagPos(c.v), QLatin1String(c.pos)) << int(c.v);
    }
}

// These lists take no ok flag. A code they do not know throws EComponenteNFe, and the message
// names the type and repeats the code as given.
TEST(CodeTables, ExactMatchListsFailWithTheirMessage)
{
    // For TpGuia the empty code is a valid entry, but for TpEnteGov it is not (see the last case
    // below).
    EXPECT_EQ(CodeToTpGuia(QString()), tpgNenhum);
    EXPECT_EQ(CodeToTpGuia(QStringLiteral("7")), tpgGuiaFlorestal);
    EXPECT_EQ(TpGuiaToCode(tpgDTA), QStringLiteral("3"));
    EXPECT_EQ(CodeToTpNFDebito(QStringLiteral("05")), tdTransferenciaCreditoSucessao);
    EXPECT_EQ(TpNFDebitoToCode(tdAnulacao), QStringLiteral("02"));
    EXPECT_EQ(CodeToTpNFCredito(QStringLiteral("01")), tc01);
    EXPECT_EQ(TpNFCreditoToCode(tcNenhum), QString());
    EXPECT_EQ(CodeToTpEnteGov(QStringLiteral("4")), tcgMunicipios);
    EXPECT_EQ(TpEnteGovToCode(tcgUniao), QStringLiteral("1"));

    struct Caso
    {
        std::function<void()> chamada;
        const char *mensagem;
    };
    const Caso casos[] = {
        {[] { CodeToTpGuia(QStringLiteral("8")); }, "Valor string inválido para TtpGuia: 8"},
        {[] { CodeToTpNFDebito(QStringLiteral("1")); }, "Valor string inválido para TtpNFDebito: 1"},
        {[] { CodeToTpNFCredito(QStringLiteral("02")); }, "Valor string inválido para TtpNFCredito: 02"},
        {[] { CodeToTpEnteGov(QString()); }, "Valor string inválido para TtpEnteGov: "},
    };
    // A call that returns is reported through ADD_FAILURE. An exception of any other type leaves
    // the loop and fails the test as an uncaught exception.
    for (const Caso &c : casos) {
        try {
            c.chamada();
            ADD_FAILURE() << "no error for " << c.mensagem;
        } catch (const EComponenteNFe &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
}

TEST(CodeTables, StatesDescriptionsPrefixesAndVersions)
{
    // The numeric state code maps to its two-letter acronym. Codes outside the table, 0 included,
    // give the empty string.
    EXPECT_EQ(UFCodeToAcronym(35), QStringLiteral("SP"));
    EXPECT_EQ(UFCodeToAcronym(12), QStringLiteral("AC"));
    EXPECT_EQ(UFCodeToAcronym(17), QStringLiteral("TO"));
    EXPECT_EQ(UFCodeToAcronym(99), QString());
    EXPECT_EQ(UFCodeToAcronym(0), QString());

    EXPECT_EQ(IndicadorProcessoToText(ipJusticaFederal), QStringLiteral("JUSTIÇA FEDERAL"));
    EXPECT_EQ(IndicadorProcessoToText(ipSecexRFB), QStringLiteral("SECEX / RFB"));
    EXPECT_EQ(ModeloDFToPrefix(moNFCe), QStringLiteral("NFCe"));
    EXPECT_EQ(ModeloDFToPrefix(moNFe), QStringLiteral("NFe"));

    // A number maps to the version at or below it: every tested number up to 2.99, 1 included,
    // gives ve200. Then 3 and 3.05 give ve300, 3.1 and 3.99 give ve310, and 4 and above give
    // ve400.
    const struct
    {
        double numero;
        TnfeVersaoDF versao;
    } versoes[] = {{1, ve200}, {2, ve200}, {2.99, ve200}, {3, ve300}, {3.05, ve300}, {3.1, ve310}, {3.99, ve310}, {4, ve400}, {4.01, ve400}};
    for (const auto &v : versoes) {
        bool ok = false;
        EXPECT_EQ(NumberToVersaoDF(ok, v.numero), v.versao) << v.numero;
        EXPECT_TRUE(ok);
    }
    EXPECT_DOUBLE_EQ(VersaoDFToNumber(ve310), 3.1);
    EXPECT_DOUBLE_EQ(VersaoDFToNumber(ve400), 4.0);
    // An ordinal beyond the named versions gives 0.0 rather than failing.
    EXPECT_DOUBLE_EQ(VersaoDFToNumber(static_cast<TnfeVersaoDF>(9)), 0.0);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToNumber(veqr000), 0.0);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToNumber(veqr300), 3.0);
}

TEST(CodeTables, SchemasAndServiceLayouts)
{
    // Schema text is matched case-insensitively after dropping any "_v..." suffix and adding the
    // "sch" prefix when it is missing. "resNFe_v1.01" becomes resNFe, then schresNFe.
    EXPECT_EQ(TextToSchemaDFe(QStringLiteral("resNFe_v1.01")), schresNFe);
    EXPECT_EQ(TextToSchemaDFe(QStringLiteral("procNFe")), schprocNFe);
    EXPECT_EQ(TextToSchemaDFe(QStringLiteral("schprocCTeOS")), schprocCTeOS);
    EXPECT_EQ(TextToSchemaDFe(QStringLiteral("PROCMDFE_v3.00")), schprocMDFe);
    try {
        TextToSchemaDFe(QStringLiteral("xyz"));
        ADD_FAILURE() << "no error";
    } catch (const ENFeError &e) {
        // The error quotes the prefixed name, which shows the prefix is added before the lookup
        // fails.
        EXPECT_EQ(e.message(), QStringLiteral("\"schxyz\" não é um valor TSchemaDFe válido."));
    }

    EXPECT_EQ(LayOutToSchemaNFe(LayNfeAutorizacao), schNfe);
    EXPECT_EQ(LayOutToSchemaNFe(LayNFeEventoAN), schenvEvento);
    EXPECT_EQ(LayOutToSchemaNFe(LayNFCeEPEC), scheventoEPEC);
    // A layout without a schema gives schErro rather than throwing.
    EXPECT_EQ(LayOutToSchemaNFe(LayURLConsultaNFCe), schErro);
    EXPECT_EQ(SchemaNFeToText(schconsSitNFe), QStringLiteral("consSitNFe"));
    EXPECT_EQ(SchemaNFeToText(schCancConcFinanceira), QStringLiteral("CancConcFinanceira"));
    EXPECT_EQ(SchemaEventoToCode(schEnvCCe), QStringLiteral("e110110"));
    EXPECT_EQ(SchemaEventoToCode(schCancConcFinanceira), QStringLiteral("e110751"));
    // Only event schemas have an event code, written as "e" plus the event number.
    EXPECT_EQ(SchemaEventoToCode(schNfe), QString());
}

TEST(EventCodes, CodesNamesAndTheNFeKind)
{
    // teEncerramento and teCancSubst share "110112". Reading "110112" below yields teCancSubst.
    EXPECT_EQ(TpEventoToCode(teNaoMapeado), QStringLiteral("-99999"));
    EXPECT_EQ(TpEventoToCode(teEncerramento), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoToCode(teCancSubst), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoToCode(teCTeAutorizado), QStringLiteral("000000"));
    EXPECT_EQ(TpEventoToCode(teConcFinanceira), QStringLiteral("110750"));
    EXPECT_EQ(TpEventoToCode(teRegistroPassagemMDFe), QStringLiteral("510630"));

    EXPECT_EQ(TpEventoToName(teCCe), QStringLiteral("CCe"));
    EXPECT_EQ(TpEventoToName(teCancSubst), QStringLiteral("CancelamentoPorSubstituicao"));
    EXPECT_EQ(TpEventoToName(teautorizadoServMultimodal), QStringLiteral("AutorizadoServMultimodal"));
    EXPECT_EQ(TpEventoToName(teRegistroPassagemMDFe), QStringLiteral("RegistroPassagemMDFe"));
    int semNome = 0;
    // Walks every integer between the two enumerators, so adding a nameless value inside that
    // range changes the expected count of 11.
    for (int v = teNaoMapeado; v <= teRegistroPassagemMDFe; ++v)
        semNome += TpEventoToName(static_cast<TnfeTpEvento>(v)).isEmpty();
    EXPECT_EQ(semNome, 11);
    EXPECT_EQ(TpEventoToName(teInsucessoEntregaNFe), QString());

    bool ok = false;
    EXPECT_EQ(CodeToTpEventoNFe(ok, QStringLiteral("110112")), teCancSubst);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodeToTpEventoNFe(ok, QStringLiteral("110113")), teNaoMapeado);
    EXPECT_FALSE(ok);

    // The NF-e conversion is registered when the library is loaded; the kind
    // name is not case-sensitive.
    ok = false;
    // The kind name "nfe" reaches the NF-e conversion, so "210210" is read as an NF-e event.
    EXPECT_EQ(CodeToTpEventoDFe(ok, QStringLiteral("210210"), QStringLiteral("nfe")), teManifDestCiencia);
    EXPECT_TRUE(ok);
}

namespace {
// Registry stubs that ignore the code and always report a match. The value they return shows which
// registration answered.
TnfeTpEvento sempreCCe(bool &ok, const QString &)
{
    ok = true;
    return teCCe;
}
TnfeTpEvento sempreGTV(bool &ok, const QString &)
{
    ok = true;
    return teGTV;
}
} // namespace

// The registry keeps the first conversion registered for a kind, and kind names compare without
// case.
TEST(EventCodes, RegistryKeepsTheFirstConversionOfAKind)
{
    // "nfe" already has the NF-e conversion, so this registration is ignored and "110112" still
    // reads as teCancSubst, not teCCe.
    RegisterCodeToTpEvento(sempreCCe, QStringLiteral("nfe"));
    bool ok = false;
    EXPECT_EQ(CodeToTpEventoDFe(ok, QStringLiteral("110112"), QStringLiteral("NFe")), teCancSubst);

    RegisterCodeToTpEvento(sempreGTV, QStringLiteral("Teste"));
    // "TESTE" is the same kind as "Teste", so sempreGTV keeps answering.
    RegisterCodeToTpEvento(sempreCCe, QStringLiteral("TESTE"));
    EXPECT_EQ(CodeToTpEventoDFe(ok, QStringLiteral("x"), QStringLiteral("teste")), teGTV);

    // "CTe" has no registered conversion. The lookup gives teNaoMapeado and leaves ok untouched,
    // so it is checked once preset true and once preset false.
    ok = true;
    EXPECT_EQ(CodeToTpEventoDFe(ok, QStringLiteral("110110"), QStringLiteral("CTe")), teNaoMapeado);
    EXPECT_TRUE(ok); // left as the caller set it
    ok = false;
    CodeToTpEventoDFe(ok, QStringLiteral("110110"), QStringLiteral("CTe"));
    EXPECT_FALSE(ok);
}

// The generic lookup that the conversion tables are checked against, run on a hand-made table.
TEST(CodeEngine, EmptyCodeAndRepeatedEntries)
{
    // "A" and "a" are the same code to a reader that ignores case, which lets one table show both
    // a repeated code and the no-match rule.
    const TCodigoValor tabela[] = {{"A", 3}, {"", 1}, {"b", 2}, {"a", 4}};
    bool ok = false;
    // "a" matches both "A" (3) and "a" (4). The result 4 shows the scan goes on past the first
    // match.
    EXPECT_EQ(CodeToEnum(ok, QStringLiteral("a"), tabela), 4); // last match wins
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodeToEnum(ok, QString(), tabela), 1);
    EXPECT_TRUE(ok);
    // No entry matches "c", so the result is the value of tabela[0], which is 3, with ok false.
    EXPECT_EQ(CodeToEnum(ok, QStringLiteral("c"), tabela), 3); // first entry's value
    EXPECT_FALSE(ok);
    EXPECT_EQ(EnumToCode(2, tabela), QStringLiteral("b"));
    // Value 9 is in no entry, so the lookup gives the empty code.
    EXPECT_EQ(EnumToCode(9, tabela), QString());
    const char *const codigos[] = {"x", "y"};
    // EnumToCodeByIndex uses the value as an index into the code array. Index 2 is past the end of
    // the two-element array, so the result is empty.
    EXPECT_EQ(EnumToCodeByIndex(1, codigos), QStringLiteral("y"));
    EXPECT_EQ(EnumToCodeByIndex(2, codigos), QString());
}
