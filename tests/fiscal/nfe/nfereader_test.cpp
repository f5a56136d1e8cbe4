// Whole notes read through the note list and compared field by field with what they hold.

#include "NFeTestUtil.h"

#include <QBuffer>
#include <QLocale>

#include <clocale>

using namespace nfetest;

namespace {

// What nfe400.xml holds: an NF-e of layout 4.00 with two items and several tax groups.
void PreencherNFe400(TNFe &e)
{
    // The Id keeps its "NFe" prefix here, and the signature URI below is "#" followed by this same
    // value.
    e.infNFe.ID = QStringLiteral("NFe35240512345678000190550010000012341000056781");
    e.infNFe.Versao = 4;

    TIde &ide = e.Ide;
    ide.cUF = 35;
    ide.cNF = 5678;
    ide.natOp = QStringLiteral("Venda de mercadoria & serviço");
    ide.indPag = ipNenhum; // present ide without indPag: the empty code
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 1234;
    ide.dEmi = DH(2024, 5, 10, 14, 30, 15);
    ide.dSaiEnt = DH(2024, 5, 11, 8, 0, 0);
    ide.tpNF = tnSaida;
    ide.idDest = doInterestadual;
    ide.cMunFG = 3550308;
    // The references are expected in file order: the first one by access key, the second one
    // through the fields of the RefNF group.
    TNFrefCollectionItem &r0 = ide.NFref.New();
    r0.refNFe = QStringLiteral("35240412345678000190550010000011111000011110");
    TNFrefCollectionItem &r1 = ide.NFref.New();
    r1.RefNF.cUF = 35;
    r1.RefNF.AAMM = QStringLiteral("2403");
    r1.RefNF.CNPJ = QStringLiteral("12345678000190");
    r1.RefNF.modelo = 1;
    r1.RefNF.serie = 2;
    r1.RefNF.nNF = 777;
    ide.tpImp = tiRetrato;
    ide.tpEmis = teNormal;
    ide.cDV = 1;
    ide.tpAmb = taProducao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfNao;
    ide.indPres = pcOutros;
    ide.indIntermed = iiOperacaoSemIntermediador;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Loja 2.7");

    TEmit &em = e.Emit;
    em.CNPJCPF = QStringLiteral("12345678000190");
    em.xNome = QStringLiteral("Comercial Exemplo Ltda");
    em.xFant = QStringLiteral("Exemplo");
    em.EnderEmit.xLgr = QStringLiteral("Rua das Acácias");
    em.EnderEmit.nro = QStringLiteral("100");
    em.EnderEmit.xBairro = QStringLiteral("Centro");
    em.EnderEmit.cMun = 3550308;
    em.EnderEmit.xMun = QStringLiteral("São Paulo");
    em.EnderEmit.UF = QStringLiteral("SP");
    em.EnderEmit.CEP = 1310100; // 01310-100
    em.EnderEmit.cPais = 1058;  // absent: the fallbacks
    em.EnderEmit.xPais = QStringLiteral("BRASIL");
    em.EnderEmit.fone = QStringLiteral("1133334444");
    em.IE = QStringLiteral("111222333444");
    em.CRT = crtRegimeNormal;

    TDest &d = e.Dest;
    d.CNPJCPF = QStringLiteral("12345678909");
    d.xNome = QStringLiteral("Maria José d'Ávila");
    d.EnderDest.xLgr = QStringLiteral("Av. Brasil");
    d.EnderDest.nro = QStringLiteral("S/N");
    d.EnderDest.xCpl = QStringLiteral("Bloco B");
    d.EnderDest.xBairro = QStringLiteral("Jardim");
    d.EnderDest.cMun = 3304557;
    d.EnderDest.xMun = QStringLiteral("Rio de Janeiro");
    d.EnderDest.UF = QStringLiteral("RJ");
    d.EnderDest.CEP = 20040002;
    d.EnderDest.cPais = 1058;
    // The recipient's country name is kept as written, in mixed case, rather than as the all-caps
    // default.
    d.EnderDest.xPais = QStringLiteral("Brasil");
    d.indIEDest = inNaoContribuinte;
    d.Email = QStringLiteral("maria@example.com");

    e.Entrega.CNPJCPF = QStringLiteral("98765432000155");
    e.Entrega.xNome = QStringLiteral("Depósito Sul");
    e.Entrega.xLgr = QStringLiteral("Rua Um");
    e.Entrega.nro = QStringLiteral("5");
    e.Entrega.xBairro = QStringLiteral("Industrial");
    e.Entrega.cMun = 3304557;
    e.Entrega.xMun = QStringLiteral("Rio de Janeiro");
    e.Entrega.UF = QStringLiteral("RJ");

    e.autXML.New().CNPJCPF = QStringLiteral("11111111000111");
    e.autXML.New().CNPJCPF = QStringLiteral("22222222222");

    TDetCollectionItem &i1 = e.Det.New();
    TProd &p1 = i1.Prod;
    p1.cProd = QStringLiteral("ABC-001");
    p1.nItem = 1;
    p1.cEAN = QStringLiteral("7891234567895");
    p1.xProd = QStringLiteral("Parafuso <inox> 5mm");
    p1.NCM = QStringLiteral("73181500");
    p1.CEST = QStringLiteral("0100100");
    p1.indEscala = ieRelevante;
    p1.CFOP = QStringLiteral("6102");
    p1.uCom = QStringLiteral("UN");
    p1.qCom = C("2.5");
    // vUnCom and vUnTrib are plain doubles, not Currency. They keep all ten decimals, which
    // Currency's four would cut.
    p1.vUnCom = 1.2345678901;
    p1.vProd = C("3.09");
    p1.cEANTrib = QStringLiteral("7891234567895");
    p1.uTrib = QStringLiteral("UN");
    p1.qTrib = C("2.5");
    p1.vUnTrib = 1.2345678901;
    p1.vDesc = C("0.09");
    p1.IndTot = itSomaTotalNFe;
    p1.xPed = QStringLiteral("PED-9");
    p1.nItemPed = QStringLiteral("1");
    TRastroCollectionItem &lote = p1.rastro.New();
    lote.nLote = QStringLiteral("L01");
    lote.qLote = C("2.5");
    lote.dFab = DH(2024, 1, 2);
    lote.dVal = DH(2026, 1, 2);
    TImposto &t1 = i1.Imposto;
    t1.vTotTrib = C("0.75");
    t1.ICMS.orig = oeNacional;
    t1.ICMS.CST = cst00;
    // Item 1 is taxed by CST, so its CSOSN is expected to stay at csosnVazio.
    t1.ICMS.CSOSN = csosnVazio;
    t1.ICMS.modBC = dbiValorOperacao;
    t1.ICMS.vBC = C("3");
    t1.ICMS.pICMS = C("12");
    t1.ICMS.vICMS = C("0.36");
    // These three fields are expected to hold OrdinalNenhum cast into each field's enum type,
    // rather than any listed member.
    t1.ICMS.modBCST = static_cast<TnfeDeterminacaoBaseIcmsST>(OrdinalNenhum);
    t1.ICMS.motDesICMS = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
    t1.ICMS.motDesICMSST = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
    t1.IPI.cEnq = QStringLiteral("999");
    t1.IPI.CST = ipi50;
    t1.IPI.vBC = C("3");
    t1.IPI.pIPI = C("5");
    t1.IPI.vIPI = C("0.15");
    t1.PIS.CST = pis01;
    t1.PIS.vBC = C("3");
    t1.PIS.pPIS = C("1.65");
    t1.PIS.vPIS = C("0.05");
    t1.COFINS.CST = cof01;
    t1.COFINS.vBC = C("3");
    t1.COFINS.pCOFINS = C("7.6");
    t1.COFINS.vCOFINS = C("0.23");
    // Escaped markup stays text, decoded once: &lt;b&gt; gives <b>, &amp;lt; gives &lt;.
    i1.infAdProd = QStringLiteral("Lote <b>especial</b> &lt;frágil&gt;");
    i1.obsCont.xCampo = QStringLiteral("Garantia");
    i1.obsCont.xTexto = QStringLiteral("12 meses");

    TDetCollectionItem &i2 = e.Det.New();
    TProd &p2 = i2.Prod;
    p2.cProd = QStringLiteral("XYZ-002");
    p2.nItem = 2;
    p2.cEAN = QStringLiteral("SEM GTIN");
    p2.xProd = QStringLiteral("Óleo lubrificante");
    p2.NCM = QStringLiteral("27101932");
    p2.indEscala = ieNenhum;
    p2.CFOP = QStringLiteral("6403");
    p2.uCom = QStringLiteral("LT");
    p2.qCom = C("10");
    p2.vUnCom = 25;
    p2.vProd = C("250"); // written 250,00
    p2.cEANTrib = QStringLiteral("SEM GTIN");
    p2.uTrib = QStringLiteral("LT");
    p2.qTrib = C("10");
    p2.vUnTrib = 25;
    p2.vFrete = C("10");
    p2.vOutro = C("1.5");
    p2.IndTot = itSomaTotalNFe;
    TICMS &icms2 = i2.Imposto.ICMS;
    // Item 2's numbers work out as follows. Own ICMS is 250 × 12% = 30. The ST base is 250 plus a
    // 40% margin, which is 350. ST is 350 × 18% = 63, less the 30 of own ICMS, giving 33. FCP-ST
    // is 350 × 2% = 7.
    icms2.orig = oeEstrangeiraAdquiridaBrasil;
    icms2.CST = cst10;
    icms2.modBC = dbiValorOperacao;
    icms2.vBC = C("250");
    icms2.pICMS = C("12");
    icms2.vICMS = C("30");
    icms2.modBCST = dbisMargemValorAgregado;
    icms2.pMVAST = C("40");
    icms2.vBCST = C("350");
    icms2.pICMSST = C("18");
    icms2.vICMSST = C("33");
    icms2.vBCFCPST = C("350");
    icms2.pFCPST = C("2");
    icms2.vFCPST = C("7");
    icms2.motDesICMS = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
    icms2.motDesICMSST = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
    // Interstate sharing on base 250: FCP is 250 × 2% = 5, and the destination's share is 250 ×
    // (20% − 12%) = 20, with pICMSInterPart at 100.
    TICMSUFDest &uf = i2.Imposto.ICMSUFDest;
    uf.vBCUFDest = C("250");
    uf.vBCFCPUFDest = C("250");
    uf.pFCPUFDest = C("2");
    uf.pICMSUFDest = C("20");
    uf.pICMSInter = C("12");
    uf.pICMSInterPart = C("100");
    uf.vFCPUFDest = C("5");
    uf.vICMSUFDest = C("20");
    i2.Imposto.IPI.cEnq = QStringLiteral("999");
    i2.Imposto.IPI.CST = ipi53;
    i2.Imposto.PIS.CST = pis04;
    i2.Imposto.COFINS.CST = cof04;
    // pDevol and vIPIDevol belong to the item itself, outside its imposto group. vIPIDevol
    // reappears in the totals.
    i2.pDevol = C("50");
    i2.vIPIDevol = C("2.5");

    // The totals add up the two items. vBC is 3 + 250 = 253, vICMS is 0.36 + 30 = 30.36, and vProd
    // is 3.09 + 250 = 253.09. vNF is 253.09 − 0.09 discount + 33 ST + 7 FCP-ST + 10 freight + 0.15
    // IPI + 2.5 returned IPI + 1.5 other = 307.15.
    TICMSTot &tot = e.Total.ICMSTot;
    tot.vBC = C("253");
    tot.vICMS = C("30.36");
    tot.vFCPUFDest = C("5");
    tot.vICMSUFDest = C("20");
    tot.vBCST = C("350");
    tot.vST = C("33");
    tot.vFCPST = C("7");
    tot.vProd = C("253.09");
    tot.vFrete = C("10");
    tot.vDesc = C("0.09");
    tot.vIPI = C("0.15");
    tot.vIPIDevol = C("2.5");
    tot.vPIS = C("0.05");
    tot.vCOFINS = C("0.23");
    tot.vOutro = C("1.5");
    tot.vNF = C("307.15");
    tot.vTotTrib = C("0.75");

    e.Transp.modFrete = mfContaEmitente;
    e.Transp.Transporta.CNPJCPF = QStringLiteral("33333333000133");
    e.Transp.Transporta.xNome = QStringLiteral("Transportes Rápidos");
    e.Transp.Transporta.IE = QStringLiteral("ISENTO");
    e.Transp.Transporta.xEnder = QStringLiteral("Rod. BR-116 km 10");
    e.Transp.Transporta.xMun = QStringLiteral("Guarulhos");
    e.Transp.Transporta.UF = QStringLiteral("SP");
    // One volume holds two seals, and they are expected in the order the file lists them.
    TVolCollectionItem &vol = e.Transp.Vol.New();
    vol.qVol = 2;
    vol.esp = QStringLiteral("CAIXA");
    vol.pesoL = C("12.5");
    vol.pesoB = C("13.25");
    vol.Lacres.New().nLacre = QStringLiteral("A1");
    vol.Lacres.New().nLacre = QStringLiteral("A2");

    e.Cobr.Fat.nFat = QStringLiteral("1234");
    e.Cobr.Fat.vOrig = C("307.15");
    e.Cobr.Fat.vLiq = C("307.15");
    // The two instalments add up to the invoice: 153.57 + 153.58 = 307.15.
    TDupCollectionItem &d1 = e.Cobr.Dup.New();
    d1.nDup = QStringLiteral("001");
    d1.dVenc = DH(2024, 6, 10);
    d1.vDup = C("153.57");
    TDupCollectionItem &d2 = e.Cobr.Dup.New();
    d2.nDup = QStringLiteral("002");
    d2.dVenc = DH(2024, 7, 10);
    d2.vDup = C("153.58");

    TpagCollectionItem &pg = e.pag.New();
    pg.indPag = ipPrazo;
    pg.tPag = fpBoletoBancario;
    pg.vPag = C("307.15");

    e.InfAdic.infCpl = QStringLiteral("Pedido 9 - entregar em horário comercial");
    TobsContCollectionItem &oc = e.InfAdic.obsCont.New();
    oc.xCampo = QStringLiteral("Vendedor");
    oc.xTexto = QStringLiteral("Ana");

    e.infRespTec.CNPJ = QStringLiteral("44444444000144");
    e.infRespTec.xContato = QStringLiteral("Suporte");
    e.infRespTec.email = QStringLiteral("suporte@example.com");
    e.infRespTec.fone = QStringLiteral("1130000000");

    e.signature.URI = QStringLiteral("#NFe35240512345678000190550010000012341000056781");
    e.signature.DigestValue = QStringLiteral("ZGlnZXN0LXZhbHVl");
    e.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    e.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
}

} // namespace

