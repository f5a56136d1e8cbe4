/*
 * Turns a note model into "path=value" lines by walking it with a visitor. Dumper holds the path
 * prefix and a reference to the shared output list. Its call operator picks the text form from the
 * field's C++ type at compile time: a collection writes its Count and then each item under an
 * indexed prefix, a group recurses under a dotted prefix, and a leaf adds one line. DumpNFe starts
 * at the note's root with an empty prefix, so lines come out in the order each Visit calls the
 * visitor.
 */
#include "fiscal/nfe/NFeDump.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

QString Escapar(const QString &Texto)
{
    QString r;
    // Reserving the input size means the buffer grows only when escapes add characters.
    r.reserve(Texto.size());
    for (const QChar c : Texto) {
        // The backslash is doubled so that a text holding a backslash followed by "n" stays
        // distinct from an escaped line break; for example a\b becomes a\\b.
        if (c == u'\\') r += QStringLiteral("\\\\");
        else if (c == u'\n') r += QStringLiteral("\\n");
        else if (c == u'\r') r += QStringLiteral("\\r");
        else r += c;
    }
    return r;
}

QString DataHora(double Valor)
{
    // Exactly 0 means no date, so it is written "0" rather than as 1899-12-30T00:00:00.
    if (Valor == 0) return QStringLiteral("0");
    // Rounding to whole milliseconds keeps float error out of the seconds: 0.5 gives 43200000 ms
    // and so 12:00:00, not 11:59:59.
    const qint64 ms = std::llround(Valor * 86400000.0);
    // This is floor division for negative values. For ms = -1 it gives dias = -1 and resto =
    // 86399999, which reads 1899-12-29T23:59:59.999.
    const qint64 dias = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    const qint64 resto = ms - dias * 86400000;
    const QDate data = QDate(1899, 12, 30).addDays(dias);
    const QTime hora = QTime::fromMSecsSinceStartOfDay(static_cast<int>(resto));
    QString texto = data.toString(QStringLiteral("yyyy-MM-dd")) + u'T' + hora.toString(QStringLiteral("hh:mm:ss"));
    // Milliseconds are appended only when non-zero, so whole-second values keep the
    // yyyy-MM-ddThh:mm:ss form.
    if (hora.msec() != 0) texto += hora.toString(QStringLiteral(".zzz"));
    return texto;
}

class Dumper
{
public:
    Dumper(QStringList &Linhas, QString Prefixo)
        : FLinhas(Linhas), FPrefixo(std::move(Prefixo)) { }

    template <class T>
    void operator()(const char *Nome, const T &Valor, const char *Tipo)
    {
        const QString caminho = FPrefixo + QLatin1String(Nome);
        // Any type with Count() and Items(0) counts as a collection. This test runs first because
        // collection classes have no Visit of their own.
        if constexpr (requires { Valor.Count(); Valor.Items(0); }) {
            Linha(caminho + QStringLiteral(".Count"), QString::number(Valor.Count()));
            // The payment list is the one collection with a field of its own, so pag.vTroco is
            // written right after pag.Count and before the items.
            if constexpr (std::is_same_v<T, TpagCollection>)
                Linha(caminho + QStringLiteral(".vTroco"), Valor.vTroco.toString());
            for (int i = 0; i < Valor.Count(); ++i) {
                // A collection named Det gives its items the prefix "Det[0].", "Det[1].", so their
                // fields read as Det[0].Prod.cProd.
                Dumper item(FLinhas, caminho + u'[' + QString::number(i) + QStringLiteral("]."));
                Valor.Items(i).Visit(item);
            }
        } else if constexpr (requires(Dumper & d) { Valor.Visit(d); }) {
            Dumper parte(FLinhas, caminho + u'.');
            Valor.Visit(parte);
        } else if constexpr (std::is_same_v<T, QString>) {
            Linha(caminho, Escapar(Valor));
        } else if constexpr (std::is_same_v<T, Currency>) {
            Linha(caminho, Valor.toString());
        } else if constexpr (std::is_same_v<T, double>) {
            // TDateTime is only an alias of double, so the declared type name from the field list
            // decides which form is used. Other doubles get their shortest round-trip text, so 4.0
            // is written "4".
            Linha(caminho, std::strcmp(Tipo, "TDateTime") == 0
                               ? DataHora(Valor)
                               : QString::number(Valor, 'g', QLocale::FloatingPointShortest));
        } else if constexpr (std::is_enum_v<T>) {
            Linha(caminho, QString::number(static_cast<int>(Valor)));
        } else {
            // Any field type not handled above fails to compile, so a new field kind needs its own
            // branch here.
            static_assert(std::is_same_v<T, int>, "field kind without a text form");
            Linha(caminho, QString::number(Valor));
        }
    }

private:
    void Linha(const QString &Caminho, const QString &Valor)
    {
        FLinhas.append(Caminho + u'=' + Valor);
    }
    QStringList &FLinhas;
    QString FPrefixo;
};

} // namespace

QStringList DumpNFe(const TNFe &NFe)
{
    QStringList linhas;
    // The empty prefix makes top-level paths bare, such as Ide.nNF.
    Dumper raiz(linhas, QString());
    NFe.Visit(raiz);
    return linhas;
}
