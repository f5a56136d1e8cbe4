/*
 * Fills a TNFe object from the text of an NF-e XML note held in the reader's Arquivo. LerXml calls
 * one Ler method per section in a fixed order. Each method selects a group with Extrai at a
 * nesting level (level 1 searches Arquivo, level n the text kept for level n-1) and then reads
 * fields from the current Grupo through Str, Esp, Int, Num, Cur and Dat. Before searching, Extrai
 * and Campo look the tag name up in a TIndiceTags index of the text, so absent groups and tags
 * cost no search and read as empty or zero. Items are read one at a time by swapping each det's
 * text into Arquivo, and ArquivoGuardado puts the whole note back; LerCabecalho must run first,
 * since it sets Grupo and the quote character LerItens relies on.
 */
#include "fiscal/nfe/NFeReader.h"

#include "fiscal/nfe/NFeError.h"

#include <QLocale>

namespace {

// Code-to-value conversion whose ok flag the reader does not look at: an absent or unlisted
// code stores the table's no-match value.
template <class E>
E Conv(E (*Conversao)(bool &, const QString &), const QString &Codigo)
{
    bool ok = false;
    // Conversao receives ok by reference and may set it, but the flag is dropped here, so the
    // caller only ever sees the returned enum value.
    return Conversao(ok, Codigo);
}

// Formats a number in its shortest round-trip form, with no trailing zeros or decimal point for
// whole values: 1.0 gives "1", 12.5 gives "12.5", 0.0 gives "0". The result is ready for a code
// lookup that expects bare digits.
QString NumeroComoTexto(double Valor)
{
    return QString::number(Valor, 'g', QLocale::FloatingPointShortest);
}

// A whole number written as text; anything else is a conversion error.
int InteiroEstrito(const QString &Texto)
{
    bool ok = false;
    // Leading and trailing blanks are trimmed before parsing, so " 42 " gives 42. An empty text, a
    // decimal such as "3.5", letters, or a value beyond the int range all leave ok false.
    const int valor = Texto.trimmed().toInt(&ok, 10);
    // The message quotes the untrimmed input. Callers such as LerItens, LerTransp and LerCana let
    // this exception escape, which aborts the whole LerXml.
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(Texto));
    return valor;
}

// Restores the document text when the item loop ends, however it ends.
class ArquivoGuardado
{
public:
    // The constructor takes a copy of the reader's current Arquivo, the whole note when LerItens
    // creates it, before the item loop starts overwriting that field.
    explicit ArquivoGuardado(TLeitor &Leitor)
        : FLeitor(Leitor), FArquivo(Leitor.Arquivo) { }
    // Runs on normal exit and also during unwinding when InteiroEstrito throws inside the item
    // loop, so Arquivo is the whole note again for LerTotal and the later sections.
    ~ArquivoGuardado() { FLeitor.Arquivo = FArquivo; }
    // LerItens keeps a reference to this copy and views into it. The copy stays unchanged while
    // Leitor.Arquivo is replaced per item, so those views remain valid until the guard is
    // destroyed.
    const QString &Texto() const { return FArquivo; }

private:
    // A reference: the guard must not outlive the TLeitor it restores.
    TLeitor &FLeitor;
    QString FArquivo;
};

} // namespace

// FNFe is the object every Ler method writes into through the pointer. It must stay alive for as
// long as this reader is used.
TNFeR::TNFeR(TNFe *AOwner)
    : FNFe(AOwner) { }

// Builds the list of tag names found in Texto. Opening and closing tags both count, and a prefix
// such as "ds:Sig" yields only "ds" because ':' ends the name. For example, "<a><b x='1'/></a>"
// yields a, b, a for a short text, and only a, b for a long one. The names are views into FTexto,
// not copies.
void TNFeR::TIndiceTags::Indexar(const QString &Texto)
{
    // The views pushed below point into this member copy, so it must not be modified or replaced
    // while FNomes and FDistintos are in use; calling Indexar again clears both before refilling
    // them.
    FTexto = Texto;
    FNomes.clear();
    FDistintos.clear();
    // Chooses the storage mode used below: long texts keep each name once, with a set for fast
    // case-sensitive lookup, while short texts keep every occurrence in order.
    FLongo = Longo(Texto);
    const QStringView t(FTexto);
    const qsizetype n = t.size();
    // Each pass starts at j, which is at least i + 1, so the scan always moves forward and ends
    // when no '<' remains.
    for (qsizetype i = t.indexOf(u'<'); i >= 0; i = t.indexOf(u'<', i)) {
        qsizetype j = i + 1;
        // Skips the slash of a closing tag, so "</prod>" indexes "prod" just as "<prod>" does.
        if (j < n && t[j] == u'/') ++j;
        const qsizetype inicio = j;
        // The name stops at the first '>', '/', '<', ':' or blank. A self-closing "<x/>" therefore
        // gives "x".
        while (j < n && t[j] != u'>' && t[j] != u'/' && t[j] != u'<' && t[j] != u':' && !t[j].isSpace())
            ++j;
        // A '<' followed at once by a stop character, such as "< " or "</>", produces an empty
        // name and is not recorded.
        if (j > inicio) {
            const QStringView nome = t.sliced(inicio, j - inicio);
            if (!FLongo) {
                FNomes.push_back(nome);
            } else if (!FDistintos.contains(nome)) {
                FDistintos.insert(nome);
                FNomes.push_back(nome);
            }
        }
        // Resuming at j rather than past it matters when the name stopped at another '<': the next
        // indexOf starts on that character and indexes it too. For example, "<a<b>" yields both a
        // and b.
        i = j;
    }
}

// For a long text with a case-sensitive query, the lookup uses the set. Every other combination
// walks FNomes, comparing sizes first so most names are rejected without a character comparison.
// For long texts that walk covers distinct names only.
bool TNFeR::TIndiceTags::Contem(QStringView Nome, Qt::CaseSensitivity Caixa) const
{
    if (FLongo && Caixa == Qt::CaseSensitive) return FDistintos.contains(Nome);
    for (const QStringView &n : FNomes)
        if (n.size() == Nome.size() && n.compare(Nome, Caixa) == 0) return true;
    return false;
}

const TNFeR::TIndiceTags &TNFeR::Indice(const QString &Texto)
{
    // The whole note has a place of its own, so that the many item texts indexed in between
    // do not push it out and it is read once.
    if (TIndiceTags::Longo(Texto)) {
        // The note slot is rebuilt only when Indexa says it does not already hold this text, so
        // the whole note is scanned once however many Extrai calls search it.
        if (!FIndiceNota.Indexa(Texto)) FIndiceNota.Indexar(Texto);
        return FIndiceNota;
    }
    // Short texts, such as item groups and level texts, are looked up among the ring slots first,
    // so repeated searches in the same group reuse one index.
    for (const TIndiceTags &i : FIndices)
        if (i.Indexa(Texto)) return i;
    // When no slot matches, the slot at FProximoIndice is overwritten and the cursor advances
    // round-robin, wrapping at FIndices.size(). The returned reference can be overwritten by the
    // next Indice call, so Campo and Extrai use it at once and do not keep it.
    TIndiceTags &novo = FIndices[FProximoIndice];
    FProximoIndice = (FProximoIndice + 1) % FIndices.size();
    novo.Indexar(Texto);
    return novo;
}

// A tag the group does not name reads exactly as the field reader reads an absent tag:
// as empty content.
TValorCampo TNFeR::Campo(TnfeTipoCampo Tipo, const QString &Tag)
{
    // The tag is trimmed and matched ignoring case against the names in the current Grupo. Only
    // when such a name is present does the reader's own rCampo search the group.
    if (Indice(FLeitor.Grupo).Contem(QStringView(Tag).trimmed(), Qt::CaseInsensitive))
        return FLeitor.rCampo(Tipo, Tag);
    // Text types (tcStr, tcEsp) fall back to an empty string. Every other type, numeric or date,
    // falls back to integer zero, which the To* conversion of TValorCampo then turns into the
    // caller's type.
    return Tipo == tcStr || Tipo == tcEsp ? TValorCampo::texto(QString()) : TValorCampo::inteiro(0);
}

QString TNFeR::Str(const QString &Tag)
{
    // tcStr and tcEsp differ only in the type passed to rCampo; both give an empty QString for an
    // absent tag.
    return Campo(tcStr, Tag).toString();
}
QString TNFeR::Esp(const QString &Tag)
{
    return Campo(tcEsp, Tag).toString();
}
int TNFeR::Int(const QString &Tag)
{
    return Campo(tcInt, Tag).toInt();
}
// Tipo selects how rCampo reads the text (for example tcDe2, tcDe4 or tcDe10 decimals); an absent
// tag yields zero after conversion.
double TNFeR::Num(TnfeTipoCampo Tipo, const QString &Tag)
{
    return Campo(Tipo, Tag).toDouble();
}
Currency TNFeR::Cur(TnfeTipoCampo Tipo, const QString &Tag)
{
    return Campo(Tipo, Tag).toCurrency();
}
// Tipo selects the expected layout: tcDat for a date, tcHor for a time, tcDatHor for a combined
// date-time.
TDateTime TNFeR::Dat(TnfeTipoCampo Tipo, const QString &Tag)
{
    return Campo(Tipo, Tag).toDataHora();
}

