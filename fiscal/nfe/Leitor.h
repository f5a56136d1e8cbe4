#pragma once

// Text field reader of the NF-e XML. It does not build a document tree: it keeps
// the note as one text and cuts groups and fields out of it by searching for tag
// texts, so odd spacing, foreign prefixes or a damaged tail do not stop it.
// A missing group, field or attribute reads as empty, 0 or date 0.

#include "fiscal/nfe/Conversao.h"
#include "fiscal/nfe/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QTextStream;

// Date-times are held as the count of days since 1899-12-30, the time of day
// being the fraction (0 means no date).
using TDataHora = double;

// Throws EConvertError for a date or time that does not exist.
TDataHora EncodeDataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0);
// An invalid QDateTime for 0; otherwise the local date-time the value names.
QDateTime DataHoraToQDateTime(TDataHora valor);
TDataHora QDateTimeToDataHora(const QDateTime &dt);

// A field value as read by TLeitor::rCampo: text, 32- or 64-bit integer,
// floating value or date-time.
class TValorCampo
{
public:
    enum Tipo : quint8
    {
        Texto,
        Inteiro,
        Inteiro64,
        Flutuante,
        DataHora
    };

    TValorCampo()
        : m_tipo(Inteiro) { }
    static TValorCampo texto(const QString &s);
    static TValorCampo inteiro(qint32 v);
    static TValorCampo inteiro64(qint64 v);
    static TValorCampo flutuante(double v);
    static TValorCampo dataHora(TDataHora v);

    Tipo tipo() const { return m_tipo; }

    // Integers give their decimal digits, floating values their shortest
    // decimal text with "." (1 for 1.0), date-times "yyyy-MM-dd" or
    // "yyyy-MM-ddThh:mm:ss" ("" for date 0).
    QString toString() const;
    // An empty text gives 0; other text converts strictly (trimmed, decimal)
    // and throws EConvertError when it does not. Floating values round to the
    // nearest integer, halves to even; a value outside the range throws.
    qint32 toInt() const;
    qint64 toInt64() const;
    // Text goes through DecimalTextToFloat (an empty text gives 0).
    double toDouble() const;
    // Dates and floating values alike; integer 0 (empty date) gives 0.0.
    TDataHora toDataHora() const { return toDouble(); }
    // toDouble() * 10000 rounded to nearest, halves to even.
    Currency toCurrency() const { return Currency::fromDouble(toDouble()); }

    bool operator==(const TValorCampo &o) const;

private:
    Tipo m_tipo;
    QString m_texto;
    qint64 m_inteiro = 0;
    double m_flutuante = 0.0;
};

// Decimal text rule: "." and "," both count as the separator and only the last
// one survives ("1.234,56" and "1,234.56" read 1234.56). Independent of the
// locale. Throws EConvertError when the text is not a number.
double DecimalTextToFloat(const QString &s);
// The same; an empty text (not trimmed) or a failure gives the default.
double DecimalTextToFloatDef(const QString &s, double padrao);
// Digits with implied decimals: "12345" with 2 decimals reads 123.45.
// Throws EConvertError when the text is not a number.
double ImpliedDecimalToFloat(const QString &s, int decimais);

// Entity decoding of a field text, in one pass: the named HTML entities of the
// Latin letters and a few symbols, the XML &apos;, decimal and hexadecimal character references
// (as Unicode code points). Unknown names, "&#0;" and invalid references stay as
// written; a "&" without a ";" after it is copied.
QString DecodificarEntidades(const QString &s);
// Decoding of an attribute value: a CDATA wrapper is removed, otherwise the value is
// decoded as a field text is (the note's text is never decoded as a whole).
QString DecodificarAtributo(const QString &s);
// Only the characters "0" to "9" of the text.
QString SomenteNumeros(const QString &s);

class TLeitor
{
public:
    TLeitor();

    // The whole document text being read.
    QString Arquivo;
    // The current group: what field and attribute reads search.
    QString Grupo;
    // When true the decimal kinds read their field as digits with implied decimals.
    bool FloatIsIntString = false;

    // Cuts the item-th group (from 1) named TagInicio out of the level nivel-1
    // text and makes it the current group and the level nivel text (1..10).
    // Returns "" (and empties Grupo) when there is no such group. A group whose
    // closing tag is missing runs to the end of the text searched.
    // Throws ENFeError for a level outside 1..10.
    QString rExtrai(int nivel, const QString &TagInicio, const QString &TagFim = QString(), int item = 1);

    // Reads the field TAG of the current group (tag names ignore letter case)
    // converted to the kind asked for. Throws ENFeError for the kinds that are
    // not read (tcBoolStr, tcStrOrig, tcNumStr, tcDe1) and EConvertError for a
    // date or time that does not convert.
    TValorCampo rCampo(TnfeTipoCampo Tipo, const QString &TAG, const QString &TAGparada = QString());

    // The CNPJ field of the current group, or its CPF when that is blank.
    QString rCampoCNPJCPF(const QString &TAGparada = QString());

    // The value of attribute Atributo of the element Tag in the current group
    // (an attribute name ending in "=" is searched as written); "" when absent.
    QString rAtributo(const QString &Atributo, const QString &Tag = QString());

    // Loads a UTF-8 text file into Arquivo; false (Arquivo unchanged) when it
    // cannot be read.
    bool CarregarArquivo(const QString &CaminhoArquivo);
    bool CarregarArquivo(QTextStream &Stream);

    // Position (from 1) of the last occurrence of SubStr in S; 0 when none.
    static int PosLast(const QString &SubStr, const QString &S);

    void GroupStore();
    // Grupo := the last stored group (Arquivo when none); pops it when asked.
    void GroupRestore(bool ARemoveLast);

    // The text held at a level (0..10).
    QString Nivel(int nivel) const;

private:
    // Grupo with its ASCII letters upper-cased, for the field searches; made again
    // only when Grupo holds another text.
    const QString &GrupoBusca();

    QStringList FNivel;
    QStringList FGroup;
    // The Grupo text the search copy was made from; holding it keeps its buffer, so the
    // same buffer address and size mean the same text.
    QString FGrupoBuscaDe;
    QString FGrupoBusca;
};
