/*
 * Plugs importarXmlSaida into the shared import window. It also passes the default company CNPJ
 * from the configuration, reports files on pb1 with lblArquivos (named "lbl1") and items on pb2.
 */
#include "fiscal/xml/UfrmImportarXmlSaida.h"

#include "core/ui/ConnectionGroup.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/Configuracao.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/ImportarXmlSaidaJob.h"

TfrmImportarXmlSaida::TfrmImportarXmlSaida(QWidget *parent)
    : XmlImportWindow({QStringLiteral("frmImportarXmlSaida"), QStringLiteral("Importar XML vs Saida"), QStringLiteral("Progresso Movimentação"), QStringLiteral("lbl1")},
                      parent)
{
}

ResumoXml TfrmImportarXmlSaida::executar(const QString &pasta)
{
    WidgetProgress arquivos(lblArquivos, pb1);
    WidgetProgress itens(nullptr, pb2);
    return importarXmlSaida(m_norvadeck->database(), m_cmpnfe->NotasFiscais(), pasta, cnpjEmpresaPadrao(), arquivos,
                            itens);
}