// A group that the text of the level above does not name is not searched for; the current
// group is then empty, as after a failed extraction.
bool TNFeR::Extrai(int Nivel, const QString &Tag, int Item)
{
    // Level 1 searches the whole Arquivo. Deeper levels search the text the reader keeps for level
    // Nivel - 1, so Extrai(3, ...) is only meaningful after an Extrai(2, ...) that succeeded in
    // the same pass.
    const QString acima = Nivel == 1 ? FLeitor.Arquivo : FLeitor.Nivel(Nivel - 1);
    // The check is case-sensitive, unlike Campo's, and only tells whether the name occurs
    // somewhere in the text above. A request for an Item beyond the number of groups still reaches
    // rExtrai, whose empty result then ends the caller's loop.
    if (!Indice(acima).Contem(Tag, Qt::CaseSensitive)) {
        // Clearing Grupo makes later field reads see an empty group and fall back to empty or
        // zero, instead of reading from a group selected earlier.
        FLeitor.Grupo.clear();
        return false;
    }
    // Item is 1-based in every caller's loop (i + 1). A group whose extracted text is empty counts
    // as not found.
    return !FLeitor.rExtrai(Nivel, Tag, QString(), Item).isEmpty();
}

bool TNFeR::LerXml()
{
    // Must come first: it points Grupo at the whole note, reads Id and versao (throwing if either
    // is unusable), and sets FAspasItem for LerItens.
    LerCabecalho();
    LerIde();
    LerEmit();
    LerAvulsa();
    LerDest();
    // retirada and entrega share LerLocal. When a group is absent, its fields are not written and
    // keep whatever values they held.
    if (Extrai(1, QStringLiteral("retirada"))) LerLocal(FNFe->Retirada);
    if (Extrai(1, QStringLiteral("entrega"))) LerLocal(FNFe->Entrega);
    LerAutXML();

    // Runs after the header groups and before the totals. It temporarily changes Arquivo and
    // restores it before returning or throwing.
    LerItens();

    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    if (Extrai(1, QStringLiteral("infIntermed"))) {
        FNFe->infIntermed.CNPJ = Str(QStringLiteral("CNPJ"));
        FNFe->infIntermed.idCadIntTran = Str(QStringLiteral("idCadIntTran"));
    }
    LerInfAdic();
    if (Extrai(1, QStringLiteral("exporta"))) {
        TExporta &e = FNFe->exporta;
        e.UFembarq = Str(QStringLiteral("UFEmbarq"));
        e.xLocEmbarq = Str(QStringLiteral("xLocEmbarq"));
        e.UFSaidaPais = Str(QStringLiteral("UFSaidaPais"));
        e.xLocExporta = Str(QStringLiteral("xLocExporta"));
        e.xLocDespacho = Str(QStringLiteral("xLocDespacho"));
    }
    if (Extrai(1, QStringLiteral("compra"))) {
        FNFe->compra.xNEmp = Str(QStringLiteral("xNEmp"));
        FNFe->compra.xPed = Str(QStringLiteral("xPed"));
        FNFe->compra.xCont = Str(QStringLiteral("xCont"));
    }
    LerCana();
    if (Extrai(1, QStringLiteral("infRespTec"))) {
        TinfRespTec &r = FNFe->infRespTec;
        r.CNPJ = Str(QStringLiteral("CNPJ"));
        r.xContato = Str(QStringLiteral("xContato"));
        r.email = Str(QStringLiteral("email"));
        r.fone = Str(QStringLiteral("fone"));
        r.idCSRT = Int(QStringLiteral("idCSRT"));
        r.hashCSRT = Str(QStringLiteral("hashCSRT"));
    }
    // LerAssinatura resets Grupo to the whole note itself, so it does not depend on the groups
    // read before it.
    LerAssinatura();
    if (Extrai(1, QStringLiteral("infNFeSupl"))) {
        // A CDATA wrapper is stripped only once: the first opener (9 characters) is removed, then
        // the first closer (3 characters) is looked up in the already shortened text. For example,
        // "<![CDATA[abc]]>" becomes "abc".
        QString qrCode = Str(QStringLiteral("qrCode"));
        const qsizetype abre = qrCode.indexOf(u"<![CDATA[");
        if (abre >= 0) qrCode.remove(abre, 9);
        const qsizetype fecha = qrCode.indexOf(u"]]>");
        if (fecha >= 0) qrCode.remove(fecha, 3);
        FNFe->infNFeSupl.qrCode = qrCode;
        FNFe->infNFeSupl.urlChave = Str(QStringLiteral("urlChave"));
    }
    LerAgropecuario();
    LerProtNFe();
    // Failures surface only as exceptions, ENFeError from the header and EConvertError from strict
    // integer reads, so a normal return is always true.
    return true;
}

// ---------------------------------------------------------------------------------------
// Frame, identification and parties

void TNFeR::LerCabecalho()
{
    // Field and attribute reads before the first Extrai search the whole note.
    FLeitor.Grupo = FLeitor.Arquivo;
    // The quote style is inferred once from the versao attribute: a double quote if the text
    // contains versao=", otherwise a single quote. LerItens uses it to find where an nItem value
    // ends.
    FAspasItem = FLeitor.Arquivo.contains(u"versao=\"") ? u'"' : u'\'';

    FNFe->infNFe.ID = FLeitor.rAtributo(QStringLiteral("Id="), QStringLiteral("infNFe"));
    // An Id with no digits at all is rejected, even if the attribute text itself is present.
    if (SomenteNumeros(FNFe->infNFe.ID).isEmpty())
        throw ENFeError(QStringLiteral("Não encontrei o atributo: Id"));

    const QString versao = FLeitor.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe"));
    // A versao that does not parse falls back to -1 and throws; so does one that literally reads
    // -1. The value is then parsed a second time for storage.
    if (DecimalTextToFloatDef(versao, -1) == -1)
        throw ENFeError(QStringLiteral("Não encontrei o atributo: versao"));
    FNFe->infNFe.Versao = DecimalTextToFloat(versao);
}

void TNFeR::LerIde()
{
    // Without an ide group none of the identification fields, nor the NFref list, are touched.
    if (!Extrai(1, QStringLiteral("ide"))) return;
    TIde &ide = FNFe->Ide;
    ide.cUF = Int(QStringLiteral("cUF"));
    ide.cNF = Int(QStringLiteral("cNF"));
    // A code of 0, which is also what an absent cNF reads as, is stored as -2.
    if (ide.cNF == 0) ide.cNF = -2;
    ide.natOp = Str(QStringLiteral("natOp"));
    ide.indPag = Conv(CodeToIndicadorPagamento, Str(QStringLiteral("indPag")));
    ide.modelo = Int(QStringLiteral("mod"));
    ide.serie = Int(QStringLiteral("serie"));
    ide.nNF = Int(QStringLiteral("nNF"));
    // Versao3 selects the date-time tags dhEmi and dhSaiEnt; otherwise date and time come from
    // separate dEmi, dSaiEnt and hSaiEnt tags.
    if (Versao3()) {
        ide.dEmi = Dat(tcDatHor, QStringLiteral("dhEmi"));
        ide.dSaiEnt = Dat(tcDatHor, QStringLiteral("dhSaiEnt"));
    } else {
        ide.dEmi = Dat(tcDat, QStringLiteral("dEmi"));
        ide.dSaiEnt = Dat(tcDat, QStringLiteral("dSaiEnt"));
        ide.hSaiEnt = Dat(tcHor, QStringLiteral("hSaiEnt"));
    }
    ide.tpNF = Conv(CodeToTipoNFe, Str(QStringLiteral("tpNF")));
    if (Versao3()) ide.idDest = Conv(CodeToDestinoOperacao, Str(QStringLiteral("idDest")));
    ide.cMunFG = Int(QStringLiteral("cMunFG"));
    ide.tpImp = Conv(CodeToTipoImpressao, Str(QStringLiteral("tpImp")));
    ide.tpEmis = Conv(CodeToTipoEmissao, Str(QStringLiteral("tpEmis")));
    ide.cDV = Int(QStringLiteral("cDV"));
    ide.tpAmb = Conv(CodeToTipoAmbiente, Str(QStringLiteral("tpAmb")));
    ide.finNFe = Conv(CodeToFinalidadeNFe, Str(QStringLiteral("finNFe")));
    if (Versao3()) {
        ide.indFinal = Conv(CodeToConsumidorFinal, Str(QStringLiteral("indFinal")));
        ide.indPres = Conv(CodeToPresencaComprador, Str(QStringLiteral("indPres")));
    }
    if (Versao4()) ide.indIntermed = Conv(CodeToIndIntermed, Str(QStringLiteral("indIntermed")));
    ide.procEmi = Conv(CodeToProcessoEmissao, Str(QStringLiteral("procEmi")));
    ide.verProc = Str(QStringLiteral("verProc"));
    ide.dhCont = Dat(tcDatHor, QStringLiteral("dhCont"));
    ide.xJust = Str(QStringLiteral("xJust"));
    // Called only after ide was found, so the re-extraction in LerNFref is known to succeed.
    LerNFref();
}

