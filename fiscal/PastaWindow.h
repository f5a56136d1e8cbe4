#pragma once
// The folder chooser of the fiscal import windows: a group box grpDiretorio with the
// folder edit edtDirXml and its "..." button btn1.
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

struct EscolhaPasta
{
    QGroupBox *grupo = nullptr;
    QLineEdit *edtDirXml = nullptr;
    QPushButton *btn1 = nullptr;
};

// Makes the group, titled title, as a child of window; the caller lays it out and wires btn1.
EscolhaPasta escolhaPasta(QWidget *window, const QString &title);

// btn1's handler: the folder is chosen by picking any file inside it.
void escolherPasta(QWidget *window, QLineEdit *edtDirXml);