// The whole note is compared field by field with the expected model, so any field read differently
// fails this test.
TEST(NFeReader, Layout400NoteWithTwoItemsReadsEveryField)
{
    auto cmp = Carregar(Dados(QStringLiteral("nfe400.xml")));
    ASSERT_EQ(cmp->NotasFiscais().Count(), 1);
    NotaEsperada e;
    PreencherNFe400(*e);
    EXPECT_TRUE(MesmaNota(cmp->NotasFiscais().Items(0).NFe(), *e));
}

// Numbers are read and written with "." whatever the machine's locale.
TEST(NFeReader, Layout400NoteReadsTheSameUnderBrazilianLocale)
{
    // The C locale and Qt's default locale are saved first. No ASSERT sits between the switch and
    // the restore, because an early return would leave the Brazilian locale set for later tests.
    const std::string antes = std::setlocale(LC_ALL, nullptr);
    const QLocale padrao;
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto cmp = Carregar(Dados(QStringLiteral("nfe400.xml")));
    NotaEsperada e;
    PreencherNFe400(*e);
    const bool mesma = MesmaNota(cmp->NotasFiscais().Items(0).NFe(), *e);
    std::setlocale(LC_ALL, antes.c_str());
    QLocale::setDefault(padrao);
    EXPECT_TRUE(mesma);
    // This confirms that Qt's default locale really was put back.
    EXPECT_EQ(QLocale().decimalPoint(), padrao.decimalPoint());
}