void TNFeR::LerNFref()
{
    // Reselects ide as the level-1 group, because NFref is searched at level 2 inside whatever
    // level 1 holds.
    Extrai(1, QStringLiteral("ide"));
    TNFrefCollection &lista = FNFe->Ide.NFref;
    // Cleared first so a second read of the same TNFe does not append references to the old ones.
    lista.Clear();
    // Reads NFref groups 1, 2, 3, … until one is not found; each becomes the current group for the
    // field reads inside the loop.
    for (int i = 0; Extrai(2, QStringLiteral("NFref"), i + 1); ++i) {
        TNFrefCollectionItem &ref = lista.New();
        ref.refNFe = Esp(QStringLiteral("refNFe"));
        ref.refNFeSig = Esp(QStringLiteral("refNFeSig"));
        // The fields of a referenced paper note, producer note or coupon are the NFref
        // group's only content, so they are read from the whole group.
        if (!Esp(QStringLiteral("refNF")).trimmed().isEmpty()) {
            ref.RefNF.cUF = Int(QStringLiteral("cUF"));
            ref.RefNF.AAMM = Esp(QStringLiteral("AAMM"));
            ref.RefNF.CNPJ = Esp(QStringLiteral("CNPJ"));
            ref.RefNF.modelo = Int(QStringLiteral("mod"));
            ref.RefNF.serie = Int(QStringLiteral("serie"));
            ref.RefNF.nNF = Int(QStringLiteral("nNF"));
        }
        if (!Esp(QStringLiteral("refNFP")).trimmed().isEmpty()) {
            ref.RefNFP.cUF = Int(QStringLiteral("cUF"));
            ref.RefNFP.AAMM = Esp(QStringLiteral("AAMM"));
            ref.RefNFP.CNPJCPF = FLeitor.rCampoCNPJCPF();
            ref.RefNFP.IE = Esp(QStringLiteral("IE"));
            // The model is rebuilt as text from the integer Int returned, so its form follows the
            // parsed number rather than the original characters.
            ref.RefNFP.modelo = QString::number(Int(QStringLiteral("mod")));
            ref.RefNFP.serie = Int(QStringLiteral("serie"));
            ref.RefNFP.nNF = Int(QStringLiteral("nNF"));
        }
        ref.refCTe = Esp(QStringLiteral("refCTe"));
        // Read for every reference, whatever its kind. In an NFref that holds refNF or refNFP, the
        // same mod tag also feeds this conversion.
        ref.RefECF.modelo = Conv(CodeToECFModRef, Str(QStringLiteral("mod")));
        ref.RefECF.nECF = Str(QStringLiteral("nECF"));
        ref.RefECF.nCOO = Str(QStringLiteral("nCOO"));
    }
}

void TNFeR::LerEmit()
{
    if (!Extrai(1, QStringLiteral("emit"))) return;
    TEmit &emitente = FNFe->Emit;
    // Taken while emit is the current group, before enderEmit replaces it.
    emitente.CNPJCPF = FLeitor.rCampoCNPJCPF();
    emitente.xNome = Str(QStringLiteral("xNome"));
    emitente.xFant = Str(QStringLiteral("xFant"));
    emitente.IE = Str(QStringLiteral("IE"));
    emitente.IEST = Str(QStringLiteral("IEST"));
    emitente.IM = Str(QStringLiteral("IM"));
    emitente.CNAE = Str(QStringLiteral("CNAE"));
    emitente.CRT = Conv(CodeToCRT, Str(QStringLiteral("CRT")));
    // enderEmit is searched at level 2, inside the emit group extracted just above.
    if (Extrai(2, QStringLiteral("enderEmit"))) LerEndereco(emitente.EnderEmit);
}

// Works for any address type with these members. The fields come from the current group, which is
// enderEmit or enderDest.
template <class TEndereco>
void TNFeR::LerEndereco(TEndereco &e)
{
    e.xLgr = Str(QStringLiteral("xLgr"));
    e.nro = Str(QStringLiteral("nro"));
    e.xCpl = Str(QStringLiteral("xCpl"));
    e.xBairro = Str(QStringLiteral("xBairro"));
    e.cMun = Int(QStringLiteral("cMun"));
    e.xMun = Str(QStringLiteral("xMun"));
    e.UF = Str(QStringLiteral("UF"));
    e.CEP = Int(QStringLiteral("CEP"));
    e.cPais = Int(QStringLiteral("cPais"));
    // A country code that reads as 0, including an absent one, is replaced by 1058; an empty
    // country name below is replaced by BRASIL. LerLocal applies neither default.
    if (e.cPais == 0) e.cPais = 1058;
    e.xPais = Str(QStringLiteral("xPais"));
    if (e.xPais.isEmpty()) e.xPais = QStringLiteral("BRASIL");
    e.fone = Str(QStringLiteral("fone"));
}

void TNFeR::LerAvulsa()
{
    if (!Extrai(1, QStringLiteral("avulsa"))) return;
    TAvulsa &a = FNFe->Avulsa;
    a.CNPJ = Str(QStringLiteral("CNPJ"));
    a.xOrgao = Str(QStringLiteral("xOrgao"));
    a.matr = Str(QStringLiteral("matr"));
    a.xAgente = Str(QStringLiteral("xAgente"));
    a.fone = Str(QStringLiteral("fone"));
    a.UF = Str(QStringLiteral("UF"));
    a.nDAR = Str(QStringLiteral("nDAR"));
    a.dEmi = Dat(tcDat, QStringLiteral("dEmi"));
    a.vDAR = Cur(tcDe2, QStringLiteral("vDAR"));
    a.repEmi = Str(QStringLiteral("repEmi"));
    a.dPag = Dat(tcDat, QStringLiteral("dPag"));
}

void TNFeR::LerDest()
{
    TDest &dest = FNFe->Dest;
    // With no dest group only indIEDest is set, to inNaoContribuinte; every other destination
    // field keeps its previous value.
    if (!Extrai(1, QStringLiteral("dest"))) {
        dest.indIEDest = inNaoContribuinte;
        return;
    }
    dest.CNPJCPF = FLeitor.rCampoCNPJCPF();
    if (Versao3()) dest.idEstrangeiro = Str(QStringLiteral("idEstrangeiro"));
    dest.xNome = Str(QStringLiteral("xNome"));
    // indIEDest is read only from layout 3 on; for older notes with a dest group it is left as it
    // was.
    if (Versao3()) dest.indIEDest = Conv(CodeToIndIEDest, Str(QStringLiteral("indIEDest")));
    dest.IE = Str(QStringLiteral("IE"));
    dest.ISUF = Str(QStringLiteral("ISUF"));
    if (Versao3()) dest.IM = Str(QStringLiteral("IM"));
    dest.Email = Str(QStringLiteral("email"));
    // enderDest is searched at level 2 inside dest.
    if (Extrai(2, QStringLiteral("enderDest"))) LerEndereco(dest.EnderDest);
}

template <class TLocal>
void TNFeR::LerLocal(TLocal &l)
{
    // All fields come from the retirada or entrega group that LerXml just extracted; a missing tag
    // reads as empty or zero, with no country defaults.
    l.CNPJCPF = FLeitor.rCampoCNPJCPF();
    l.xNome = Str(QStringLiteral("xNome"));
    l.xLgr = Str(QStringLiteral("xLgr"));
    l.nro = Str(QStringLiteral("nro"));
    l.xCpl = Str(QStringLiteral("xCpl"));
    l.xBairro = Str(QStringLiteral("xBairro"));
    l.cMun = Int(QStringLiteral("cMun"));
    l.xMun = Str(QStringLiteral("xMun"));
    l.UF = Str(QStringLiteral("UF"));
    l.CEP = Int(QStringLiteral("CEP"));
    l.cPais = Int(QStringLiteral("cPais"));
    l.xPais = Str(QStringLiteral("xPais"));
    l.fone = Str(QStringLiteral("fone"));
    l.Email = Str(QStringLiteral("email"));
    l.IE = Str(QStringLiteral("IE"));
}

void TNFeR::LerAutXML()
{
    FNFe->autXML.Clear();
    // Each autXML group is found at level 1 of the whole note, one-based, and yields one entry
    // holding only its CNPJ or CPF.
    for (int i = 0; Extrai(1, QStringLiteral("autXML"), i + 1); ++i)
        FNFe->autXML.New().CNPJCPF = FLeitor.rCampoCNPJCPF();
}

// ---------------------------------------------------------------------------------------
// Items

void TNFeR::LerItens()
{
    // Items are rebuilt from scratch on every read.
    FNFe->Det.Clear();
    ArquivoGuardado documento(FLeitor);
    // A reference to the guard's copy, which stays the whole note even while Arquivo holds one
    // item.
    const QString &texto = documento.Texto();

    // The items lie between the first det and the totals.
    const qsizetype inicio = texto.indexOf(u"<det nItem=");
    const qsizetype fim = texto.indexOf(u"<total");
    // Covers a note with no det (inicio < 0), a note with no total (fim is -1), and a total that
    // comes before the first det. In all three cases Det stays empty.
    if (inicio < 0 || fim < inicio) return;
    // The section is most of the note: it is copied only when line breaks must go.
    QStringView secao = QStringView(texto).mid(inicio, fim - inicio);
    QString semQuebras;
    // Only CR LF pairs are removed; bare line feeds stay in the text.
    if (secao.contains(u"\r\n")) {
        semQuebras = secao.toString();
        semQuebras.remove(QStringLiteral("\r\n"));
        // From here on, the offsets below are offsets into the text without line breaks.
        secao = semQuebras;
    }

    // Each item is read from its own text, so that every search (and a missing group) stays
    // inside it. The walk moves forward through the section; nothing is searched twice.
    static const QString kAbre = QStringLiteral("<det nItem=");
    static const QString kFecha = QStringLiteral("</det>");
    qsizetype pos = 0;
    while (true) {
        const qsizetype ini = secao.indexOf(kAbre, pos);
        if (ini < 0) break;
        // A det without its closing tag ends where the next item starts; its closing tag is
        // looked for only up to there, so items without one do not each search the rest.
        const qsizetype seguinte = secao.indexOf(kAbre, ini + kAbre.size());
        // Example: in a section `<det nItem="1">A</det><det nItem="2">B`, item 1 has seguinte at
        // the second det and finds its closing tag, so proximo lands just past `</det>`. Item 2
        // has no next det, so limite is the section end and, with no closing tag, proximo is the
        // end too.
        const qsizetype limite = seguinte < 0 ? secao.size() : seguinte;
        // fecha is relative to ini, which is why it is added to ini on the next line.
        const qsizetype fecha = secao.mid(ini, limite - ini).indexOf(kFecha);
        const qsizetype proximo = fecha < 0 ? limite : ini + fecha + kFecha.size();
        const QString textoItem = secao.mid(ini, proximo - ini).toString();
        // proximo is always beyond ini, so each pass consumes at least the opening tag and the
        // loop ends.
        pos = proximo;

        // From here until the guard restores the note, level-1 searches see only this item's text,
        // so a group absent from the item is never found in a neighbouring item.
        FLeitor.Arquivo = QStringLiteral("Item ") + textoItem;

        // The number stands between the item quotes right after nItem=.
        const QString aposAtributo = textoItem.mid(kAbre.size() + 1);
        const qsizetype aspas = aposAtributo.indexOf(FAspasItem);
        // A missing closing quote gives an empty text, and a non-integer value such as "1a" fails
        // too; both throw EConvertError, and the guard then restores the note.
        const int numero = InteiroEstrito(aspas < 0 ? QString() : aposAtributo.left(aspas));

        // Selects the item's det as the level-1 group, so the level-2 searches in LerItem look
        // inside it; the returned text is not needed here.
        FLeitor.rExtrai(1, QStringLiteral("det"));
        TDetCollectionItem &item = FNFe->Det.New();
        item.Prod.nItem = numero;
        // Read while det is still the current group, before LerItem moves the current group to
        // prod, imposto and their subgroups.
        item.infAdProd = Str(QStringLiteral("infAdProd"));
        LerItem(item);
    }
}

