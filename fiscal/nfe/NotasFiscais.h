#pragma once
// The NF-e component and its note list.
//
// Every XML tool window holds one TComponenteNFe (object name "cmpnfe") and uses its note
// list: Clear, LoadFromFile, then Items(0).NFe(). Loading turns a file's bytes into text,
// cuts the text into notes (a bare NFe, or one wrapped with its protocol in nfeProc) and
// reads each note into its own document model.

#include "fiscal/nfe/NFeModel.h"
#include "fiscal/nfe/NFeReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TComponenteNFe;
class TNotasFiscais;

// The XML declaration every note's XMLOriginal starts with.
inline constexpr char kDeclaracaoUTF8[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// True when the text's first 50 characters name "encoding" and then "utf-8".
bool DeclaraUTF8(const QString &Texto);

// Turns the bytes of an XML file into text: a UTF-8 byte-order mark is dropped; a text that
// declares UTF-8, or declares nothing, is read as UTF-8, and as Windows-1252 when its bytes
// are not valid UTF-8; a text that declares any other encoding is read as Windows-1252.
QString TextoDoXml(const QByteArray &Bytes);

// One loaded note: its document model and the text it was read from.
class NotaFiscal
{
public:
    explicit NotaFiscal(TNotasFiscais &Collection);
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    // Reads one note's text into NFe(); errors of the reader propagate.
    bool LerXML(const QString &AXML);

    TNFe &NFe() { return *FNFe; }
    const TNFe &NFe() const { return *FNFe; }

    // The note as text behind a UTF-8 declaration; setting it also sets XMLAssinado.
    QString XMLOriginal() const { return FXMLOriginal; }
    void SetXMLOriginal(const QString &AXML);
    // Equal to XMLOriginal for a signed note, else empty.
    QString XMLAssinado() const { return FXMLAssinado; }

    // The file the note was loaded from (empty for a note loaded from a text or stream).
    QString NomeArq;

    // Texts of the validation services; this system never fills them.
    QString Alertas;
    QString ErroValidacao;
    QString ErroValidacaoCompleto;
    QString ErroRegrasdeNegocios;

private:
    std::unique_ptr<TNFe> FNFe;
    std::unique_ptr<TNFeR> FNFeR;
    QString FXMLOriginal;
    QString FXMLAssinado;
};

class TNotasFiscais
{
public:
    explicit TNotasFiscais(TComponenteNFe &AOwner);
    TNotasFiscais(const TNotasFiscais &) = delete;
    TNotasFiscais &operator=(const TNotasFiscais &) = delete;

    NotaFiscal &Add();
    // An index outside 0 .. Count-1 raises EListError (on an empty list: no note loaded).
    NotaFiscal &Items(int Index);
    const NotaFiscal &Items(int Index) const { return const_cast<TNotasFiscais *>(this)->Items(Index); }
    NotaFiscal &operator[](int Index) { return Items(Index); }
    int Count() const { return static_cast<int>(FNotas.size()); }
    void Clear() { FNotas.clear(); }

    // Each load appends the notes it finds and returns whether the list then holds any note;
    // a text without a note (an event file, a damaged file) adds none. A reader error leaves
    // the note being read in the list, partly filled, and propagates.
    // A file that cannot be read raises ENFeError before any note is added.
    bool LoadFromFile(const QString &CaminhoArquivo);
    bool LoadFromStream(QIODevice &AStream);
    // The text is taken as already decoded. Given a text of its own (a temporary), the load
    // cuts the notes out of it in place instead of copying it.
    bool LoadFromString(QString AXMLString);

    TComponenteNFe &ComponenteNFe() const { return FComponente; }

private:
    TComponenteNFe &FComponente;
    std::vector<std::unique_ptr<NotaFiscal>> FNotas;
};

// Settings of the component that a fresh note takes as its defaults.
struct TConfiguracoesNFe
{
    TnfeModeloDF ModeloDF = moNFe;
    TnfeVersaoDF VersaoDF = ve400;
    TnfeTipoAmbiente Ambiente = taHomologacao;
    TnfeTipoEmissao FormaEmissao = teNormal;
};

class TComponenteNFe : public QObject
{
    Q_OBJECT

public:
    explicit TComponenteNFe(QObject *parent = nullptr);
    ~TComponenteNFe() override;

    TNotasFiscais &NotasFiscais() { return FNotasFiscais; }
    const TNotasFiscais &NotasFiscais() const { return FNotasFiscais; }
    TConfiguracoesNFe Configuracoes;

private:
    TNotasFiscais FNotasFiscais;
};
