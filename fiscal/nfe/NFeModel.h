/*
 * Declares the note's value classes from X-macro field lists, plus an owning list template for the
 * repeated groups. NFE_MEMBERS expands each NFE_FIELDS_ list twice: once into value-initialised
 * members and once into the body of a const Visit, so declaration order and visiting order cannot
 * differ. Collection classes derive from TListaObjetos, which owns heap items and sends a bad
 * index through RaiseListIndexError to EListError. A few constructors replace the zero default of
 * a code field, and neither lists nor the note can be copied.
 */
#pragma once
// In-memory form of one NF-e / NFC-e with its authorisation protocol.
//
// The model only holds values: one class per group of the layout, one member per field,
// named after the layout's tags. Every sub-group and every collection is a plain member,
// so a sub-group is never absent: reading Dest.EnderDest.xMun or an item's Imposto.ICMS.vBC of a
// note that carried no such group gives the defaults.
//
// Each class lists its fields once, in an NFE_FIELDS_<class> macro; the list declares the
// members and also gives the class a Visit(v) that calls v(name, value, type name) for each
// of them in declaration order. The field dump (and the whole-note comparisons of the
// tests) rely on that walk, so a field added to a list is dumped without further work.

#include "fiscal/nfe/Conversao.h"
#include "fiscal/nfe/Currency.h"

#include <QString>

#include "fiscal/nfe/NFeError.h"

#include <memory>
#include <vector>

// Days since 1899-12-30, the fraction being the time of day; 0 means no date.
using TDateTime = double;

// Raised by a list for an index outside 0 .. Count-1.
class EListError : public ENFeError
{
public:
    using ENFeError::ENFeError;
};

// Always throws EListError and never returns, so Check can end its bounds test with this call and
// Items needs no fallback path.
[[noreturn]] void RaiseListIndexError(int Index, int Count);

// Owning ordered list: the list frees its items when it is cleared or destroyed. Items keep
// their address for as long as they are in the list.
template <class T>
class TListaObjetos
{
public:
    // Starts empty: Count() is 0 and every index is rejected until New or Add is called.
    TListaObjetos() = default;
    // Copying is deleted, and because the copy constructor is user-declared the compiler makes no
    // move either. Any group holding a collection (TIde, TProd, TTransp, TNFe and others) is
    // therefore neither copyable nor movable and must be passed by reference.
    TListaObjetos(const TListaObjetos &) = delete;
    TListaObjetos &operator=(const TListaObjetos &) = delete;

    // Creates a fresh item (with its own sub-groups and defaults), appends it and returns it.
    T &New()
    {
        // make_unique value-initialises a new T, so the item starts with its member defaults plus
        // whatever its constructor sets (tBand 255 for a payment item). Only the pointer sits in
        // the vector, so regrowth moves pointers and earlier references stay valid.
        FItems.push_back(std::make_unique<T>());
        // The returned reference lets the caller fill the item in place. It stays valid until
        // Clear runs or the list is destroyed.
        return *FItems.back();
    }
    // A second name for New: appends a fresh item and returns it.
    T &Add() { return New(); }

    T &Items(int Index)
    {
        // Check runs before the vector is indexed. For example, Items(2) on a two-item list throws
        // EListError with index 2 and count 2.
        Check(Index);
        return *FItems[static_cast<size_t>(Index)];
    }
    const T &Items(int Index) const
    {
        Check(Index);
        return *FItems[static_cast<size_t>(Index)];
    }
    // Unlike std::vector's operator[], these go through Items and so are bounds-checked as well.
    T &operator[](int Index) { return Items(Index); }
    const T &operator[](int Index) const { return Items(Index); }

    // The size_t is narrowed to int to match the int indexes the rest of the class takes.
    int Count() const { return static_cast<int>(FItems.size()); }
    // Destroys every item, so references obtained earlier from New, Add or Items dangle
    // afterwards.
    void Clear() { FItems.clear(); }

private:
    void Check(int Index) const
    {
        // Negative indexes and Index == Count are both rejected, so on an empty list every index
        // throws.
        if (Index < 0 || Index >= Count()) RaiseListIndexError(Index, Count());
    }
    // Holding each item through its own unique_ptr is what keeps its address fixed while the
    // vector grows.
    std::vector<std::unique_ptr<T>> FItems;
};

// The braces value-initialise each member: int, double and enum fields start at 0, QString fields
// start empty, and sub-group and collection members are default-constructed. No member is ever
// left uninitialised.
#define NFE_DECLARE_MEMBER(Type, Name) Type Name{};
// Stringising gives the tokens as written in the list, so a TDateTime field passes "TDateTime"
// even though its C++ type is double. The dump relies on that string to tell dates from plain
// floating fields.
#define NFE_VISIT_MEMBER(Type, Name) v(#Name, Name, #Type);
// The same LIST macro is expanded twice. Visit is a const template, so any visitor callable as
// v(const char *, const T &, const char *) for every field type can walk the class without
// changing it.
#define NFE_MEMBERS(LIST)      \
    LIST(NFE_DECLARE_MEMBER)   \
    template <class V>         \
    void Visit(V &v) const     \
    {                          \
        LIST(NFE_VISIT_MEMBER) \
    }

// A collection class over its item class; Visit hands the collection to the visitor whole.
#define NFE_COLLECTION(Name, Item)          \
    class Name : public TListaObjetos<Item> \
    { };

// ---------------------------------------------------------------------------------------
// Frame, identification and parties

#define NFE_FIELDS_TinfNFe(X) X(QString, ID) X(double, Versao)
// Versao is a double here, so the dump writes its shortest form (4.00 shows as 4), while TProcNFe
// keeps its own Versao as text.
struct TinfNFe
{
    NFE_MEMBERS(NFE_FIELDS_TinfNFe)
};

// modelo, serie and nNF are ints, so leading zeros in those codes are not kept.
#define NFE_FIELDS_TRefNF(X) \
    X(int, cUF)              \
    X(QString, AAMM)         \
    X(QString, CNPJ)         \
    X(int, modelo)           \
    X(int, serie)            \
    X(int, nNF)
struct TRefNF
{
    NFE_MEMBERS(NFE_FIELDS_TRefNF)
};

// Here modelo is a code list and is dumped as its ordinal, while TRefNF holds an int and TRefNFP a
// QString under the same name.
#define NFE_FIELDS_TRefECF(X) X(TnfeECFModRef, modelo) X(QString, nECF) X(QString, nCOO)
struct TRefECF
{
    NFE_MEMBERS(NFE_FIELDS_TRefECF)
};

// modelo and AAMM are text, so a value such as "04" keeps its leading zero. A single CNPJCPF field
// holds either number.
#define NFE_FIELDS_TRefNFP(X) \
    X(int, cUF)               \
    X(QString, AAMM)          \
    X(QString, CNPJCPF)       \
    X(QString, IE)            \
    X(QString, modelo)        \
    X(int, serie)             \
    X(int, nNF)
struct TRefNFP
{
    NFE_MEMBERS(NFE_FIELDS_TRefNFP)
};

// Every reference variant is a member of each item at once, so which one a reference uses can only
// be seen from which fields are filled. The dump writes all of them, for example
// Ide.NFref[0].RefNF.nNF=0 for a key-only reference.
#define NFE_FIELDS_TNFrefCollectionItem(X) \
    X(QString, refNFe)                     \
    X(QString, refNFeSig)                  \
    X(QString, refCTe)                     \
    X(TRefNF, RefNF)                       \
    X(TRefECF, RefECF)                     \
    X(TRefNFP, RefNFP)
struct TNFrefCollectionItem
{
    NFE_MEMBERS(NFE_FIELDS_TNFrefCollectionItem)
};
// The collection class adds no Visit of its own. The dump recognises it by Count and Items and
// walks each item's Visit instead, so a field added to a collection class itself is not visited.
NFE_COLLECTION(TNFrefCollection, TNFrefCollectionItem)