void TNFeR::LerItem(TDetCollectionItem &item)
{
    LerProd(item.Prod);
    LerImposto(item.Imposto);

    // IPI is then searched at level 3, inside impostoDevol.
    if (Extrai(2, QStringLiteral("impostoDevol"))) {
        item.pDevol = Cur(tcDe2, QStringLiteral("pDevol"));
        if (Extrai(3, QStringLiteral("IPI"))) item.vIPIDevol = Cur(tcDe2, QStringLiteral("vIPIDevol"));
    }

    // obsCont and obsFisco are searched at level 3, inside obsItem; each yields a single entry
    // with its xCampo attribute and xTexto.
    if (Extrai(2, QStringLiteral("obsItem"))) {
        if (Extrai(3, QStringLiteral("obsCont"))) {
            item.obsCont.xCampo = FLeitor.rAtributo(QStringLiteral("xCampo"));
            item.obsCont.xTexto = Str(QStringLiteral("xTexto"));
        }
        if (Extrai(3, QStringLiteral("obsFisco"))) {
            item.obsFisco.xCampo = FLeitor.rAtributo(QStringLiteral("xCampo"));
            item.obsFisco.xTexto = Str(QStringLiteral("xTexto"));
        }
    }
}

void TNFeR::LerProd(TProd &p)
{
    // A missing prod group stores empty texts and zeros in its fields.
    const bool temProd = Extrai(2, QStringLiteral("prod"));
    // When prod is absent, Extrai has cleared Grupo, so these reads see no tag names and store
    // empty texts and zeros.
    p.cProd = Str(QStringLiteral("cProd"));
    p.cEAN = Str(QStringLiteral("cEAN"));
    p.cBarra = Str(QStringLiteral("cBarra"));
    p.xProd = Str(QStringLiteral("xProd"));
    p.NCM = Str(QStringLiteral("NCM"));
    p.CEST = Str(QStringLiteral("CEST"));
    if (Versao4()) {
        p.indEscala = Conv(CodeToIndEscala, Str(QStringLiteral("indEscala")));
        p.CNPJFab = Str(QStringLiteral("CNPJFab"));
        p.cBenef = Str(QStringLiteral("cBenef"));

        // Presumed credits: the n-th gCred with the n-th rate and amount of the item.
        p.CredPresumido.Clear();
        // gCred is searched at level 2 inside det, so every gCred of the item is found, numbered
        // from 1.
        for (int i = 0; Extrai(2, QStringLiteral("gCred"), i + 1); ++i) {
            TCredPresumidoCollectionItem &c = p.CredPresumido.New();
            c.cCredPresumido = Str(QStringLiteral("cCredPresumido"));
            // The i-th pCredPresumido and vCredPresumido tags of the item are extracted as groups
            // of their own. The Num read below then takes the value from that one-tag group, which
            // pairs the n-th rate and amount with the n-th gCred.
            Extrai(2, QStringLiteral("pCredPresumido"), i + 1);
            c.pCredPresumido = Num(tcDe2, QStringLiteral("pCredPresumido"));
            Extrai(2, QStringLiteral("vCredPresumido"), i + 1);
            c.vCredPresumido = Num(tcDe2, QStringLiteral("vCredPresumido"));
        }
    }

    // The credit loop left level 2 on another group, and its final failed search cleared Grupo, so
    // prod is selected again before its remaining fields are read.
    Extrai(2, QStringLiteral("prod"));
    p.EXTIPI = Str(QStringLiteral("EXTIPI"));
    p.CFOP = Esp(QStringLiteral("CFOP"));
    p.uCom = Str(QStringLiteral("uCom"));
    p.qCom = Cur(tcDe4, QStringLiteral("qCom"));
    p.vUnCom = Num(tcDe10, QStringLiteral("vUnCom"));
    p.vProd = Cur(tcDe2, QStringLiteral("vProd"));
    p.cEANTrib = Str(QStringLiteral("cEANTrib"));
    p.cBarraTrib = Str(QStringLiteral("cBarraTrib"));
    p.uTrib = Str(QStringLiteral("uTrib"));
    p.qTrib = Cur(tcDe4, QStringLiteral("qTrib"));
    p.vUnTrib = Num(tcDe10, QStringLiteral("vUnTrib"));
    p.vFrete = Cur(tcDe2, QStringLiteral("vFrete"));
    p.vSeg = Cur(tcDe2, QStringLiteral("vSeg"));
    p.vDesc = Cur(tcDe2, QStringLiteral("vDesc"));
    p.vOutro = Cur(tcDe2, QStringLiteral("vOutro"));
    // indTot is read as a decimal and reformatted, so "1" and "1.00" both become "1" before the
    // code lookup; an absent tag becomes "0".
    p.IndTot = Conv(CodeToIndicadorTotal, NumeroComoTexto(Num(tcDe2, QStringLiteral("indTot"))));
    p.xPed = Str(QStringLiteral("xPed"));
    p.nItemPed = Str(QStringLiteral("nItemPed"));
    p.nRECOPI = Str(QStringLiteral("nRECOPI"));
    p.nFCI = Str(QStringLiteral("nFCI"));

    // The lists below are searched in the prod group; without one there is nothing to
    // search (the level text would still hold an earlier group).
    if (temProd) LerListasProd(p);
}

void TNFeR::LerListasProd(TProd &p)
{
    // Lists are cleared before filling, and all of them are searched at level 3 inside the prod
    // group that LerProd reselected.
    p.NVE.Clear();
    for (int i = 0; Extrai(3, QStringLiteral("NVE"), i + 1); ++i)
        p.NVE.New().NVE = Str(QStringLiteral("NVE"));

    p.DI.Clear();
    for (int i = 0; Extrai(3, QStringLiteral("DI"), i + 1); ++i) {
        TDICollectionItem &di = p.DI.New();
        di.nDi = Str(QStringLiteral("nDI"));
        di.dDi = Dat(tcDat, QStringLiteral("dDI"));
        di.xLocDesemb = Str(QStringLiteral("xLocDesemb"));
        di.UFDesemb = Str(QStringLiteral("UFDesemb"));
        di.dDesemb = Dat(tcDat, QStringLiteral("dDesemb"));
        // The code passes through an integer, so the text given to the conversion is the plain
        // number form (for example 4 becomes "4"); the same holds for tpIntermedio.
        di.tpViaTransp = Conv(CodeToTipoViaTransp, QString::number(Int(QStringLiteral("tpViaTransp"))));
        di.vAFRMM = Cur(tcDe2, QStringLiteral("vAFRMM"));
        di.tpIntermedio = Conv(CodeToTipoIntermedio, QString::number(Int(QStringLiteral("tpIntermedio"))));
        di.CNPJ = FLeitor.rCampoCNPJCPF();
        di.UFTerceiro = Str(QStringLiteral("UFTerceiro"));
        di.cExportador = Str(QStringLiteral("cExportador"));
        di.adi.Clear();
        // adi groups are searched at level 4 inside the current DI, numbered from 1, and the list
        // is rebuilt for each DI.
        for (int j = 0; Extrai(4, QStringLiteral("adi"), j + 1); ++j) {
            TAdiCollectionItem &adi = di.adi.New();
            adi.nAdicao = Int(QStringLiteral("nAdicao"));
            adi.nSeqAdi = Int(QStringLiteral("nSeqAdic"));
            adi.cFabricante = Str(QStringLiteral("cFabricante"));
            adi.vDescDI = Cur(tcDe2, QStringLiteral("vDescDI"));
            adi.nDraw = Str(QStringLiteral("nDraw"));
        }
    }

    p.detExport.Clear();
    for (int i = 0; Extrai(3, QStringLiteral("detExport"), i + 1); ++i) {
        TdetExportCollectionItem &e = p.detExport.New();
        e.nDraw = Str(QStringLiteral("nDraw"));
        // The result is ignored: without exportInd, Grupo is cleared and nRE, chNFe and qExport
        // read as empty or zero, while nDraw was already read from the detExport group.
        Extrai(4, QStringLiteral("exportInd"));
        e.nRE = Str(QStringLiteral("nRE"));
        e.chNFe = Str(QStringLiteral("chNFe"));
        e.qExport = Cur(tcDe4, QStringLiteral("qExport"));
    }

    p.rastro.Clear();
    for (int i = 0; Extrai(3, QStringLiteral("rastro"), i + 1); ++i) {
        TRastroCollectionItem &r = p.rastro.New();
        r.nLote = Str(QStringLiteral("nLote"));
        r.qLote = Cur(tcDe3, QStringLiteral("qLote"));
        r.dFab = Dat(tcDat, QStringLiteral("dFab"));
        r.dVal = Dat(tcDat, QStringLiteral("dVal"));
        r.cAgreg = Str(QStringLiteral("cAgreg"));
    }

    // A single veicProd per product; when it is absent the fields keep their previous values.
    if (Extrai(3, QStringLiteral("veicProd"))) {
        TveicProd &v = p.veicProd;
        v.tpOP = Conv(CodeToTipoOperacao, Str(QStringLiteral("tpOp")));
        v.chassi = Str(QStringLiteral("chassi"));
        v.cCor = Str(QStringLiteral("cCor"));
        v.xCor = Str(QStringLiteral("xCor"));
        v.pot = Str(QStringLiteral("pot"));
        v.Cilin = Str(QStringLiteral("cilin"));
        v.pesoL = Str(QStringLiteral("pesoL"));
        v.pesoB = Str(QStringLiteral("pesoB"));
        v.nSerie = Str(QStringLiteral("nSerie"));
        v.tpComb = Str(QStringLiteral("tpComb"));
        v.nMotor = Str(QStringLiteral("nMotor"));
        v.CMT = Str(QStringLiteral("CMT"));
        v.dist = Str(QStringLiteral("dist"));
        v.anoMod = Int(QStringLiteral("anoMod"));
        v.anoFab = Int(QStringLiteral("anoFab"));
        v.tpPint = Str(QStringLiteral("tpPint"));
        v.tpVeic = Int(QStringLiteral("tpVeic"));
        v.espVeic = Int(QStringLiteral("espVeic"));
        v.VIN = Str(QStringLiteral("VIN"));
        v.condVeic = Conv(CodeToCondicaoVeiculo, Str(QStringLiteral("condVeic")));
        v.cMod = Str(QStringLiteral("cMod"));
        v.cCorDENATRAN = Str(QStringLiteral("cCorDENATRAN"));
        v.lota = Int(QStringLiteral("lota"));
        v.tpRest = Int(QStringLiteral("tpRest"));
    }

    p.med.Clear();
    for (int i = 0; Extrai(3, QStringLiteral("med"), i + 1); ++i) {
        TMedCollectionItem &m = p.med.New();
        m.cProdANVISA = Str(QStringLiteral("cProdANVISA"));
        m.xMotivoIsencao = Str(QStringLiteral("xMotivoIsencao"));
        m.nLote = Str(QStringLiteral("nLote"));
        m.qLote = Cur(tcDe3, QStringLiteral("qLote"));
        m.dFab = Dat(tcDat, QStringLiteral("dFab"));
        m.dVal = Dat(tcDat, QStringLiteral("dVal"));
        m.vPMC = Cur(tcDe2, QStringLiteral("vPMC"));
    }

    p.arma.Clear();
    for (int i = 0; Extrai(3, QStringLiteral("arma"), i + 1); ++i) {
        TArmaCollectionItem &a = p.arma.New();
        a.tpArma = Conv(CodeToTipoArma, Str(QStringLiteral("tpArma")));
        a.nSerie = Str(QStringLiteral("nSerie"));
        a.nCano = Str(QStringLiteral("nCano"));
        a.descr = Str(QStringLiteral("descr"));
    }

    // comb is read from its own group at level 3, and its subgroups are searched at level 4 inside
    // it.
    if (Extrai(3, QStringLiteral("comb"))) LerComb(p.comb);
}

