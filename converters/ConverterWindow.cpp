/*
 * Builds the window layout that converter windows share, and the window class that keeps its
 * widgets. buildConverterLayout turns ConverterLayoutOptions into a source ConnectionGroup. That
 * group's defaults, login edits and file button follow the source family. It then adds the
 * product-database group and hands both groups to layoutConverter, which adds the status label,
 * pb1 and the button row. Either ConverterWindow::buildLayout overload stores the groups, label
 * and bar through keep. The click handlers and iniciar dereference those members, so a window must
 * call buildLayout before any of them can run.
 */
#include "converters/ConverterWindow.h"

#include "core/ui/ProductDbGroup.h"
#include "core/ui/WidgetProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConverterLayout buildConverterLayout(QWidget *window, const ConverterLayoutOptions &o)
{
    ConnectionGroupOptions src;
    src.title = o.sourceTitle;
    src.role = QStringLiteral("Bm");
    src.connectionName = o.sourceConnection;
    src.defaults = Defaults::Role::FirebirdSource;
    src.databaseDefault = o.sourceDatabase;
    src.databaseReadOnly = o.sourceReadOnly;
    src.fileButton = ConnectionGroupOptions::FileButton::Browse;
    src.fileFilter = QStringLiteral("Firebird (*.fdb *.FDB *.gdb *.GDB);;*.*");
    src.statusName = QStringLiteral("lbl5");
    // Only FirebirdFile keeps a working Browse button; every other family starts as Inert, and the
    // PostgreSQL case below replaces that with None.
    if (o.source != ConverterLayoutOptions::Source::FirebirdFile)
        src.fileButton = ConnectionGroupOptions::FileButton::Inert;
    if (o.source == ConverterLayoutOptions::Source::SqlServerWindows) {
        src.defaults = Defaults::Role::SqlServerSource;
        src.applyLogin = false;
        src.fileFilter.clear();
    }
    if (o.source == ConverterLayoutOptions::Source::PostgresDatabase) {
        src.defaults = Defaults::Role::PostgresSource;
        src.providerName = QStringLiteral("postgreSQL"); // as the one such window writes it
        src.fileButton = ConnectionGroupOptions::FileButton::None;
        src.fileFilter.clear();
    }
    auto *origem = new ConnectionGroup(src, window);
    // The edits are hidden after the group is built, since the group creates them. Each label
    // whose buddy is a hidden edit is hidden too, so no caption stands beside an empty space.
    if (o.source == ConverterLayoutOptions::Source::SqlServerWindows) {
        // Windows login: the group has no user or password to type.
        for (QLineEdit *e : {origem->edtUsuario(), origem->edtSenha()}) {
            e->hide();
            for (QLabel *label : origem->findChildren<QLabel *>())
                if (label->buddy() == e) label->hide();
        }
    }
    // A group may have no file button (the PostgreSQL family asks for None), hence the check; the
    // connect button is renamed unconditionally.
    if (origem->btnArquivo()) origem->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    origem->btnConectar()->setObjectName(QStringLiteral("btn2"));

    ConnectionGroup *norvadeck = productDbGroup(window, o.productDatabase);

    // The source group is listed first, so it sits to the left of the product-database group in
    // the row.
    ConverterLayout l = layoutConverter(window, {origem, norvadeck}, o.statusName, o.buttons);
    l.origem = origem;
    l.norvadeck = norvadeck;
    return l;
}

ConverterLayout layoutConverter(QWidget *window, const QList<QWidget *> &groupWidgets, const QString &statusName,
                                const QList<QPair<QString, QString>> &buttons)
{
    ConverterLayout l;
    l.status = new QLabel(window);
    l.status->setObjectName(statusName);
    l.pb1 = new QProgressBar(window);
    l.pb1->setObjectName(QStringLiteral("pb1"));
    l.pb1->setValue(0);

    auto *groups = new QHBoxLayout;
    for (QWidget *g : groupWidgets) groups->addWidget(g);
    auto *row = new QHBoxLayout;
    for (const auto &[name, caption] : buttons) {
        auto *b = new QPushButton(caption, window);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        l.buttons << b;
    }
    // Constructing the QVBoxLayout with window as parent installs it as window's layout; the
    // groups, status label, bar and button row are stacked top to bottom in this order.
    auto *main = new QVBoxLayout(window);
    main->addLayout(groups);
    main->addWidget(l.status);
    main->addWidget(l.pb1);
    main->addLayout(row);
    return l;
}

ConverterWindow::ConverterWindow(QWidget *parent)
    : ToolWindow(parent) { }

QList<QPushButton *> ConverterWindow::buildLayout(const ConverterLayoutOptions &options)
{
    // Only a FirebirdFile source lets btn1 open the file chooser; every other family leaves
    // btn1Click doing nothing.
    m_escolheArquivo = options.source == ConverterLayoutOptions::Source::FirebirdFile;
    return keep(buildConverterLayout(this, options));
}

QList<QPushButton *> ConverterWindow::buildLayout(ConnectionGroup *origem, const QString &productDatabase,
                                                  const QString &statusName,
                                                  const QList<QPair<QString, QString>> &buttons)
{
    // For a group the window built itself, the file chooser is allowed exactly when that group
    // created a file button.
    m_escolheArquivo = origem->btnArquivo() != nullptr;
    ConnectionGroup *norvadeck = productDbGroup(this, productDatabase);
    ConverterLayout l = layoutConverter(this, {origem, norvadeck}, statusName, buttons);
    l.origem = origem;
    l.norvadeck = norvadeck;
    return keep(l);
}

QList<QPushButton *> ConverterWindow::keep(const ConverterLayout &l)
{
    m_origem = l.origem;
    m_norvadeck = l.norvadeck;
    m_status = l.status;
    m_pb1 = l.pb1;
    return l.buttons;
}

// The group boxes wire "..." and "Conectar" themselves; these are the same handlers by
// the window's names.
void ConverterWindow::btn1Click()
{
    if (m_escolheArquivo) m_origem->escolherArquivo();
}
void ConverterWindow::btn2Click()
{
    m_origem->conectar();
}
void ConverterWindow::btn4Click()
{
    m_norvadeck->conectar();
}

void ConverterWindow::iniciar(const std::function<void(Progress &)> &passes, EndMessage end,
                              const QString &errorPrefix)
{
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    // The progress object lives on this stack frame, and the lambda captures it and passes by
    // reference, so both stay valid only while runConverter runs.
    WidgetProgress progress(m_status, m_pb1);
    runConverter(
        this, [&] { passes(progress); }, end, errorPrefix);
}