#define NFE_FIELDS_TgCompraGov(X) X(TtpEnteGov, tpEnteGov) X(double, pRedutor)
struct TgCompraGov
{
    NFE_MEMBERS(NFE_FIELDS_TgCompraGov)
};

// NFref is an owning collection, so TIde cannot be copied. dEmi, dSaiEnt, hSaiEnt and dhCont are
// day counts where 0 means absent, and gCompraGov is always present as a nested group.
#define NFE_FIELDS_TIde(X)            \
    X(int, cUF)                       \
    X(int, cNF)                       \
    X(QString, natOp)                 \
    X(TnfeIndicadorPagamento, indPag) \
    X(int, modelo)                    \
    X(int, serie)                     \
    X(int, nNF)                       \
    X(TDateTime, dEmi)                \
    X(TDateTime, dSaiEnt)             \
    X(TDateTime, hSaiEnt)             \
    X(TnfeTipoNFe, tpNF)              \
    X(TnfeDestinoOperacao, idDest)    \
    X(int, cMunFG)                    \
    X(TNFrefCollection, NFref)        \
    X(TnfeTipoImpressao, tpImp)       \
    X(TnfeTipoEmissao, tpEmis)        \
    X(int, cDV)                       \
    X(TnfeTipoAmbiente, tpAmb)        \
    X(TnfeFinalidadeNFe, finNFe)      \
    X(TnfeConsumidorFinal, indFinal)  \
    X(TnfePresencaComprador, indPres) \
    X(TindIntermed, indIntermed)      \
    X(TnfeProcessoEmissao, procEmi)   \
    X(QString, verProc)               \
    X(TDateTime, dhCont)              \
    X(QString, xJust)                 \
    X(int, cMunFGIBS)                 \
    X(TtpNFDebito, tpNFDebito)        \
    X(TtpNFCredito, tpNFCredito)      \
    X(TgCompraGov, gCompraGov)
struct TIde
{
    NFE_MEMBERS(NFE_FIELDS_TIde)
};

// The issuer's and the recipient's addresses have the same fields.
#define NFE_FIELDS_ADDRESS(X) \
    X(QString, xLgr)          \
    X(QString, nro)           \
    X(QString, xCpl)          \
    X(QString, xBairro)       \
    X(int, cMun)              \
    X(QString, xMun)          \
    X(QString, UF)            \
    X(int, CEP)               \
    X(int, cPais)             \
    X(QString, xPais)         \
    X(QString, fone)
// The issuer and recipient addresses are separate types built from one list. They carry the same
// fields and dump lines (EnderEmit.CEP, EnderDest.CEP) but cannot be passed for one another. CEP,
// cMun and cPais are ints, so a CEP written 01001000 is held as 1001000.
struct TenderEmit
{
    NFE_MEMBERS(NFE_FIELDS_ADDRESS)
};
struct TEnderDest
{
    NFE_MEMBERS(NFE_FIELDS_ADDRESS)
};

#define NFE_FIELDS_TEmit(X)  \
    X(QString, CNPJCPF)      \
    X(QString, xNome)        \
    X(QString, xFant)        \
    X(TenderEmit, EnderEmit) \
    X(QString, IE)           \
    X(QString, IEST)         \
    X(QString, IM)           \
    X(QString, CNAE)         \
    X(TnfeCRT, CRT)
struct TEmit
{
    // The member initialiser has already set CRT to 0, and the body then replaces it. A fresh
    // issuer therefore reads as crtRegimeNormal rather than the enum's zero value.
    TEmit() { CRT = TnfeCRT::crtRegimeNormal; }
    NFE_MEMBERS(NFE_FIELDS_TEmit)
};

#define NFE_FIELDS_TAvulsa(X) \
    X(QString, CNPJ)          \
    X(QString, xOrgao)        \
    X(QString, matr)          \
    X(QString, xAgente)       \
    X(QString, fone)          \
    X(QString, UF)            \
    X(QString, nDAR)          \
    X(TDateTime, dEmi)        \
    X(Currency, vDAR)         \
    X(QString, repEmi)        \
    X(TDateTime, dPag)
// Both dates hold 0 when absent. vDAR is a Currency, so the dump writes it with four decimals.
struct TAvulsa
{
    NFE_MEMBERS(NFE_FIELDS_TAvulsa)
};

#define NFE_FIELDS_TDest(X)     \
    X(QString, CNPJCPF)         \
    X(QString, idEstrangeiro)   \
    X(QString, xNome)           \
    X(TEnderDest, EnderDest)    \
    X(TnfeindIEDest, indIEDest) \
    X(QString, IE)              \
    X(QString, ISUF)            \
    X(QString, IM)              \
    X(QString, Email)
// The recipient's address group has its cPais and xPais set by the TNFe constructor, not by a
// constructor of its own.
struct TDest
{
    NFE_MEMBERS(NFE_FIELDS_TDest)
};

// Pick-up and delivery places have the same fields: who, an address, how to reach them.
#define NFE_FIELDS_PLACE(X) \
    X(QString, CNPJCPF)     \
    X(QString, xNome)       \
    NFE_FIELDS_ADDRESS(X)   \
    X(QString, Email)       \
    X(QString, IE)
// NFE_FIELDS_PLACE splices the address list between xNome and Email. Pick-up and delivery places
// therefore have the address fields as direct members (Retirada.xMun) rather than a nested address
// group as in Emit and Dest. Their cPais starts at 0.
struct TRetirada
{
    NFE_MEMBERS(NFE_FIELDS_PLACE)
};
struct TEntrega
{
    NFE_MEMBERS(NFE_FIELDS_PLACE)
};

#define NFE_FIELDS_TautXMLCollectionItem(X) X(QString, CNPJCPF)
// One authorised party per item, with either number held in the same text field.
struct TautXMLCollectionItem
{
    NFE_MEMBERS(NFE_FIELDS_TautXMLCollectionItem)
};
NFE_COLLECTION(TautXMLCollection, TautXMLCollectionItem)

// ---------------------------------------------------------------------------------------
// Product

#define NFE_FIELDS_TAdiCollectionItem(X) \
    X(int, nAdicao)                      \
    X(int, nSeqAdi)                      \
    X(QString, cFabricante)              \
    X(Currency, vDescDI)                 \
    X(QString, nDraw)
struct TAdiCollectionItem
{
    // An item's additions sit under their import declaration, as in
    // Det[0].Prod.DI[0].adi[0].nAdicao.
    NFE_MEMBERS(NFE_FIELDS_TAdiCollectionItem)
};
NFE_COLLECTION(TAdiCollection, TAdiCollectionItem)

#define NFE_FIELDS_TDICollectionItem(X) \
    X(QString, nDi)                     \
    X(TDateTime, dDi)                   \
    X(QString, xLocDesemb)              \
    X(QString, UFDesemb)                \
    X(TDateTime, dDesemb)               \
    X(TnfeTipoViaTransp, tpViaTransp)   \
    X(Currency, vAFRMM)                 \
    X(TnfeTipoIntermedio, tpIntermedio) \
    X(QString, CNPJ)                    \
    X(QString, UFTerceiro)              \
    X(QString, cExportador)             \
    X(TAdiCollection, adi)
struct TDICollectionItem
{
    // dDi and dDesemb are day counts, 0 when absent. adi nests a further collection inside each
    // declaration item.
    NFE_MEMBERS(NFE_FIELDS_TDICollectionItem)
};
NFE_COLLECTION(TDICollection, TDICollectionItem)

#define NFE_FIELDS_TdetExportCollectionItem(X) \
    X(QString, nDraw)                          \
    X(QString, nRE)                            \
    X(QString, chNFe)                          \
    X(Currency, qExport)
