/*
 * Declares one enumeration per coded field of the fiscal documents, each with quint8 as its
 * underlying type, and for each field a pair of free functions that turn a value into its code
 * text and back. Three engine functions take the code tables directly: EnumToCode and CodeToEnum
 * walk a span of TCodigoValor entries, while EnumToCodeByIndex reads a plain list at the value's
 * ordinal, so for it the list order must follow the enumerator order. Event types are parsed
 * through a registry: RegisterCodeToTpEvento stores a conversion function under a document kind
 * name and CodeToTpEventoDFe looks it up, so a kind must be registered before its codes are read.
 * A few lists report an unknown code by exception instead of an ok flag, and some fields declare
 * only one direction.
 */
#pragma once

// Code tables of the electronic fiscal documents: every coded field of a note
// (tax situation, origin, issue type, indicators, ...) is held as a one-byte
// enumeration and converted from and to its code text through one table-driven
// engine. Code to value ignores letter case, the last matching entry wins and a
// code outside the table gives the table's first value with ok false. Value to
// code walks the whole table; the last entry carrying the value wins.

#include <QString>
#include <QtGlobal>

#include <span>

// Ordinal of the "none" marker that a few tables pair with the empty code; it
// lies outside the named values of its enumeration.
inline constexpr quint8 OrdinalNenhum = 255;

// ---------------------------------------------------------------------------
// Enumerations common to every document kind

enum TnfeTipoCampo : quint8
{
    // Ordinals run 0 to 23 in declaration order. tcDe2 through tcDe10 are the contiguous ordinals
    // 5 to 12, but tcDe1 is 22, so a range test over tcDe2..tcDe10 does not take in tcDe1.
    tcStr,
    tcInt,
    tcDat,
    tcDatHor,
    tcEsp,
    tcDe2,
    tcDe3,
    tcDe4,
    tcDe5,
    tcDe6,
    tcDe7,
    tcDe8,
    tcDe10,
    tcHor,
    tcDatCFe,
    tcHorCFe,
    tcDatVcto,
    tcDatHorCFe,
    tcBoolStr,
    tcStrOrig,
    tcNumStr,
    tcInt64,
    tcDe1,
    tcDatBol
};

enum TnfeTagAssinatura : quint8
{
    // Every enumeration here fixes quint8 as its underlying type, so a value-initialised variable
    // holds ordinal 0, which is its first enumerator. Here that is taSempre.
    taSempre,
    taNunca,
    taSomenteSeAssinada,
    taSomenteParaNaoAssinada
};

enum TnfeTipoImpressao : quint8
{
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica
};

enum TnfeTipoEmissao : quint8
{
    // By the zero rule, a value-initialised TnfeTipoEmissao is teNormal. The nine values take
    // ordinals 0 to 8, with teOffLine last.
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};

enum TnfeTipoAmbiente : quint8
{
    // taProducao is ordinal 0, so a TnfeTipoAmbiente left value-initialised selects production,
    // and taHomologacao (1) has to be set explicitly.
    taProducao,
    taHomologacao
};

enum TnfeProcessoEmissao : quint8
{
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};

enum TnfeOrigemMercadoria : quint8
{
    // oeNacional through oeNacionalConteudoImportacaoSuperior70 hold ordinals 0 to 8;
    // oeReservadoParaUsoFuturo is 9 and oeVazio 10. The empty marker is last, so a
    // value-initialised origin is oeNacional, not empty.
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    oeVazio
};

enum TnfeCSTIcms : quint8
{
    // Ordinals do not follow code numbers. cst00 to cst90 are 0 to 13, the special values
    // cstPart10 to cstRep60 take 14 to 20, and the remaining numeric codes follow from 21 (cst02)
    // to 32 (cst74). So cst02 precedes cst10 as a code but its ordinal, 21, is above cst10's 1.
    // Adding a value after cst74 leaves every stored ordinal unchanged; inserting one earlier
    // renumbers every enumerator after it.
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    cstPart10,
    cstPart90,
    cstRep41,
    // cstVazio is ordinal 17, so a value-initialised TnfeCSTIcms is cst00, not the empty marker.
    cstVazio,
    cstICMSOutraUF,
    cstICMSSN,
    cstRep60,
    cst02,
    cst15,
    cst53,
    cst61,
    cst01,
    cst12,
    cst13,
    cst14,
    cst21,
    cst72,
    cst73,
    cst74
};

