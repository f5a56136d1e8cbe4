#pragma once
// The layout most converter windows share: a source group (component role "Bm", "..."
// btn1, "Conectar" btn2, status lbl5), the product-database group ("Norvadeck",
// "Conectar" btn4, status lbl10), a run status label, the progress bar pb1 and a row of
// buttons.
#include "core/ui/ConnectionGroup.h"
#include "core/ui/ConverterFrame.h"
#include "core/ui/ToolWindow.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class Progress;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

struct ConverterLayoutOptions
{
    QString sourceTitle;      // "SysPDV", "GDOOR", ...
    QString sourceConnection; // "conSysPDV", "conBM", ...
    // The windows' own default databases: each shows only where the settings file sets
    // no database= for the group's role (empty: the role's built-in default).
    QString sourceDatabase;                 // default file path or database name
    bool sourceReadOnly = false;            // database edit read-only (chosen with "...")
    QString productDatabase;                // of the product-database group
    QString statusName;                     // the run status label ("lbl99", "lbl11", ...)
    QList<QPair<QString, QString>> buttons; // objectName, caption; left to right

    // The source group's family: a Firebird file chosen with "..." (the default), a
    // Firebird file whose path is typed ("..." does nothing), or a SQL Server database
    // with Windows login (server and database only, no login edits; "..." does nothing),
    // or a database on a PostgreSQL server (no "..." at all).
    enum class Source
    {
        FirebirdFile,
        FirebirdTypedPath,
        SqlServerWindows,
        PostgresDatabase
    };
    Source source = Source::FirebirdFile;
};

struct ConverterLayout
{
    ConnectionGroup *origem = nullptr;
    ConnectionGroup *norvadeck = nullptr;
    QLabel *status = nullptr;
    QProgressBar *pb1 = nullptr;
    QList<QPushButton *> buttons; // in the order given
};

// Builds the widgets into window (which gets a layout) and returns them.
ConverterLayout buildConverterLayout(QWidget *window, const ConverterLayoutOptions &options);

// The lower half of that layout, for windows whose groups are built otherwise: makes the
// run status label statusName, pb1 and the buttons (objectName, caption; left to right),
// and lays out window (which gets a layout) as the given groups side by side, the status
// label, pb1 and the row of buttons. Fills status, pb1 and buttons.
ConverterLayout layoutConverter(QWidget *window, const QList<QWidget *> &groups, const QString &statusName,
                                const QList<QPair<QString, QString>> &buttons);

// A window laid out by buildConverterLayout (or layoutConverter) with a source group and
// the product-database group, and the groups' handlers by the window's names.
class ConverterWindow : public ToolWindow
{
    Q_OBJECT
public slots:
    // "..." beside the source database; does nothing where the path or name is typed.
    void btn1Click();
    void btn2Click();
    void btn4Click();

protected:
    explicit ConverterWindow(QWidget *parent);

    // Builds the layout and keeps its widgets; returns its buttons in the order given.
    QList<QPushButton *> buildLayout(const ConverterLayoutOptions &options);
    // The same for a source group built by the window.
    QList<QPushButton *> buildLayout(ConnectionGroup *origem, const QString &productDatabase, const QString &statusName,
                                     const QList<QPair<QString, QString>> &buttons);

    // The start button's run: nothing unless both groups are connected; then the passes,
    // reporting on the status label and pb1, under runConverter with its end message.
    void iniciar(const std::function<void(Progress &)> &passes, EndMessage end,
                 const QString &errorPrefix = QString());

    ConnectionGroup *m_origem = nullptr;
    ConnectionGroup *m_norvadeck = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_pb1 = nullptr;

private:
    QList<QPushButton *> keep(const ConverterLayout &l);

    bool m_escolheArquivo = true;
};
