/*
 * Converts the enumerations of the NF-e documents to and from their text codes. Most conversions
 * pair an enumeration with a constexpr table of code/value rows and go through two engine
 * functions. EnumToCode scans for the value, while CodeToEnum scans case-insensitively for the
 * code and falls back to the table's first row with ok false. A few enumerations use plain code
 * lists indexed by ordinal (EnumToCodeByIndex, valorExato), and a registry keyed by an upper-cased
 * document kind dispatches event-type codes; the NF-e kind registers itself during static
 * initialization. Static asserts tie list lengths to the enumerations' last ordinals.
 */
#include "fiscal/nfe/Conversao.h"

#include "fiscal/nfe/NFeError.h"

#include <QList>

#include <array>

namespace {

using C = TCodigoValor;

// Binds one table to the engine for an enumeration type.
template <typename E, std::size_t N>
QString paraCodigo(E v, const std::array<C, N> &t)
{
    // The value is narrowed to quint8, the width the tables store; the code is that of the last
    // row holding it, or empty when no row does.
    return EnumToCode(static_cast<quint8>(v), t);
}

// The engine's quint8 is cast back to E; on a miss it is the first row's value and ok is false, so
// callers must check ok to tell a miss from that row.
template <typename E, std::size_t N>
E paraValor(bool &ok, const QString &s, const std::array<C, N> &t)
{
    return static_cast<E>(CodeToEnum(ok, s, t));
}

// Exact-match list: the code at each ordinal; an unlisted code is an error.
template <typename E, std::size_t N>
E valorExato(const QString &s, const std::array<const char *, N> &codigos, const char *nomeTipo)
{
    // Exact and case-sensitive, unlike CodeToEnum. The position found is the ordinal, so each list
    // must follow its enumeration's order: in codigosTpGuia, "" gives ordinal 0 and "3" gives 3.
    for (std::size_t i = 0; i < N; ++i) {
        if (s == QLatin1String(codigos[i]))
            return static_cast<E>(i);
    }
    // There is no fallback value: an unlisted code, such as "06" for TtpNFDebito, throws with the
    // type's name and the text.
    throw EComponenteNFe(QStringLiteral("Valor string inválido para %1: %2")
                             .arg(QLatin1String(nomeTipo), s));
}

// ---- common tables -------------------------------------------------------

constexpr std::array<C, 6> tTipoImpressao{{
    {"0", tiSemGeracao},
    {"1", tiRetrato},
    {"2", tiPaisagem},
    {"3", tiSimplificado},
    {"4", tiNFCe},
    {"5", tiMsgEletronica},
}};

// In every code/value table the first row is what CodeToEnum returns for an unknown code (here
// teNormal, with ok false), so reordering rows changes that fallback.
constexpr std::array<C, 9> tTipoEmissao{{
    {"1", teNormal},
    {"2", teContingencia},
    {"3", teSCAN},
    {"4", teDPEC},
    {"5", teFSDA},
    {"6", teSVCAN},
    {"7", teSVCRS},
    {"8", teSVCSP},
    {"9", teOffLine},
}};

// Only "1" and "2" are known; "0" or an empty code falls back to taProducao with ok false.
constexpr std::array<C, 2> tTipoAmbiente{{
    {"1", taProducao},
    {"2", taHomologacao},
}};

// An unknown code falls back to peAplicativoContribuinte with ok false.
constexpr std::array<C, 4> tProcessoEmissao{{
    {"0", peAplicativoContribuinte},
    {"1", peAvulsaFisco},
    {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco},
}};

// The empty code sits last: "" matches oeVazio with ok true, while an unknown code falls back to
// the first row, oeNacional, with ok false.
constexpr std::array<C, 11> tOrigemMercadoria{{
    {"0", oeNacional},
    {"1", oeEstrangeiraImportacaoDireta},
    {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40},
    {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", oeNacionalConteudoImportacaoSuperior70},
    {"9", oeReservadoParaUsoFuturo},
    {"", oeVazio},
}};

// Here the empty row is first, so an empty code and an unknown one both give csosnVazio; only ok
// tells them apart.
constexpr std::array<C, 11> tCSOSNIcms{{
    {"", csosnVazio},
    {"101", csosn101},
    {"102", csosn102},
    {"103", csosn103},
    {"201", csosn201},
    {"202", csosn202},
    {"203", csosn203},
    {"300", csosn300},
    {"400", csosn400},
    {"500", csosn500},
    {"900", csosn900},
}};

// Value to code: the special groups share the code of the plain CST.
constexpr std::array<C, 25> tCSTIcmsParaCodigo{{
    {"", cstVazio},
    {"00", cst00},
    {"10", cst10},
    {"20", cst20},
    {"30", cst30},
    {"40", cst40},
    {"41", cst41},
    {"45", cst45},
    {"50", cst50},
    {"51", cst51},
    {"60", cst60},
    {"70", cst70},
    {"80", cst80},
    {"81", cst81},
    {"90", cst90},
    {"90", cstICMSOutraUF},
    {"SN", cstICMSSN},
    {"10", cstPart10},
    {"90", cstPart90},
    {"41", cstRep41},
    {"60", cstRep60},
    {"02", cst02},
    {"15", cst15},
    {"53", cst53},
    {"61", cst61},
}};

// Code to value: the special groups have codes of their own.
constexpr std::array<C, 25> tCSTIcmsParaValor{{
    {"", cstVazio},
    {"00", cst00},
    {"10", cst10},
    {"20", cst20},
    {"30", cst30},
    {"40", cst40},
    {"41", cst41},
    {"45", cst45},
    {"50", cst50},
    {"51", cst51},
    {"60", cst60},
    {"70", cst70},
    {"80", cst80},
    {"81", cst81},
    {"90", cst90},
    {"91", cstICMSOutraUF},
    {"SN", cstICMSSN},
    {"10part", cstPart10},
    {"90part", cstPart90},
    {"41rep", cstRep41},
    {"60rep", cstRep60},
    {"02", cst02},
    {"15", cst15},
    {"53", cst53},
    {"61", cst61},
}};

// Position i holds the code of ordinal i of both TnfeCstPis and TnfeCstCofins; the codes jump from
// "09" to "49", so position 9 holds "49".
constexpr std::array<const char *, 33> codigosPisCofins{
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55",
    "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98",
    "99"};

// Builds the shared PIS/COFINS table at compile time from the list, so each code is written once:
// row i pairs codigosPisCofins[i] with ordinal i.
constexpr std::array<C, 33> tabelaPorOrdem33()
{
    std::array<C, 33> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = C{codigosPisCofins[i], static_cast<quint8>(i)};
    return t;
}
// One table serves both taxes, so both enumerations must list their members in the same order.
constexpr std::array<C, 33> tCstPisCofins = tabelaPorOrdem33();
// Checks that the last ordinal of each enumeration, pis99 and cof99, is the list's last index, 32.
static_assert(pis99 == 32 && cof99 == 32);

// Codes "0" to "6" in order; an unknown code falls back to RTISSNenhum.
constexpr std::array<C, 7> tRegTribISSQN{{
    {"0", RTISSNenhum},
    {"1", RTISSMicroempresaMunicipal},
    {"2", RTISSEstimativa},
    {"3", RTISSSociedadeProfissionais},
    {"4", RTISSCooperativa},
    {"5", RTISSMEI},
    {"6", RTISSMEEPP},
}};

// The codes jump from "2" to "9"; "3" is unknown and falls back to inContribuinte with ok false.
constexpr std::array<C, 3> tIndIEDest{{
    {"1", inContribuinte},
    {"2", inIsento},
    {"9", inNaoContribuinte},
}};
// Two codes, "1" and "2"; anything else, "0" included, falls back to iiSim.
constexpr std::array<C, 2> tIndIncentivo{{
    {"1", iiSim},
    {"2", iiNao},
}};
// Read only from codes: CodeToSituacaoDFe has no reverse conversion here.
constexpr std::array<C, 4> tSituacaoDFe{{
    {"1", snAutorizado},
    {"2", snDenegado},
    {"3", snCancelado},
    {"4", snEncerrado},
}};
// Codes have two digits and the match is exact apart from case, so "1" is not "01": it falls back
// to mdRodoviario with ok false.
constexpr std::array<C, 6> tCteModal{{
    {"01", mdRodoviario},
    {"02", mdAereo},
    {"03", mdAquaviario},
    {"04", mdFerroviario},
    {"05", mdDutoviario},
    {"06", mdMultimodal},
}};
// The empty code is a value of its own, tiNaoInformado, which is also the fallback for unknown
// codes.
constexpr std::array<C, 3> tTpIntegra{{
    {"", tiNaoInformado},
    {"1", tiPagIntegrado},
    {"2", tiPagNaoIntegrado},
}};
// Codes "1" and "0" map to tieSim and tieNao; an empty or unknown code gives tieNenhum, the first
// row.
constexpr std::array<C, 3> tIndicadorEx{{
    {"", tieNenhum},
    {"1", tieSim},
    {"0", tieNao},
}};
// An unknown code falls back to tnEntrada.
constexpr std::array<C, 2> tTipoNFe{{
    {"0", tnEntrada},
    {"1", tnSaida},
}};

// Value to code only, and many values share a position: cst40, cst41 and cst50 all give "06".
// Values without a row, such as cst45, cstVazio, cstICMSOutraUF and cstICMSSN, give an empty
// position.
constexpr std::array<C, 21> tCSTIcmsTagPos{{
    {"02", cst00},
    {"03", cst10},
    {"04", cst20},
    {"05", cst30},
    {"06", cst40},
    {"06", cst41},
    {"06", cst50},
    {"07", cst51},
    {"08", cst60},
    {"09", cst70},
    {"10", cst80},
    {"11", cst81},
    {"12", cst90},
    {"10a", cstPart10},
    {"10a", cstPart90},
    {"10b", cstRep41},
    {"10b", cstRep60},
    {"13", cst02},
    {"14", cst15},
    {"15", cst53},
    {"16", cst61},
}};

// Maps each CSOSN to the code of the group it is written in: csosn103, csosn300 and csosn400 share
// group "102", and csosn203 shares "202".
constexpr std::array<C, 11> tCSOSNGroupCode{{
    {"", csosnVazio},
    {"101", csosn101},
    {"102", csosn102},
    {"102", csosn103},
    {"201", csosn201},
    {"202", csosn202},
    {"202", csosn203},
    {"102", csosn300},
    {"102", csosn400},
    {"500", csosn500},
    {"900", csosn900},
}};

// Parallels tCSOSNGroupCode row for row: values that share a group code also share a position,
// e.g. csosn103 gives "10d" like csosn102.
constexpr std::array<C, 11> tCSOSNTagPos{{
    {"", csosnVazio},
    {"10c", csosn101},
    {"10d", csosn102},
    {"10d", csosn103},
    {"10e", csosn201},
    {"10f", csosn202},
    {"10f", csosn203},
    {"10d", csosn300},
    {"10d", csosn400},
    {"10g", csosn500},
    {"10h", csosn900},
}};

// ---- events --------------------------------------------------------------

constexpr std::array<const char *, 79> codigosTpEvento{
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113",
    "110114", "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601",
    "610611", "990900", "111500", "111501", "111502", "111503", "411500", "411501", "411502",
    "411503", "610500", "990910", "000000", "610610", "610110", "110170", "310610", "110115",
    "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130", "240131",
    "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112",
    "110116", "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117",
    "310112", "110130", "110131", "110150", "610130", "610131", "110117", "110118", "610111",
    "110190", "110191", "110192", "110193", "110750", "110751", "510630"};
// codigosTpEvento is read by ordinal, so it needs one slot per value up to teRegistroPassagemMDFe,
// ordinal 78. Some codes fill more than one slot, which lookup by index does not mind.
static_assert(teRegistroPassagemMDFe == 78);

// Value to name only (TpEventoToName); a value without a row gives an empty name.
constexpr std::array<C, 68> tTpEventoNome{{
    {"NaoMapeado", teNaoMapeado},
    {"CCe", teCCe},
    {"Cancelamento", teCancelamento},
    {"ManifDestConfirmacao", teManifDestConfirmacao},
    {"ManifDestCiencia", teManifDestCiencia},
    {"ManifDestDesconhecimento", teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", teManifDestOperNaoRealizada},
    {"Encerramento", teEncerramento},
    {"EPEC", teEPEC},
    {"InclusaoCondutor", teInclusaoCondutor},
    {"MultiModal", teMultiModal},
    {"RegistroPassagem", teRegistroPassagem},
    {"RegistroPassagemBRId", teRegistroPassagemBRId},
    {"EPECNFe", teEPECNFe},
    {"RegistroCTe", teRegistroCTe},
    {"RegistroPassagemNFeCancelado", teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", teRegistroPassagemNFeRFID},
    {"CTeCancelado", teCTeCancelado},
    {"MDFeCancelado", teMDFeCancelado},
    {"VistoriaSuframa", teVistoriaSuframa},
    {"PedProrrog1", tePedProrrog1},
    {"PedProrrog2", tePedProrrog2},
    {"CanPedProrrog1", teCanPedProrrog1},
    {"CanPedProrrog2", teCanPedProrrog2},
    {"EventoFiscoPP1", teEventoFiscoPP1},
    {"EventoFiscoPP2", teEventoFiscoPP2},
    {"EventoFiscoCPP1", teEventoFiscoCPP1},
    {"EventoFiscoCPP2", teEventoFiscoCPP2},
    {"RegistroPassagemNFe", teRegistroPassagemNFe},
    {"ConfInternalizacao", teConfInternalizacao},
    {"CTeAutorizado", teCTeAutorizado},
    {"MDFeAutorizado", teMDFeAutorizado},
    {"PrestDesacordo", tePrestDesacordo},
    {"GTV", teGTV},
    {"MDFeAutorizado2", teMDFeAutorizado2},
    {"NaoEmbarque", teNaoEmbarque},
    {"MDFeCancelado2", teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", teAverbacaoExportacao},
    {"AutCteComplementar", teAutCteComplementar},
    {"CancCteComplementar", teCancCteComplementar},
    {"CTeSubstituicao", teCTeSubstituicao},
    {"CTeAnulacao", teCTeAnulacao},
    {"LiberacaoEPEC", teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", teCancSubst},
    {"AlteracaoPoltrona", teAlteracaoPoltrona},
    {"ExcessoBagagem", teExcessoBagagem},
    {"EncerramentoFisco", teEncerramentoFisco},
    {"ComprEntregaNFe", teComprEntregaNFe},
    {"CancComprEntregaNFe", teCancComprEntregaNFe},
    {"AtorInteressadoNFe", teAtorInteressadoNFe},
    {"ComprEntregaCTe", teComprEntregaCTe},
    {"CancComprEntregaCTe", teCancComprEntregaCTe},
    {"CancPrestDesacordo", teCancPrestDesacordo},
    {"InsucessoEntregaCTe", teInsucessoEntregaCTe},
    {"CancInsucessoEntregaCTe", teCancInsucessoEntregaCTe},
    {"ConcFinanceira", teConcFinanceira},
    {"CancConcFinanceira", teCancConcFinanceira},
    {"RegistroPassagemMDFe", teRegistroPassagemMDFe},
}};

// The NF-e kind's code-to-event table. Its first row is teNaoMapeado, so any unknown code falls
// back to it with ok false.
constexpr std::array<C, 36> tTpEventoNFe{{
    {"-99999", teNaoMapeado},
    {"110110", teCCe},
    {"110111", teCancelamento},
    {"110112", teCancSubst},
    {"110140", teEPECNFe},
    {"111500", tePedProrrog1},
    {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1},
    {"111503", teCanPedProrrog2},
    {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia},
    {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada},
    {"610600", teRegistroCTe},
    {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao},
    {"990900", teVistoriaSuframa},
    {"990910", teConfInternalizacao},
    {"110180", teComprEntrega},
    {"610554", teRegPasAutMDFeComCte},
    {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe},
    {"610610", teMDFeAutorizado},
    {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe},
    {"110150", teAtorInteressadoNFe},
    {"610130", teComprEntregaCTe},
    {"610131", teCancComprEntregaCTe},
    {"610601", teCTeCancelado},
    {"110192", teInsucessoEntregaNFe},
    {"110193", teCancInsucessoEntregaNFe},
    {"610514", teRegPasNfeProMDFeCte},
    {"610500", teRegistroPassagemNFe},
    {"110750", teConcFinanceira},
    {"110751", teCancConcFinanceira},
    {"510630", teRegistroPassagemMDFe},
}};

// ---- NF-e tables ---------------------------------------------------------

constexpr std::array<C, 4> tIndicadorPagamento{{
    {"0", ipVista},
    {"1", ipPrazo},
    {"2", ipOutras},
    {"", ipNenhum},
}};
// The empty code is last: "" gives dbiNenhum, and an unknown code gives dbiMargemValorAgregado.
constexpr std::array<C, 5> tDeterminacaoBaseIcms{{
    {"0", dbiMargemValorAgregado},
    {"1", dbiPauta},
    {"2", dbiPrecoTabelado},
    {"3", dbiValorOperacao},
    {"", dbiNenhum},
}};
// The empty-code row holds OrdinalNenhum, cast to this type on reading; an unknown code gives
// dbisPrecoTabelado, the first row.
constexpr std::array<C, 8> tDeterminacaoBaseIcmsST{{
    {"0", dbisPrecoTabelado},
    {"1", dbisListaNegativa},
    {"2", dbisListaPositiva},
    {"3", dbisListaNeutra},
    {"4", dbisMargemValorAgregado},
    {"5", dbisPauta},
    {"6", dbisValordaOperacao},
    {"", OrdinalNenhum},
}};
// Codes are not contiguous ("12", then "16" and "90"). An unlisted one such as "13" falls back to
// mdiTaxi with ok false, and "" gives OrdinalNenhum.
constexpr std::array<C, 15> tMotivoDesoneracaoICMS{{
    {"1", mdiTaxi},
    {"2", mdiDeficienteFisico},
    {"3", mdiProdutorAgropecuario},
    {"4", mdiFrotistaLocadora},
    {"5", mdiDiplomaticoConsular},
    {"6", mdiAmazoniaLivreComercio},
    {"7", mdiSuframa},
    {"8", mdiVendaOrgaosPublicos},
    {"9", mdiOutros},
    {"10", mdiDeficienteCondutor},
    {"11", mdiDeficienteNaoCondutor},
    {"12", mdiOrgaoFomento},
    {"16", mdiOlimpiadaRio2016},
    {"90", mdiSolicitadoFisco},
    {"", OrdinalNenhum},
}};
// Rows are not in code order; order matters only for the fallback, which is the first row, ipi00.
constexpr std::array<C, 14> tCstIpi{{
    {"00", ipi00},
    {"49", ipi49},
    {"50", ipi50},
    {"99", ipi99},
    {"01", ipi01},
    {"02", ipi02},
    {"03", ipi03},
    {"04", ipi04},
    {"05", ipi05},
    {"51", ipi51},
    {"52", ipi52},
    {"53", ipi53},
    {"54", ipi54},
    {"55", ipi55},
}};
// Codes "0" to "4", then "9"; "5" falls back to ipSEFAZ with ok false.
constexpr std::array<C, 6> tIndicadorProcesso{{
    {"0", ipSEFAZ},
    {"1", ipJusticaFederal},
    {"2", ipJusticaEstadual},
    {"3", ipSecexRFB},
    {"4", ipCONFAZ},
    {"9", ipOutros},
}};
// crtRegimeNormal has two rows. Reading, "" and "3" both give it with ok true. Writing, EnumToCode
// keeps the last match, so CRTToCode(crtRegimeNormal) gives "3". An unknown code also gives
// crtRegimeNormal, but with ok false.
constexpr std::array<C, 5> tCRT{{
    {"", crtRegimeNormal},
    {"1", crtSimplesNacional},
    {"2", crtSimplesExcessoReceita},
    {"3", crtRegimeNormal},
    {"4", crtMEI},
}};
// Two codes; an unknown one falls back to itNaoSomaTotalNFe.
constexpr std::array<C, 2> tIndicadorTotal{{
    {"0", itNaoSomaTotalNFe},
    {"1", itSomaTotalNFe},
}};
// The compare ignores case, so "2b" gives ECFModRef2B.
constexpr std::array<C, 4> tECFModRef{{
    {"", ECFModRefVazio},
    {"2B", ECFModRef2B},
    {"2C", ECFModRef2C},
    {"2D", ECFModRef2D},
}};
// Letters match without regard to case: "n" gives ISSQNcSitTribNORMAL, and an unknown letter gives
// ISSQNcSitTribVazio with ok false.
constexpr std::array<C, 5> tISSQNcSitTrib{{
    {"", ISSQNcSitTribVazio},
    {"N", ISSQNcSitTribNORMAL},
    {"R", ISSQNcSitTribRETIDA},
    {"S", ISSQNcSitTribSUBSTITUTA},
    {"I", ISSQNcSitTribISENTA},
}};
// There is no empty row, so an empty code falls back to doInterna with ok false.
constexpr std::array<C, 3> tDestinoOperacao{{
    {"1", doInterna},
    {"2", doInterestadual},
    {"3", doExterior},
}};
constexpr std::array<C, 2> tConsumidorFinal{{
    {"0", cfNao},
    {"1", cfConsumidorFinal},
}};
// Codes "0" to "5", then "9"; an unknown code falls back to pcNao.
constexpr std::array<C, 7> tPresencaComprador{{
    {"0", pcNao},
    {"1", pcPresencial},
    {"2", pcInternet},
    {"3", pcTeleatendimento},
    {"4", pcEntregaDomicilio},
    {"5", pcPresencialForaEstabelecimento},
    {"9", pcOutros},
}};
// Codes "20" to "22" sit after "99"; row position affects nothing but the fallback, fpDinheiro.
constexpr std::array<C, 21> tFormaPagamento{{
    {"01", fpDinheiro},
    {"02", fpCheque},
    {"03", fpCartaoCredito},
    {"04", fpCartaoDebito},
    {"05", fpCreditoLoja},
    {"10", fpValeAlimentacao},
    {"11", fpValeRefeicao},
    {"12", fpValePresente},
    {"13", fpValeCombustivel},
    {"14", fpDuplicataMercantil},
    {"15", fpBoletoBancario},
    {"16", fpDepositoBancario},
    {"17", fpPagamentoInstantaneo},
    {"18", fpTransfBancario},
    {"19", fpProgramaFidelidade},
    {"90", fpSemPagamento},
    {"98", fpRegimeEspecial},
    {"99", fpOutro},
    {"20", fpPagamentoInstantaneoEstatico},
    {"21", fpCreditoEmLojaPorDevolucao},
    {"22", fpFalhaHardware},
}};
// "" gives OrdinalNenhum cast to the type; an unknown code gives bcVisa, the first row, with ok
// false.
constexpr std::array<C, 29> tBandeiraCartao{{
    {"01", bcVisa},
    {"02", bcMasterCard},
    {"03", bcAmericanExpress},
    {"04", bcSorocred},
    {"05", bcDinersClub},
    {"06", bcElo},
    {"07", bcHipercard},
    {"08", bcAura},
    {"09", bcCabal},
    {"10", bcAlelo},
    {"11", bcBanesCard},
    {"12", bcCalCard},
    {"13", bcCredz},
    {"14", bcDiscover},
    {"15", bcGoodCard},
    {"16", bcGreenCard},
    {"17", bcHiper},
    {"18", bcJcB},
    {"19", bcMais},
    {"20", bcMaxVan},
    {"21", bcPolicard},
    {"22", bcRedeCompras},
    {"23", bcSodexo},
    {"24", bcValeCard},
    {"25", bcVerocheque},
    {"26", bcVR},
    {"27", bcTicket},
    {"99", bcOutros},
    {"", OrdinalNenhum},
}};
// Codes have no leading zero, so "01" does not match "1" and falls back to tvMaritima with ok
// false.
constexpr std::array<C, 13> tTipoViaTransp{{
    {"1", tvMaritima},
    {"2", tvFluvial},
    {"3", tvLacustre},
    {"4", tvAerea},
    {"5", tvPostal},
    {"6", tvFerroviaria},
    {"7", tvRodoviaria},
    {"8", tvConduto},
    {"9", tvMeiosProprios},
    {"10", tvEntradaSaidaFicta},
    {"11", tvCourier},
    {"12", tvEmMaos},
    {"13", tvPorReboque},
}};
constexpr std::array<C, 3> tTipoIntermedio{{
    {"1", tiContaPropria},
    {"2", tiContaOrdem},
    {"3", tiEncomenda},
}};
constexpr std::array<C, 7> tIndISS{{
    {"1", iiExigivel},
    {"2", iiNaoIncidencia},
    {"3", iiIsencao},
    {"4", iiExportacao},
    {"5", iiImunidade},
    {"6", iiExigSuspDecisaoJudicial},
    {"7", iiExigSuspProcessoAdm},
}};
// There is no code "4"; it falls back to taEmpresaEmitente with ok false.
constexpr std::array<C, 6> tTipoAutor{{
    {"1", taEmpresaEmitente},
    {"2", taEmpresaDestinataria},
    {"3", taEmpresa},
    {"5", taFisco},
    {"6", taRFB},
    {"9", taOutros},
}};
constexpr std::array<C, 3> tIndOperacao{{
    {"1", ioConsultaCSC},
    {"2", ioNovoCSC},
    {"3", ioRevogaCSC},
}};
// The empty code is ispNenhum and also the fallback; tIndSomaCOFINSST below has the same shape.
constexpr std::array<C, 3> tIndSomaPISST{{
    {"", ispNenhum},
    {"0", ispPISSTNaoCompoe},
    {"1", ispPISSTCompoe},
}};
constexpr std::array<C, 3> tIndSomaCOFINSST{{
    {"", iscNenhum},
    {"0", iscCOFINSSTNaoCompoe},
    {"1", iscCOFINSSTCompoe},
}};
// An unknown code falls back to fnNormal.
constexpr std::array<C, 6> tFinalidadeNFe{{
    {"1", fnNormal},
    {"2", fnComplementar},
    {"3", fnAjuste},
    {"4", fnDevolucao},
    {"5", fnCredito},
    {"6", fnDebito},
}};
// Model codes "55" and "65"; ModeloDFToPrefix gives the text prefix without using this table.
constexpr std::array<C, 2> tModeloDF{{
    {"55", moNFe},
    {"65", moNFCe},
}};
// Value to text only: there is no CodeToVersaoDF, and NumberToVersaoDF reads numeric versions
// instead.
constexpr std::array<C, 4> tVersaoDF{{
    {"2.00", ve200},
    {"3.00", ve300},
    {"3.10", ve310},
    {"4.00", ve400},
}};
// Value to code only; VersaoQrCodeToNumber gives the numeric form.
constexpr std::array<C, 4> tVersaoQrCode{{
    {"0", veqr000},
    {"1", veqr100},
    {"2", veqr200},
    {"3", veqr300},
}};
// "0" sits last, so it is not the fallback: an unknown code gives toVendaConcessionaria.
constexpr std::array<C, 4> tTipoOperacao{{
    {"1", toVendaConcessionaria},
    {"2", toFaturamentoDireto},
    {"3", toVendaDireta},
    {"0", toOutros},
}};
constexpr std::array<C, 3> tCondicaoVeiculo{{
    {"1", cvAcabado},
    {"2", cvInacabado},
    {"3", cvSemiAcabado},
}};
constexpr std::array<C, 2> tTipoArma{{
    {"0", taUsoPermitido},
    {"1", taUsoRestrito},
}};
// "s" matches ieRelevante regardless of case, and "" gives ieNenhum, but an unknown code gives
// ieRelevante, the first row, with ok false.
constexpr std::array<C, 3> tIndEscala{{
    {"S", ieRelevante},
    {"N", ieNaoRelevante},
    {"", ieNenhum},
}};
constexpr std::array<C, 6> tModalidadeFrete{{
    {"0", mfContaEmitente},
    {"1", mfContaDestinatario},
    {"2", mfContaTerceiros},
    {"3", mfProprioRemetente},
    {"4", mfProprioDestinatario},
    {"9", mfSemFrete},
}};
// An empty code is taNaoInformar; an unknown one gives taNaoPermite with ok false.
constexpr std::array<C, 3> tAutorizacao{{
    {"0", taNaoPermite},
    {"1", taPermite},
    {"", taNaoInformar},
}};
constexpr std::array<C, 3> tIndIntermed{{
    {"", iiSemOperacao},
    {"0", iiOperacaoSemIntermediador},
    {"1", iiOperacaoComIntermediador},
}};
// Two-digit codes with gaps; "" gives taNenhum, which is also the fallback.
constexpr std::array<C, 6> tTpAto{{
    {"", taNenhum},
    {"08", taTermoAcordo},
    {"10", taRegimeEspecial},
    {"12", taAutorizacaoEspecifica},
    {"14", taAjusteSNIEF},
    {"15", taConvenioICMS},
}};
constexpr std::array<C, 2> tIndImport{{
    {"0", iiNacional},
    {"1", iiImportado},
}};
constexpr std::array<C, 2> tMotRedAdRem{{
    {"1", motTranspColetivo},
    {"9", motOutros},
}};
constexpr std::array<C, 4> tTpMotivo{{
    {"1", tmNaoEncontrado},
    {"2", tmRecusa},
    {"3", tmInexistente},
    {"4", tmOutro},
}};
// Three layouts share "RecepcaoEvento". Writing gives that name for each of them, while reading
// keeps the last matching row, so ServiceNameToLayOut("RecepcaoEvento") gives LayNFeEventoAN.
// Layouts without a row, such as LayNFeURLQRCode, give an empty name.
constexpr std::array<C, 17> tLayOut{{
    {"NfeRecepcao", LayNfeRecepcao},
    {"NfeRetRecepcao", LayNfeRetRecepcao},
    {"NfeCancelamento", LayNfeCancelamento},
    {"NfeInutilizacao", LayNfeInutilizacao},
    {"NfeConsultaProtocolo", LayNfeConsulta},
    {"NfeStatusServico", LayNfeStatusServico},
    {"NfeConsultaCadastro", LayNfeCadastro},
    {"RecepcaoEvento", LayNFeCCe},
    {"RecepcaoEvento", LayNFeEvento},
    {"RecepcaoEvento", LayNFeEventoAN},
    {"NfeConsultaDest", LayNFeConsNFeDest},
    {"NfeDownloadNF", LayNFeDownloadNFe},
    {"NfeAutorizacao", LayNfeAutorizacao},
    {"NfeRetAutorizacao", LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", LayDistDFeInt},
    {"EventoEPEC", LayNFCeEPEC},
}};

// These code lists are read by ordinal and by valorExato. An empty code is ordinal 0 in the first
// three, but codigosTpEnteGov has none, so "" throws there.
constexpr std::array<const char *, 8> codigosTpGuia{"", "1", "2", "3", "4", "5", "6", "7"};
constexpr std::array<const char *, 6> codigosTpNFDebito{"", "01", "02", "03", "04", "05"};
constexpr std::array<const char *, 2> codigosTpNFCredito{"", "01"};
constexpr std::array<const char *, 4> codigosTpEnteGov{"1", "2", "3", "4"};

// Maps a schema to an event-element code ("e" plus the event code). Value to code only; a schema
// without a row gives empty text.
constexpr std::array<C, 19> tSchemaEvento{{
    {"e110110", schEnvCCe},
    {"e110111", schcancNFe},
    {"e110112", schCancSubst},
    {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1},
    {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1},
    {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao},
    {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento},
    {"e210240", schManifDestOperNaoRealizada},
    {"e110130", schCompEntrega},
    {"e110131", schCancCompEntrega},
    {"e110150", schAtorInteressadoNFe},
    {"e110192", schInsucessoEntregaNFe},
    {"e110193", schCancInsucessoEntregaNFe},
    {"e110750", schConcFinanceira},
    {"e110751", schCancConcFinanceira},
}};

// Names by ordinal of TSchemaNFe; SchemaNFeToText drops their "sch" prefix.
constexpr std::array<const char *, 35> nomesSchemaNFe{
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
    "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
    "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe",
    "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1",
    "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao",
    "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada",
    "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe", "schInsucessoEntregaNFe",
    "schCancInsucessoEntregaNFe", "schConcFinanceira", "schCancConcFinanceira"};
// The last schema's ordinal must be the list's last index, 34.
static_assert(schCancConcFinanceira == 34);

// Names by ordinal of TSchemaDFe, searched by TextToSchemaDFe.
constexpr std::array<const char *, 16> nomesSchemaDFe{
    "schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe", "schprocCTe",
    "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe", "schprocEventoMDFe",
    "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe", "schprocCTeSimp"};
// The same guard for TSchemaDFe: its last ordinal is 15.
static_assert(schprocCTeSimp == 15);

// ---- event registry ------------------------------------------------------

QList<TStrToTpEventoDFe> &registroEventos()
{
    // A function-local static is built on first call, so registration from another file's static
    // initializer finds the list ready whatever the order of initialization.
    static QList<TStrToTpEventoDFe> r;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// Engine

QString EnumToCode(quint8 valor, TTabelaCodigos tabela)
{
    QString r;
    // The scan does not stop at a match, so the last row holding the value decides; no row at all
    // gives empty text.
    for (const C &e : tabela) {
        if (e.valor == valor)
            r = QString::fromLatin1(e.codigo);
    }
    return r;
}

quint8 CodeToEnum(bool &ok, const QString &codigo, TTabelaCodigos tabela)
{
    ok = false;
    quint8 r = 0;
    for (const C &e : tabela) {
        // The compare ignores case but not length or spacing: " 1" does not match "1".
        if (QString::compare(codigo, QLatin1String(e.codigo), Qt::CaseInsensitive) == 0) {
            // There is no break: with duplicate codes the last matching row wins, as with
            // "RecepcaoEvento" in tLayOut.
            r = e.valor;
            ok = true;
        }
    }
    // On a miss the first row's value is returned and ok stays false; an empty table leaves 0.
    if (!ok && !tabela.empty())
        r = tabela.front().valor;
    return r;
}

// For lists whose position is the ordinal: with codigosTpEvento, ordinal 1 gives "110110".
QString EnumToCodeByIndex(quint8 valor, std::span<const char *const> codigos)
{
    // An ordinal past the list's end gives empty text instead of reading out of range.
    if (valor >= codigos.size())
        return QString();
    return QString::fromLatin1(codigos[valor]);
}

// ---------------------------------------------------------------------------
// Common conversions

QString TipoImpressaoToCode(TnfeTipoImpressao v)
{
    return paraCodigo(v, tTipoImpressao);
}
TnfeTipoImpressao CodeToTipoImpressao(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoImpressao>(ok, s, tTipoImpressao);
}
QString TipoEmissaoToCode(TnfeTipoEmissao v)
{
    return paraCodigo(v, tTipoEmissao);
}
TnfeTipoEmissao CodeToTipoEmissao(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoEmissao>(ok, s, tTipoEmissao);
}
QString TipoAmbienteToCode(TnfeTipoAmbiente v)
{
    return paraCodigo(v, tTipoAmbiente);
}
TnfeTipoAmbiente CodeToTipoAmbiente(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoAmbiente>(ok, s, tTipoAmbiente);
}
QString ProcessoEmissaoToCode(TnfeProcessoEmissao v)
{
    return paraCodigo(v, tProcessoEmissao);
}
TnfeProcessoEmissao CodeToProcessoEmissao(bool &ok, const QString &s)
{
    return paraValor<TnfeProcessoEmissao>(ok, s, tProcessoEmissao);
}
QString OrigemMercadoriaToCode(TnfeOrigemMercadoria v)
{
    // oeVazio writes an empty code, which reads back as oeVazio with ok true.
    return paraCodigo(v, tOrigemMercadoria);
}
TnfeOrigemMercadoria CodeToOrigemMercadoria(bool &ok, const QString &s)
{
    return paraValor<TnfeOrigemMercadoria>(ok, s, tOrigemMercadoria);
}
QString CSOSNIcmsToCode(TnfeCSOSNIcms v)
{
    // csosnVazio writes an empty code.
    return paraCodigo(v, tCSOSNIcms);
}
TnfeCSOSNIcms CodeToCSOSNIcms(bool &ok, const QString &s)
{
    return paraValor<TnfeCSOSNIcms>(ok, s, tCSOSNIcms);
}
QString CSTIcmsToCode(TnfeCSTIcms v)
{
    // Writes with tCSTIcmsParaCodigo, where special groups share the plain code: cstPart90 writes
    // "90", like cst90.
    return paraCodigo(v, tCSTIcmsParaCodigo);
}
TnfeCSTIcms CodeToCSTIcms(bool &ok, const QString &s)
{
    // Reads with tCSTIcmsParaValor, where "90" is only cst90 and "90part" in any case is
    // cstPart90. So reading back what CSTIcmsToCode wrote for cstPart90 gives cst90.
    return paraValor<TnfeCSTIcms>(ok, s, tCSTIcmsParaValor);
}
QString CstPisToCode(TnfeCstPis v)
{
    // Both taxes write through tCstPisCofins, so a given ordinal gives the same code for PIS and
    // COFINS.
    return paraCodigo(v, tCstPisCofins);
}
TnfeCstPis CodeToCstPis(bool &ok, const QString &s)
{
    // An unknown code gives ordinal 0, the code "01", with ok false.
    return paraValor<TnfeCstPis>(ok, s, tCstPisCofins);
}
QString CstCofinsToCode(TnfeCstCofins v)
{
    return paraCodigo(v, tCstPisCofins);
}
TnfeCstCofins CodeToCstCofins(bool &ok, const QString &s)
{
    return paraValor<TnfeCstCofins>(ok, s, tCstPisCofins);
}
QString RegTribISSQNToCode(TnfeRegTribISSQN v)
{
    return paraCodigo(v, tRegTribISSQN);
}
TnfeRegTribISSQN CodeToRegTribISSQN(bool &ok, const QString &s)
{
    return paraValor<TnfeRegTribISSQN>(ok, s, tRegTribISSQN);
}
QString IndIEDestToCode(TnfeindIEDest v)
{
    return paraCodigo(v, tIndIEDest);
}
TnfeindIEDest CodeToIndIEDest(bool &ok, const QString &s)
{
    return paraValor<TnfeindIEDest>(ok, s, tIndIEDest);
}
QString IndIncentivoToCode(TnfeindIncentivo v)
{
    return paraCodigo(v, tIndIncentivo);
}
TnfeindIncentivo CodeToIndIncentivo(bool &ok, const QString &s)
{
    return paraValor<TnfeindIncentivo>(ok, s, tIndIncentivo);
}
TSituacaoDFe CodeToSituacaoDFe(bool &ok, const QString &s)
{
    return paraValor<TSituacaoDFe>(ok, s, tSituacaoDFe);
}
TpcteModal CodeToCteModal(bool &ok, const QString &s)
{
    return paraValor<TpcteModal>(ok, s, tCteModal);
}
QString TpIntegraToCode(TtpIntegra v)
{
    return paraCodigo(v, tTpIntegra);
}
TtpIntegra CodeToTpIntegra(bool &ok, const QString &s)
{
    return paraValor<TtpIntegra>(ok, s, tTpIntegra);
}
QString IndicadorExToCode(TIndicadorEx v)
{
    // tieNenhum writes an empty code, and an empty code reads back as tieNenhum with ok true.
    return paraCodigo(v, tIndicadorEx);
}
TIndicadorEx CodeToIndicadorEx(bool &ok, const QString &s)
{
    return paraValor<TIndicadorEx>(ok, s, tIndicadorEx);
}
QString TipoNFeToCode(TnfeTipoNFe v)
{
    return paraCodigo(v, tTipoNFe);
}
TnfeTipoNFe CodeToTipoNFe(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoNFe>(ok, s, tTipoNFe);
}

QString CSTIcmsToTagPos(TnfeCSTIcms v)
{
    return paraCodigo(v, tCSTIcmsTagPos);
}
QString CSOSNIcmsToGroupCode(TnfeCSOSNIcms v)
{
    return paraCodigo(v, tCSOSNGroupCode);
}
QString CSOSNIcmsToTagPos(TnfeCSOSNIcms v)
{
    return paraCodigo(v, tCSOSNTagPos);
}

// A linear search of a fixed list of 27 pairs: 35 gives "SP", and a number not listed, 0 included,
// gives empty text.
QString UFCodeToAcronym(int codigo)
{
    struct Par
    {
        int numero;
        const char *sigla;
    };
    // static constexpr, so the list is built once at compile time rather than on each call.
    static constexpr Par pares[] = {
        {12, "AC"},
        {27, "AL"},
        {16, "AP"},
        {13, "AM"},
        {29, "BA"},
        {23, "CE"},
        {53, "DF"},
        {32, "ES"},
        {52, "GO"},
        {21, "MA"},
        {51, "MT"},
        {50, "MS"},
        {31, "MG"},
        {15, "PA"},
        {25, "PB"},
        {41, "PR"},
        {26, "PE"},
        {22, "PI"},
        {33, "RJ"},
        {24, "RN"},
        {43, "RS"},
        {11, "RO"},
        {14, "RR"},
        {42, "SC"},
        {35, "SP"},
        {28, "SE"},
        {17, "TO"},
    };
    for (const Par &p : pares) {
        if (p.numero == codigo)
            return QString::fromLatin1(p.sigla);
    }
    return QString();
}

// Reduces the text to a schema name before searching: "procNFe_x" becomes "procNFe", then
// "schprocNFe", which is found at ordinal 2.
TSchemaDFe TextToSchemaDFe(const QString &s)
{
    QString nome = s;
    // Everything from the first underscore on is dropped.
    const qsizetype sub = nome.indexOf(QLatin1Char('_'));
    if (sub >= 0)
        nome = nome.left(sub);
    // The prefix test is case-sensitive, so "sch" is recognised only in lower case; the search
    // below ignores case.
    if (!nome.startsWith(QLatin1String("sch"), Qt::CaseSensitive))
        nome.prepend(QLatin1String("sch"));
    // The position in nomesSchemaDFe is the ordinal returned.
    for (std::size_t i = 0; i < nomesSchemaDFe.size(); ++i) {
        if (QString::compare(nome, QLatin1String(nomesSchemaDFe[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TSchemaDFe>(i);
    }
    // An unknown name throws, quoting the text as reduced, with the prefix added.
    throw ENFeError(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(nome));
}

QString TpEventoToCode(TnfeTpEvento v)
{
    // Looks up by ordinal in codigosTpEvento; an ordinal past 78 gives empty text.
    return EnumToCodeByIndex(v, codigosTpEvento);
}
QString TpEventoToName(TnfeTpEvento v)
{
    return paraCodigo(v, tTpEventoNome);
}

// Adds one document kind's code-to-event conversion to the registry that CodeToTpEventoDFe
// dispatches on.
void RegisterCodeToTpEvento(TStrToTpEvento conversao, const QString &nomeDFe)
{
    // Kinds are compared upper-cased, so "nfe" and "NFe" are the same kind.
    const QString nome = nomeDFe.toUpper();
    auto &r = registroEventos();
    // A kind already registered keeps its first conversion; later registrations for it are
    // ignored.
    for (const auto &e : r) {
        if (e.NomeDFe == nome)
            return;
    }
    r.append(TStrToTpEventoDFe{conversao, nome});
}

TnfeTpEvento CodeToTpEventoDFe(bool &ok, const QString &codigo, const QString &nomeDFe)
{
    const QString nome = nomeDFe.toUpper();
    TnfeTpEvento r = teNaoMapeado;
    // Because kinds are unique, at most one entry matches; when none does, or its conversion is
    // empty, the result stays teNaoMapeado.
    for (const auto &e : registroEventos()) {
        if (e.NomeDFe == nome && e.StrToTpEventoMethod)
            r = e.StrToTpEventoMethod(ok, codigo);
    }
    return r;
}

// ---------------------------------------------------------------------------
// NF-e conversions

QString IndicadorPagamentoToCode(TnfeIndicadorPagamento v)
{
    return paraCodigo(v, tIndicadorPagamento);
}
TnfeIndicadorPagamento CodeToIndicadorPagamento(bool &ok, const QString &s)
{
    // An empty code gives ipNenhum; an unknown one gives ipVista, with ok false.
    return paraValor<TnfeIndicadorPagamento>(ok, s, tIndicadorPagamento);
}
QString DeterminacaoBaseIcmsToCode(TnfeDeterminacaoBaseIcms v)
{
    return paraCodigo(v, tDeterminacaoBaseIcms);
}
TnfeDeterminacaoBaseIcms CodeToDeterminacaoBaseIcms(bool &ok, const QString &s)
{
    return paraValor<TnfeDeterminacaoBaseIcms>(ok, s, tDeterminacaoBaseIcms);
}
QString DeterminacaoBaseIcmsSTToCode(TnfeDeterminacaoBaseIcmsST v)
{
    return paraCodigo(v, tDeterminacaoBaseIcmsST);
}
TnfeDeterminacaoBaseIcmsST CodeToDeterminacaoBaseIcmsST(bool &ok, const QString &s)
{
    return paraValor<TnfeDeterminacaoBaseIcmsST>(ok, s, tDeterminacaoBaseIcmsST);
}
QString MotivoDesoneracaoICMSToCode(TnfeMotivoDesoneracaoICMS v)
{
    return paraCodigo(v, tMotivoDesoneracaoICMS);
}
TnfeMotivoDesoneracaoICMS CodeToMotivoDesoneracaoICMS(bool &ok, const QString &s)
{
    return paraValor<TnfeMotivoDesoneracaoICMS>(ok, s, tMotivoDesoneracaoICMS);
}
QString CstIpiToCode(TnfeCstIpi v)
{
    return paraCodigo(v, tCstIpi);
}
TnfeCstIpi CodeToCstIpi(bool &ok, const QString &s)
{
    return paraValor<TnfeCstIpi>(ok, s, tCstIpi);
}
QString IndicadorProcessoToCode(TnfeIndicadorProcesso v)
{
    return paraCodigo(v, tIndicadorProcesso);
}
TnfeIndicadorProcesso CodeToIndicadorProcesso(bool &ok, const QString &s)
{
    return paraValor<TnfeIndicadorProcesso>(ok, s, tIndicadorProcesso);
}
QString CRTToCode(TnfeCRT v)
{
    return paraCodigo(v, tCRT);
}
TnfeCRT CodeToCRT(bool &ok, const QString &s)
{
    return paraValor<TnfeCRT>(ok, s, tCRT);
}
QString IndicadorTotalToCode(TnfeIndicadorTotal v)
{
    return paraCodigo(v, tIndicadorTotal);
}
TnfeIndicadorTotal CodeToIndicadorTotal(bool &ok, const QString &s)
{
    return paraValor<TnfeIndicadorTotal>(ok, s, tIndicadorTotal);
}
QString ECFModRefToCode(TnfeECFModRef v)
{
    return paraCodigo(v, tECFModRef);
}
TnfeECFModRef CodeToECFModRef(bool &ok, const QString &s)
{
    return paraValor<TnfeECFModRef>(ok, s, tECFModRef);
}
QString ISSQNcSitTribToCode(TnfeISSQNcSitTrib v)
{
    return paraCodigo(v, tISSQNcSitTrib);
}
TnfeISSQNcSitTrib CodeToISSQNcSitTrib(bool &ok, const QString &s)
{
    return paraValor<TnfeISSQNcSitTrib>(ok, s, tISSQNcSitTrib);
}
QString DestinoOperacaoToCode(TnfeDestinoOperacao v)
{
    return paraCodigo(v, tDestinoOperacao);
}
TnfeDestinoOperacao CodeToDestinoOperacao(bool &ok, const QString &s)
{
    return paraValor<TnfeDestinoOperacao>(ok, s, tDestinoOperacao);
}
QString ConsumidorFinalToCode(TnfeConsumidorFinal v)
{
    return paraCodigo(v, tConsumidorFinal);
}
TnfeConsumidorFinal CodeToConsumidorFinal(bool &ok, const QString &s)
{
    return paraValor<TnfeConsumidorFinal>(ok, s, tConsumidorFinal);
}
QString PresencaCompradorToCode(TnfePresencaComprador v)
{
    return paraCodigo(v, tPresencaComprador);
}
TnfePresencaComprador CodeToPresencaComprador(bool &ok, const QString &s)
{
    return paraValor<TnfePresencaComprador>(ok, s, tPresencaComprador);
}
QString FormaPagamentoToCode(TnfeFormaPagamento v)
{
    return paraCodigo(v, tFormaPagamento);
}
TnfeFormaPagamento CodeToFormaPagamento(bool &ok, const QString &s)
{
    return paraValor<TnfeFormaPagamento>(ok, s, tFormaPagamento);
}
QString BandeiraCartaoToCode(TnfeBandeiraCartao v)
{
    return paraCodigo(v, tBandeiraCartao);
}
TnfeBandeiraCartao CodeToBandeiraCartao(bool &ok, const QString &s)
{
    return paraValor<TnfeBandeiraCartao>(ok, s, tBandeiraCartao);
}
QString TipoViaTranspToCode(TnfeTipoViaTransp v)
{
    return paraCodigo(v, tTipoViaTransp);
}
TnfeTipoViaTransp CodeToTipoViaTransp(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoViaTransp>(ok, s, tTipoViaTransp);
}
QString TipoIntermedioToCode(TnfeTipoIntermedio v)
{
    return paraCodigo(v, tTipoIntermedio);
}
TnfeTipoIntermedio CodeToTipoIntermedio(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoIntermedio>(ok, s, tTipoIntermedio);
}
QString IndISSToCode(TnfeindISS v)
{
    return paraCodigo(v, tIndISS);
}
TnfeindISS CodeToIndISS(bool &ok, const QString &s)
{
    return paraValor<TnfeindISS>(ok, s, tIndISS);
}
QString TipoAutorToCode(TnfeTipoAutor v)
{
    return paraCodigo(v, tTipoAutor);
}
TnfeTipoAutor CodeToTipoAutor(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoAutor>(ok, s, tTipoAutor);
}
QString IndOperacaoToCode(TnfeIndOperacao v)
{
    return paraCodigo(v, tIndOperacao);
}
TnfeIndOperacao CodeToIndOperacao(bool &ok, const QString &s)
{
    return paraValor<TnfeIndOperacao>(ok, s, tIndOperacao);
}
QString IndSomaPISSTToCode(TIndSomaPISST v)
{
    return paraCodigo(v, tIndSomaPISST);
}
TIndSomaPISST CodeToIndSomaPISST(bool &ok, const QString &s)
{
    return paraValor<TIndSomaPISST>(ok, s, tIndSomaPISST);
}
QString IndSomaCOFINSSTToCode(TIndSomaCOFINSST v)
{
    return paraCodigo(v, tIndSomaCOFINSST);
}
TIndSomaCOFINSST CodeToIndSomaCOFINSST(bool &ok, const QString &s)
{
    return paraValor<TIndSomaCOFINSST>(ok, s, tIndSomaCOFINSST);
}
QString FinalidadeNFeToCode(TnfeFinalidadeNFe v)
{
    return paraCodigo(v, tFinalidadeNFe);
}
TnfeFinalidadeNFe CodeToFinalidadeNFe(bool &ok, const QString &s)
{
    return paraValor<TnfeFinalidadeNFe>(ok, s, tFinalidadeNFe);
}
QString ModeloDFToCode(TnfeModeloDF v)
{
    return paraCodigo(v, tModeloDF);
}
TnfeModeloDF CodeToModeloDF(bool &ok, const QString &s)
{
    return paraValor<TnfeModeloDF>(ok, s, tModeloDF);
}
QString VersaoDFToCode(TnfeVersaoDF v)
{
    // ve310 writes "3.10", with its trailing zero.
    return paraCodigo(v, tVersaoDF);
}
QString VersaoQrCodeToCode(TnfeVersaoQrCode v)
{
    return paraCodigo(v, tVersaoQrCode);
}
QString TipoOperacaoToCode(TnfeTipoOperacao v)
{
    return paraCodigo(v, tTipoOperacao);
}
TnfeTipoOperacao CodeToTipoOperacao(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoOperacao>(ok, s, tTipoOperacao);
}
QString CondicaoVeiculoToCode(TnfeCondicaoVeiculo v)
{
    return paraCodigo(v, tCondicaoVeiculo);
}
TnfeCondicaoVeiculo CodeToCondicaoVeiculo(bool &ok, const QString &s)
{
    return paraValor<TnfeCondicaoVeiculo>(ok, s, tCondicaoVeiculo);
}
QString TipoArmaToCode(TnfeTipoArma v)
{
    return paraCodigo(v, tTipoArma);
}
TnfeTipoArma CodeToTipoArma(bool &ok, const QString &s)
{
    return paraValor<TnfeTipoArma>(ok, s, tTipoArma);
}
QString IndEscalaToCode(TnfeIndEscala v)
{
    return paraCodigo(v, tIndEscala);
}
TnfeIndEscala CodeToIndEscala(bool &ok, const QString &s)
{
    return paraValor<TnfeIndEscala>(ok, s, tIndEscala);
}
QString ModalidadeFreteToCode(TnfeModalidadeFrete v)
{
    return paraCodigo(v, tModalidadeFrete);
}
TnfeModalidadeFrete CodeToModalidadeFrete(bool &ok, const QString &s)
{
    return paraValor<TnfeModalidadeFrete>(ok, s, tModalidadeFrete);
}
QString AutorizacaoToCode(TAutorizacao v)
{
    return paraCodigo(v, tAutorizacao);
}
TAutorizacao CodeToAutorizacao(bool &ok, const QString &s)
{
    return paraValor<TAutorizacao>(ok, s, tAutorizacao);
}
QString IndIntermedToCode(TindIntermed v)
{
    return paraCodigo(v, tIndIntermed);
}
TindIntermed CodeToIndIntermed(bool &ok, const QString &s)
{
    return paraValor<TindIntermed>(ok, s, tIndIntermed);
}
QString TpAtoToCode(TtpAto v)
{
    // taNenhum writes an empty code.
    return paraCodigo(v, tTpAto);
}
TtpAto CodeToTpAto(bool &ok, const QString &s)
{
    return paraValor<TtpAto>(ok, s, tTpAto);
}
QString IndImportToCode(TindImport v)
{
    return paraCodigo(v, tIndImport);
}
TindImport CodeToIndImport(bool &ok, const QString &s)
{
    return paraValor<TindImport>(ok, s, tIndImport);
}
QString MotRedAdRemToCode(TmotRedAdRem v)
{
    return paraCodigo(v, tMotRedAdRem);
}
TmotRedAdRem CodeToMotRedAdRem(bool &ok, const QString &s)
{
    return paraValor<TmotRedAdRem>(ok, s, tMotRedAdRem);
}
QString TpMotivoToCode(TtpMotivo v)
{
    return paraCodigo(v, tTpMotivo);
}
TtpMotivo CodeToTpMotivo(bool &ok, const QString &s)
{
    return paraValor<TtpMotivo>(ok, s, tTpMotivo);
}
QString LayOutToServiceName(TLayOut v)
{
    return paraCodigo(v, tLayOut);
}
TLayOut ServiceNameToLayOut(bool &ok, const QString &s)
{
    return paraValor<TLayOut>(ok, s, tLayOut);
}

// Ordinal 0 writes the empty code.
QString TpGuiaToCode(TtpGuia v)
{
    return EnumToCodeByIndex(v, codigosTpGuia);
}
TtpGuia CodeToTpGuia(const QString &s)
{
    return valorExato<TtpGuia>(s, codigosTpGuia, "TtpGuia");
}
QString TpNFDebitoToCode(TtpNFDebito v)
{
    return EnumToCodeByIndex(v, codigosTpNFDebito);
}
TtpNFDebito CodeToTpNFDebito(const QString &s)
{
    return valorExato<TtpNFDebito>(s, codigosTpNFDebito, "TtpNFDebito");
}
QString TpNFCreditoToCode(TtpNFCredito v)
{
    return EnumToCodeByIndex(v, codigosTpNFCredito);
}
TtpNFCredito CodeToTpNFCredito(const QString &s)
{
    return valorExato<TtpNFCredito>(s, codigosTpNFCredito, "TtpNFCredito");
}
QString TpEnteGovToCode(TtpEnteGov v)
{
    return EnumToCodeByIndex(v, codigosTpEnteGov);
}
TtpEnteGov CodeToTpEnteGov(const QString &s)
{
    return valorExato<TtpEnteGov>(s, codigosTpEnteGov, "TtpEnteGov");
}

// Only the six known values have a text; any other value cast to the type gives empty text.
QString IndicadorProcessoToText(TnfeIndicadorProcesso v)
{
    switch (v) {
    case ipSEFAZ: return QStringLiteral("SEFAZ");
    case ipJusticaFederal: return QStringLiteral("JUSTIÇA FEDERAL");
    case ipJusticaEstadual: return QStringLiteral("JUSTIÇA ESTADUAL");
    case ipSecexRFB: return QStringLiteral("SECEX / RFB");
    case ipCONFAZ: return QStringLiteral("CONFAZ");
    case ipOutros: return QStringLiteral("OUTROS");
    }
    return QString();
}

QString ModeloDFToPrefix(TnfeModeloDF v)
{
    // Every value other than moNFCe gives "NFe".
    return v == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

// ve310 gives 3.1; a value outside the four gives 0.0.
double VersaoDFToNumber(TnfeVersaoDF v)
{
    switch (v) {
    case ve200: return 2.0;
    case ve300: return 3.0;
    case ve310: return 3.1;
    case ve400: return 4.0;
    }
    return 0.0;
}

TnfeVersaoDF NumberToVersaoDF(bool &ok, double numero)
{
    ok = true;
    if (numero < 3.0)
        return ve200;
    // 3.1 equals the literal VersaoDFToNumber returns for ve310, so that value is not below it and
    // reads back as ve310.
    if (numero < 3.1)
        return ve300;
    if (numero < 4.0)
        return ve310;
    return ve400;
}

double VersaoQrCodeToNumber(TnfeVersaoQrCode v)
{
    switch (v) {
    case veqr100: return 1.0;
    case veqr200: return 2.0;
    case veqr300: return 3.0;
    // veqr000 and any other value give 0.0.
    default: return 0.0;
    }
}

TSchemaNFe LayOutToSchemaNFe(TLayOut v)
{
    // Several layouts share a schema: the three event layouts give schenvEvento, and reception and
    // authorisation both give schNfe.
    switch (v) {
    case LayNfeRecepcao:
    case LayNfeAutorizacao: return schNfe;
    case LayNfeRetRecepcao: return schconsReciNFe;
    case LayNfeCancelamento: return schcancNFe;
    case LayNfeInutilizacao: return schInutNFe;
    case LayNfeConsulta: return schconsSitNFe;
    case LayNfeStatusServico: return schconsStatServ;
    case LayNfeCadastro: return schconsCad;
    case LayNFeCCe:
    case LayNFeEvento:
    case LayNFeEventoAN: return schenvEvento;
    case LayNFeConsNFeDest: return schconsNFeDest;
    case LayNFeDownloadNFe: return schdownloadNFe;
    case LayNfeRetAutorizacao: return schretEnviNFe;
    case LayAdministrarCSCNFCe: return schadmCscNFCe;
    case LayDistDFeInt: return schdistDFeInt;
    case LayNFCeEPEC: return scheventoEPEC;
    // The URL layouts have no schema and give schErro, as does any value outside the switch.
    case LayNFeURLQRCode:
    case LayURLConsultaNFe:
    case LayURLConsultaNFCe: return schErro;
    }
    return schErro;
}

QString SchemaNFeToText(TSchemaNFe v)
{
    if (static_cast<std::size_t>(v) >= nomesSchemaNFe.size())
        return QString();
    // mid(3) drops the "sch" prefix, so schconsCad gives "consCad"; an ordinal past the list gives
    // empty text.
    return QString::fromLatin1(nomesSchemaNFe[v]).mid(3);
}

QString SchemaEventoToCode(TSchemaNFe v)
{
    return paraCodigo(v, tSchemaEvento);
}

// Registered as the kind "NFe" when the library is loaded, so CodeToTpEventoDFe(ok, code, "nfe")
// reaches this function.
TnfeTpEvento CodeToTpEventoNFe(bool &ok, const QString &codigo)
{
    return paraValor<TnfeTpEvento>(ok, codigo, tTpEventoNFe);
}

namespace {
// The NF-e kind is known as soon as the library is loaded.
const bool eventosNFeRegistrados = (RegisterCodeToTpEvento(CodeToTpEventoNFe, QStringLiteral("NFe")), true);
} // namespace
