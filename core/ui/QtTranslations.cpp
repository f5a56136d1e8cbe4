/*
 * Looks in two folders for Qt's own qtbase catalogue for a locale, installs the first one that
 * both loads and installs, and hands ownership of it to the caller.
 */
#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

std::unique_ptr<QTranslator> installQtTranslations(const QLocale &locale)
{
    // Qt's folder is tried first, so the copy beside the program serves only where Qt's folder
    // yields nothing usable.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString &folder : folders) {
        auto translator = std::make_unique<QTranslator>();
        // "qtbase" holds the texts of the widgets and dialogs the program uses.
        if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) continue;
        if (!QCoreApplication::installTranslator(translator.get())) continue;
        return translator;
    }
    return nullptr;
}
