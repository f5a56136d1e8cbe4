/*
 * Plugs importarSaidaXml into the shared import window. It runs over the chosen folder using the
 * connection's database and the NF-e component's note list. pb1 with lblArquivos tracks files; pb2
 * tracks items.
 */
#include "fiscal/xml/UfrmImportarProdutoXML.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarProdutoXMLJob.h"

TfrmImportarProdutoXML::TfrmImportarProdutoXML(QWidget *parent)
    : XmlImportWindow({QStringLiteral("frmImportarProdutoXML"), QStringLiteral("Importar Produto XML"), QStringLiteral("Progresso Produtos"), QStringLiteral("")},
                      parent)
{
}

ResumoXml TfrmImportarProdutoXML::executar(const QString &pasta)
{
    WidgetProgress arquivos(lblArquivos, pb1);
    WidgetProgress itens(nullptr, pb2);
    return importarSaidaXml(m_norvadeck->database(), m_cmpnfe->NotasFiscais(), pasta, arquivos, itens);
}