struct TdetExportCollectionItem
{
    // qExport is a Currency, so the exported quantity is held to four decimals.
    NFE_MEMBERS(NFE_FIELDS_TdetExportCollectionItem)
};
NFE_COLLECTION(TdetExportCollection, TdetExportCollectionItem)

#define NFE_FIELDS_TRastroCollectionItem(X) \
    X(QString, nLote)                       \
    X(Currency, qLote)                      \
    X(TDateTime, dFab)                      \
    X(TDateTime, dVal)                      \
    X(QString, cAgreg)
struct TRastroCollectionItem
{
    // qLote as a Currency keeps four decimals of the batch quantity. dFab and dVal are 0 when the
    // batch has no dates.
    NFE_MEMBERS(NFE_FIELDS_TRastroCollectionItem)
};
NFE_COLLECTION(TRastroCollection, TRastroCollectionItem)

#define NFE_FIELDS_TveicProd(X)      \
    X(TnfeTipoOperacao, tpOP)        \
    X(QString, chassi)               \
    X(QString, cCor)                 \
    X(QString, xCor)                 \
    X(QString, pot)                  \
    X(QString, Cilin)                \
    X(QString, pesoL)                \
    X(QString, pesoB)                \
    X(QString, nSerie)               \
    X(QString, tpComb)               \
    X(QString, nMotor)               \
    X(QString, CMT)                  \
    X(QString, dist)                 \
    X(int, anoMod)                   \
    X(int, anoFab)                   \
    X(QString, tpPint)               \
    X(int, tpVeic)                   \
    X(int, espVeic)                  \
    X(QString, VIN)                  \
    X(TnfeCondicaoVeiculo, condVeic) \
    X(QString, cMod)                 \
    X(QString, cCorDENATRAN)         \
    X(int, lota)                     \
    X(int, tpRest)
struct TveicProd
{
    // The members come from the field list as in the other groups. NFE_MEMBERS is not used because
    // the Visit below adds one computed entry.
    NFE_FIELDS_TveicProd(NFE_DECLARE_MEMBER)

        // Description of the fuel type: a known number in tpComb selects a fixed text, anything
        // else is given back as it stands.
        QString CombDescricao() const;

    // After the listed fields, Visit hands the visitor CombDescricao() under the name
    // "CombDescricao". The description is not stored, so it always follows tpComb, and the
    // temporary QString lives until the visitor call returns. For example, tpComb "02" dumps
    // Det[0].Prod.veicProd.CombDescricao=02 - GASOLINA.
    template <class V>
    void Visit(V &v) const
    {
        NFE_FIELDS_TveicProd(NFE_VISIT_MEMBER)
            v("CombDescricao", CombDescricao(), "QString");
    }
};

#define NFE_FIELDS_TMedCollectionItem(X) \
    X(QString, cProdANVISA)              \
    X(QString, xMotivoIsencao)           \
    X(QString, nLote)                    \
    X(Currency, qLote)                   \
    X(TDateTime, dFab)                   \
    X(TDateTime, dVal)                   \
    X(Currency, vPMC)
struct TMedCollectionItem
{
    // One item per medicine batch. qLote and vPMC are Currency, and dFab and dVal are 0 when
    // absent.
    NFE_MEMBERS(NFE_FIELDS_TMedCollectionItem)
};
NFE_COLLECTION(TMedCollection, TMedCollectionItem)

#define NFE_FIELDS_TArmaCollectionItem(X) \
    X(TnfeTipoArma, tpArma)               \
    X(QString, nSerie)                    \
    X(QString, nCano)                     \
    X(QString, descr)
struct TArmaCollectionItem
{
    // tpArma is a code list, dumped as its ordinal; the serial and barrel numbers stay text.
    NFE_MEMBERS(NFE_FIELDS_TArmaCollectionItem)
};
NFE_COLLECTION(TArmaCollection, TArmaCollectionItem)

#define NFE_FIELDS_TCIDE(X) X(Currency, qBCProd) X(Currency, vAliqProd) X(Currency, vCIDE)
struct TCIDE
{
    // The CIDE group of a fuel item; all three values are Currency.
    NFE_MEMBERS(NFE_FIELDS_TCIDE)
};

#define NFE_FIELDS_TICMSComb(X) \
    X(Currency, vBCICMS)        \
    X(Currency, vICMS)          \
    X(Currency, vBCICMSST)      \
    X(Currency, vICMSST)
struct TICMSComb
{
    // This group is named ICMS inside TComb, so its dump path Det[0].Prod.comb.ICMS.vICMS is
    // distinct from the item tax Det[0].Imposto.ICMS.vICMS.
    NFE_MEMBERS(NFE_FIELDS_TICMSComb)
};

#define NFE_FIELDS_TICMSInter(X) X(Currency, vBCICMSSTDest) X(Currency, vICMSSTDest)
struct TICMSInter
{
    NFE_MEMBERS(NFE_FIELDS_TICMSInter)
};

#define NFE_FIELDS_TICMSCons(X) \
    X(Currency, vBCICMSSTCons)  \
    X(Currency, vICMSSTCons)    \
    X(QString, UFcons)
struct TICMSCons
{
    NFE_MEMBERS(NFE_FIELDS_TICMSCons)
};

#define NFE_FIELDS_Tencerrante(X) \
    X(int, nBico)                 \
    X(int, nBomba)                \
    X(int, nTanque)               \
    X(Currency, vEncIni)          \
    X(Currency, vEncFin)
struct Tencerrante
{
    // nBico, nBomba and nTanque are ints, and the two counter readings are Currency.
    NFE_MEMBERS(NFE_FIELDS_Tencerrante)
};

#define NFE_FIELDS_TorigCombCollectionItem(X) \
    X(TindImport, indImport)                  \
    X(int, cUFOrig)                           \
    X(Currency, pOrig)
struct TorigCombCollectionItem
{
    // Origin items nest inside each fuel group, as in Det[0].Prod.comb.origComb[0].pOrig.
    NFE_MEMBERS(NFE_FIELDS_TorigCombCollectionItem)
};
NFE_COLLECTION(TorigCombCollection, TorigCombCollectionItem)

#define NFE_FIELDS_TComb(X)    \
    X(int, cProdANP)           \
    X(Currency, pMixGN)        \
    X(QString, descANP)        \
    X(Currency, pGLP)          \
    X(Currency, pGNn)          \
    X(Currency, pGNi)          \
    X(Currency, vPart)         \
    X(QString, CODIF)          \
    X(Currency, qTemp)         \
    X(QString, UFcons)         \
    X(TCIDE, CIDE)             \
    X(TICMSComb, ICMS)         \
    X(TICMSInter, ICMSInter)   \
    X(TICMSCons, ICMSCons)     \
    X(Tencerrante, encerrante) \
    X(Currency, pBio)          \
    X(TorigCombCollection, origComb)
struct TComb
{
    // TComb is always present in TProd, so an item that is not fuel reads cProdANP 0 and empty
    // texts here.
    NFE_MEMBERS(NFE_FIELDS_TComb)
};

#define NFE_FIELDS_TNVECollectionItem(X) X(QString, NVE)
struct TNVECollectionItem
{
    // Each NVE code is one item holding its text.
    NFE_MEMBERS(NFE_FIELDS_TNVECollectionItem)
};
NFE_COLLECTION(TNVECollection, TNVECollectionItem)

#define NFE_FIELDS_TCredPresumidoCollectionItem(X) \
    X(QString, cCredPresumido)                     \
    X(double, pCredPresumido)                      \
    X(double, vCredPresumido)
struct TCredPresumidoCollectionItem
{
    // pCredPresumido and vCredPresumido are doubles, not Currency, so the dump writes them in
    // shortest form instead of with four decimals.
    NFE_MEMBERS(NFE_FIELDS_TCredPresumidoCollectionItem)
};
NFE_COLLECTION(TCredPresumidoCollection, TCredPresumidoCollectionItem)

