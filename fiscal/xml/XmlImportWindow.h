#pragma once
// The window the three NF-e import tools share: the product database group "Norvadeck"
// (btn4 "Conectar", lbl10), the folder group "Diretório dos XMLs" (edtDirXml, btn1 "..."),
// btnComecar "Começar", the file progress pb1 and the item progress pb2 under their
// labels, and the NF-e component cmpnfe whose note list the run uses.
#include "core/ui/ToolWindow.h"

#include <QString>

class ConnectionGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TComponenteNFe;
struct ResumoXml;

struct XmlImportLayout
{
    QString objectName;    // "frmImportarProdutoXmlNfce", ...
    QString caption;       // the window's caption
    QString itemCaption;   // the label over pb2
    QString fileLabelName; // objectName of the label over pb1 (empty: none)
};

class XmlImportWindow : public ToolWindow
{
    Q_OBJECT
public:
    XmlImportWindow(const XmlImportLayout &layout, QWidget *parent);
    ~XmlImportWindow() override;

    TComponenteNFe *cmpnfe() const { return m_cmpnfe; }

public slots:
    void btn1Click();
    void btnComecarClick();

protected:
    // The tool's run, given the open connection and the window's fields.
    virtual ResumoXml executar(const QString &pasta) = 0;

    ConnectionGroup *m_norvadeck = nullptr;
    TComponenteNFe *m_cmpnfe = nullptr;
    QLineEdit *edtDirXml = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btnComecar = nullptr;
    QLabel *lblArquivos = nullptr;
    QLabel *lblItens = nullptr;
    QProgressBar *pb1 = nullptr;
    QProgressBar *pb2 = nullptr;
};
