#pragma once
// Fills one NF-e document model from the XML text of one note.
//
// The note's text goes into Leitor().Arquivo; LerXml walks the layout's groups in the
// layout's order with the text field reader and stores every field, converted, into the
// model. Layout versions below 3, 3.x and 4.x are read; the few differences between them
// are decided by the version read from the infNFe element.
//
// Errors (a missing Id or versao attribute, a date that does not exist, an item number
// that is not a number, ...) are raised as ENFeError / EConvertError; the model is then
// left filled up to the failing field.

#include "fiscal/nfe/Leitor.h"
#include "fiscal/nfe/NFeModel.h"

#include <QChar>
#include <QSet>
#include <QStringView>

#include <array>
#include <vector>

class TNFeR
{
public:
    // The model belongs to the caller; the reader only fills it.
    explicit TNFeR(TNFe *AOwner);
    TNFeR(const TNFeR &) = delete;
    TNFeR &operator=(const TNFeR &) = delete;

    bool LerXml();

    TLeitor &Leitor() { return FLeitor; }
    TNFe &NFe() { return *FNFe; }

private:
    // Field reads of the current group, converted to the model's kinds. A tag that the
    // group does not hold reads as empty without a search (see TIndiceTags).
    TValorCampo Campo(TnfeTipoCampo Tipo, const QString &Tag);
    QString Str(const QString &Tag);
    QString Esp(const QString &Tag);
    int Int(const QString &Tag);
    double Num(TnfeTipoCampo Tipo, const QString &Tag);
    Currency Cur(TnfeTipoCampo Tipo, const QString &Tag);
    TDateTime Dat(TnfeTipoCampo Tipo, const QString &Tag);
    bool Extrai(int Nivel, const QString &Tag, int Item = 1);

    bool Versao3() const { return FNFe->infNFe.Versao >= 3.0; }
    bool Versao4() const { return FNFe->infNFe.Versao >= 4.0; }

    void LerCabecalho();
    void LerIde();
    void LerNFref();
    void LerEmit();
    void LerAvulsa();
    void LerDest();
    template <class TLocal>
    void LerLocal(TLocal &Local);
    template <class TEndereco>
    void LerEndereco(TEndereco &Endereco);
    void LerAutXML();

    void LerItens();
    void LerItem(TDetCollectionItem &Item);
    void LerProd(TProd &Prod);
    void LerListasProd(TProd &Prod);
    void LerComb(TComb &Comb);
    void LerImposto(TImposto &Imposto);
    void LerICMS(TICMS &ICMS);

    void LerTotal();
    void LerTransp();
    void LerCobr();
    void LerPag();
    void LerInfAdic();
    void LerCana();
    void LerAssinatura();
    void LerAgropecuario();
    void LerProtNFe();

    TLeitor FLeitor;
    TNFe *FNFe;
    QChar FAspasItem = u'"';

    // The names of the elements that open or close in a text, collected in one pass. Most
    // groups hold a few of the many fields the layout allows (an ICMS group carries six of
    // its eighty fields), so a field or group that a text does not name is answered from
    // here instead of by a search of the text. The whole note is indexed too: each group it
    // does not hold would otherwise cost a search of all of it.
    class TIndiceTags
    {
    public:
        // A text this long (a whole note) keeps each name once, in a set.
        static bool Longo(const QString &Texto) { return Texto.size() > 32768; }
        bool Indexa(const QString &Texto) const
        {
            return Texto.constData() == FTexto.constData() && Texto.size() == FTexto.size();
        }
        void Indexar(const QString &Texto);
        // True when the text may hold the name.
        bool Contem(QStringView Nome, Qt::CaseSensitivity Caixa) const;

    private:
        // Held, so that the text's buffer (which Indexa compares) stays the same text.
        QString FTexto;
        bool FLongo = false;
        // Every name in order for a short text; each distinct name once for a long one.
        std::vector<QStringView> FNomes;
        QSet<QStringView> FDistintos;
    };
    const TIndiceTags &Indice(const QString &Texto);

    TIndiceTags FIndiceNota;
    std::array<TIndiceTags, 4> FIndices;
    size_t FProximoIndice = 0;
};