TEST(NFeReader, NfceWithCardPaymentAndProtocol)
{
    auto cmp = Carregar(Dados(QStringLiteral("nfce400.xml")));
    ASSERT_EQ(cmp->NotasFiscais().Count(), 1);
    NotaEsperada e;
    e->infNFe.ID = QStringLiteral("NFe35240598765432000155650020000004561000004569");
    e->infNFe.Versao = 4;
    TIde &ide = e->Ide;
    ide.cUF = 35;
    ide.cNF = 456;
    ide.natOp = QStringLiteral("VENDA AO CONSUMIDOR");
    ide.indPag = ipNenhum;
    ide.modelo = 65;
    ide.serie = 2;
    ide.nNF = 456;
    ide.dEmi = DH(2024, 5, 20, 19, 45, 0);
    ide.cMunFG = 3509502;
    ide.tpImp = tiNFCe;
    ide.cDV = 9;
    ide.tpAmb = taHomologacao;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcPresencial;
    ide.indIntermed = iiSemOperacao;
    ide.verProc = QStringLiteral("PDV 5.1");
    e->Emit.CNPJCPF = QStringLiteral("98765432000155");
    e->Emit.xNome = QStringLiteral("Mercadinho Bom Preço");
    e->Emit.EnderEmit.xLgr = QStringLiteral("Rua Sete");
    e->Emit.EnderEmit.nro = QStringLiteral("77");
    e->Emit.EnderEmit.xBairro = QStringLiteral("Vila Nova");
    e->Emit.EnderEmit.cMun = 3509502;
    e->Emit.EnderEmit.xMun = QStringLiteral("Campinas");
    e->Emit.EnderEmit.UF = QStringLiteral("SP");
    e->Emit.EnderEmit.CEP = 13015000;
    e->Emit.IE = QStringLiteral("244555666777");
    e->Emit.CRT = crtSimplesNacional;
    e->Dest.indIEDest = inNaoContribuinte; // no recipient

    // The lambda builds one item. Its number comes from its position, and each commercial field is
    // copied into the matching taxable field, so both sets match.
    const auto item = [&](const char *cProd, const char *cEAN, const char *xProd, const char *ncm,
                          const char *cfop, const char *un, const char *q, double vUn,
                          const char *vProd) -> TDetCollectionItem & {
        TDetCollectionItem &i = e->Det.New();
        // Count is read after New, so the first item gets 1 and the second gets 2.
        i.Prod.nItem = e->Det.Count();
        i.Prod.cProd = QString::fromUtf8(cProd);
        i.Prod.cEAN = i.Prod.cEANTrib = QString::fromUtf8(cEAN);
        i.Prod.xProd = QString::fromUtf8(xProd);
        i.Prod.NCM = QString::fromUtf8(ncm);
        i.Prod.CFOP = QString::fromUtf8(cfop);
        i.Prod.uCom = i.Prod.uTrib = QString::fromUtf8(un);
        i.Prod.qCom = i.Prod.qTrib = C(q);
        i.Prod.vUnCom = i.Prod.vUnTrib = vUn;
        i.Prod.vProd = C(vProd);
        i.Prod.indEscala = ieNenhum;
        // The emitter is under Simples Nacional, so each item's ICMS is expected with an empty
        // CST. The CSOSN is set per item below.
        i.Imposto.ICMS.CST = cstVazio;
        i.Imposto.ICMS.modBC = dbiNenhum;
        i.Imposto.ICMS.modBCST = static_cast<TnfeDeterminacaoBaseIcmsST>(OrdinalNenhum);
        i.Imposto.ICMS.motDesICMS = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
        i.Imposto.ICMS.motDesICMSST = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
        return i;
    };
    TDetCollectionItem &cafe = item("7891000100103", "7891000100103", "Café torrado 500g",
                                    "09012100", "5102", "UN", "2", 18.9, "37.8");
    cafe.Imposto.vTotTrib = C("8.5");
    cafe.Imposto.ICMS.CSOSN = csosn102;
    cafe.Imposto.PIS.CST = pis99;
    // PIS by quantity: 2 × 0.1234 = 0.2468, written as 0.25. COFINS: 2 × 0.5678 = 1.1356, written
    // as 1.14.
    cafe.Imposto.PIS.qBCProd = C("2");
    cafe.Imposto.PIS.vAliqProd = C("0.1234");
    cafe.Imposto.PIS.vPIS = C("0.25");
    cafe.Imposto.COFINS.CST = cof99;
    cafe.Imposto.COFINS.qBCProd = C("2");
    cafe.Imposto.COFINS.vAliqProd = C("0.5678");
    cafe.Imposto.COFINS.vCOFINS = C("1.14");
    // 0.345 kg × 15.99 = 5.51655, written as 5.52.
    TDetCollectionItem &pao = item("123", "SEM GTIN", "Pão francês kg", "19059090", "5405", "KG",
                                   "0.345", 15.99, "5.52");
    pao.Imposto.ICMS.CSOSN = csosn500;
    pao.Imposto.ICMS.pST = C("18");
    pao.Imposto.PIS.CST = pis06;
    pao.Imposto.COFINS.CST = cof06;

    // vProd is 37.8 + 5.52 = 43.32, and with no other charges vNF is the same.
    e->Total.ICMSTot.vProd = C("43.32");
    e->Total.ICMSTot.vPIS = C("0.25");
    e->Total.ICMSTot.vCOFINS = C("1.14");
    e->Total.ICMSTot.vNF = C("43.32");
    e->Total.ICMSTot.vTotTrib = C("8.5");
    e->Transp.modFrete = mfSemFrete;

    // The change is what the payments exceed the note by: 40 + 5 − 43.32 = 1.68.
    e->pag.vTroco = C("1.68");
    TpagCollectionItem &cartao = e->pag.New();
    cartao.indPag = ipVista;
    cartao.tPag = fpCartaoCredito;
    cartao.vPag = C("40");
    cartao.tpIntegra = tiPagNaoIntegrado;
    cartao.CNPJ = QStringLiteral("01027058000191");
    cartao.tBand = bcMasterCard;
    cartao.cAut = QStringLiteral("AUT123456");
    TpagCollectionItem &dinheiro = e->pag.New();
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = C("5");

    e->InfAdic.infCpl = QStringLiteral("Obrigado pela preferência");
    e->infNFeSupl.qrCode = QStringLiteral(
        "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
        "35240598765432000155650020000004561000004569|2|2|1|ABCDEF");
    e->infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");

    // The file carries a protocol, so procNFe is filled as well. The key in chNFe is the Id
    // without its "NFe" prefix.
    TProcNFe &prot = e->procNFe;
    prot.tpAmb = taHomologacao;
    prot.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
    prot.chNFe = QStringLiteral("35240598765432000155650020000004561000004569");
    prot.dhRecbto = DH(2024, 5, 20, 19, 45, 3);
    prot.nProt = QStringLiteral("135240001234567");
    prot.digVal = QStringLiteral("ZGlnVmFs");
    prot.cStat = 100;
    prot.xMotivo = QStringLiteral("Autorizado o uso da NF-e");

    EXPECT_TRUE(MesmaNota(cmp->NotasFiscais().Items(0).NFe(), *e));
}

