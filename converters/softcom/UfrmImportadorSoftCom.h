#pragma once
// "Importador SoftCom": converts the groups, suppliers, customers and products of a
// SoftCom SQL Server database (Windows login) into the product database.
#include "converters/ConverterWindow.h"

class TfrmImportadorSoftCom : public ConverterWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorSoftCom(QWidget *parent = nullptr);

    ConnectionGroup *grpSoftCom() const { return m_origem; }

public slots:
    void btnIniciarClick();
};