void TNFeR::LerComb(TComb &c)
{
    // These plain fields are read from the whole comb group, before the level-4 extractions below
    // make a subgroup current.
    c.cProdANP = Int(QStringLiteral("cProdANP"));
    c.pMixGN = Cur(tcDe4, QStringLiteral("pMixGN"));
    c.descANP = Str(QStringLiteral("descANP"));
    c.pGLP = Cur(tcDe4, QStringLiteral("pGLP"));
    c.pGNn = Cur(tcDe4, QStringLiteral("pGNn"));
    c.pGNi = Cur(tcDe4, QStringLiteral("pGNi"));
    c.vPart = Cur(tcDe2, QStringLiteral("vPart"));
    c.CODIF = Esp(QStringLiteral("CODIF"));
    c.qTemp = Cur(tcDe4, QStringLiteral("qTemp"));
    // Both read the first UFCons of the whole comb group.
    c.UFcons = Str(QStringLiteral("UFCons"));
    c.ICMSCons.UFcons = Str(QStringLiteral("UFcons"));
    c.pBio = Cur(tcDe4, QStringLiteral("pBio"));

    c.origComb.Clear();
    // Each origComb, numbered from 1, is searched at level 4 inside comb.
    for (int i = 0; Extrai(4, QStringLiteral("origComb"), i + 1); ++i) {
        TorigCombCollectionItem &o = c.origComb.New();
        o.indImport = Conv(CodeToIndImport, Str(QStringLiteral("indImport")));
        o.cUFOrig = Int(QStringLiteral("cUFOrig"));
        o.pOrig = Cur(tcDe4, QStringLiteral("pOrig"));
    }
    if (Extrai(4, QStringLiteral("CIDE"))) {
        c.CIDE.qBCProd = Cur(tcDe4, QStringLiteral("qBCProd"));
        c.CIDE.vAliqProd = Cur(tcDe4, QStringLiteral("vAliqProd"));
        c.CIDE.vCIDE = Cur(tcDe2, QStringLiteral("vCIDE"));
    }
    if (Extrai(4, QStringLiteral("encerrante"))) {
        c.encerrante.nBico = Int(QStringLiteral("nBico"));
        c.encerrante.nBomba = Int(QStringLiteral("nBomba"));
        c.encerrante.nTanque = Int(QStringLiteral("nTanque"));
        c.encerrante.vEncIni = Cur(tcDe3, QStringLiteral("vEncIni"));
        c.encerrante.vEncFin = Cur(tcDe3, QStringLiteral("vEncFin"));
    }
    if (Extrai(4, QStringLiteral("ICMSComb"))) {
        c.ICMS.vBCICMS = Cur(tcDe2, QStringLiteral("vBCICMS"));
        c.ICMS.vICMS = Cur(tcDe2, QStringLiteral("vICMS"));
        c.ICMS.vBCICMSST = Cur(tcDe2, QStringLiteral("vBCICMSST"));
        c.ICMS.vICMSST = Cur(tcDe2, QStringLiteral("vICMSST"));
    }
    if (Extrai(4, QStringLiteral("ICMSInter"))) {
        c.ICMSInter.vBCICMSSTDest = Cur(tcDe2, QStringLiteral("vBCICMSSTDest"));
        c.ICMSInter.vICMSSTDest = Cur(tcDe2, QStringLiteral("vICMSSTDest"));
    }
    if (Extrai(4, QStringLiteral("ICMSCons"))) {
        c.ICMSCons.vBCICMSSTCons = Cur(tcDe2, QStringLiteral("vBCICMSSTCons"));
        c.ICMSCons.vICMSSTCons = Cur(tcDe2, QStringLiteral("vICMSSTCons"));
        // When ICMSCons is present, this read from the ICMSCons group overwrites the UFcons value
        // stored above.
        c.ICMSCons.UFcons = Str(QStringLiteral("UFCons"));
    }
}