enum TnfeCSOSNIcms : quint8
{
    // Unlike cstVazio, csosnVazio is ordinal 0, so a value-initialised TnfeCSOSNIcms is the empty
    // marker; the ten codes take ordinals 1 to 10.
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};

enum TnfeCstPis : quint8
{
    // The 33 codes 01 to 09, 49, 50 to 56, 60 to 67, 70 to 75, 98 and 99 take ordinals 0 to 32, so
    // the ordinal is not the code number: pis49 is 9 and pis99 is 32.
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};

enum TnfeCstCofins : quint8
{
    // These are the same 33 codes in the same order as TnfeCstPis, so cofNN and pisNN share an
    // ordinal. They are still distinct types, and moving a value between them needs an explicit
    // cast.
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};

enum TnfeTpEvento : quint8
{
    // The 79 values take ordinals 0 to 78, and teNaoMapeado at 0 is what a value-initialised event
    // type holds. teMDFeAutorizado2 (34) and teMDFeCancelado2 (36) are enumerators of their own,
    // apart from teMDFeAutorizado (31) and teMDFeCancelado (18).
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe,
    teConcFinanceira,
    teCancConcFinanceira,
    teRegistroPassagemMDFe
};

enum TnfeRegTribISSQN : quint8
{
    // RTISSNenhum is the last ordinal, 6, so a value-initialised regime is
    // RTISSMicroempresaMunicipal and the none value must be set explicitly. The same holds for
    // ipNenhum, dbiNenhum and ieNenhum below, whereas tieNenhum, ispNenhum, iscNenhum, taNenhum,
    // tpgNenhum, tdNenhum and tcNenhum are ordinal 0.
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};

enum TnfeindIEDest : quint8
{
    // All enumerations here are unscoped, so every enumerator name lives in the enclosing scope. A
    // new name must differ from every enumerator of every other enumeration here, and prefixes
    // such as ii, ip, ta and tc are shared by several enumerations with distinct full names.
    inContribuinte,
    inIsento,
    inNaoContribuinte
};
enum TnfeindIncentivo : quint8
{
    iiSim,
    iiNao
};
enum TpcteModal : quint8
{
    mdRodoviario,
    mdAereo,
    mdAquaviario,
    mdFerroviario,
    mdDutoviario,
    mdMultimodal
};
enum TSituacaoDFe : quint8
{
    snAutorizado,
    snDenegado,
    snCancelado,
    snEncerrado
};
enum TtpIntegra : quint8
{
    tiNaoInformado,
    tiPagIntegrado,
    tiPagNaoIntegrado
};
enum TIndicadorEx : quint8
{
    tieNenhum,
    tieSim,
    tieNao
};
enum TnfeTipoNFe : quint8
{
    tnEntrada,
    tnSaida
};

enum TSchemaDFe : quint8
{
    // The 16 values take ordinals 0 to 15. TextToSchemaDFe, which has no ok flag, is the only
    // conversion declared for them.
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe,
    schprocCTeSimp
};

// ---------------------------------------------------------------------------
// Enumerations of the NF-e and NFC-e layout

