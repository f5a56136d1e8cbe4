/*
 * Text conversions used when copying rows: padding of codes with leading zeros, a locale-free
 * reader of point-decimal numbers, and two accent folders. Each folder works from a pair of
 * parallel tables: a character found at one place in the first string is replaced by the character
 * at the same place in the second. The padding helpers trim any code unit up to 32 at both ends,
 * which covers blanks and control characters alike.
 */
#include "core/text/lib.h"

#include <QChar>
#include <cmath>
#include <stdexcept>

namespace {

QString trimControl(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    return s.mid(b, e - b);
}

// kFrom and kTo are read in parallel: TiraAcentos replaces the character at index k of kFrom with
// the one at index k of kTo. Both strings must therefore keep the same length and the same order.
const QString kFrom = QString::fromUtf8(
    "àâêôûãõáéíóúçü"
    "ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ"
    "\""
    "ABCDEFGHIJKLMNOPQRSTUVXYWZ"
    "abcdefghijklmnopqrstuvxywz"
    " 1234567890!@#$%¨&*(),.?:;{}[]°º/\\|<>-=+");
const QString kTo = QString::fromUtf8(
    "aaeouaoaeioucu"
    "AAEOUAOAEIOUCU"
    " "
    "ABCDEFGHIJKLMNOPQRSTUVXYWZ"
    "ABCDEFGHIJKLMNOPQRSTUVXYWZ"
    " 1234567890!@#$%¨&*(),.?:;{}[]°º/\\|<>-=+");

} // namespace

QString StrZero(const QString &psNumero, int piTamanho)
{
    QString s = trimControl(psNumero);
    // Longer text is returned trimmed but not cut: StrZero("12345", 3) gives "12345".
    if (s.size() < piTamanho)
        s.prepend(QString(piTamanho - s.size(), QLatin1Char('0')));
    return s;
}

double StrPontoToFloat(const QString &texto)
{
    const QString t = texto.trimmed();
    const qsizetype p = t.indexOf(QLatin1Char('.'));
    QString inteira = p < 0 ? t : t.left(p);
    // At most two decimals are kept, and nothing after them is checked: "3.999" reads 3.99 and
    // "1.23x" reads 1.23, while "1.2x" throws.
    QString decimais = p < 0 ? QString() : t.mid(p + 1, 2);
    bool negativo = false;
    if (inteira.startsWith(QLatin1Char('-'))) {
        negativo = true;
        inteira.remove(0, 1);
    } else if (inteira.startsWith(QLatin1Char('+'))) {
        inteira.remove(0, 1);
    }
    auto soDigitos = [](const QString &s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        return true;
    };
    // The sign is stripped first, so "-" or "+" alone counts as empty and throws, as does an empty
    // or blank text.
    if ((inteira.isEmpty() && decimais.isEmpty()) || !soDigitos(inteira) || !soDigitos(decimais))
        throw std::invalid_argument("'" + texto.toStdString() + "' is not a valid floating point value");
    // Integer arithmetic on the digits kept, so 3.99 is exactly the nearest double of 3.99.
    double inteiro = inteira.isEmpty() ? 0.0 : inteira.toDouble();
    double fracao = 0.0;
    if (!decimais.isEmpty()) {
        const double cents = decimais.toDouble();
        fracao = decimais.size() == 1 ? cents / 10.0 : cents / 100.0;
    }
    // Whole part and decimals are summed in hundredths and rounded there. For "-.5", that is 0
    // plus 50, divided by 100, giving 0.5 and then -0.5.
    const double v = decimais.isEmpty() ? inteiro : (std::round(inteiro * 100.0 + fracao * 100.0) / 100.0);
    return negativo ? -v : v;
}

QString TiraAcentos(const QString &texto)
{
    QString r = texto;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        const qsizetype k = kFrom.indexOf(c);
        if (k >= 0) {
            r[i] = kTo.at(k);
            continue;
        }
        // Not in the table: fold a letter onto its upper-case unaccented base
        // (è -> E, ñ -> N), keep anything else as it is.
        if (c.isLetter()) {
            // Decomposition puts the base letter first and its accents after, so è yields e and
            // then E. A letter whose base is not ASCII, such as ß, is left unchanged. Exactly one
            // QChar is written for each QChar read, which keeps the length.
            const QString d = QString(c).normalized(QString::NormalizationForm_D);
            const QChar base = d.isEmpty() ? c : d.at(0);
            const QChar up = base.toUpper();
            if (up.unicode() < 128 && up.isLetter()) {
                r[i] = up;
                continue;
            }
        }
    }
    return r;
}

QString RemoveAcento(const QString &texto)
{
    static const QString from = QString::fromUtf8("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&º´`°");
    static const QString to = QString::fromUtf8("aaeouaoaeioucuAAEOUAOAEIOUCUE    ");
    static const QString marker = QStringLiteral("<nro>");

    // Marker filter: after "<nro>" only the digits up to the next "<" survive.
    QString s;
    s.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        // Example: "<nro>12-a34</nro>" becomes "<nro>1234</nro>". After the marker, everything
        // that is not an ASCII digit is dropped up to the next "<", which is then copied as usual.
        if (texto.mid(i, marker.size()) == marker) {
            s += marker;
            i += marker.size();
            while (i < texto.size() && texto.at(i) != QLatin1Char('<')) {
                if (texto.at(i).isDigit() && texto.at(i).unicode() < 128) s += texto.at(i);
                ++i;
            }
            continue;
        }
        s += texto.at(i);
        ++i;
    }
    // Folding runs on the already filtered text. No character of "<nro>" is in the table, so the
    // marker itself survives.
    for (qsizetype k = 0; k < s.size(); ++k) {
        const qsizetype p = from.indexOf(s.at(k));
        if (p >= 0) s[k] = to.at(p);
    }
    return s;
}

QString StrZeroEan(const QString &psNumero, int piTamanho)
{
    qsizetype b = 0, e = psNumero.size();
    while (b < e && psNumero.at(b).unicode() <= 32) ++b;
    while (e > b && psNumero.at(e - 1).unicode() <= 32) --e;
    QString s = psNumero.mid(b, e - b);
    if (s.size() < piTamanho) return QString(piTamanho - s.size(), QLatin1Char('0')) + s;
    // Codes of up to 13 characters are kept whole even when longer than piTamanho. Longer codes
    // lose their first character and keep the next 13: "07891234567895" gives "7891234567895".
    if (s.size() <= 13) return s;
    return s.mid(1, 13);
}