// Layout 3.10 counts as layout 3: date-times, payments as pag groups, no layout-4 fields.
TEST(NFeReader, Layout310Note)
{
    // The version "3.10" is expected to read as the double 3.1.
    auto cmp = Carregar(Dados(QStringLiteral("nfe310.xml")));
    ASSERT_EQ(cmp->NotasFiscais().Count(), 1);
    NotaEsperada e;
    e->infNFe.ID = QStringLiteral("NFe43160311222333000181550030000099991000099995");
    e->infNFe.Versao = 3.1;
    TIde &ide = e->Ide;
    ide.cUF = 43;
    ide.cNF = -2; // 00000000
    ide.natOp = QStringLiteral("Devolução");
    ide.indPag = ipVista;
    ide.modelo = 55;
    ide.serie = 3;
    ide.nNF = 9999;
    ide.dEmi = DH(2016, 3, 15, 9, 5, 0);
    ide.tpNF = tnEntrada;
    ide.idDest = doInterna;
    ide.cMunFG = 4314902;
    TRefNFP &nfp = ide.NFref.New().RefNFP;
    nfp.cUF = 43;
    nfp.AAMM = QStringLiteral("1602");
    nfp.CNPJCPF = QStringLiteral("98765432100");
    nfp.IE = QStringLiteral("0123456789");
    nfp.modelo = QStringLiteral("4"); // 04
    nfp.nNF = 55;
    ide.tpImp = tiRetrato;
    ide.cDV = 5;
    ide.tpAmb = taProducao;
    ide.finNFe = fnDevolucao;
    ide.indFinal = cfConsumidorFinal;
    ide.indPres = pcNao;
    ide.verProc = QStringLiteral("ERP 3"); // indIntermed is not read before layout 4
    TEmit &em = e->Emit;
    em.CNPJCPF = QStringLiteral("11222333000181");
    em.xNome = QStringLiteral("Agro Sul S/A");
    em.EnderEmit.xLgr = QStringLiteral("Av. Ipiranga");
    em.EnderEmit.nro = QStringLiteral("1000");
    em.EnderEmit.xBairro = QStringLiteral("Azenha");
    em.EnderEmit.cMun = 4314902;
    em.EnderEmit.xMun = QStringLiteral("Porto Alegre");
    em.EnderEmit.UF = QStringLiteral("RS");
    em.EnderEmit.CEP = 90160093;
    em.IE = QStringLiteral("0960000000");
    em.IM = QStringLiteral("12345");
    em.CNAE = QStringLiteral("4623109");
    em.CRT = crtSimplesExcessoReceita;
    TDest &d = e->Dest;
    d.CNPJCPF = QStringLiteral("55666777000199");
    d.xNome = QStringLiteral("Cooperativa Norte");
    d.EnderDest.xLgr = QStringLiteral("Rua A");
    d.EnderDest.nro = QStringLiteral("1");
    d.EnderDest.xBairro = QStringLiteral("B");
    d.EnderDest.cMun = 4304606;
    d.EnderDest.xMun = QStringLiteral("Canoas");
    d.EnderDest.UF = QStringLiteral("RS");
    d.EnderDest.CEP = 92010000;
    d.EnderDest.fone = QStringLiteral("5133330000");
    d.indIEDest = inContribuinte;
    d.IE = QStringLiteral("0200000000");
    TRetirada &ret = e->Retirada; // no cPais / xPais fallback here
    ret.CNPJCPF = QStringLiteral("55666777000199");
    ret.xLgr = QStringLiteral("Estrada 2");
    ret.nro = QStringLiteral("0");
    ret.xBairro = QStringLiteral("Rural");
    ret.cMun = 4304606;
    ret.xMun = QStringLiteral("Canoas");
    ret.UF = QStringLiteral("RS");

    TDetCollectionItem &i = e->Det.New();
    i.Prod.cProd = QStringLiteral("SEM-01");
    i.Prod.nItem = 1;
    i.Prod.xProd = QStringLiteral("Semente de soja");
    i.Prod.NCM = QStringLiteral("12011000");
    i.Prod.CFOP = QStringLiteral("1202");
    i.Prod.uCom = i.Prod.uTrib = QStringLiteral("SC");
    i.Prod.qCom = i.Prod.qTrib = C("40");
    i.Prod.vUnCom = i.Prod.vUnTrib = 120.5;
    i.Prod.vProd = C("4820");
    i.Prod.IndTot = itSomaTotalNFe; // indEscala and CNPJFab: layout 4 only
    i.Imposto.ICMS.CST = cst41;
    i.Imposto.ICMS.modBC = dbiNenhum;
    i.Imposto.ICMS.modBCST = static_cast<TnfeDeterminacaoBaseIcmsST>(OrdinalNenhum);
    i.Imposto.ICMS.motDesICMS = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
    i.Imposto.ICMS.motDesICMSST = static_cast<TnfeMotivoDesoneracaoICMS>(OrdinalNenhum);
    i.Imposto.IPI.cEnq = QStringLiteral("999");
    i.Imposto.IPI.CST = ipi53; // neither IPITrib nor IPINT in an entry note
    i.Imposto.PIS.CST = pis06;
    i.Imposto.COFINS.CST = cof06;

    e->Total.ICMSTot.vProd = C("4820");
    e->Total.ICMSTot.vNF = C("4820"); // 4820,00
    // The service totals of ISSQNtot are read in layout 3, including the competence date and the
    // tax regime.
    e->Total.ISSQNtot.vServ = C("10");
    e->Total.ISSQNtot.dCompet = DH(2016, 3, 15);
    e->Total.ISSQNtot.cRegTrib = RTISSMEI;
    TTransp &tr = e->Transp;
    tr.modFrete = mfContaDestinatario;
    tr.retTransp.vServ = C("100");
    tr.retTransp.vBCRet = C("100");
    tr.retTransp.pICMSRet = C("12");
    tr.retTransp.vICMSRet = C("12");
    tr.retTransp.CFOP = QStringLiteral("5352");
    tr.retTransp.cMunFG = 4314902;
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("RS");
    TReboqueCollectionItem &reb = tr.Reboque.New();
    reb.placa = QStringLiteral("XYZ9A87");
    reb.UF = QStringLiteral("SC");
    // In this layout indPag stays in ide, so each payment is expected with ipNenhum. The two
    // payments add up to vNF: 20 + 4800 = 4820.
    TpagCollectionItem &p1 = e->pag.New();
    p1.indPag = ipNenhum;
    p1.tPag = fpDinheiro;
    p1.vPag = C("20");
    TpagCollectionItem &p2 = e->pag.New();
    p2.indPag = ipNenhum;
    p2.tPag = fpOutro;
    p2.vPag = C("4800");
    // Fiscal observations and process references go into their own lists under InfAdic.
    TobsFiscoCollectionItem &of = e->InfAdic.obsFisco.New();
    of.xCampo = QStringLiteral("Processo");
    of.xTexto = QStringLiteral("Devolução parcial");
    TprocRefCollectionItem &pr = e->InfAdic.procRef.New();
    pr.nProc = QStringLiteral("12345");
    pr.indProc = ipJusticaFederal;

    EXPECT_TRUE(MesmaNota(cmp->NotasFiscais().Items(0).NFe(), *e));
}

