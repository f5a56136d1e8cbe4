#pragma once
// The frame every converter shares: the passes run under the window's guard and end
// with the converter's message, or with its error text after its prefix.
#include <QString>
#include <functional>

class ToolWindow;

enum class EndMessage {
    Fim,     // "Fim!"
    FimHora, // "Fim! " followed by the time as hh:mm:ss
    FIM,     // "FIM!"
};

QString endMessageText(EndMessage style);

// Runs the passes; shows the end message when they finish and the error (after the
// prefix) when one fails. Returns true on success.
bool runConverter(ToolWindow *window, const std::function<void()> &passes, EndMessage end,
                  const QString &errorPrefix = QString());

// Accent folding of product and person names: "<nro>" keeps only the digits of its
// content; each of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&º´`°" becomes the character at the same
// place of "aaeouaoaeioucuAAEOUAOAEIOUCUE    "; case is kept. Every other character
// stays, so the result has the input's length unless a marker was filtered.
QString RemoveAcento(const QString &texto);

// Bar-code padding: pads to piTamanho with leading zeros; a longer code of more than
// 13 characters keeps its characters 2 to 14.
QString StrZeroEan(const QString &psNumero, int piTamanho);
