#pragma once
// "frmImportarC100": loads the C100 records of the SPED fiscal files of a folder into the
// product database's table saida_sped (see ImportarC100Job.h).
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmImportarC100 : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportarC100(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btnComecarClick();

private:
    ConnectionGroup *m_norvadeck = nullptr;
    QLineEdit *edtDirXml = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btnComecar = nullptr;
    QLabel *lbl1 = nullptr;
    QProgressBar *pb1 = nullptr;
};