// Before layout 3: dates without time, the exit time apart, no payment group, and only the
// first five service totals.
TEST(NFeReader, Layout200Note)
{
    // Only the fields that layout 2 reads differently are checked here, instead of comparing the
    // whole note.
    auto cmp = Carregar(Dados(QStringLiteral("nfe200.xml")));
    const TNFe &n = cmp->NotasFiscais().Items(0).NFe();
    EXPECT_EQ(n.infNFe.Versao, 2.0);
    EXPECT_EQ(n.Ide.dEmi, DH(2011, 1, 20));
    EXPECT_EQ(n.Ide.dSaiEnt, DH(2011, 1, 21));
    // The exit time is a fraction of one day. For example, 13:45:10 is 49510 seconds, and 49510 /
    // 86400 ≈ 0.573.
    EXPECT_DOUBLE_EQ(n.Ide.hSaiEnt, (13 * 3600 + 45 * 60 + 10) / 86400.0);
    EXPECT_EQ(n.Ide.indPag, ipPrazo);
    EXPECT_EQ(n.Ide.idDest, doInterna);
    EXPECT_EQ(n.Ide.indFinal, cfNao);
    EXPECT_EQ(n.Dest.idEstrangeiro, QString());
    EXPECT_EQ(n.Dest.indIEDest, inContribuinte);
    EXPECT_EQ(n.Emit.EnderEmit.nro, QStringLiteral("SEM NUMERO")); // the note default stays
    // Before layout 3 there is no payment group, so the list stays empty and indPag comes from
    // ide.
    EXPECT_EQ(n.pag.Count(), 0);
    EXPECT_EQ(n.Total.ISSQNtot.vCOFINS, C("5"));
    // vDeducao lies past the totals this layout reads, so it stays zero.
    EXPECT_EQ(n.Total.ISSQNtot.vDeducao, C("0"));
    EXPECT_EQ(n.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
}

TEST(NFeReader, ProtocolOfAWrappedNote)
{
    // Everything before the NFe element, including the XML declaration, is cut off so the note can
    // be nested inside nfeProc.
    QByteArray nfe = LerDados(QStringLiteral("nfe400.xml"));
    nfe.remove(0, nfe.indexOf("<NFe"));
    const QByteArray proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                            "xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                            + nfe + "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000099999\"><tpAmb>1</tpAmb>"
                                    "<verAplic>SP-NFE-1</verAplic><chNFe>35240512345678000190550010000012341000056781</chNFe>"
                                    "<dhRecbto>2024-05-10T14:31:02-03:00</dhRecbto><nProt>135240000099999</nProt>"
                                    "<digVal>ZGlnZXN0LXZhbHVl</digVal><cStat>100</cStat>"
                                    "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
    TComponenteNFe cmp;
    QBuffer buffer;
    buffer.setData(proc);
    buffer.open(QIODevice::ReadOnly);
    // The note is read from an in-memory device opened read-only, through the stream entry point.
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromStream(buffer));
    ASSERT_EQ(cmp.NotasFiscais().Count(), 1);

    // The expected note is the layout-4 note plus its protocol. The receipt time 14:31:02-03:00 is
    // expected as the wall-clock 14:31:02 with no offset.
    NotaEsperada e;
    PreencherNFe400(*e);
    TProcNFe &p = e->procNFe;
    p.tpAmb = taProducao;
    p.verAplic = QStringLiteral("SP-NFE-1");
    p.chNFe = QStringLiteral("35240512345678000190550010000012341000056781");
    p.dhRecbto = DH(2024, 5, 10, 14, 31, 2);
    p.nProt = QStringLiteral("135240000099999");
    p.digVal = QStringLiteral("ZGlnZXN0LXZhbHVl");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    EXPECT_TRUE(MesmaNota(cmp.NotasFiscais().Items(0).NFe(), *e));
}

