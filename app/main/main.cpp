#include <QApplication>

#include "app/UfrmPrincipal.h"
#include "app/tooltable/ToolTable.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TfrmPrincipal frmPrincipal(toolTable());
    frmPrincipal.show();
    return app.exec();
}
