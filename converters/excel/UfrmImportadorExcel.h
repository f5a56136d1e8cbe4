#pragma once
// "Importador Excel": replaces the products of the product database with the rows of an
// Excel workbook's sheet "Plan1".
#include "core/ui/ToolWindow.h"

class ConnectionGroup;
class QLabel;
class QLineEdit;
class QProgressBar;

class TfrmImportadorExcel : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmImportadorExcel(QWidget *parent = nullptr);

public slots:
    void btn1Click();
    void btn4Click();
    void btn3Click();

private:
    QLineEdit *m_edtDir = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_lbl11 = nullptr;
    QProgressBar *m_pb1 = nullptr;
};