// A note of many items, far longer than any one group, reads every item in order, each as the
// same item reads in the short note, and every group around the items as the short note does
// (the signature fields and the groups after the items included).
TEST(NFeReader, LongNoteReadsEveryItemInOrderAndEveryGroupAroundThem)
{
    const QString curta = QString::fromUtf8(LerDados(QStringLiteral("nfe400.xml")));
    const qsizetype inicio = curta.indexOf(u"<det nItem=");
    // Adding 6, the length of "</det>", puts fim just past the last item's closing tag.
    const qsizetype fim = curta.lastIndexOf(u"</det>") + 6;
    const QString itens = curta.mid(inicio, fim - inicio);
    // The duplication below relies on exactly two items, numbered 1 and 2.
    ASSERT_EQ(itens.count(u"<det nItem="), 2);
    constexpr int kItens = 120;
    QString corpo;
    // Each pass copies both items and renumbers 1 to i+1 and 2 to i+2. Sixty passes give items 1
    // to 120. Since i+1 is always odd, the first replace never produces a 2 that the second
    // replace would rewrite.
    for (int i = 0; i < kItens; i += 2)
        corpo += QString(itens)
                     .replace(QStringLiteral("<det nItem=\"1\">"), QStringLiteral("<det nItem=\"%1\">").arg(i + 1))
                     .replace(QStringLiteral("<det nItem=\"2\">"), QStringLiteral("<det nItem=\"%1\">").arg(i + 2));
    // The long note keeps the short note's text before the first item and after the last one.
    const QString longa = curta.left(inicio) + corpo + curta.mid(fim);

    TComponenteNFe cmp;
    // Both notes go into the same list, so the short note is Items(0) and the long note is
    // Items(1), which the count of 2 confirms.
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromString(curta));
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromString(longa));
    ASSERT_EQ(cmp.NotasFiscais().Count(), 2);
    const QStringList base = DumpNFe(cmp.NotasFiscais().Items(0).NFe());
    const QStringList lida = DumpNFe(cmp.NotasFiscais().Items(1).NFe());

    // The short note's lines, its two items repeated under their new numbers.
    QStringList esperada;
    // This builds the expected dump from the short one. The item lines are dropped, and the
    // "Det.Count=2" line is replaced by the new count followed by every item's lines. This relies
    // on the dump writing Det.Count just before the items.
    for (const QString &linha : base) {
        if (linha.startsWith(u"Det[")) continue;
        if (linha != u"Det.Count=2") {
            esperada << linha;
            continue;
        }
        esperada << QStringLiteral("Det.Count=%1").arg(kItens);
        for (int i = 0; i < kItens; ++i) {
            const QString de = QStringLiteral("Det[%1].").arg(i % 2);
            const QString para = QStringLiteral("Det[%1].").arg(i);
            for (const QString &item : base) {
                if (!item.startsWith(de)) continue;
                const QString l = para + item.mid(de.size());
                // Lines are copied from Det[i % 2] under the new index, with nItem rewritten. For
                // example, i = 5 copies Det[1] as Det[5] with nItem=6.
                esperada << (l.startsWith(para + QStringLiteral("Prod.nItem=")) ? para + QStringLiteral("Prod.nItem=%1").arg(i + 1) : l);
            }
        }
    }
    // The sizes are checked first so the loop can index both lists, and the first differing line
    // is reported with both texts.
    ASSERT_EQ(lida.size(), esperada.size());
    for (qsizetype i = 0; i < lida.size(); ++i)
        ASSERT_EQ(lida.at(i), esperada.at(i)) << "read " << lida.at(i).toStdString() << ", expected "
                                              << esperada.at(i).toStdString();
}

// ---------------------------------------------------------------------------------------
// Small notes written for one behaviour each.

namespace {

// Builds a minimal note with a fixed Id and an ide holding only nNF and tpNF 1. Both values go in
// through one arg call, so a % in the body is not substituted a second time.
QString Nota(const QString &Corpo, const QString &Versao = QStringLiteral("4.00"))
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
               "<infNFe versao=\"%1\" Id=\"NFe35240512345678000190550010000000011000000019\">"
               "<ide><nNF>1</nNF><tpNF>1</tpNF></ide>%2</infNFe></NFe>")
        .arg(Versao, Corpo);
}

// Loads a text into the component and returns its first note's model.
const TNFe &Ler(TComponenteNFe &Cmp, const QString &Texto)
{
    // The list is cleared first so Items(0) is the note just read. The next call clears it again,
    // so each result must be used before Ler is called once more.
    Cmp.NotasFiscais().Clear();
    Cmp.NotasFiscais().LoadFromString(Texto);
    return Cmp.NotasFiscais().Items(0).NFe();
}

// A minimal totals group. Items are looked for only before it, so every small note with items
// needs it.
const QString kTotal = QStringLiteral("<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>");

} // namespace

// Each item is read from its own text: an item number written "01" or " 2" reads its own
// product and taxes, and an item without imposto never takes its neighbour's.
TEST(NFeReaderItems, EachItemReadsOnlyItsOwnText)
{
    // "01" and " 2" both read as plain item numbers. An item with no imposto keeps the defaults,
    // and an item with no prod keeps an empty product.
    TComponenteNFe cmp;
    const TNFe &n = Ler(cmp, Nota(QStringLiteral(
                                      "<det nItem=\"01\"><prod><cProd>A</cProd><vProd>1.00</vProd></prod><imposto><ICMS><ICMS00>"
                                      "<orig>1</orig><CST>00</CST><vBC>1.00</vBC></ICMS00></ICMS><PIS><PISAliq><CST>01</CST>"
                                      "<vPIS>0.02</vPIS></PISAliq></PIS></imposto></det>"
                                      "<det nItem=\" 2\"><prod><cProd>B</cProd></prod><infAdProd>sem imposto</infAdProd></det>"
                                      "<det nItem=\"3\"><imposto><ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS></imposto></det>")
                                  + kTotal));
    ASSERT_EQ(n.Det.Count(), 3);
    EXPECT_EQ(n.Det[0].Prod.nItem, 1);
    EXPECT_EQ(n.Det[0].Prod.cProd, QStringLiteral("A"));
    EXPECT_EQ(n.Det[0].Imposto.ICMS.vBC, C("1"));
    EXPECT_EQ(n.Det[0].Imposto.PIS.vPIS, C("0.02"));

    EXPECT_EQ(n.Det[1].Prod.nItem, 2);
    EXPECT_EQ(n.Det[1].Prod.cProd, QStringLiteral("B"));
    EXPECT_EQ(n.Det[1].infAdProd, QStringLiteral("sem imposto"));
    EXPECT_EQ(n.Det[1].Imposto.ICMS.vBC, C("0"));
    EXPECT_EQ(n.Det[1].Imposto.ICMS.orig, oeNacional);
    EXPECT_EQ(n.Det[1].Imposto.PIS.vPIS, C("0"));

    EXPECT_EQ(n.Det[2].Prod.cProd, QString()); // no prod group: empty, not item 2's
    EXPECT_EQ(n.Det[2].Imposto.ICMS.CST, cst60);
}

TEST(NFeReaderItems, NumbersOrderAndLineBreaks)
{
    TComponenteNFe cmp;
    const TNFe &n = Ler(cmp, Nota(QStringLiteral(
                                      "<det nItem=\"5\"><prod><cProd>X</cProd></prod><infAdProd>linha 1\r\nlinha 2\nlinha 3</infAdProd></det>"
                                      "<det nItem=\"9\"><prod><cProd>Y</cProd></prod></det>")
                                  + kTotal));
    ASSERT_EQ(n.Det.Count(), 2);
    EXPECT_EQ(n.Det[0].Prod.nItem, 5);
    EXPECT_EQ(n.Det[1].Prod.nItem, 9);
    // "\r\n" is dropped entirely, while a lone "\n" stays in the text.
    EXPECT_EQ(n.Det[0].infAdProd, QStringLiteral("linha 1linha 2\nlinha 3"));

    // Items are looked for before the totals only.
    const TNFe &semTotal = Ler(cmp, Nota(QStringLiteral("<det nItem=\"1\"><prod><cProd>X</cProd></prod></det>")));
    EXPECT_EQ(semTotal.Det.Count(), 0);
}

