/*
 * Shows message boxes and file dialogs titled after their owning window, sending each through a
 * process-wide handler when one is set. MessageRecorder installs all three handlers when built and
 * clears them when destroyed, so a second recorder replaces the first's handlers, and either
 * destructor clears them for both.
 */
#include "core/ui/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
Messages::ShowHandler g_show;
Messages::AskHandler g_ask;
FileDialogs::Handler g_files;

// The window a box belongs to. Qt titles a box without a title of its own with the
// program's name, which tells the user nothing about which tool is speaking.
QWidget *ownerOf(QWidget *parent)
{
    // Without a parent, the active window owns the box; when there is none, the box has an empty
    // title.
    return parent ? parent->window() : QApplication::activeWindow();
}

QString titleOf(QWidget *owner)
{
    return owner ? owner->windowTitle() : QString();
}
} // namespace

void Messages::show(const QString &text, QWidget *parent)
{
    QWidget *owner = ownerOf(parent);
    if (g_show) {
        g_show(text, titleOf(owner));
        return;
    }
    QMessageBox::information(owner, titleOf(owner), text);
}

// Strips leading spaces and tabs and all trailing whitespace from each line, and drops lines left
// empty. For example, "  a \n\n\tb" becomes "a\nb".
QString Messages::tidyErrorText(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        qsizetype i = 0;
        while (i < line.size() && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t'))) ++i;
        QString l = line.mid(i);
        while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
        if (!l.isEmpty()) lines << l;
    }
    return lines.join(QLatin1Char('\n'));
}

void Messages::error(const QString &text, QWidget *parent)
{
    const QString shown = tidyErrorText(text);
    QWidget *owner = ownerOf(parent);
    if (g_show) {
        g_show(shown, titleOf(owner));
        return;
    }
    QMessageBox::critical(owner, titleOf(owner), shown);
}

bool Messages::ask(const QString &text, QWidget *parent)
{
    QWidget *owner = ownerOf(parent);
    if (g_ask) return g_ask(text, titleOf(owner));
    // Any answer but Yes returns false.
    return QMessageBox::question(owner, titleOf(owner), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void Messages::setShowHandler(ShowHandler h)
{
    g_show = std::move(h);
}
void Messages::setAskHandler(AskHandler h)
{
    g_ask = std::move(h);
}

QString FileDialogs::openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    // A handler gets only the dialog kind and caption; the filter is not passed to it.
    if (g_files) return g_files(QStringLiteral("openFile"), caption);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QStringList FileDialogs::openFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    if (g_files) {
        const QString a = g_files(QStringLiteral("openFiles"), caption);
        // The handler lists several files separated by newlines; an empty answer means none were
        // chosen.
        return a.isEmpty() ? QStringList() : a.split(QLatin1Char('\n'));
    }
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

QString FileDialogs::existingDirectory(QWidget *parent, const QString &caption)
{
    if (g_files) return g_files(QStringLiteral("directory"), caption);
    return QFileDialog::getExistingDirectory(parent, caption);
}

void FileDialogs::setHandler(Handler h)
{
    g_files = std::move(h);
}

MessageRecorder::MessageRecorder()
{
    // The handlers capture this, so they must be cleared before the recorder dies, which the
    // destructor does.
    Messages::setShowHandler([this](const QString &text, const QString &title) {
        messages << text;
        titles << title;
    });
    Messages::setAskHandler([this](const QString &text, const QString &title) {
        messages << text;
        titles << title;
        return askAnswer;
    });
    FileDialogs::setHandler([this](const QString &, const QString &) {
        // Queued answers go out in order, one per dialog; once they run out, each dialog returns
        // empty, as if cancelled.
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    Messages::setShowHandler({});
    Messages::setAskHandler({});
    FileDialogs::setHandler({});
}
