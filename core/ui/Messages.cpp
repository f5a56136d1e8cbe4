#include "core/ui/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
Messages::ShowHandler g_show;
Messages::AskHandler g_ask;
FileDialogs::Handler g_files;
} // namespace

void Messages::show(const QString &text, QWidget *parent)
{
    if (g_show) {
        g_show(text);
        return;
    }
    QMessageBox::information(parent, QString(), text);
}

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
    if (g_show) {
        g_show(shown);
        return;
    }
    // A job reporting without a window still gets the caption of the window it runs in.
    QWidget *owner = parent ? parent->window() : QApplication::activeWindow();
    QMessageBox::critical(owner, owner ? owner->windowTitle() : QString(), shown);
}

bool Messages::ask(const QString &text, QWidget *parent)
{
    if (g_ask) return g_ask(text);
    return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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
    if (g_files) return g_files(QStringLiteral("openFile"), caption);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QStringList FileDialogs::openFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    if (g_files) {
        const QString a = g_files(QStringLiteral("openFiles"), caption);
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
    Messages::setShowHandler([this](const QString &t) { messages << t; });
    Messages::setAskHandler([this](const QString &t) {
        messages << t;
        return askAnswer;
    });
    FileDialogs::setHandler([this](const QString &, const QString &) {
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    Messages::setShowHandler({});
    Messages::setAskHandler({});
    FileDialogs::setHandler({});
}
