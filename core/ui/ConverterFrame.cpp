/*
 * Maps each end-message style to its text, and runs a converter's passes under the window's guard,
 * showing the end message only when the guard reports success.
 */
#include "core/ui/ConverterFrame.h"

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
    // Reached only for a value outside the three styles, and gives an empty text.
    return QString();
}

bool runConverter(ToolWindow *window, const std::function<void()> &passes, EndMessage end, const QString &errorPrefix)
{
    const bool ok = window->runGuarded(passes, errorPrefix);
    if (ok) Messages::show(endMessageText(end), window);
    return ok;
}
