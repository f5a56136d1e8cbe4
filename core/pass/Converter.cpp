/*
 * Builds the end message of a converter run and shows it once the passes succeed under the
 * window's guard. Also holds two text helpers for names and bar codes: accent folding that keeps
 * only digits after each "<nro>" marker, and zero padding of codes.
 */
#include "core/pass/Converter.h"

#include "core/ui/Messages.h"
#include "core/ui/ToolWindow.h"

#include <QTime>

QString endMessageText(EndMessage style)
{
    switch (style) {
    case EndMessage::Fim: return QStringLiteral("Fim!");
    case EndMessage::FimHora: return QStringLiteral("Fim! ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    case EndMessage::FIM: return QStringLiteral("FIM!");
    }
    // Reached only by a value outside the three enumerators, which gives an empty message.
    return QString();
}

bool runConverter(ToolWindow *window, const std::function<void()> &passes, EndMessage end, const QString &errorPrefix)
{
    const bool ok = window->runGuarded(passes, errorPrefix);
    // The end message appears only when runGuarded reports success; a failure shows nothing more
    // here.
    if (ok) Messages::show(endMessageText(end), window);
    return ok;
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
        // The marker match is case-sensitive and the marker itself is kept. For example,
        // "<nro>12-3</nro>" becomes "<nro>123</nro>", because "</nro>" is not the marker and is
        // copied as it stands.
        if (texto.mid(i, marker.size()) == marker) {
            s += marker;
            i += marker.size();
            while (i < texto.size() && texto.at(i) != QLatin1Char('<')) {
                // The unicode() < 128 test keeps only ASCII digits, since isDigit() also accepts
                // digits of other scripts.
                if (texto.at(i).isDigit() && texto.at(i).unicode() < 128) s += texto.at(i);
                ++i;
            }
            continue;
        }
        s += texto.at(i);
        ++i;
    }
    // Folding runs after the filter, so it also applies to the text that follows a marker.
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
    // Characters up to space (code 32) are trimmed at both ends first. For example, " 123 " with
    // piTamanho 6 gives "000123"; a 14-character code with piTamanho 13 drops its first character.
    if (s.size() < piTamanho) return QString(piTamanho - s.size(), QLatin1Char('0')) + s;
    if (s.size() <= 13) return s;
    return s.mid(1, 13);
}
