#pragma once
// Qt's own texts (the buttons of message boxes, the file choosers) in the user's
// language, so that they speak as the windows do: Qt's translation catalogue for the
// locale, from Qt's translations folder or, where the program is deployed with its own
// copy, from the "translations" folder beside it.
#include <QLocale>
#include <QTranslator>
#include <memory>

// Loads and installs the catalogue for locale; null when there is none for it (an
// English desktop, or a machine without the catalogues), and Qt then keeps its English.
// The translator stays installed while the returned object lives.
std::unique_ptr<QTranslator> installQtTranslations(const QLocale &locale = QLocale::system());
