// Every wired entry of the list opens its own window, captioned as the tool is known,
// and frees it when it closes.
#include "app/UfrmPrincipal.h"
#include "app/tooltable/ToolTable.h"
#include "core/ui/Messages.h"
#include "QtApp.h"
#include "TestSettings.h"

#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Expected window title of each of the 40 list entries, indexed by row. A nullptr marks an entry
// whose table slot must have no factory; the test fails if such a slot has one. Captions are UTF-8
// and are compared through fromUtf8.
const char *const kCaptions[40] = {
    "Importa Dados de PDV para PDV",
    "Importar XML do Emisso Gratuíto",
    "Migrar Dados",
    "Correção do Preço de Compra da SAIDA_PRODUTO",
    nullptr,
    "Importação",
    "Importação",
    "Importador BM",
    "Importar Produtos NorvadeckPDV para Norvadeck",
    nullptr,
    "Importador SysPDV",
    "Importador GetWay",
    "Importar Produtos dos XML da NFC-e",
    "frmImportadorSRICash",
    nullptr,
    "frmAnalisePlanGetNet",
    "Importar Saida Norvadeck",
    "Análise Estoque",
    "Refazer Mov Produto da Saída Produto",
    "Refazer Mov Produto",
    "frmImportProdPdvNorvadeck",
    nullptr,
    "Corrigir Nome do Contas a Receber da Televendas",
    "Importar Produto XML",
    "Importador GDOOR",
    "Importador Excel",
    "Corrigir Sp e Tp da Zor",
    "Importador SmartPdv",
    "Validador",
    "frmImportarC100",
    "Importador BM",
    "frmImportarDevevu",
    "Consultas SQL",
    "Importar XML vs Saida",
    "frmImportarNorvadeckParaNorvadeck",
    "Conversor Blindagem",
    "Importador SoftCom",
    "Busca XML",
    "Conversor Host",
    "frmLerArquivoH010",
};
} // namespace

TEST(ToolTable, EveryWiredEntryOpensItsWindowAndFreesItOnClose)
{
    ts::qtApp();
    ts::useTestSettings();
    MessageRecorder rec;
    TfrmPrincipal w(toolTable());
    int opened = 0;
    for (int row = 0; row < 40; ++row) {
        if (!toolTable()[size_t(row)].open) continue;
        ASSERT_NE(kCaptions[row], nullptr) << "entry " << row << " must open nothing";
        QPointer<QDialog> shown;
        QString title;
        // The double-click below runs the window modally and does not return until it closes. The
        // check is therefore queued as a zero-delay timer that fires inside that modal loop: it
        // records the active modal dialog's title and closes it, which hands control back here.
        QTimer::singleShot(0, [&] {
            shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (shown) {
                title = shown->windowTitle();
                shown->close();
            }
        });
        w.lstOpcoes()->setCurrentRow(row);
        w.lstOpcoesDblClick();
        EXPECT_EQ(title, QString::fromUtf8(kCaptions[row])) << "entry " << row;
        // QPointer clears itself when its dialog is deleted. A null pointer after closing shows
        // that the list freed the window rather than only hiding it.
        EXPECT_TRUE(shown.isNull()) << "entry " << row << " was not freed";
        ++opened;
    }
    EXPECT_GE(opened, 1);
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('|')).toStdString();
}