#define NFE_FIELDS_TProd(X)            \
    X(QString, cProd)                  \
    X(int, nItem)                      \
    X(QString, cEAN)                   \
    X(QString, cBarra)                 \
    X(QString, xProd)                  \
    X(QString, NCM)                    \
    X(TNVECollection, NVE)             \
    X(QString, EXTIPI)                 \
    X(QString, CFOP)                   \
    X(QString, uCom)                   \
    X(Currency, qCom)                  \
    X(double, vUnCom)                  \
    X(Currency, vProd)                 \
    X(QString, cEANTrib)               \
    X(QString, cBarraTrib)             \
    X(QString, uTrib)                  \
    X(Currency, qTrib)                 \
    X(double, vUnTrib)                 \
    X(Currency, vFrete)                \
    X(Currency, vSeg)                  \
    X(Currency, vDesc)                 \
    X(Currency, vOutro)                \
    X(TnfeIndicadorTotal, IndTot)      \
    X(TDICollection, DI)               \
    X(QString, xPed)                   \
    X(QString, nItemPed)               \
    X(TdetExportCollection, detExport) \
    X(TRastroCollection, rastro)       \
    X(TveicProd, veicProd)             \
    X(TMedCollection, med)             \
    X(TArmaCollection, arma)           \
    X(TComb, comb)                     \
    X(QString, nRECOPI)                \
    X(QString, nFCI)                   \
    X(QString, CEST)                   \
    X(TnfeIndEscala, indEscala)        \
    X(QString, CNPJFab)                \
    X(QString, cBenef)                 \
    X(TCredPresumidoCollection, CredPresumido)
struct TProd
{
    // Sets indEscala to ieNenhum after value-initialisation. vUnCom and vUnTrib are doubles, so a
    // unit price such as 0.123456 is held whole. Read into a Currency (ten-thousandths), it would
    // become 0.1235.
    TProd() { indEscala = TnfeIndEscala::ieNenhum; }
    NFE_MEMBERS(NFE_FIELDS_TProd)
};

// ---------------------------------------------------------------------------------------
// Item taxes

// Every ICMS variant of the layout in one flat class.
#define NFE_FIELDS_TICMS(X)                    \
    X(TnfeOrigemMercadoria, orig)              \
    X(TnfeCSTIcms, CST)                        \
    X(TnfeCSOSNIcms, CSOSN)                    \
    X(TnfeDeterminacaoBaseIcms, modBC)         \
    X(Currency, pRedBC)                        \
    X(Currency, vBC)                           \
    X(Currency, pICMS)                         \
    X(Currency, vICMS)                         \
    X(TnfeDeterminacaoBaseIcmsST, modBCST)     \
    X(Currency, pMVAST)                        \
    X(Currency, pRedBCST)                      \
    X(Currency, vBCST)                         \
    X(Currency, pICMSST)                       \
    X(Currency, vICMSST)                       \
    X(QString, UFST)                           \
    X(Currency, pBCOp)                         \
    X(Currency, vBCSTRet)                      \
    X(Currency, vICMSSTRet)                    \
    X(TnfeMotivoDesoneracaoICMS, motDesICMS)   \
    X(Currency, pCredSN)                       \
    X(Currency, vCredICMSSN)                   \
    X(Currency, vBCSTDest)                     \
    X(Currency, vICMSSTDest)                   \
    X(Currency, vICMSDeson)                    \
    X(Currency, vICMSOp)                       \
    X(Currency, pDif)                          \
    X(Currency, vICMSDif)                      \
    X(Currency, vBCFCP)                        \
    X(Currency, pFCP)                          \
    X(Currency, vFCP)                          \
    X(Currency, vBCFCPST)                      \
    X(Currency, pFCPST)                        \
    X(Currency, vFCPST)                        \
    X(Currency, vBCFCPSTRet)                   \
    X(Currency, pFCPSTRet)                     \
    X(Currency, vFCPSTRet)                     \
    X(Currency, pST)                           \
    X(Currency, pRedBCEfet)                    \
    X(Currency, vBCEfet)                       \
    X(Currency, pICMSEfet)                     \
    X(Currency, vICMSEfet)                     \
    X(Currency, vICMSSubstituto)               \
    X(Currency, vICMSSTDeson)                  \
    X(TnfeMotivoDesoneracaoICMS, motDesICMSST) \
    X(Currency, pFCPDif)                       \
    X(Currency, vFCPDif)                       \
    X(Currency, vFCPEfet)                      \
    X(Currency, adRemICMS)                     \
    X(Currency, vICMSMono)                     \
    X(Currency, qBCMono)                       \
    X(Currency, adRemICMSReten)                \
    X(Currency, vICMSMonoReten)                \
    X(Currency, qBCMonoReten)                  \
    X(Currency, pRedAdRem)                     \
    X(TmotRedAdRem, motRedAdRem)               \
    X(Currency, vICMSMonoOp)                   \
    X(Currency, vICMSMonoDif)                  \
    X(Currency, adRemICMSRet)                  \
    X(Currency, vICMSMonoRet)                  \
    X(Currency, qBCMonoRet)                    \
    X(TIndicadorEx, indDeduzDeson)             \
    X(QString, cBenefRBC)
struct TICMS
{
    // Holds every ICMS variant in one flat class: CST and CSOSN are both always present, and
    // fields of variants the item does not use stay 0. indDeduzDeson starts at tieNenhum instead
    // of 0.
    TICMS() { indDeduzDeson = TIndicadorEx::tieNenhum; }
    NFE_MEMBERS(NFE_FIELDS_TICMS)
};

#define NFE_FIELDS_TIPI(X) \
    X(QString, clEnq)      \
    X(QString, CNPJProd)   \
    X(QString, cSelo)      \
    X(int, qSelo)          \
    X(QString, cEnq)       \
    X(TnfeCstIpi, CST)     \
    X(Currency, vBC)       \
    X(Currency, qUnid)     \
    X(Currency, vUnid)     \
    X(Currency, pIPI)      \
    X(Currency, vIPI)
struct TIPI
{
    // qSelo is an int count, while cEnq, clEnq and cSelo stay text.
    NFE_MEMBERS(NFE_FIELDS_TIPI)
};

#define NFE_FIELDS_TII(X) \
    X(Currency, vBc)      \
    X(Currency, vDespAdu) \
    X(Currency, vII)      \
    X(Currency, vIOF)
struct TII
{
    // The base is named vBc (lower-case c) here and in TPISST, unlike vBC elsewhere, and paths
    // such as Det[0].Imposto.II.vBc use it as written.
    NFE_MEMBERS(NFE_FIELDS_TII)
};

#define NFE_FIELDS_TPIS(X) \
    X(TnfeCstPis, CST)     \
    X(Currency, vBC)       \
    X(Currency, pPIS)      \
    X(Currency, vPIS)      \
    X(Currency, qBCProd)   \
    X(Currency, vAliqProd)
struct TPIS
{
    // Holds both the rate form (vBC, pPIS) and the quantity form (qBCProd, vAliqProd) side by
    // side.
    NFE_MEMBERS(NFE_FIELDS_TPIS)
};

#define NFE_FIELDS_TPISST(X) \
    X(Currency, vBc)         \
    X(Currency, pPis)        \
    X(Currency, qBCProd)     \
    X(Currency, vAliqProd)   \
    X(Currency, vPIS)        \
    X(TIndSomaPISST, indSomaPISST)
struct TPISST
{
    // indSomaPISST is a code list, dumped as its ordinal; the rate here is spelled pPis.
    NFE_MEMBERS(NFE_FIELDS_TPISST)
};

#define NFE_FIELDS_TCOFINS(X) \
    X(TnfeCstCofins, CST)     \
    X(Currency, vBC)          \
    X(Currency, pCOFINS)      \
    X(Currency, vCOFINS)      \
    X(Currency, vBCProd)      \
    X(Currency, vAliqProd)    \
    X(Currency, qBCProd)
