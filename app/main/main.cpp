/*
 * Starts Qt, installs its translations, shows the main window over the tool table and runs the
 * event loop.
 */
#include <QApplication>

#include "app/UfrmPrincipal.h"
#include "app/tooltable/ToolTable.h"
#include "core/ui/QtTranslations.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto qtTexts = installQtTranslations();
    TfrmPrincipal frmPrincipal(toolTable());
    frmPrincipal.show();
    return app.exec();
}
