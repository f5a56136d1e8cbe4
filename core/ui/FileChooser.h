#pragma once
// The file chooser of the spreadsheet windows: a read-only path edit edtDir and its
// "..." button btn1.
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

struct FileChooser
{
    QLineEdit *edtDir = nullptr;
    QPushButton *btn1 = nullptr;
};

// Makes both as children of parent, the edit first; the caller lays them out and wires btn1.
FileChooser fileChooser(QWidget *parent, const QString &path = QString());

// btn1's handler: the file chosen with filter replaces the edit's text; cancelling keeps it.
void chooseFile(QWidget *window, QLineEdit *edtDir, const QString &filter);
