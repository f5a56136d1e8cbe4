/*
 * Plugs importarProdutosXmlNfce into the shared import window. It uses the connected database and
 * the NF-e component's note list, reporting files on pb1 with lblArquivos and items on pb2.
 */
#include "fiscal/xml/UfrmImportarProdutoXmlNfce.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarProdutoXmlNfceJob.h"

TfrmImportarProdutoXmlNfce::TfrmImportarProdutoXmlNfce(QWidget *parent)
    : XmlImportWindow({QStringLiteral("frmImportarProdutoXmlNfce"), QStringLiteral("Importar Produtos dos XML da NFC-e"), QStringLiteral("Progresso Produtos"), QStringLiteral("")},
                      parent)
{
}

ResumoXml TfrmImportarProdutoXmlNfce::executar(const QString &pasta)
{
    WidgetProgress arquivos(lblArquivos, pb1);
    WidgetProgress itens(nullptr, pb2);
    return importarProdutosXmlNfce(m_norvadeck->database(), m_cmpnfe->NotasFiscais(), pasta, arquivos, itens);
}