struct TCOFINS
{
    // COFINS carries vBCProd as well as qBCProd, both as Currency.
    NFE_MEMBERS(NFE_FIELDS_TCOFINS)
};

#define NFE_FIELDS_TCOFINSST(X) \
    X(Currency, vBC)            \
    X(Currency, pCOFINS)        \
    X(Currency, qBCProd)        \
    X(Currency, vAliqProd)      \
    X(Currency, vCOFINS)        \
    X(TIndSomaCOFINSST, indSomaCOFINSST)
struct TCOFINSST
{
    NFE_MEMBERS(NFE_FIELDS_TCOFINSST)
};

#define NFE_FIELDS_TISSQN(X)       \
    X(Currency, vBC)               \
    X(Currency, vAliq)             \
    X(Currency, vISSQN)            \
    X(int, cMunFG)                 \
    X(QString, cListServ)          \
    X(TnfeISSQNcSitTrib, cSitTrib) \
    X(Currency, vDeducao)          \
    X(Currency, vOutro)            \
    X(Currency, vDescIncond)       \
    X(Currency, vDescCond)         \
    X(TnfeindISSRet, indISSRet)    \
    X(Currency, vISSRet)           \
    X(TnfeindISS, indISS)          \
    X(QString, cServico)           \
    X(int, cMun)                   \
    X(int, cPais)                  \
    X(QString, nProcesso)          \
    X(TnfeindIncentivo, indIncentivo)
struct TISSQN
{
    // cMunFG, cMun and cPais are ints. The indicator fields are code lists and are dumped as
    // ordinals.
    NFE_MEMBERS(NFE_FIELDS_TISSQN)
};

#define NFE_FIELDS_TICMSUFDest(X) \
    X(Currency, vBCUFDest)        \
    X(Currency, vBCFCPUFDest)     \
    X(Currency, pFCPUFDest)       \
    X(Currency, pICMSUFDest)      \
    X(Currency, pICMSInter)       \
    X(Currency, pICMSInterPart)   \
    X(Currency, vFCPUFDest)       \
    X(Currency, vICMSUFDest)      \
    X(Currency, vICMSUFRemet)
struct TICMSUFDest
{
    // The interstate-destination shares and values; every field is a Currency.
    NFE_MEMBERS(NFE_FIELDS_TICMSUFDest)
};

// Tax-reform groups: held by the model, not filled by the reader.
#define NFE_FIELDS_TgIS(X) \
    X(int, CSTIS)          \
    X(int, cClassTribIS)   \
    X(double, vBCIS)       \
    X(double, pIS)         \
    X(double, pISEspec)    \
    X(QString, uTrib)      \
    X(double, qTrib)       \
    X(double, vIS)
struct TgIS
{
    // CSTIS and cClassTribIS are ints, so a code such as "000" is held as 0. The values are plain
    // doubles, dumped in shortest form.
    NFE_MEMBERS(NFE_FIELDS_TgIS)
};

#define NFE_FIELDS_TgDif(X) X(double, pDif) X(double, vDif)
struct TgDif
{
    // The state part's deferral, with only pDif and vDif.
    NFE_MEMBERS(NFE_FIELDS_TgDif)
};

#define NFE_FIELDS_TgDifCBS(X) X(double, pDif) X(double, vCBSOp) X(double, vDif)
struct TgDifCBS
{
    // Adds vCBSOp to pDif and vDif. TgIBSMun and TgCBS use this group, while TgIBSUF uses TgDif.
    NFE_MEMBERS(NFE_FIELDS_TgDifCBS)
};

#define NFE_FIELDS_TgDevTrib(X) X(double, vDevTrib)
struct TgDevTrib
{
    NFE_MEMBERS(NFE_FIELDS_TgDevTrib)
};

#define NFE_FIELDS_TgRed(X) X(double, pRedAliq) X(double, pAliqEfet)
struct TgRed
{
    // The rate reduction and the resulting effective rate.
    NFE_MEMBERS(NFE_FIELDS_TgRed)
};

#define NFE_FIELDS_TgIBSUF(X) \
    X(double, pIBSUF)         \
    X(TgDif, gDif)            \
    X(TgDevTrib, gDevTrib)    \
    X(TgRed, gRed)            \
    X(double, vIBSUF)
struct TgIBSUF
{
    // The state part of IBS; its deferral, refund and reduction groups are always present, even
    // when the note carried none.
    NFE_MEMBERS(NFE_FIELDS_TgIBSUF)
};

#define NFE_FIELDS_TgIBSMun(X) \
    X(double, pIBSMun)         \
    X(TgDifCBS, gDif)          \
    X(TgDevTrib, gDevTrib)     \
    X(TgRed, gRed)             \
    X(double, vIBSMun)
struct TgIBSMun
{
    NFE_MEMBERS(NFE_FIELDS_TgIBSMun)
};

#define NFE_FIELDS_TgIBSCBSCredPres(X) \
    X(int, cCredPres)                  \
    X(double, pCredPres)               \
    X(double, vCredPres)               \
    X(double, vCredPresCondSus)
struct TgIBSCBSCredPres
{
    // Used twice in TgIBSCBS, as gIBSCredPres and gCBSCredPres, so each tax has its own copy of
    // these four fields.
    NFE_MEMBERS(NFE_FIELDS_TgIBSCBSCredPres)
};

#define NFE_FIELDS_TgCBS(X) \
    X(double, pCBS)         \
    X(TgDifCBS, gDif)       \
    X(TgDevTrib, gDevTrib)  \
    X(TgRed, gRed)          \
    X(double, vCBS)
struct TgCBS
{
    NFE_MEMBERS(NFE_FIELDS_TgCBS)
};

#define NFE_FIELDS_TgTribRegular(X) \
    X(int, CSTReg)                  \
    X(int, cClassTribReg)           \
    X(double, pAliqEfetRegIBSUF)    \
    X(double, vTribRegIBSUF)        \
    X(double, pAliqEfetRegIBSMun)   \
    X(double, vTribRegIBSMun)       \
    X(double, pAliqEfetRegCBS)      \
    X(double, vTribRegCBS)
struct TgTribRegular
{
    // The regular-taxation rate and value for the state, municipal and CBS parts, side by side.
    NFE_MEMBERS(NFE_FIELDS_TgTribRegular)
};

#define NFE_FIELDS_TgIBSCBS(X)        \
    X(double, vBC)                    \
    X(TgIBSUF, gIBSUF)                \
    X(TgIBSMun, gIBSMun)              \
    X(TgCBS, gCBS)                    \
    X(TgTribRegular, gTribRegular)    \
    X(TgIBSCBSCredPres, gIBSCredPres) \
    X(TgIBSCBSCredPres, gCBSCredPres)
struct TgIBSCBS
{
    // vBC is the single base shared by the state, municipal and CBS groups nested below it.
    NFE_MEMBERS(NFE_FIELDS_TgIBSCBS)
};

#define NFE_FIELDS_TgIBSCBSMono(X) \
    X(double, qBCMono)             \
    X(double, adRemIBS)            \
    X(double, adRemCBS)            \
    X(double, vIBSMono)            \
    X(double, vCBSMono)            \
    X(double, qBCMonoReten)        \
    X(double, adRemIBSReten)       \
    X(double, vIBSMonoReten)       \
    X(double, adRemCBSReten)       \
    X(double, vCBSMonoReten)       \
    X(double, qBCMonoRet)          \
    X(double, adRemIBSRet)         \
    X(double, vIBSMonoRet)         \
    X(double, adRemCBSRet)         \
    X(double, vCBSMonoRet)         \
    X(double, pDifIBS)             \
    X(double, vIBSMonoDif)         \
    X(double, pDifCBS)             \
    X(double, vCBSMonoDif)         \
    X(double, vTotIBSMonoItem)     \
    X(double, vTotCBSMonoItem)
