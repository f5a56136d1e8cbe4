#pragma once
// A QApplication for tests that show windows (offscreen) or need an event loop.
#include <QApplication>

namespace ts {
inline QApplication *qtApp()
{
    if (auto *a = qobject_cast<QApplication *>(QCoreApplication::instance())) return a;
    static int argc = 1;
    static char name[] = "workbench-tests";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}
} // namespace ts
