#pragma once
// "Importador GetWay": converts the master data of a GetWay SQL Server database into
// the product database. The source logs in with Windows authentication or with the
// typed user and password, as the "Autenticação do Windows" box says when "Conectar"
// is pressed.
#include "converters/ConverterWindow.h"

class QCheckBox;

class TfrmImportadorProFit : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorProFit(QWidget *parent = nullptr);

    ConnectionGroup *grpProFit() const { return m_origem; }

public slots:
    void chkAutWinClick();
    void btnIniciarClick();

private:
    QCheckBox *m_chkAutWin = nullptr;
};