struct TgIBSCBSMono
{
    // Quantities, ad-rem rates and values for the plain, Reten, Ret and Dif sets, followed by the
    // two item totals; all are doubles.
    NFE_MEMBERS(NFE_FIELDS_TgIBSCBSMono)
};

#define NFE_FIELDS_TIBSCBS(X) \
    X(int, CST)               \
    X(int, cClassTrib)        \
    X(TgIBSCBS, gIBSCBS)      \
    X(TgIBSCBSMono, gIBSCBSMono)
struct TIBSCBS
{
    // CST and cClassTrib are ints. Both the general group and the monophase group are always
    // present in every item.
    NFE_MEMBERS(NFE_FIELDS_TIBSCBS)
};

#define NFE_FIELDS_TImposto(X) \
    X(Currency, vTotTrib)      \
    X(TICMS, ICMS)             \
    X(TIPI, IPI)               \
    X(TII, II)                 \
    X(TPIS, PIS)               \
    X(TPISST, PISST)           \
    X(TCOFINS, COFINS)         \
    X(TCOFINSST, COFINSST)     \
    X(TISSQN, ISSQN)           \
    X(TICMSUFDest, ICMSUFDest) \
    X(TgIS, ISel)              \
    X(TIBSCBS, IBSCBS)
struct TImposto
{
    // The IS group is held under the member name ISel, so its dump path is
    // Det[0].Imposto.ISel.vIS.
    NFE_MEMBERS(NFE_FIELDS_TImposto)
};

#define NFE_FIELDS_TobsItem(X) X(QString, xCampo) X(QString, xTexto)
struct TobsItem
{
    // One text pair per item (obsCont, obsFisco), unlike the note-level observation collections in
    // TInfAdic.
    NFE_MEMBERS(NFE_FIELDS_TobsItem)
};

#define NFE_FIELDS_TDFeReferenciado(X) X(QString, chaveAcesso) X(int, nItem)
struct TDFeReferenciado
{
    // The referenced item number is an int, and the access key is text.
    NFE_MEMBERS(NFE_FIELDS_TDFeReferenciado)
};

#define NFE_FIELDS_TDetCollectionItem(X) \
    X(TProd, Prod)                       \
    X(TImposto, Imposto)                 \
    X(Currency, pDevol)                  \
    X(Currency, vIPIDevol)               \
    X(QString, infAdProd)                \
    X(TobsItem, obsCont)                 \
    X(TobsItem, obsFisco)                \
    X(Currency, vItem)                   \
    X(TDFeReferenciado, DFeReferenciado)
struct TDetCollectionItem
{
    // Prod and Imposto are always present in each item; pDevol, vIPIDevol and vItem are Currency.
    NFE_MEMBERS(NFE_FIELDS_TDetCollectionItem)
};
// Dump indexes count from 0 (Det[0]) in list order, independent of the number held in Prod.nItem.
NFE_COLLECTION(TDetCollection, TDetCollectionItem)

// ---------------------------------------------------------------------------------------
// Totals

#define NFE_FIELDS_TICMSTot(X)  \
    X(Currency, vBC)            \
    X(Currency, vICMS)          \
    X(Currency, vICMSDeson)     \
    X(Currency, vFCPUFDest)     \
    X(Currency, vICMSUFDest)    \
    X(Currency, vICMSUFRemet)   \
    X(Currency, vFCP)           \
    X(Currency, vBCST)          \
    X(Currency, vST)            \
    X(Currency, vFCPST)         \
    X(Currency, vFCPSTRet)      \
    X(Currency, vProd)          \
    X(Currency, vFrete)         \
    X(Currency, vSeg)           \
    X(Currency, vDesc)          \
    X(Currency, vII)            \
    X(Currency, vIPI)           \
    X(Currency, vIPIDevol)      \
    X(Currency, vPIS)           \
    X(Currency, vCOFINS)        \
    X(Currency, vOutro)         \
    X(Currency, vNF)            \
    X(Currency, vTotTrib)       \
    X(Currency, vICMSMono)      \
    X(Currency, vICMSMonoReten) \
    X(Currency, vICMSMonoRet)   \
    X(Currency, qBCMono)        \
    X(Currency, qBCMonoReten)   \
    X(Currency, qBCMonoRet)
struct TICMSTot
{
    // The note-level ICMS and product totals; every field is a Currency.
    NFE_MEMBERS(NFE_FIELDS_TICMSTot)
};

#define NFE_FIELDS_TISSQNtot(X) \
    X(Currency, vServ)          \
    X(Currency, vBC)            \
    X(Currency, vISS)           \
    X(Currency, vPIS)           \
    X(Currency, vCOFINS)        \
    X(TDateTime, dCompet)       \
    X(Currency, vDeducao)       \
    X(Currency, vOutro)         \
    X(Currency, vDescIncond)    \
    X(Currency, vDescCond)      \
    X(Currency, vISSRet)        \
    X(TnfeRegTribISSQN, cRegTrib)
struct TISSQNtot
{
    // dCompet is a day count, 0 when absent; cRegTrib is a code list dumped as its ordinal.
    NFE_MEMBERS(NFE_FIELDS_TISSQNtot)
};

#define NFE_FIELDS_TretTrib(X) \
    X(Currency, vRetPIS)       \
    X(Currency, vRetCOFINS)    \
    X(Currency, vRetCSLL)      \
    X(Currency, vBCIRRF)       \
    X(Currency, vIRRF)         \
    X(Currency, vBCRetPrev)    \
    X(Currency, vRetPrev)
struct TretTrib
{
    // The withheld-tax totals, all Currency.
    NFE_MEMBERS(NFE_FIELDS_TretTrib)
};

#define NFE_FIELDS_TISTot(X) X(double, vIS)
struct TISTot
{
    NFE_MEMBERS(NFE_FIELDS_TISTot)
};

#define NFE_FIELDS_TgIBSUFTot(X) X(double, vDif) X(double, vDevTrib) X(double, vIBSUF)
struct TgIBSUFTot
{
    // The state IBS totals: deferral, refund and value.
    NFE_MEMBERS(NFE_FIELDS_TgIBSUFTot)
};

#define NFE_FIELDS_TgIBSMunTot(X) X(double, vDif) X(double, vDevTrib) X(double, vIBSMun)
struct TgIBSMunTot
{
    // The municipal IBS totals, with the same three kinds of value as the state group.
    NFE_MEMBERS(NFE_FIELDS_TgIBSMunTot)
};

#define NFE_FIELDS_TgIBSTot(X) \
    X(TgIBSUFTot, gIBSUFTot)   \
    X(TgIBSMunTot, gIBSMunTot) \
    X(double, vIBS)            \
    X(double, vCredPres)       \
    X(double, vCredPresCondSus)
struct TgIBSTot
{
    // The IBS totals, with the state and municipal sub-totals nested ahead of the overall values.
    NFE_MEMBERS(NFE_FIELDS_TgIBSTot)
};

#define NFE_FIELDS_TgCBSTot(X) \
    X(double, vDif)            \
    X(double, vDevTrib)        \
    X(double, vCBS)            \
    X(double, vCredPres)       \
    X(double, vCredPresCondSus)
struct TgCBSTot
{
    // The CBS totals, held flat with no sub-groups.
    NFE_MEMBERS(NFE_FIELDS_TgCBSTot)
};

#define NFE_FIELDS_TgMono(X) \
    X(double, vIBSMono)      \
    X(double, vCBSMono)      \
    X(double, vIBSMonoReten) \
    X(double, vCBSMonoReten) \
    X(double, vIBSMonoRet)   \
    X(double, vCBSMonoRet)
struct TgMono
{
    // The monophase totals for IBS and CBS in their plain, Reten and Ret forms.
    NFE_MEMBERS(NFE_FIELDS_TgMono)
};

