#pragma once
// The one seam through which tool windows show message boxes and file dialogs.
// Tests install handlers to read what would be shown and to answer the dialogs.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Messages {

// Every box is titled with the caption of parent's window; without a parent (a job
// reporting on its own), of the active window.

// A message box with an OK button ("ShowMessage").
void show(const QString &text, QWidget *parent = nullptr);
// An error box: the error icon. A driver's text keeps its lines, without their indents
// (see tidyErrorText).
void error(const QString &text, QWidget *parent = nullptr);
// The text as an error box shows it: each line without leading blanks and tabs, and no
// blank lines (drivers indent their hint lines with tabs).
QString tidyErrorText(const QString &text);
// A yes/no question; returns true for yes.
bool ask(const QString &text, QWidget *parent = nullptr);

// Handlers stand in for the boxes (message and error boxes, questions); an empty handler
// brings the real box back. A handler is given the text and the title the box would have.
using ShowHandler = std::function<void(const QString &text, const QString &title)>;
using AskHandler = std::function<bool(const QString &text, const QString &title)>;
void setShowHandler(ShowHandler h);
void setAskHandler(AskHandler h);

} // namespace Messages

namespace FileDialogs {

// Empty text when the user cancels.
QString openFile(QWidget *parent, const QString &caption, const QString &filter = QString());
QStringList openFiles(QWidget *parent, const QString &caption, const QString &filter = QString());
QString existingDirectory(QWidget *parent, const QString &caption);

// Kind: "openFile", "openFiles" (answer joined with '\n') or "directory".
using Handler = std::function<QString(const QString &kind, const QString &caption)>;
void setHandler(Handler h);

} // namespace FileDialogs

// Records every message shown while it lives and answers questions and dialogs; for tests.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList messages;
    // The title of every box and question shown while the recorder lives, in order (a
    // test that empties messages leaves this whole: read it from its end).
    QStringList titles;
    bool askAnswer = true;
    QStringList fileAnswers; // consumed in order by the file dialogs
    QString last() const { return messages.isEmpty() ? QString() : messages.last(); }
    QString lastTitle() const { return titles.isEmpty() ? QString() : titles.last(); }
};