void TNFeR::LerImposto(TImposto &t)
{
    // A missing imposto group stores a zero vTotTrib; its taxes are then not searched.
    const bool temImposto = Extrai(2, QStringLiteral("imposto"));
    // Read before any level-3 extraction, while imposto, or the cleared group when imposto is
    // absent, is still current.
    t.vTotTrib = Cur(tcDe2, QStringLiteral("vTotTrib"));
    if (!temImposto) return;

    // The ICMS fields are read from the whole ICMS group; its variant subgroups are only inspected
    // inside LerICMS.
    if (Extrai(3, QStringLiteral("ICMS"))) LerICMS(t.ICMS);

    if (Extrai(3, QStringLiteral("ICMSUFDest"))) {
        TICMSUFDest &u = t.ICMSUFDest;
        u.vBCUFDest = Cur(tcDe2, QStringLiteral("vBCUFDest"));
        u.vBCFCPUFDest = Cur(tcDe2, QStringLiteral("vBCFCPUFDest"));
        u.pFCPUFDest = Cur(tcDe2, QStringLiteral("pFCPUFDest"));
        u.pICMSUFDest = Cur(tcDe2, QStringLiteral("pICMSUFDest"));
        u.pICMSInter = Cur(tcDe2, QStringLiteral("pICMSInter"));
        u.pICMSInterPart = Cur(tcDe2, QStringLiteral("pICMSInterPart"));
        u.vFCPUFDest = Cur(tcDe2, QStringLiteral("vFCPUFDest"));
        u.vICMSUFDest = Cur(tcDe2, QStringLiteral("vICMSUFDest"));
        u.vICMSUFRemet = Cur(tcDe2, QStringLiteral("vICMSUFRemet"));
    }

    if (Extrai(3, QStringLiteral("IPI"))) {
        TIPI &ipi = t.IPI;
        ipi.clEnq = Str(QStringLiteral("clEnq"));
        ipi.CNPJProd = Str(QStringLiteral("CNPJProd"));
        ipi.cSelo = Str(QStringLiteral("cSelo"));
        ipi.qSelo = Int(QStringLiteral("qSelo"));
        ipi.cEnq = Str(QStringLiteral("cEnq"));
        // The default CST depends on tpNF, which LerIde has already read: an entrada note gets
        // ipi53, any other gets ipi03. It stays unless IPITrib or IPINT supplies a CST.
        ipi.CST = FNFe->Ide.tpNF == tnEntrada ? ipi53 : ipi03;
        // IPITrib and IPINT are searched at level 3, that is inside imposto rather than inside
        // IPI. When both are found, the IPINT CST is the one kept.
        if (Extrai(3, QStringLiteral("IPITrib"))) {
            ipi.CST = Conv(CodeToCstIpi, Str(QStringLiteral("CST")));
            ipi.vBC = Cur(tcDe2, QStringLiteral("vBC"));
            ipi.qUnid = Cur(tcDe4, QStringLiteral("qUnid"));
            ipi.vUnid = Cur(tcDe4, QStringLiteral("vUnid"));
            ipi.pIPI = Cur(tcDe2, QStringLiteral("pIPI"));
            ipi.vIPI = Cur(tcDe2, QStringLiteral("vIPI"));
        }
        if (Extrai(3, QStringLiteral("IPINT"))) ipi.CST = Conv(CodeToCstIpi, Str(QStringLiteral("CST")));
    }

    if (Extrai(3, QStringLiteral("II"))) {
        t.II.vBc = Cur(tcDe2, QStringLiteral("vBC"));
        t.II.vDespAdu = Cur(tcDe2, QStringLiteral("vDespAdu"));
        t.II.vII = Cur(tcDe2, QStringLiteral("vII"));
        t.II.vIOF = Cur(tcDe2, QStringLiteral("vIOF"));
    }

    // As with ICMS, the PIS and COFINS fields come from the whole group, whichever variant
    // subgroup holds them.
    if (Extrai(3, QStringLiteral("PIS"))) {
        t.PIS.CST = Conv(CodeToCstPis, Str(QStringLiteral("CST")));
        t.PIS.vBC = Cur(tcDe2, QStringLiteral("vBC"));
        t.PIS.pPIS = Cur(tcDe2, QStringLiteral("pPIS"));
        t.PIS.vPIS = Cur(tcDe2, QStringLiteral("vPIS"));
        t.PIS.qBCProd = Cur(tcDe4, QStringLiteral("qBCProd"));
        t.PIS.vAliqProd = Cur(tcDe4, QStringLiteral("vAliqProd"));
    }

    if (Extrai(3, QStringLiteral("PISST"))) {
        t.PISST.vBc = Cur(tcDe2, QStringLiteral("vBC"));
        t.PISST.pPis = Cur(tcDe2, QStringLiteral("pPIS"));
        t.PISST.qBCProd = Cur(tcDe4, QStringLiteral("qBCProd"));
        t.PISST.vAliqProd = Cur(tcDe4, QStringLiteral("vAliqProd"));
        t.PISST.vPIS = Cur(tcDe2, QStringLiteral("vPIS"));
        t.PISST.indSomaPISST = Conv(CodeToIndSomaPISST, Str(QStringLiteral("indSomaPISST")));
    }

    if (Extrai(3, QStringLiteral("COFINS"))) {
        t.COFINS.CST = Conv(CodeToCstCofins, Str(QStringLiteral("CST")));
        t.COFINS.vBC = Cur(tcDe2, QStringLiteral("vBC"));
        t.COFINS.pCOFINS = Cur(tcDe2, QStringLiteral("pCOFINS"));
        t.COFINS.qBCProd = Cur(tcDe4, QStringLiteral("qBCProd"));
        t.COFINS.vAliqProd = Cur(tcDe4, QStringLiteral("vAliqProd"));
        t.COFINS.vCOFINS = Cur(tcDe2, QStringLiteral("vCOFINS"));
    }

    if (Extrai(3, QStringLiteral("COFINSST"))) {
        t.COFINSST.vBC = Cur(tcDe2, QStringLiteral("vBC"));
        t.COFINSST.pCOFINS = Cur(tcDe2, QStringLiteral("pCOFINS"));
        t.COFINSST.qBCProd = Cur(tcDe4, QStringLiteral("qBCProd"));
        t.COFINSST.vAliqProd = Cur(tcDe4, QStringLiteral("vAliqProd"));
        t.COFINSST.vCOFINS = Cur(tcDe2, QStringLiteral("vCOFINS"));
        t.COFINSST.indSomaCOFINSST = Conv(CodeToIndSomaCOFINSST, Str(QStringLiteral("indSomaCOFINSST")));
    }

    if (Extrai(3, QStringLiteral("ISSQN"))) {
        TISSQN &s = t.ISSQN;
        s.vBC = Cur(tcDe2, QStringLiteral("vBC"));
        s.vAliq = Cur(tcDe2, QStringLiteral("vAliq"));
        s.vISSQN = Cur(tcDe2, QStringLiteral("vISSQN"));
        s.cMunFG = Int(QStringLiteral("cMunFG"));
        s.cListServ = Str(QStringLiteral("cListServ"));
        s.cSitTrib = Conv(CodeToISSQNcSitTrib, Str(QStringLiteral("cSitTrib")));
        s.vDeducao = Cur(tcDe2, QStringLiteral("vDeducao"));
        s.vOutro = Cur(tcDe2, QStringLiteral("vOutro"));
        s.vDescIncond = Cur(tcDe2, QStringLiteral("vDescIncond"));
        s.vDescCond = Cur(tcDe2, QStringLiteral("vDescCond"));
        s.vISSRet = Cur(tcDe2, QStringLiteral("vISSRet"));
        s.indISS = Conv(CodeToIndISS, Str(QStringLiteral("indISS")));
        s.cServico = Str(QStringLiteral("cServico"));
        s.cMun = Int(QStringLiteral("cMun"));
        s.cPais = Int(QStringLiteral("cPais"));
        s.nProcesso = Str(QStringLiteral("nProcesso"));
        s.indIncentivo = Conv(CodeToIndIncentivo, Str(QStringLiteral("indIncentivo")));
    }
}

// The fields come from the whole ICMS group, whichever variant group it holds.
void TNFeR::LerICMS(TICMS &i)
{
    i.orig = Conv(CodeToOrigemMercadoria, Str(QStringLiteral("orig")));
    i.CST = Conv(CodeToCSTIcms, Str(QStringLiteral("CST")));
    // CSOSN goes through an integer before the lookup, so an absent tag becomes the code text "0".
    i.CSOSN = Conv(CodeToCSOSNIcms, QString::number(Int(QStringLiteral("CSOSN"))));
    i.modBC = Conv(CodeToDeterminacaoBaseIcms, Str(QStringLiteral("modBC")));
    i.pRedBC = Cur(tcDe2, QStringLiteral("pRedBC"));
    i.vBC = Cur(tcDe2, QStringLiteral("vBC"));
    i.pICMS = Cur(tcDe2, QStringLiteral("pICMS"));
    i.vICMSOp = Cur(tcDe2, QStringLiteral("vICMSOp"));
    i.pDif = Cur(tcDe4, QStringLiteral("pDif"));
    i.vICMSDif = Cur(tcDe2, QStringLiteral("vICMSDif"));
    i.vICMS = Cur(tcDe2, QStringLiteral("vICMS"));
    i.vBCFCP = Cur(tcDe2, QStringLiteral("vBCFCP"));
    i.pFCP = Cur(tcDe4, QStringLiteral("pFCP"));
    i.vFCP = Cur(tcDe2, QStringLiteral("vFCP"));
    i.modBCST = Conv(CodeToDeterminacaoBaseIcmsST, Str(QStringLiteral("modBCST")));
    i.pMVAST = Cur(tcDe2, QStringLiteral("pMVAST"));
    i.pRedBCST = Cur(tcDe2, QStringLiteral("pRedBCST"));
    i.vBCST = Cur(tcDe2, QStringLiteral("vBCST"));
    i.pICMSST = Cur(tcDe2, QStringLiteral("pICMSST"));
    i.vICMSST = Cur(tcDe2, QStringLiteral("vICMSST"));
    i.vBCFCPST = Cur(tcDe2, QStringLiteral("vBCFCPST"));
    i.pFCPST = Cur(tcDe4, QStringLiteral("pFCPST"));
    i.vFCPST = Cur(tcDe2, QStringLiteral("vFCPST"));
    i.UFST = Str(QStringLiteral("UFST"));
    i.pBCOp = Cur(tcDe2, QStringLiteral("pBCOp"));
    i.vBCSTRet = Cur(tcDe2, QStringLiteral("vBCSTRet"));
    i.vICMSSTRet = Cur(tcDe2, QStringLiteral("vICMSSTRet"));
    i.vICMSDeson = Cur(tcDe2, QStringLiteral("vICMSDeson"));
    i.vBCFCPSTRet = Cur(tcDe2, QStringLiteral("vBCFCPSTRet"));
    i.pFCPSTRet = Cur(tcDe4, QStringLiteral("pFCPSTRet"));
    i.vFCPSTRet = Cur(tcDe2, QStringLiteral("vFCPSTRet"));
    i.pST = Cur(tcDe4, QStringLiteral("pST"));
    i.motDesICMS = Conv(CodeToMotivoDesoneracaoICMS, Str(QStringLiteral("motDesICMS")));
    i.pCredSN = Cur(tcDe2, QStringLiteral("pCredSN"));
    i.vCredICMSSN = Cur(tcDe2, QStringLiteral("vCredICMSSN"));
    i.vBCSTDest = Cur(tcDe2, QStringLiteral("vBCSTDest"));
    i.vICMSSTDest = Cur(tcDe2, QStringLiteral("vICMSSTDest"));
    i.pRedBCEfet = Cur(tcDe4, QStringLiteral("pRedBCEfet"));
    i.vBCEfet = Cur(tcDe2, QStringLiteral("vBCEfet"));
    i.pICMSEfet = Cur(tcDe4, QStringLiteral("pICMSEfet"));
    i.vICMSEfet = Cur(tcDe2, QStringLiteral("vICMSEfet"));
    i.vICMSSTDeson = Cur(tcDe2, QStringLiteral("vICMSSTDeson"));
    i.motDesICMSST = Conv(CodeToMotivoDesoneracaoICMS, Str(QStringLiteral("motDesICMSST")));
    i.pFCPDif = Cur(tcDe4, QStringLiteral("pFCPDif"));
    i.vFCPDif = Cur(tcDe2, QStringLiteral("vFCPDif"));
    i.vFCPEfet = Cur(tcDe2, QStringLiteral("vFCPEfet"));
    i.adRemICMS = Cur(tcDe4, QStringLiteral("adRemICMS"));
    i.vICMSMono = Cur(tcDe2, QStringLiteral("vICMSMono"));
    i.adRemICMSReten = Cur(tcDe4, QStringLiteral("adRemICMSReten"));
    i.vICMSMonoReten = Cur(tcDe2, QStringLiteral("vICMSMonoReten"));
    i.vICMSMonoDif = Cur(tcDe2, QStringLiteral("vICMSMonoDif"));
    i.adRemICMSRet = Cur(tcDe4, QStringLiteral("adRemICMSRet"));
    i.vICMSMonoRet = Cur(tcDe2, QStringLiteral("vICMSMonoRet"));
    i.qBCMono = Cur(tcDe4, QStringLiteral("qBCMono"));
    i.qBCMonoReten = Cur(tcDe4, QStringLiteral("qBCMonoReten"));
    i.pRedAdRem = Cur(tcDe4, QStringLiteral("pRedAdRem"));
    // motRedAdRem is read only when pRedAdRem's count() is not zero; otherwise it keeps its
    // previous value.
    if (i.pRedAdRem.count() != 0)
        i.motRedAdRem = Conv(CodeToMotRedAdRem, Str(QStringLiteral("motRedAdRem")));
    i.qBCMonoRet = Cur(tcDe4, QStringLiteral("qBCMonoRet"));
    i.vICMSMonoOp = Cur(tcDe2, QStringLiteral("vICMSMonoOp"));
    i.vICMSSubstituto = Cur(tcDe2, QStringLiteral("vICMSSubstituto"));
    const QString deduz = Str(QStringLiteral("indDeduzDeson"));
    // Exactly "1" gives tieSim and exactly "0" gives tieNao; an absent tag or any other text gives
    // tieNenhum.
    i.indDeduzDeson = deduz == u"1" ? tieSim : deduz == u"0" ? tieNao
                                                             : tieNenhum;
    i.cBenefRBC = Str(QStringLiteral("cBenefRBC"));

    // The shared CST codes of the partition and of the withheld-ST groups.
    if (Extrai(4, QStringLiteral("ICMSPart"))) {
        if (i.CST == cst10) i.CST = cstPart10;
        else if (i.CST == cst90) i.CST = cstPart90;
    } else if (Extrai(4, QStringLiteral("ICMSST"))) {
        if (i.CST == cst41) i.CST = cstRep41;
        else if (i.CST == cst60) i.CST = cstRep60;
    }
}