#define NFE_FIELDS_TIBSCBSTot(X) \
    X(double, vBCIBSCBS)         \
    X(TgIBSTot, gIBS)            \
    X(TgCBSTot, gCBS)            \
    X(TgMono, gMono)
struct TIBSCBSTot
{
    // The base comes first, followed by the IBS, CBS and monophase total groups, each always
    // present.
    NFE_MEMBERS(NFE_FIELDS_TIBSCBSTot)
};

#define NFE_FIELDS_TTotal(X) \
    X(TICMSTot, ICMSTot)     \
    X(TISSQNtot, ISSQNtot)   \
    X(TretTrib, retTrib)     \
    X(TISTot, ISTot)         \
    X(TIBSCBSTot, IBSCBSTot) \
    X(double, vNFTot)
struct TTotal
{
    // vNFTot is a double beside ICMSTot.vNF, a Currency. The dump writes the first in shortest
    // form and the second with four decimals.
    NFE_MEMBERS(NFE_FIELDS_TTotal)
};

// ---------------------------------------------------------------------------------------
// Transport, billing, payment

#define NFE_FIELDS_TTransporta(X) \
    X(QString, CNPJCPF)           \
    X(QString, xNome)             \
    X(QString, IE)                \
    X(QString, xEnder)            \
    X(QString, xMun)              \
    X(QString, UF)
struct TTransporta
{
    // The carrier's number sits in one CNPJCPF text, and its address is free text plus city and
    // state.
    NFE_MEMBERS(NFE_FIELDS_TTransporta)
};

#define NFE_FIELDS_TretTransp(X) \
    X(Currency, vServ)           \
    X(Currency, vBCRet)          \
    X(Currency, pICMSRet)        \
    X(Currency, vICMSRet)        \
    X(QString, CFOP)             \
    X(int, cMunFG)
struct TretTransp
{
    // cMunFG is an int and CFOP is text; the other values are Currency.
    NFE_MEMBERS(NFE_FIELDS_TretTransp)
};

#define NFE_FIELDS_TveicTransp(X) X(QString, placa) X(QString, UF) X(QString, RNTC)
struct TveicTransp
{
    // The same three fields as a trailer item, but held as a single group rather than a
    // collection.
    NFE_MEMBERS(NFE_FIELDS_TveicTransp)
};

#define NFE_FIELDS_TLacresCollectionItem(X) X(QString, nLacre)
struct TLacresCollectionItem
{
    // Seals belong to a volume, as in Transp.Vol[0].Lacres[0].nLacre.
    NFE_MEMBERS(NFE_FIELDS_TLacresCollectionItem)
};
NFE_COLLECTION(TLacresCollection, TLacresCollectionItem)

#define NFE_FIELDS_TVolCollectionItem(X) \
    X(int, qVol)                         \
    X(QString, esp)                      \
    X(QString, marca)                    \
    X(QString, nVol)                     \
    X(Currency, pesoL)                   \
    X(Currency, pesoB)                   \
    X(TLacresCollection, Lacres)
struct TVolCollectionItem
{
    // qVol is an int, and the net and gross weights are Currency.
    NFE_MEMBERS(NFE_FIELDS_TVolCollectionItem)
};
NFE_COLLECTION(TVolCollection, TVolCollectionItem)

#define NFE_FIELDS_TReboqueCollectionItem(X) X(QString, placa) X(QString, UF) X(QString, RNTC)
struct TReboqueCollectionItem
{
    NFE_MEMBERS(NFE_FIELDS_TReboqueCollectionItem)
};
NFE_COLLECTION(TReboqueCollection, TReboqueCollectionItem)

#define NFE_FIELDS_TTransp(X)        \
    X(TnfeModalidadeFrete, modFrete) \
    X(TTransporta, Transporta)       \
    X(TretTransp, retTransp)         \
    X(TveicTransp, veicTransp)       \
    X(TVolCollection, Vol)           \
    X(TReboqueCollection, Reboque)   \
    X(QString, vagao)                \
    X(QString, balsa)
struct TTransp
{
    // modFrete is a code list; Vol and Reboque are owning lists, so TTransp cannot be copied.
    NFE_MEMBERS(NFE_FIELDS_TTransp)
};

#define NFE_FIELDS_TFat(X) X(QString, nFat) X(Currency, vOrig) X(Currency, vDesc) X(Currency, vLiq)
struct TFat
{
    // The invoice's original, discount and net values, all Currency.
    NFE_MEMBERS(NFE_FIELDS_TFat)
};

#define NFE_FIELDS_TDupCollectionItem(X) X(QString, nDup) X(TDateTime, dVenc) X(Currency, vDup)
struct TDupCollectionItem
{
    // dVenc is a day count, 0 when absent; vDup is a Currency.
    NFE_MEMBERS(NFE_FIELDS_TDupCollectionItem)
};
NFE_COLLECTION(TDupCollection, TDupCollectionItem)

#define NFE_FIELDS_TCobr(X) X(TFat, Fat) X(TDupCollection, Dup)
struct TCobr
{
    // Fat is a single group, while Dup is a collection of instalments.
    NFE_MEMBERS(NFE_FIELDS_TCobr)
};

#define NFE_FIELDS_TpagCollectionItem(X) \
    X(TnfeIndicadorPagamento, indPag)    \
    X(TnfeFormaPagamento, tPag)          \
    X(QString, xPag)                     \
    X(Currency, vPag)                    \
    X(TtpIntegra, tpIntegra)             \
    X(QString, CNPJ)                     \
    X(TnfeBandeiraCartao, tBand)         \
    X(QString, cAut)                     \
    X(TDateTime, dPag)                   \
    X(QString, CNPJPag)                  \
    X(QString, UFPag)                    \
    X(QString, CNPJReceb)                \
    X(QString, idTermPag)
struct TpagCollectionItem
{
    TpagCollectionItem()
    {
        // These code defaults replace the zero from value-initialisation. The cast stores 255 in
        // tBand whether or not an enumerator has that value, and the dump writes tBand=255, so
        // code looking for a brand must compare against 255 rather than 0.
        indPag = TnfeIndicadorPagamento::ipNenhum;
        tBand = static_cast<TnfeBandeiraCartao>(255); // no card brand
    }
    NFE_MEMBERS(NFE_FIELDS_TpagCollectionItem)
};

// The payment list also carries the change given back.
class TpagCollection : public TListaObjetos<TpagCollectionItem>
{
public:
    // vTroco belongs to the list itself, not to its items. The dump prints it through a special
    // case right after pag.Count, so another field added to this class would not be dumped without
    // a similar branch in DumpNFe.
    Currency vTroco{};
};

// ---------------------------------------------------------------------------------------
// Closing groups

#define NFE_FIELDS_TinfIntermed(X) X(QString, CNPJ) X(QString, idCadIntTran)
struct TinfIntermed
{
    // The intermediary's CNPJ and its registration id, both text.
    NFE_MEMBERS(NFE_FIELDS_TinfIntermed)
};

#define NFE_FIELDS_TobsContCollectionItem(X) X(QString, xCampo) X(QString, xTexto)
struct TobsContCollectionItem
{
    // Has the same field list as the obsFisco items, but is a separate type.
    NFE_MEMBERS(NFE_FIELDS_TobsContCollectionItem)
};
NFE_COLLECTION(TobsContCollection, TobsContCollectionItem)

#define NFE_FIELDS_TobsFiscoCollectionItem(X) X(QString, xCampo) X(QString, xTexto)
struct TobsFiscoCollectionItem
{
    NFE_MEMBERS(NFE_FIELDS_TobsFiscoCollectionItem)
};
NFE_COLLECTION(TobsFiscoCollection, TobsFiscoCollectionItem)

#define NFE_FIELDS_TprocRefCollectionItem(X) \
    X(QString, nProc)                        \
    X(TnfeIndicadorProcesso, indProc)        \
    X(TtpAto, tpAto)
