#pragma once
// The frame every converter shares: the passes run under the window's guard and end
// with the converter's message, or with its error text after its prefix.
#include <QString>
#include <functional>

class ToolWindow;

enum class EndMessage
{
    Fim,     // "Fim!"
    FimHora, // "Fim! " followed by the time as hh:mm:ss
    FIM,     // "FIM!"
};

QString endMessageText(EndMessage style);

// Runs the passes; shows the end message when they finish and the error (after the
// prefix) when one fails. Returns true on success.
bool runConverter(ToolWindow *window, const std::function<void()> &passes, EndMessage end,
                  const QString &errorPrefix = QString());