TEST(NFeReaderItems, IcmsVariantsAndIndicators)
{
    // ICMSPart and ICMSST map to their own CST members, separate from the plain CST groups. The
    // Simples groups leave CST at cstVazio and fill CSOSN.
    struct Caso
    {
        const char *icms;
        TnfeCSTIcms cst;
        TnfeCSOSNIcms csosn;
    } casos[] = {
        {"<ICMSPart><orig>0</orig><CST>90</CST><pBCOp>50.00</pBCOp></ICMSPart>", cstPart90, csosnVazio},
        {"<ICMSPart><orig>0</orig><CST>10</CST></ICMSPart>", cstPart10, csosnVazio},
        {"<ICMSST><orig>0</orig><CST>60</CST></ICMSST>", cstRep60, csosnVazio},
        {"<ICMSST><orig>0</orig><CST>41</CST></ICMSST>", cstRep41, csosnVazio},
        {"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", cst60, csosnVazio},
        {"<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", cstVazio, csosn102},
        {"<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900>", cstVazio, csosn900},
    };
    TComponenteNFe cmp;
    for (const Caso &c : casos) {
        const TNFe &n = Ler(cmp, Nota(QStringLiteral("<det nItem=\"1\"><imposto><ICMS>%1</ICMS></imposto></det>")
                                          .arg(QLatin1String(c.icms))
                                      + kTotal));
        EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, c.cst) << c.icms;
        EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, c.csosn) << c.icms;
    }

    // indDeduzDeson maps 1 to tieSim and 0 to tieNao, while any other value or its absence gives
    // tieNenhum. motRedAdRem is taken only when pRedAdRem is non-zero; otherwise it keeps
    // motTranspColetivo.
    struct Indicador
    {
        const char *campos;
        TIndicadorEx deduz;
        TmotRedAdRem motivo;
    } indicadores[] = {
        {"<indDeduzDeson>1</indDeduzDeson>", tieSim, motTranspColetivo},
        {"<indDeduzDeson>0</indDeduzDeson>", tieNao, motTranspColetivo},
        {"<indDeduzDeson>2</indDeduzDeson>", tieNenhum, motTranspColetivo},
        {"", tieNenhum, motTranspColetivo},
        {"<pRedAdRem>10.0000</pRedAdRem><motRedAdRem>9</motRedAdRem>", tieNenhum, motOutros},
        {"<pRedAdRem>0.0000</pRedAdRem><motRedAdRem>9</motRedAdRem>", tieNenhum, motTranspColetivo},
    };
    for (const Indicador &c : indicadores) {
        const TNFe &n = Ler(cmp, Nota(QStringLiteral("<det nItem=\"1\"><imposto><ICMS><ICMS61><orig>0</orig>"
                                                     "<CST>61</CST>%1</ICMS61></ICMS></imposto></det>")
                                          .arg(QLatin1String(c.campos))
                                      + kTotal));
        EXPECT_EQ(n.Det[0].Imposto.ICMS.indDeduzDeson, c.deduz) << c.campos;
        EXPECT_EQ(n.Det[0].Imposto.ICMS.motRedAdRem, c.motivo) << c.campos;
    }
}

// When the IPI group holds no CST, the CST is chosen from the note type: an entry note gives ipi53
// and an exit note gives ipi03.
TEST(NFeReaderItems, IpiCstFollowsTheNoteType)
{
    TComponenteNFe cmp;
    const QString item = QStringLiteral("<det nItem=\"1\"><imposto><IPI><cEnq>999</cEnq></IPI></imposto></det>") + kTotal;
    QString entrada = Nota(item);
    // Nota writes tpNF 1, so this swap turns the same item into an entry note.
    entrada.replace(QStringLiteral("<tpNF>1</tpNF>"), QStringLiteral("<tpNF>0</tpNF>"));
    EXPECT_EQ(Ler(cmp, entrada).Det[0].Imposto.IPI.CST, ipi53);
    EXPECT_EQ(Ler(cmp, Nota(item)).Det[0].Imposto.IPI.CST, ipi03);
}