// ---------------------------------------------------------------------------------------
// Totals, transport, billing, payment and closing groups

void TNFeR::LerTotal()
{
    if (!Extrai(1, QStringLiteral("total"))) return;
    if (Extrai(2, QStringLiteral("ICMSTot"))) {
        TICMSTot &t = FNFe->Total.ICMSTot;
        // Every ICMSTot field is read with two decimals, including the qBCMono quantities. The
        // lambda only saves repeating the type and builds the tag from a Latin-1 literal.
        const auto de2 = [this](const char *tag) { return Cur(tcDe2, QLatin1String(tag)); };
        t.vBC = de2("vBC");
        t.vICMS = de2("vICMS");
        t.vICMSDeson = de2("vICMSDeson");
        t.vFCPUFDest = de2("vFCPUFDest");
        t.vICMSUFDest = de2("vICMSUFDest");
        t.vICMSUFRemet = de2("vICMSUFRemet");
        t.vFCP = de2("vFCP");
        t.vBCST = de2("vBCST");
        t.vST = de2("vST");
        t.vFCPST = de2("vFCPST");
        t.vFCPSTRet = de2("vFCPSTRet");
        t.qBCMono = de2("qBCMono");
        t.vICMSMono = de2("vICMSMono");
        t.qBCMonoReten = de2("qBCMonoReten");
        t.vICMSMonoReten = de2("vICMSMonoReten");
        t.qBCMonoRet = de2("qBCMonoRet");
        t.vICMSMonoRet = de2("vICMSMonoRet");
        t.vProd = de2("vProd");
        t.vFrete = de2("vFrete");
        t.vSeg = de2("vSeg");
        t.vDesc = de2("vDesc");
        t.vII = de2("vII");
        t.vIPI = de2("vIPI");
        t.vIPIDevol = de2("vIPIDevol");
        t.vPIS = de2("vPIS");
        t.vCOFINS = de2("vCOFINS");
        t.vOutro = de2("vOutro");
        t.vNF = de2("vNF");
        t.vTotTrib = de2("vTotTrib");
    }
    if (Extrai(2, QStringLiteral("ISSQNtot"))) {
        TISSQNtot &s = FNFe->Total.ISSQNtot;
        s.vServ = Cur(tcDe2, QStringLiteral("vServ"));
        s.vBC = Cur(tcDe2, QStringLiteral("vBC"));
        s.vISS = Cur(tcDe2, QStringLiteral("vISS"));
        s.vPIS = Cur(tcDe2, QStringLiteral("vPIS"));
        s.vCOFINS = Cur(tcDe2, QStringLiteral("vCOFINS"));
        if (Versao3()) {
            s.dCompet = Dat(tcDat, QStringLiteral("dCompet"));
            s.vDeducao = Cur(tcDe2, QStringLiteral("vDeducao"));
            s.vOutro = Cur(tcDe2, QStringLiteral("vOutro"));
            s.vDescIncond = Cur(tcDe2, QStringLiteral("vDescIncond"));
            s.vDescCond = Cur(tcDe2, QStringLiteral("vDescCond"));
            s.vISSRet = Cur(tcDe2, QStringLiteral("vISSRet"));
            const QString regime = Str(QStringLiteral("cRegTrib"));
            // An empty or absent cRegTrib stores RTISSNenhum instead of whatever the no-match
            // value of the conversion would be.
            s.cRegTrib = RTISSNenhum;
            if (!regime.isEmpty()) s.cRegTrib = Conv(CodeToRegTribISSQN, regime);
        }
    }
    // retTrib is searched at level 2 inside total.
    if (Extrai(2, QStringLiteral("retTrib"))) {
        TretTrib &r = FNFe->Total.retTrib;
        r.vRetPIS = Cur(tcDe2, QStringLiteral("vRetPIS"));
        r.vRetCOFINS = Cur(tcDe2, QStringLiteral("vRetCOFINS"));
        r.vRetCSLL = Cur(tcDe2, QStringLiteral("vRetCSLL"));
        r.vBCIRRF = Cur(tcDe2, QStringLiteral("vBCIRRF"));
        r.vIRRF = Cur(tcDe2, QStringLiteral("vIRRF"));
        r.vBCRetPrev = Cur(tcDe2, QStringLiteral("vBCRetPrev"));
        r.vRetPrev = Cur(tcDe2, QStringLiteral("vRetPrev"));
    }
}

void TNFeR::LerTransp()
{
    if (!Extrai(1, QStringLiteral("transp"))) return;
    TTransp &t = FNFe->Transp;
    t.modFrete = Conv(CodeToModalidadeFrete, Str(QStringLiteral("modFrete")));
    t.vagao = Str(QStringLiteral("vagao"));
    t.balsa = Str(QStringLiteral("balsa"));

    // transporta, retTransp, veicTransp, reboque and vol are all searched at level 2 inside
    // transp.
    if (Extrai(2, QStringLiteral("transporta"))) {
        t.Transporta.CNPJCPF = FLeitor.rCampoCNPJCPF();
        t.Transporta.xNome = Str(QStringLiteral("xNome"));
        t.Transporta.IE = Str(QStringLiteral("IE"));
        t.Transporta.xEnder = Str(QStringLiteral("xEnder"));
        t.Transporta.xMun = Str(QStringLiteral("xMun"));
        t.Transporta.UF = Str(QStringLiteral("UF"));
    }
    if (Extrai(2, QStringLiteral("retTransp"))) {
        TretTransp &r = t.retTransp;
        r.vServ = Cur(tcDe2, QStringLiteral("vServ"));
        r.vBCRet = Cur(tcDe2, QStringLiteral("vBCRet"));
        r.pICMSRet = Cur(tcDe2, QStringLiteral("pICMSRet"));
        r.vICMSRet = Cur(tcDe2, QStringLiteral("vICMSRet"));
        r.CFOP = Esp(QStringLiteral("CFOP"));
        // Strict: a retTransp without a readable integer cMunFG, including an absent tag that
        // reads as empty, throws EConvertError and ends the read.
        r.cMunFG = InteiroEstrito(Str(QStringLiteral("cMunFG")));
    }
    if (Extrai(2, QStringLiteral("veicTransp"))) {
        t.veicTransp.placa = Str(QStringLiteral("placa"));
        t.veicTransp.UF = Str(QStringLiteral("UF"));
        t.veicTransp.RNTC = Str(QStringLiteral("RNTC"));
    }
    t.Reboque.Clear();
    for (int i = 0; Extrai(2, QStringLiteral("reboque"), i + 1); ++i) {
        TReboqueCollectionItem &r = t.Reboque.New();
        r.placa = Str(QStringLiteral("placa"));
        r.UF = Str(QStringLiteral("UF"));
        r.RNTC = Str(QStringLiteral("RNTC"));
    }
    t.Vol.Clear();
    for (int i = 0; Extrai(2, QStringLiteral("vol"), i + 1); ++i) {
        TVolCollectionItem &v = t.Vol.New();
        v.qVol = Int(QStringLiteral("qVol"));
        v.esp = Str(QStringLiteral("esp"));
        v.marca = Str(QStringLiteral("marca"));
        v.nVol = Str(QStringLiteral("nVol"));
        v.pesoL = Cur(tcDe3, QStringLiteral("pesoL"));
        v.pesoB = Cur(tcDe3, QStringLiteral("pesoB"));
        v.Lacres.Clear();
        // lacres are searched at level 3 inside the current vol, and the list is rebuilt for each
        // volume.
        for (int j = 0; Extrai(3, QStringLiteral("lacres"), j + 1); ++j)
            v.Lacres.New().nLacre = Str(QStringLiteral("nLacre"));
    }
}