enum TnfeIndicadorPagamento : quint8
{
    ipVista,
    ipPrazo,
    ipOutras,
    ipNenhum
};
enum TnfeDeterminacaoBaseIcms : quint8
{
    dbiMargemValorAgregado,
    dbiPauta,
    dbiPrecoTabelado,
    dbiValorOperacao,
    dbiNenhum
};
// The empty code reads as OrdinalNenhum.
enum TnfeDeterminacaoBaseIcmsST : quint8
{
    // The seven named values are ordinals 0 to 6, so OrdinalNenhum (255) never equals any of them.
    // A switch over the named values needs a default to meet it, and code testing for none
    // compares with OrdinalNenhum. With the underlying type fixed as quint8, storing 255 in the
    // enumeration is well defined.
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta,
    dbisValordaOperacao
};
// The empty code reads as OrdinalNenhum.
enum TnfeMotivoDesoneracaoICMS : quint8
{
    // The named values run from 0 to 13, far below OrdinalNenhum, so the none handling described
    // for TnfeDeterminacaoBaseIcmsST applies here too.
    mdiTaxi,
    mdiDeficienteFisico,
    mdiProdutorAgropecuario,
    mdiFrotistaLocadora,
    mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio,
    mdiSuframa,
    mdiVendaOrgaosPublicos,
    mdiOutros,
    mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor,
    mdiOrgaoFomento,
    mdiOlimpiadaRio2016,
    mdiSolicitadoFisco
};
enum TnfeCstIpi : quint8
{
    // Ordinals are not in code order. ipi00, ipi49, ipi50 and ipi99 are 0 to 3, and ipi01 to ipi55
    // follow as 4 to 13, so ipi01 sorts after ipi99.
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
enum TnfeIndicadorProcesso : quint8
{
    ipSEFAZ,
    ipJusticaFederal,
    ipJusticaEstadual,
    ipSecexRFB,
    ipCONFAZ,
    ipOutros
};
enum TnfeCRT : quint8
{
    crtSimplesNacional,
    crtSimplesExcessoReceita,
    crtRegimeNormal,
    crtMEI
};
enum TnfeIndicadorTotal : quint8
{
    itSomaTotalNFe,
    itNaoSomaTotalNFe
};
enum TnfeECFModRef : quint8
{
    // As with csosnVazio, the empty marker is ordinal 0, so a value-initialised field reads as
    // empty; the same holds for ISSQNcSitTribVazio below.
    ECFModRefVazio,
    ECFModRef2B,
    ECFModRef2C,
    ECFModRef2D
};
enum TnfeISSQNcSitTrib : quint8
{
    ISSQNcSitTribVazio,
    ISSQNcSitTribNORMAL,
    ISSQNcSitTribRETIDA,
    ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
enum TnfeDestinoOperacao : quint8
{
    doInterna,
    doInterestadual,
    doExterior
};
enum TnfeConsumidorFinal : quint8
{
    cfNao,
    cfConsumidorFinal
};
enum TnfePresencaComprador : quint8
{
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    pcOutros
};
enum TnfeFormaPagamento : quint8
{
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpDepositoBancario,
    fpPagamentoInstantaneo,
    fpTransfBancario,
    fpProgramaFidelidade,
    fpSemPagamento,
    fpRegimeEspecial,
    fpOutro,
    fpPagamentoInstantaneoEstatico,
    fpCreditoEmLojaPorDevolucao,
    fpFalhaHardware
};
// The empty code reads as OrdinalNenhum (no card brand).
enum TnfeBandeiraCartao : quint8
{
    // The 28 named values take ordinals 0 to 27, with bcOutros last. The no-brand state is
    // OrdinalNenhum, which lies outside them.
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJcB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros
};
enum TnfeTipoViaTransp : quint8
{
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    tvEntradaSaidaFicta,
    tvCourier,
    tvEmMaos,
    tvPorReboque
};
enum TnfeTipoIntermedio : quint8
{
    tiContaPropria,
    tiContaOrdem,
    tiEncomenda
};
enum TnfeindISSRet : quint8
{
    iirSim,
    iirNao
};
enum TnfeindISS : quint8
{
    iiExigivel,
    iiNaoIncidencia,
    iiIsencao,
    iiExportacao,
    iiImunidade,
    iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
enum TnfeTipoAutor : quint8
{
    taEmpresaEmitente,
    taEmpresaDestinataria,
    taEmpresa,
    taFisco,
    taRFB,
    taOutros
};
enum TnfeIndOperacao : quint8
{
    ioConsultaCSC,
    ioNovoCSC,
    ioRevogaCSC
};
enum TIndSomaPISST : quint8
{
    ispNenhum,
    ispPISSTNaoCompoe,
    ispPISSTCompoe
};
enum TIndSomaCOFINSST : quint8
{
    iscNenhum,
    iscCOFINSSTNaoCompoe,
    iscCOFINSSTCompoe
};
enum TnfeVersaoDF : quint8
{
    // Declaration order follows version order, so a comparison such as v >= ve310 selects that
    // version and every later one.
    ve200,
    ve300,
    ve310,
    ve400
};
enum TnfeFinalidadeNFe : quint8
{
    fnNormal,
    fnComplementar,
    fnAjuste,
    fnDevolucao,
    fnCredito,
    fnDebito
};
enum TnfeModeloDF : quint8
{
    moNFe,
    moNFCe
};
enum TnfeVersaoQrCode : quint8
{
    // These follow the same increasing order as TnfeVersaoDF, from veqr000 (0) to veqr300 (3).
    veqr000,
    veqr100,
    veqr200,
    veqr300
};
enum TnfeTipoOperacao : quint8
{
    toVendaConcessionaria,
    toFaturamentoDireto,
    toVendaDireta,
    toOutros
};
enum TnfeCondicaoVeiculo : quint8
{
    cvAcabado,
    cvInacabado,
    cvSemiAcabado
};
enum TnfeTipoArma : quint8
{
    taUsoPermitido,
    taUsoRestrito
};
enum TnfeIndEscala : quint8
{
    ieRelevante,
    ieNaoRelevante,
    ieNenhum
};
enum TnfeModalidadeFrete : quint8
{
    // A value-initialised freight mode is mfContaEmitente, not mfSemFrete, which is ordinal 5.
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
enum TAutorizacao : quint8
{
    taNaoPermite,
    taPermite,
    taNaoInformar
};
enum TindIntermed : quint8
{
    iiSemOperacao,
    iiOperacaoSemIntermediador,
    iiOperacaoComIntermediador
};
enum TtpAto : quint8
{
    taNenhum,
    taTermoAcordo,
    taRegimeEspecial,
    taAutorizacaoEspecifica,
    taAjusteSNIEF,
    taConvenioICMS
};
enum TindImport : quint8
{
    iiNacional,
    iiImportado
};
enum TmotRedAdRem : quint8
{
    motTranspColetivo,
    motOutros
};
enum TtpMotivo : quint8
{
    tmNaoEncontrado,
    tmRecusa,
    tmInexistente,
    tmOutro
};
enum TtpGuia : quint8
{
    tpgNenhum,
    tpgGTA,
    tpgTTA,
    tpgDTA,
    tpgATV,
    tpgPTV,
    tpgGTV,
    tpgGuiaFlorestal
};
enum TtpNFDebito : quint8
{
    tdNenhum,
    tdTransferenciaCreditoCooperativa,
    tdAnulacao,
    tdDebitosNaoProcessadas,
    tdMultaJuros,
    tdTransferenciaCreditoSucessao
};
enum TtpNFCredito : quint8
{
    tcNenhum,
    tc01
};
enum TtpEnteGov : quint8
{
    tcgUniao,
    tcgEstados,
    tcgDistritoFederal,
    tcgMunicipios
};
enum TLayOut : quint8
{
    // The 20 layouts take ordinals 0 to 19. This is a separate enumeration from TSchemaNFe and is
    // linked to it only through LayOutToSchemaNFe.
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC,
    LayNFeURLQRCode,
    LayURLConsultaNFe,
    LayURLConsultaNFCe
};
enum TSchemaNFe : quint8
{
    // schErro is ordinal 0, so a value-initialised TSchemaNFe is schErro; the 35 values run from 0
    // to 34.
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe,
    schInsucessoEntregaNFe,
    schCancInsucessoEntregaNFe,
    schConcFinanceira,
    schCancConcFinanceira
};
enum TForcarGeracaoTag : quint8
{
    // fgtNunca is ordinal 0, so it is the setting a value-initialised field holds; fgtSempre is 3.
    fgtNunca,
    fgtSomenteProducao,
    fgtSomenteHomologacao,
    fgtSempre
};

// ---------------------------------------------------------------------------
// The engine

// One entry of a code table: the code text (ASCII) and the enumeration ordinal.
struct TCodigoValor
{
    // This is a non-owning pointer, so the text must outlive every table that holds it. String
    // literals meet this because they have static storage.
    const char *codigo;
    // quint8 matches the underlying type of every enumeration here, so any enumerator converts
    // into it without loss, and OrdinalNenhum fits as well.
    quint8 valor;
};
using TTabelaCodigos = std::span<const TCodigoValor>;

// Value to code: the last entry carrying the value wins; no entry gives "".
QString EnumToCode(quint8 valor, TTabelaCodigos tabela);
// Code to value: case-insensitive, untrimmed, last match wins; no match gives
// the first entry's value with ok false.
quint8 CodeToEnum(bool &ok, const QString &codigo, TTabelaCodigos tabela);
// The code stored at the value's ordinal ("" outside the list).
QString EnumToCodeByIndex(quint8 valor, std::span<const char *const> codigos);

// ---------------------------------------------------------------------------
// Conversions common to every document kind

QString TipoImpressaoToCode(TnfeTipoImpressao v);
// The CodeToXxx functions below that take bool &ok use it as their only success signal, so callers
// check ok before using the returned value.
TnfeTipoImpressao CodeToTipoImpressao(bool &ok, const QString &s);
QString TipoEmissaoToCode(TnfeTipoEmissao v);
TnfeTipoEmissao CodeToTipoEmissao(bool &ok, const QString &s);
QString TipoAmbienteToCode(TnfeTipoAmbiente v);
TnfeTipoAmbiente CodeToTipoAmbiente(bool &ok, const QString &s);
QString ProcessoEmissaoToCode(TnfeProcessoEmissao v);
TnfeProcessoEmissao CodeToProcessoEmissao(bool &ok, const QString &s);
QString OrigemMercadoriaToCode(TnfeOrigemMercadoria v);
TnfeOrigemMercadoria CodeToOrigemMercadoria(bool &ok, const QString &s);
QString CSOSNIcmsToCode(TnfeCSOSNIcms v);
TnfeCSOSNIcms CodeToCSOSNIcms(bool &ok, const QString &s);
// The two directions use different tables: "90" reads as cst90, and the
// special values are reached only through "91", "10part", "90part", "41rep", "60rep".
QString CSTIcmsToCode(TnfeCSTIcms v);
TnfeCSTIcms CodeToCSTIcms(bool &ok, const QString &s);
QString CstPisToCode(TnfeCstPis v);
TnfeCstPis CodeToCstPis(bool &ok, const QString &s);
QString CstCofinsToCode(TnfeCstCofins v);
TnfeCstCofins CodeToCstCofins(bool &ok, const QString &s);
QString RegTribISSQNToCode(TnfeRegTribISSQN v);
TnfeRegTribISSQN CodeToRegTribISSQN(bool &ok, const QString &s);
QString IndIEDestToCode(TnfeindIEDest v);
TnfeindIEDest CodeToIndIEDest(bool &ok, const QString &s);
QString IndIncentivoToCode(TnfeindIncentivo v);
TnfeindIncentivo CodeToIndIncentivo(bool &ok, const QString &s);
TSituacaoDFe CodeToSituacaoDFe(bool &ok, const QString &s);
// Only the code-to-value direction is declared for TpcteModal, as for TSituacaoDFe just above.
TpcteModal CodeToCteModal(bool &ok, const QString &s);
QString TpIntegraToCode(TtpIntegra v);
TtpIntegra CodeToTpIntegra(bool &ok, const QString &s);
QString IndicadorExToCode(TIndicadorEx v);
TIndicadorEx CodeToIndicadorEx(bool &ok, const QString &s);
QString TipoNFeToCode(TnfeTipoNFe v);
TnfeTipoNFe CodeToTipoNFe(bool &ok, const QString &s);

// Layout position codes of the ICMS groups (value to code only).
QString CSTIcmsToTagPos(TnfeCSTIcms v);
// No inverse is declared for these group and position codes, so they can be written but not parsed
// back through this header.
QString CSOSNIcmsToGroupCode(TnfeCSOSNIcms v);
QString CSOSNIcmsToTagPos(TnfeCSOSNIcms v);

// Two-letter state acronym of an IBGE state code; "" outside the table.
QString UFCodeToAcronym(int codigo);

// "resNFe_v1.01" -> schresNFe; throws ENFeError
// "\"schxyz\" não é um valor TSchemaDFe válido." for an unknown name.
TSchemaDFe TextToSchemaDFe(const QString &s);

// The reverse direction goes through CodeToTpEventoDFe, or through CodeToTpEventoNFe for NF-e
// codes.
QString TpEventoToCode(TnfeTpEvento v);
QString TpEventoToName(TnfeTpEvento v);

// Event codes repeat across document kinds, so code to value goes through the
// conversion registered for a kind ("NFe" is registered when the library loads).
using TStrToTpEvento = TnfeTpEvento (*)(bool &ok, const QString &codigo);
// Pairs a conversion with the document kind name it is registered under. CodeToTpEventoNFe has
// exactly the TStrToTpEvento signature, so it can be stored here unchanged.
struct TStrToTpEventoDFe
{
    // This is a plain function pointer, so a registered conversion cannot carry state;
    // capture-free lambdas also convert to it.
    TStrToTpEvento StrToTpEventoMethod;
    QString NomeDFe; // upper case
};
// The first registration of a name stays; later ones are ignored.
void RegisterCodeToTpEvento(TStrToTpEvento conversao, const QString &nomeDFe);
// teNaoMapeado, ok untouched, when the kind is not registered.
TnfeTpEvento CodeToTpEventoDFe(bool &ok, const QString &codigo, const QString &nomeDFe);

// ---------------------------------------------------------------------------
// NF-e conversions

QString IndicadorPagamentoToCode(TnfeIndicadorPagamento v);
TnfeIndicadorPagamento CodeToIndicadorPagamento(bool &ok, const QString &s);
QString DeterminacaoBaseIcmsToCode(TnfeDeterminacaoBaseIcms v);
TnfeDeterminacaoBaseIcms CodeToDeterminacaoBaseIcms(bool &ok, const QString &s);
QString DeterminacaoBaseIcmsSTToCode(TnfeDeterminacaoBaseIcmsST v);
TnfeDeterminacaoBaseIcmsST CodeToDeterminacaoBaseIcmsST(bool &ok, const QString &s);
QString MotivoDesoneracaoICMSToCode(TnfeMotivoDesoneracaoICMS v);
TnfeMotivoDesoneracaoICMS CodeToMotivoDesoneracaoICMS(bool &ok, const QString &s);
QString CstIpiToCode(TnfeCstIpi v);
TnfeCstIpi CodeToCstIpi(bool &ok, const QString &s);
QString IndicadorProcessoToCode(TnfeIndicadorProcesso v);
TnfeIndicadorProcesso CodeToIndicadorProcesso(bool &ok, const QString &s);
QString CRTToCode(TnfeCRT v);
TnfeCRT CodeToCRT(bool &ok, const QString &s);
QString IndicadorTotalToCode(TnfeIndicadorTotal v);
TnfeIndicadorTotal CodeToIndicadorTotal(bool &ok, const QString &s);
QString ECFModRefToCode(TnfeECFModRef v);
TnfeECFModRef CodeToECFModRef(bool &ok, const QString &s);
QString ISSQNcSitTribToCode(TnfeISSQNcSitTrib v);
TnfeISSQNcSitTrib CodeToISSQNcSitTrib(bool &ok, const QString &s);
QString DestinoOperacaoToCode(TnfeDestinoOperacao v);
TnfeDestinoOperacao CodeToDestinoOperacao(bool &ok, const QString &s);
QString ConsumidorFinalToCode(TnfeConsumidorFinal v);
TnfeConsumidorFinal CodeToConsumidorFinal(bool &ok, const QString &s);
QString PresencaCompradorToCode(TnfePresencaComprador v);
TnfePresencaComprador CodeToPresencaComprador(bool &ok, const QString &s);
QString FormaPagamentoToCode(TnfeFormaPagamento v);
TnfeFormaPagamento CodeToFormaPagamento(bool &ok, const QString &s);
QString BandeiraCartaoToCode(TnfeBandeiraCartao v);
TnfeBandeiraCartao CodeToBandeiraCartao(bool &ok, const QString &s);
QString TipoViaTranspToCode(TnfeTipoViaTransp v);
TnfeTipoViaTransp CodeToTipoViaTransp(bool &ok, const QString &s);
QString TipoIntermedioToCode(TnfeTipoIntermedio v);
TnfeTipoIntermedio CodeToTipoIntermedio(bool &ok, const QString &s);
QString IndISSToCode(TnfeindISS v);
TnfeindISS CodeToIndISS(bool &ok, const QString &s);
QString TipoAutorToCode(TnfeTipoAutor v);
TnfeTipoAutor CodeToTipoAutor(bool &ok, const QString &s);
QString IndOperacaoToCode(TnfeIndOperacao v);
TnfeIndOperacao CodeToIndOperacao(bool &ok, const QString &s);
QString IndSomaPISSTToCode(TIndSomaPISST v);
TIndSomaPISST CodeToIndSomaPISST(bool &ok, const QString &s);
QString IndSomaCOFINSSTToCode(TIndSomaCOFINSST v);
TIndSomaCOFINSST CodeToIndSomaCOFINSST(bool &ok, const QString &s);
QString FinalidadeNFeToCode(TnfeFinalidadeNFe v);
TnfeFinalidadeNFe CodeToFinalidadeNFe(bool &ok, const QString &s);
QString ModeloDFToCode(TnfeModeloDF v);
TnfeModeloDF CodeToModeloDF(bool &ok, const QString &s);
// VersaoDFToCode and VersaoQrCodeToCode have no code-to-value counterparts; NumberToVersaoDF is
// the only way back, and it covers TnfeVersaoDF alone.
QString VersaoDFToCode(TnfeVersaoDF v);
QString VersaoQrCodeToCode(TnfeVersaoQrCode v);
QString TipoOperacaoToCode(TnfeTipoOperacao v);
TnfeTipoOperacao CodeToTipoOperacao(bool &ok, const QString &s);
QString CondicaoVeiculoToCode(TnfeCondicaoVeiculo v);
TnfeCondicaoVeiculo CodeToCondicaoVeiculo(bool &ok, const QString &s);
QString TipoArmaToCode(TnfeTipoArma v);
TnfeTipoArma CodeToTipoArma(bool &ok, const QString &s);
QString IndEscalaToCode(TnfeIndEscala v);
TnfeIndEscala CodeToIndEscala(bool &ok, const QString &s);
QString ModalidadeFreteToCode(TnfeModalidadeFrete v);
TnfeModalidadeFrete CodeToModalidadeFrete(bool &ok, const QString &s);
QString AutorizacaoToCode(TAutorizacao v);
TAutorizacao CodeToAutorizacao(bool &ok, const QString &s);
QString IndIntermedToCode(TindIntermed v);
TindIntermed CodeToIndIntermed(bool &ok, const QString &s);
QString TpAtoToCode(TtpAto v);
TtpAto CodeToTpAto(bool &ok, const QString &s);
QString IndImportToCode(TindImport v);
TindImport CodeToIndImport(bool &ok, const QString &s);
QString MotRedAdRemToCode(TmotRedAdRem v);
TmotRedAdRem CodeToMotRedAdRem(bool &ok, const QString &s);
QString TpMotivoToCode(TtpMotivo v);
TtpMotivo CodeToTpMotivo(bool &ok, const QString &s);
// Converts between a layout and its service name in both directions, reporting success through ok
// as the other pairs do.
QString LayOutToServiceName(TLayOut v);
TLayOut ServiceNameToLayOut(bool &ok, const QString &s);

// Exact-match lists: code to value compares case-sensitively and throws
// EComponenteNFe "Valor string inválido para TtpXxx: <code>" for an unlisted code.
QString TpGuiaToCode(TtpGuia v);
// With no ok parameter, the exception is the only failure signal. A caller that must go on past an
// unlisted code has to catch it around this call and the three like it below.
TtpGuia CodeToTpGuia(const QString &s);
QString TpNFDebitoToCode(TtpNFDebito v);
TtpNFDebito CodeToTpNFDebito(const QString &s);
QString TpNFCreditoToCode(TtpNFCredito v);
TtpNFCredito CodeToTpNFCredito(const QString &s);
QString TpEnteGovToCode(TtpEnteGov v);
TtpEnteGov CodeToTpEnteGov(const QString &s);

// "SEFAZ", "JUSTIÇA FEDERAL", ...
QString IndicadorProcessoToText(TnfeIndicadorProcesso v);
// "NFCe" for moNFCe, "NFe" otherwise.
QString ModeloDFToPrefix(TnfeModeloDF v);

// Under the ranges of NumberToVersaoDF, 3.05 gives ve300, 3.99 gives ve310, and anything below 3,
// zero included, gives ve200.
double VersaoDFToNumber(TnfeVersaoDF v);
// Always ok: below 3 ve200, [3, 3.1) ve300, [3.1, 4) ve310, from 4 ve400.
TnfeVersaoDF NumberToVersaoDF(bool &ok, double numero);
// No number-to-value conversion is declared for QR-code versions, so values of this enumeration
// can only be read out.
double VersaoQrCodeToNumber(TnfeVersaoQrCode v);

// Bridges two enumerations of different sizes, TLayOut with 20 values and TSchemaNFe with 35, so
// at least 15 schema values are not the result of any layout.
TSchemaNFe LayOutToSchemaNFe(TLayOut v);
// The value's name without its "sch" prefix.
QString SchemaNFeToText(TSchemaNFe v);
QString SchemaEventoToCode(TSchemaNFe v);

// NF-e event codes; registered under the document kind "NFe".
TnfeTpEvento CodeToTpEventoNFe(bool &ok, const QString &codigo);