// The lists of a product and of the fuel group, and the groups after the totals.
TEST(NFeReaderItems, ProductListsAndClosingGroups)
{
    TComponenteNFe cmp;
    const TNFe &n = Ler(cmp, Nota(QStringLiteral(
                                      "<det nItem=\"1\"><prod><cProd>C1</cProd><NVE>AA0001</NVE><NVE>AB0002</NVE>"
                                      "<gCred><cCredPresumido>RS000001</cCredPresumido><pCredPresumido>3.50</pCredPresumido>"
                                      "<vCredPresumido>7.00</vCredPresumido></gCred>"
                                      "<DI><nDI>2401</nDI><dDI>2024-01-15</dDI><xLocDesemb>Santos</xLocDesemb><UFDesemb>SP</UFDesemb>"
                                      "<dDesemb>2024-01-20</dDesemb><tpViaTransp>01</tpViaTransp><vAFRMM>12.34</vAFRMM>"
                                      "<tpIntermedio>2</tpIntermedio><CNPJ>12345678000190</CNPJ><cExportador>EXP1</cExportador>"
                                      "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>F1</cFabricante></adi>"
                                      "<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>F2</cFabricante><vDescDI>1.50</vDescDI></adi></DI>"
                                      "<detExport><nDraw>D1</nDraw><exportInd><nRE>RE1</nRE><chNFe>CH1</chNFe><qExport>3.5000</qExport></exportInd></detExport>"
                                      "<veicProd><tpOp>3</tpOp><chassi>9BW</chassi><tpComb>02</tpComb><anoMod>2024</anoMod><condVeic>1</condVeic></veicProd>"
                                      "<med><cProdANVISA>1234</cProdANVISA><vPMC>9.99</vPMC></med>"
                                      "<arma><tpArma>1</tpArma><nSerie>S1</nSerie><descr>Rifle</descr></arma>"
                                      "<comb><cProdANP>820101034</cProdANP><descANP>OLEO DIESEL</descANP><UFCons>SP</UFCons>"
                                      "<CIDE><qBCProd>100.0000</qBCProd><vAliqProd>0.0500</vAliqProd><vCIDE>5.00</vCIDE></CIDE>"
                                      "<encerrante><nBico>2</nBico><nTanque>1</nTanque><vEncIni>1000.500</vEncIni><vEncFin>1100.750</vEncFin></encerrante>"
                                      "<origComb><indImport>1</indImport><cUFOrig>35</cUFOrig><pOrig>60.0000</pOrig></origComb></comb>"
                                      "</prod></det>")
                                  + kTotal + QStringLiteral("<cana><safra>2023/2024</safra><ref>05/2024</ref><forDia dia=\"1\"><qtde>10.5</qtde></forDia>"
                                                            "<forDia dia=\"2\"><qtde>11</qtde></forDia><qTotMes>21.5</qTotMes>"
                                                            "<deduc><xDed>Taxa</xDed><vDed>2.00</vDed></deduc></cana>"
                                                            "<agropecuario><guiaTransito><UFGuia>MT</UFGuia><tpGuia>1</tpGuia><nGuia>000123</nGuia></guiaTransito>"
                                                            "<defensivo><nReceituario>R1</nReceituario></defensivo></agropecuario>")));
    const TProd &p = n.Det[0].Prod;
    ASSERT_EQ(p.NVE.Count(), 2);
    EXPECT_EQ(p.NVE[1].NVE, QStringLiteral("AB0002"));
    ASSERT_EQ(p.CredPresumido.Count(), 1);
    EXPECT_EQ(p.CredPresumido[0].cCredPresumido, QStringLiteral("RS000001"));
    // pCredPresumido and vCredPresumido are plain doubles, so they are compared without C.
    EXPECT_EQ(p.CredPresumido[0].pCredPresumido, 3.5);
    EXPECT_EQ(p.CredPresumido[0].vCredPresumido, 7.0);
    ASSERT_EQ(p.DI.Count(), 1);
    // The field is named nDi in the model, but it is filled from the nDI element.
    EXPECT_EQ(p.DI[0].nDi, QStringLiteral("2401"));
    EXPECT_EQ(p.DI[0].dDesemb, DH(2024, 1, 20));
    EXPECT_EQ(p.DI[0].tpViaTransp, tvMaritima);
    EXPECT_EQ(p.DI[0].tpIntermedio, tiContaOrdem);
    EXPECT_EQ(p.DI[0].vAFRMM, C("12.34"));
    ASSERT_EQ(p.DI[0].adi.Count(), 2);
    EXPECT_EQ(p.DI[0].adi[1].nSeqAdi, 2);
    EXPECT_EQ(p.DI[0].adi[1].vDescDI, C("1.5"));
    ASSERT_EQ(p.detExport.Count(), 1);
    EXPECT_EQ(p.detExport[0].nRE, QStringLiteral("RE1"));
    EXPECT_EQ(p.detExport[0].qExport, C("3.5"));
    // tpOp 3 reads as toVendaDireta, and tpComb 02 gives the same description the model test
    // expects.
    EXPECT_EQ(p.veicProd.tpOP, toVendaDireta);
    EXPECT_EQ(p.veicProd.CombDescricao(), QStringLiteral("02 - GASOLINA"));
    EXPECT_EQ(p.veicProd.anoMod, 2024);
    EXPECT_EQ(p.med[0].vPMC, C("9.99"));
    EXPECT_EQ(p.arma[0].tpArma, taUsoRestrito);
    EXPECT_EQ(p.comb.cProdANP, 820101034);
    EXPECT_EQ(p.comb.UFcons, QStringLiteral("SP"));
    // One UFCons element fills both the fuel group's UFcons and the UFcons of its ICMSCons group.
    EXPECT_EQ(p.comb.ICMSCons.UFcons, QStringLiteral("SP"));
    EXPECT_EQ(p.comb.CIDE.vCIDE, C("5"));
    EXPECT_EQ(p.comb.encerrante.vEncFin, C("1100.75"));
    ASSERT_EQ(p.comb.origComb.Count(), 1);
    EXPECT_EQ(p.comb.origComb[0].indImport, iiImportado);

    EXPECT_EQ(n.cana.fordia.Count(), 2);
    EXPECT_EQ(n.cana.fordia[1].dia, 2);
    EXPECT_EQ(n.cana.fordia[0].qtde, C("10.5"));
    // qTotMes is a plain double, while each day's quantity is Currency.
    EXPECT_EQ(n.cana.qTotMes, 21.5);
    EXPECT_EQ(n.cana.deduc[0].vDed, C("2"));
    // A guide fills only the guide; the pesticide list is left alone.
    EXPECT_EQ(n.agropecuario.guiaTransito.tpGuia, tpgGTA);
    // nGuia loses its leading zeros: "000123" reads as "123".
    EXPECT_EQ(n.agropecuario.guiaTransito.nGuia, QStringLiteral("123"));
    EXPECT_EQ(n.agropecuario.defensivo.Count(), 0);
}

// The errors the reading raises, and what it leaves: the note stays in the list, read up to
// the failing field.
TEST(NFeReaderErrors, StrictFieldsStopTheReading)
{
    // A valid item and totals group; each case breaks exactly one thing in a note built around
    // them.
    const QString item = QStringLiteral("<det nItem=\"1\"><prod><cProd>X</cProd></prod></det>") + kTotal;
    struct Caso
    {
        const char *nome;
        QString texto;
        const char *mensagem; // empty: a conversion error, whatever its text
    } casos[] = {
        {"Id without digits", QString(Nota(item)).replace(QStringLiteral("Id=\"NFe35240512345678000190550010000000011000000019\""), QStringLiteral("Id=\"NFe\"")),
         "Não encontrei o atributo: Id"},
        {"no versao", QString(Nota(item)).replace(QStringLiteral("versao=\"4.00\" "), QString()),
         "Não encontrei o atributo: versao"},
        {"versao -1", Nota(item, QStringLiteral("-1")), "Não encontrei o atributo: versao"},
        {"date that does not exist", QString(Nota(item)).replace(QStringLiteral("<nNF>1</nNF>"), QStringLiteral("<dhEmi>2023-02-30T10:00:00</dhEmi>")), ""},
        {"item number between other quotes", Nota(QStringLiteral("<det nItem='1'><prod><cProd>X</cProd></prod></det>") + kTotal), ""},
        {"item number not a number", Nota(QStringLiteral("<det nItem=\"x\"><prod><cProd>X</cProd></prod></det>") + kTotal), ""},
        {"empty cMunFG of retTransp", Nota(item + QStringLiteral("<transp><retTransp><vServ>1.00</vServ><cMunFG></cMunFG></retTransp></transp>")), ""},
        {"forDia without dia", Nota(item + QStringLiteral("<cana><forDia><qtde>1</qtde></forDia></cana>")), ""},
        {"unlisted transit guide", Nota(item + QStringLiteral("<agropecuario><guiaTransito><tpGuia>8</tpGuia></guiaTransito></agropecuario>")),
         "Valor string inválido para TtpGuia: 8"},
    };
    for (const Caso &c : casos) {
        // A fresh component per case, so the count below sees only this case's note.
        TComponenteNFe cmp;
        bool falhou = false;
        try {
            cmp.NotasFiscais().LoadFromString(c.texto);
        } catch (const ENFeError &e) {
            falhou = true;
            // When a message is given it must match exactly. Otherwise the caught ENFeError must
            // be an EConvertError, checked through dynamic_cast.
            if (*c.mensagem) EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem)) << c.nome;
            else EXPECT_NE(dynamic_cast<const EConvertError *>(&e), nullptr) << c.nome << ": " << e.what();
        }
        EXPECT_TRUE(falhou) << c.nome;
        // Even after a failure, the note stays in the list with its ID filled in.
        ASSERT_EQ(cmp.NotasFiscais().Count(), 1) << c.nome;
        EXPECT_FALSE(cmp.NotasFiscais().Items(0).NFe().infNFe.ID.isEmpty()) << c.nome;
    }
}

TEST(NFeReaderErrors, VersionWithDecimalCommaReads)
{
    TComponenteNFe cmp;
    // A version written with a decimal comma, "4,00", reads as 4.0.
    EXPECT_EQ(Ler(cmp, Nota(kTotal, QStringLiteral("4,00"))).infNFe.Versao, 4.0);
}