struct TprocRefCollectionItem
{
    // indProc and tpAto are code lists, dumped as ordinals.
    NFE_MEMBERS(NFE_FIELDS_TprocRefCollectionItem)
};
NFE_COLLECTION(TprocRefCollection, TprocRefCollectionItem)

#define NFE_FIELDS_TInfAdic(X)       \
    X(QString, infAdFisco)           \
    X(QString, infCpl)               \
    X(TobsContCollection, obsCont)   \
    X(TobsFiscoCollection, obsFisco) \
    X(TprocRefCollection, procRef)
struct TInfAdic
{
    // Two free texts followed by three owning collections.
    NFE_MEMBERS(NFE_FIELDS_TInfAdic)
};

#define NFE_FIELDS_TExporta(X) \
    X(QString, UFembarq)       \
    X(QString, xLocEmbarq)     \
    X(QString, UFSaidaPais)    \
    X(QString, xLocExporta)    \
    X(QString, xLocDespacho)
struct TExporta
{
    // The export shipping and dispatch places, all text.
    NFE_MEMBERS(NFE_FIELDS_TExporta)
};

#define NFE_FIELDS_TCompra(X) X(QString, xNEmp) X(QString, xPed) X(QString, xCont)
struct TCompra
{
    // The purchase references, all text.
    NFE_MEMBERS(NFE_FIELDS_TCompra)
};

#define NFE_FIELDS_TForDiaCollectionItem(X) X(int, dia) X(Currency, qtde)
struct TForDiaCollectionItem
{
    // dia is an int day number, and qtde is a Currency.
    NFE_MEMBERS(NFE_FIELDS_TForDiaCollectionItem)
};
NFE_COLLECTION(TForDiaCollection, TForDiaCollectionItem)

#define NFE_FIELDS_TDeducCollectionItem(X) X(QString, xDed) X(Currency, vDed)
struct TDeducCollectionItem
{
    // One deduction: its description and its Currency value.
    NFE_MEMBERS(NFE_FIELDS_TDeducCollectionItem)
};
NFE_COLLECTION(TDeducCollection, TDeducCollectionItem)

#define NFE_FIELDS_Tcana(X)      \
    X(QString, safra)            \
    X(QString, ref)              \
    X(TForDiaCollection, fordia) \
    X(double, qTotMes)           \
    X(double, qTotAnt)           \
    X(double, qTotGer)           \
    X(TDeducCollection, deduc)   \
    X(Currency, vFor)            \
    X(Currency, vTotDed)         \
    X(Currency, vLiqFor)
struct Tcana
{
    // qTotMes, qTotAnt and qTotGer are doubles, while the value fields are Currency, so the two
    // kinds are dumped differently.
    NFE_MEMBERS(NFE_FIELDS_Tcana)
};

#define NFE_FIELDS_TinfNFeSupl(X) X(QString, qrCode) X(QString, urlChave)
struct TinfNFeSupl
{
    // The QR code text and the key lookup address, both text.
    NFE_MEMBERS(NFE_FIELDS_TinfNFeSupl)
};

#define NFE_FIELDS_TSignature(X) \
    X(QString, URI)              \
    X(QString, DigestValue)      \
    X(QString, SignatureValue)   \
    X(QString, X509Certificate)
struct TSignature
{
    // Clear empties all four texts. Since every field here is a QString, this leaves the group
    // equal to a default-constructed one.
    NFE_MEMBERS(NFE_FIELDS_TSignature)
    void Clear()
    {
        URI.clear();
        DigestValue.clear();
        SignatureValue.clear();
        X509Certificate.clear();
    }
};

#define NFE_FIELDS_TProcNFe(X)     \
    X(QString, PathNFe)            \
    X(QString, PathRetConsReciNFe) \
    X(QString, PathRetConsSitNFe)  \
    X(TnfeTipoAmbiente, tpAmb)     \
    X(QString, verAplic)           \
    X(QString, chNFe)              \
    X(TDateTime, dhRecbto)         \
    X(QString, nProt)              \
    X(QString, digVal)             \
    X(int, cStat)                  \
    X(QString, xMotivo)            \
    X(QString, Versao)             \
    X(int, cMsg)                   \
    X(QString, xMsg)               \
    X(QString, XML_NFe)            \
    X(QString, XML_prot)
struct TProcNFe
{
    // Holds file paths and raw XML texts beside the protocol fields. Versao is text here, dhRecbto
    // is a day count, and cStat and cMsg are ints.
    NFE_MEMBERS(NFE_FIELDS_TProcNFe)
};

#define NFE_FIELDS_TinfRespTec(X) \
    X(QString, CNPJ)              \
    X(QString, xContato)          \
    X(QString, email)             \
    X(QString, fone)              \
    X(int, idCSRT)                \
    X(QString, hashCSRT)
struct TinfRespTec
{
    // idCSRT is an int, while hashCSRT and the contact fields are text.
    NFE_MEMBERS(NFE_FIELDS_TinfRespTec)
};

#define NFE_FIELDS_TdefensivoCollectionItem(X) X(QString, nReceituario) X(QString, CPFRespTec)
struct TdefensivoCollectionItem
{
    // One prescription per item, with its number and the technician's CPF as text.
    NFE_MEMBERS(NFE_FIELDS_TdefensivoCollectionItem)
};
NFE_COLLECTION(TdefensivoCollection, TdefensivoCollectionItem)

#define NFE_FIELDS_TguiaTransito(X) \
    X(QString, UFGuia)              \
    X(TtpGuia, tpGuia)              \
    X(QString, serieGuia)           \
    X(QString, nGuia)
struct TguiaTransito
{
    // tpGuia starts at tpgNenhum instead of the enum's zero value.
    TguiaTransito() { tpGuia = TtpGuia::tpgNenhum; }
    NFE_MEMBERS(NFE_FIELDS_TguiaTransito)
};

#define NFE_FIELDS_Tagropecuario(X)    \
    X(TdefensivoCollection, defensivo) \
    X(TguiaTransito, guiaTransito)
struct Tagropecuario
{
    // A collection of defensivo items and one always-present transit-guide group.
    NFE_MEMBERS(NFE_FIELDS_Tagropecuario)
};

// ---------------------------------------------------------------------------------------
// The note

#define NFE_FIELDS_TNFe(X)       \
    X(TinfNFe, infNFe)           \
    X(TIde, Ide)                 \
    X(TEmit, Emit)               \
    X(TAvulsa, Avulsa)           \
    X(TDest, Dest)               \
    X(TRetirada, Retirada)       \
    X(TEntrega, Entrega)         \
    X(TautXMLCollection, autXML) \
    X(TDetCollection, Det)       \
    X(TTotal, Total)             \
    X(TTransp, Transp)           \
    X(TCobr, Cobr)               \
    X(TpagCollection, pag)       \
    X(TinfIntermed, infIntermed) \
    X(TInfAdic, InfAdic)         \
    X(TExporta, exporta)         \
    X(TCompra, compra)           \
    X(Tcana, cana)               \
    X(TinfNFeSupl, infNFeSupl)   \
    X(TSignature, signature)     \
    X(TProcNFe, procNFe)         \
    X(TinfRespTec, infRespTec)   \
    X(Tagropecuario, agropecuario)
class TNFe
{
public:
    // Defined in NFeModel.cpp, where it sets only the issuer's and recipient's country.
    TNFe();
    // Copy and assignment are deleted, so notes are passed by reference, as DumpNFe takes const
    // TNFe &.
    TNFe(const TNFe &) = delete;
    TNFe &operator=(const TNFe &) = delete;

    // The top-level Visit walks the groups in list order, so dump lines begin with infNFe. and end
    // with agropecuario.
    NFE_MEMBERS(NFE_FIELDS_TNFe)
};