void TNFeR::LerCobr()
{
    if (!Extrai(1, QStringLiteral("cobr"))) return;
    // fat and dup are searched at level 1, over the whole note rather than inside cobr; the cobr
    // check above only decides whether they are read at all.
    if (Extrai(1, QStringLiteral("fat"))) {
        TFat &f = FNFe->Cobr.Fat;
        f.nFat = Str(QStringLiteral("nFat"));
        f.vOrig = Cur(tcDe2, QStringLiteral("vOrig"));
        f.vDesc = Cur(tcDe2, QStringLiteral("vDesc"));
        f.vLiq = Cur(tcDe2, QStringLiteral("vLiq"));
    }
    FNFe->Cobr.Dup.Clear();
    for (int i = 0; Extrai(1, QStringLiteral("dup"), i + 1); ++i) {
        TDupCollectionItem &d = FNFe->Cobr.Dup.New();
        d.nDup = Str(QStringLiteral("nDup"));
        d.dVenc = Dat(tcDat, QStringLiteral("dVenc"));
        d.vDup = Cur(tcDe2, QStringLiteral("vDup"));
    }
}

void TNFeR::LerPag()
{
    // Before layout 3 a note has no payment group.
    if (!Versao3()) return;
    TpagCollection &pag = FNFe->pag;
    pag.Clear();
    // From layout 4 the payments are detPag groups inside one pag group, which also
    // carries the change; in layout 3 each payment is a pag group of its own.
    QString grupo = QStringLiteral("pag");
    if (Versao4()) {
        // vTroco is read only when the pag group exists; the detPag search below runs at level 1
        // of the whole note either way.
        if (Extrai(1, QStringLiteral("pag"))) pag.vTroco = Cur(tcDe2, QStringLiteral("vTroco"));
        grupo = QStringLiteral("detPag");
    }
    // Each payment group, numbered from 1, becomes the current group for its own fields.
    for (int i = 0; Extrai(1, grupo, i + 1); ++i) {
        TpagCollectionItem &p = pag.New();
        p.indPag = Conv(CodeToIndicadorPagamento, Str(QStringLiteral("indPag")));
        p.tPag = Conv(CodeToFormaPagamento, Str(QStringLiteral("tPag")));
        p.xPag = Str(QStringLiteral("xPag"));
        p.vPag = Cur(tcDe2, QStringLiteral("vPag"));
        p.dPag = Dat(tcDat, QStringLiteral("dPag"));
        p.CNPJPag = Str(QStringLiteral("CNPJPag"));
        p.UFPag = Str(QStringLiteral("UFPag"));
        // card is searched at level 2 inside the payment group currently selected.
        if (Extrai(2, QStringLiteral("card"))) {
            p.tpIntegra = Conv(CodeToTpIntegra, Str(QStringLiteral("tpIntegra")));
            p.CNPJ = Str(QStringLiteral("CNPJ"));
            p.tBand = Conv(CodeToBandeiraCartao, Str(QStringLiteral("tBand")));
            p.cAut = Str(QStringLiteral("cAut"));
            p.CNPJReceb = Str(QStringLiteral("CNPJReceb"));
            p.idTermPag = Str(QStringLiteral("idTermPag"));
        }
    }
}

void TNFeR::LerInfAdic()
{
    if (!Extrai(1, QStringLiteral("infAdic"))) return;
    TInfAdic &a = FNFe->InfAdic;
    a.infAdFisco = Str(QStringLiteral("infAdFisco"));
    a.infCpl = Str(QStringLiteral("infCpl"));
    a.obsCont.Clear();
    // obsCont, obsFisco and procRef are searched at level 2 inside infAdic. Each entry takes
    // xCampo as an attribute of its own group.
    for (int i = 0; Extrai(2, QStringLiteral("obsCont"), i + 1); ++i) {
        TobsContCollectionItem &o = a.obsCont.New();
        o.xCampo = FLeitor.rAtributo(QStringLiteral("xCampo"));
        o.xTexto = Str(QStringLiteral("xTexto"));
    }
    a.obsFisco.Clear();
    for (int i = 0; Extrai(2, QStringLiteral("obsFisco"), i + 1); ++i) {
        TobsFiscoCollectionItem &o = a.obsFisco.New();
        o.xCampo = FLeitor.rAtributo(QStringLiteral("xCampo"));
        o.xTexto = Str(QStringLiteral("xTexto"));
    }
    a.procRef.Clear();
    for (int i = 0; Extrai(2, QStringLiteral("procRef"), i + 1); ++i) {
        TprocRefCollectionItem &p = a.procRef.New();
        p.nProc = Str(QStringLiteral("nProc"));
        p.indProc = Conv(CodeToIndicadorProcesso, Str(QStringLiteral("indProc")));
        p.tpAto = Conv(CodeToTpAto, Str(QStringLiteral("tpAto")));
    }
}

void TNFeR::LerCana()
{
    if (!Extrai(1, QStringLiteral("cana"))) return;
    Tcana &c = FNFe->cana;
    c.safra = Str(QStringLiteral("safra"));
    c.ref = Str(QStringLiteral("ref"));
    c.qTotMes = Num(tcDe10, QStringLiteral("qTotMes"));
    c.qTotAnt = Num(tcDe10, QStringLiteral("qTotAnt"));
    c.qTotGer = Num(tcDe10, QStringLiteral("qTotGer"));
    c.vFor = Cur(tcDe2, QStringLiteral("vFor"));
    c.vTotDed = Cur(tcDe2, QStringLiteral("vTotDed"));
    c.vLiqFor = Cur(tcDe2, QStringLiteral("vLiqFor"));
    c.fordia.Clear();
    for (int i = 0; Extrai(2, QStringLiteral("forDia"), i + 1); ++i) {
        TForDiaCollectionItem &f = c.fordia.New();
        // The day is an attribute of forDia and is read strictly, so a missing or non-integer dia
        // throws EConvertError.
        f.dia = InteiroEstrito(FLeitor.rAtributo(QStringLiteral("dia")));
        f.qtde = Cur(tcDe10, QStringLiteral("qtde"));
    }
    c.deduc.Clear();
    for (int i = 0; Extrai(2, QStringLiteral("deduc"), i + 1); ++i) {
        TDeducCollectionItem &d = c.deduc.New();
        d.xDed = Str(QStringLiteral("xDed"));
        d.vDed = Cur(tcDe2, QStringLiteral("vDed"));
    }
}

void TNFeR::LerAssinatura()
{
    // Points Grupo back at the whole note, because the signature tags are read without any Extrai
    // and would otherwise be searched in the group left by LerCana or an earlier reader.
    FLeitor.Grupo = FLeitor.Arquivo;
    TSignature &s = FNFe->signature;
    s.URI = FLeitor.rAtributo(QStringLiteral("Reference URI="));
    s.DigestValue = Str(QStringLiteral("DigestValue"));
    s.SignatureValue = Str(QStringLiteral("SignatureValue"));
    s.X509Certificate = Str(QStringLiteral("X509Certificate"));
}

void TNFeR::LerAgropecuario()
{
    if (!Extrai(1, QStringLiteral("agropecuario"))) return;
    Tagropecuario &a = FNFe->agropecuario;
    // When guiaTransito is present, the method returns after it, so the defensivo list is neither
    // cleared nor read.
    if (Extrai(2, QStringLiteral("guiaTransito"))) {
        a.guiaTransito.UFGuia = Str(QStringLiteral("UFGuia"));
        a.guiaTransito.tpGuia = CodeToTpGuia(Str(QStringLiteral("tpGuia")));
        a.guiaTransito.serieGuia = Str(QStringLiteral("serieGuia"));
        // nGuia passes through an integer, so the stored text is the number form Int produced.
        a.guiaTransito.nGuia = QString::number(Int(QStringLiteral("nGuia")));
        return;
    }
    a.defensivo.Clear();
    // Each defensivo group, numbered from 1, is searched at level 2 inside agropecuario.
    for (int i = 0; Extrai(2, QStringLiteral("defensivo"), i + 1); ++i) {
        TdefensivoCollectionItem &d = a.defensivo.New();
        d.nReceituario = Str(QStringLiteral("nReceituario"));
        d.CPFRespTec = Str(QStringLiteral("CPFRespTec"));
    }
}

void TNFeR::LerProtNFe()
{
    // protNFe is searched at level 1 of the whole note; without it, procNFe keeps its previous
    // values.
    if (!Extrai(1, QStringLiteral("protNFe"))) return;
    TProcNFe &p = FNFe->procNFe;
    p.tpAmb = Conv(CodeToTipoAmbiente, Str(QStringLiteral("tpAmb")));
    p.verAplic = Str(QStringLiteral("verAplic"));
    p.chNFe = Str(QStringLiteral("chNFe"));
    p.dhRecbto = Dat(tcDatHor, QStringLiteral("dhRecbto"));
    p.nProt = Str(QStringLiteral("nProt"));
    p.digVal = Str(QStringLiteral("digVal"));
    p.cStat = Int(QStringLiteral("cStat"));
    p.xMotivo = Str(QStringLiteral("xMotivo"));
    p.cMsg = Int(QStringLiteral("cMsg"));
    p.xMsg = Str(QStringLiteral("xMsg"));
}
