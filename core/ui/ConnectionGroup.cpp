/*
 * Builds the connection box of a tool window, which owns one named Qt SQL connection. The
 * constructor lays out the edits from the role's defaults and the options. settings() merges the
 * typed values into those defaults, and conectar() closes the named connection and reopens it with
 * them, recording what opened. dropIfLost() closes the connection again when its server is gone.
 * The free functions check a set of groups before work starts and, after a failure, drop every
 * lost connection in a window and rewrite the error text through each group that dropped.
 */
#include "core/ui/ConnectionGroup.h"

#include "core/ui/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// The status label asks for the room of the widest text it can show, so that the edits
// beside it and the window around it stay where they are when it changes.
class StatusLabel : public QLabel
{
public:
    StatusLabel(const QString &text, const QStringList &texts, QWidget *parent)
        : QLabel(text, parent), m_texts(texts) { }
    QSize sizeHint() const override { return widened(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QLabel::minimumSizeHint()); }

private:
    // Only ever widens: the width is the larger of Qt's hint and the widest known text plus
    // margins and indent. Switching among the known texts therefore never resizes the label.
    QSize widened(QSize s) const
    {
        const QFontMetrics fm = fontMetrics();
        int widest = fm.horizontalAdvance(text());
        for (const QString &t : m_texts) widest = qMax(widest, fm.horizontalAdvance(t));
        const QMargins m = contentsMargins();
        s.setWidth(qMax(s.width(), widest + m.left() + m.right() + 2 * margin() + qMax(indent(), 0)));
        return s;
    }
    QStringList m_texts;
};

} // namespace

ConnectionGroup::ConnectionGroup(const ConnectionGroupOptions &options, QWidget *parent)
    : QGroupBox(options.title, parent), m_opt(options)
{
    // A non-empty providerName overrides the role's provider. The connection name, either the one
    // given or "con" plus the role, goes through uniqueConnectionName and is used for every later
    // open, close and lookup.
    m_base = Defaults::forRole(options.defaults, options.databaseDefault);
    if (!options.providerName.isEmpty()) m_base.provider = options.providerName;
    m_connName = uniqueConnectionName(options.connectionName.isEmpty() ? QStringLiteral("con") + options.role
                                                                       : options.connectionName);
    setObjectName(QStringLiteral("grp") + options.role);

    auto *grid = new QGridLayout(this);
    // Adds a label and an edit on one row, with the label as the edit's buddy. The edit is named
    // by its prefix plus the role, so several groups in one window keep distinct object names.
    auto edit = [&](const QString &label, const QString &name, const QString &text, int row) {
        auto *l = new QLabel(label, this);
        auto *e = new QLineEdit(text, this);
        e->setObjectName(name + options.role);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    m_banco = edit(QStringLiteral("Banco"), QStringLiteral("edtBanco"), m_base.database, 0);
    m_banco->setReadOnly(options.databaseReadOnly);
    // Only Browse is connected to a handler here; any other choice besides None adds the button
    // without connecting it.
    if (options.fileButton != ConnectionGroupOptions::FileButton::None) {
        m_arquivo = new QPushButton(QStringLiteral("..."), this);
        m_arquivo->setObjectName(QStringLiteral("btnArquivo") + options.role);
        m_arquivo->setMaximumWidth(30);
        grid->addWidget(m_arquivo, 0, 2);
        if (options.fileButton == ConnectionGroupOptions::FileButton::Browse)
            connect(m_arquivo, &QPushButton::clicked, this, &ConnectionGroup::escolherArquivo);
    }
    m_host = edit(QStringLiteral("Host"), QStringLiteral("edtHost"), m_base.server, 1);
    m_usuario = edit(QStringLiteral("Usuário"), QStringLiteral("edtUsuario"), m_base.user, 2);
    m_senha = edit(QStringLiteral("Senha:"), QStringLiteral("edtSenha"), m_base.password, 3);
    m_senha->setEchoMode(QLineEdit::Password);
    // The port and Windows-auth rows are optional, so row counts upward, and the status label and
    // Conectar button land on whichever row comes next.
    int row = 4;
    if (options.portEdit) {
        m_porta = edit(QStringLiteral("Porta"), QStringLiteral("edtPorta"), options.portDefault, row++);
        m_porta->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_porta));
    }
    if (options.windowsAuthCheck) {
        m_windows = new QCheckBox(QStringLiteral("Autenticação do Windows"), this);
        m_windows->setObjectName(QStringLiteral("chkAutenticacaoWindows"));
        m_windows->setChecked(m_base.windowsAuth);
        grid->addWidget(m_windows, row++, 1);
    }
    // Every text the label may show is passed in, so its width is fixed from the start. errorText
    // is added only under OnError::StatusLabel, the one mode that shows it in the label.
    QStringList statusTexts{options.statusInitial, QStringLiteral("Conectado"), QStringLiteral("Erro ao Conectar")};
    if (options.onError == ConnectionGroupOptions::OnError::StatusLabel) statusTexts << options.errorText;
    m_status = new StatusLabel(options.statusInitial, statusTexts, this);
    m_status->setObjectName(options.statusName.isEmpty() ? QStringLiteral("lblStatus") + options.role : options.statusName);
    grid->addWidget(m_status, row, 0);
    m_conectar = new QPushButton(QStringLiteral("Conectar"), this);
    m_conectar->setObjectName(QStringLiteral("btnConectar") + options.role);
    grid->addWidget(m_conectar, row, 1);
    connect(m_conectar, &QPushButton::clicked, this, &ConnectionGroup::conectar);
}

ConnectionGroup::~ConnectionGroup()
{
    closeConnection(m_connName);
}

QSqlDatabase ConnectionGroup::database() const
{
    // Checking contains first keeps an unknown name away from QSqlDatabase::database. Passing
    // open=false returns the handle without trying to open it.
    if (!QSqlDatabase::contains(m_connName)) return QSqlDatabase();
    return QSqlDatabase::database(m_connName, false);
}

bool ConnectionGroup::isConnected() const
{
    const QSqlDatabase db = database();
    return db.isValid() && db.isOpen();
}

ConnectionSettings ConnectionGroup::settings() const
{
    ConnectionSettings s = m_base;
    s.server = m_host->text();
    s.database = m_banco->text();
    // Without a checkbox, the base windowsAuth applies only when applyLogin is off. Trace: SQL
    // Server with applyLogin off always uses Windows auth with the login cleared; with applyLogin
    // on and Windows unchecked, the typed user and password are used.
    const bool windows = m_windows ? m_windows->isChecked() : (m_base.windowsAuth && !m_opt.applyLogin);
    s.windowsAuth = windows || (!m_opt.applyLogin && s.provider.compare(Provider::SQLServer, Qt::CaseInsensitive) == 0);
    if (m_opt.applyLogin && !windows) {
        s.user = m_usuario->text();
        s.password = m_senha->text();
    } else {
        s.user.clear();
        s.password.clear();
    }
    // The port edit is read only when applyPort is also set. Its validator allows only digits, and
    // an empty edit gives 0.
    if (m_porta && m_opt.applyPort) s.port = m_porta->text().toInt();
    // This runs after the login fields were cleared, so with blankLoginDefaults a cleared user or
    // password gets the base value back. Typed values that are blank fall back in the same way.
    if (m_opt.blankLoginDefaults) {
        auto orDefault = [](const QString &typed, const QString &fallback) {
            const QString t = typed.trimmed();
            return t.isEmpty() ? fallback : t;
        };
        s.server = orDefault(s.server, m_opt.blankServer.isEmpty() ? m_base.server : m_opt.blankServer);
        s.user = orDefault(s.user, m_base.user);
        s.password = orDefault(s.password, m_base.password);
    }
    return s;
}

bool ConnectionGroup::conectar()
{
    // With exactly four messages, they pair in order with database, host, user and password. The
    // first blank edit shows its message, and nothing is opened.
    if (m_opt.blankMessages.size() == 4) {
        const QLineEdit *edits[] = {m_banco, m_host, m_usuario, m_senha};
        for (int i = 0; i < 4; ++i) {
            if (edits[i]->text().trimmed().isEmpty()) {
                Messages::show(m_opt.blankMessages.at(i), window());
                return false;
            }
        }
    }
    try {
        // The old connection is closed before the new open, so a failed attempt leaves none open.
        // m_opened changes only on success and is what namingServer later reads.
        closeConnection(m_connName);
        const ConnectionSettings s = settings();
        openConnection(s, m_connName);
        m_opened = s;
        m_status->setText(QStringLiteral("Conectado"));
        emit connectedChanged(true);
        return true;
    } catch (const DbError &e) {
        // The label never claims a connection that the last attempt closed.
        emit connectedChanged(false);
        // Three modes put the initial text back in the label and show a message box, containing
        // the driver text alone, the driver text prefixed by errorText, or errorText alone.
        // StatusLabel changes only the label.
        switch (m_opt.onError) {
        case ConnectionGroupOptions::OnError::ShowText:
            m_status->setText(m_opt.statusInitial);
            Messages::error(e.text(), window());
            break;
        case ConnectionGroupOptions::OnError::ShowPrefixed:
            m_status->setText(m_opt.statusInitial);
            Messages::error(m_opt.errorText + e.text(), window());
            break;
        case ConnectionGroupOptions::OnError::ShowFixed:
            m_status->setText(m_opt.statusInitial);
            Messages::error(m_opt.errorText, window());
            break;
        case ConnectionGroupOptions::OnError::StatusLabel:
            m_status->setText(m_opt.errorText.isEmpty() ? QStringLiteral("Erro ao Conectar") : m_opt.errorText);
            break;
        }
        return false;
    }
}

bool ConnectionGroup::dropIfLost()
{
    // The PostgreSQL driver closes a connection whose server it lost; the others keep it
    // open and are asked.
    // A group whose label no longer claims the connection (a window may refuse what
    // "Conectar" opened) has nothing to drop.
    if (m_status->text() != QLatin1String("Conectado") || (isConnected() && !connectionLost(database()))) return false;
    // Reached only when the label says Conectado and the connection is either no longer open or
    // reported lost. The return value tells the caller that a drop happened.
    closeConnection(m_connName);
    m_status->setText(m_opt.statusInitial);
    emit connectedChanged(false);
    return true;
}

QString ConnectionGroup::namingServer(const QString &text) const
{
    const QString provider = m_opened.provider;
    // Works from m_opened, the settings of the last successful open, not from the edits. SQLite
    // leaves the text unchanged.
    if (provider.compare(Provider::SQLite, Qt::CaseInsensitive) == 0) return text;
    // A stored port of 0 or below falls back to the provider's default.
    int port = m_opened.port > 0 ? m_opened.port : ConnectionSettings::defaultPort(provider);
    // A named SQL Server instance is reached by its name, not by the port.
    if (provider.compare(Provider::SQLServer, Qt::CaseInsensitive) == 0 && m_opened.server.contains(QLatin1Char('\\')))
        port = 0;
    return ::namingServer(text, m_opened.server, port);
}

void ConnectionGroup::escolherArquivo()
{
    const QString f = FileDialogs::openFile(window(), QString(), m_opt.fileFilter);
    // A cancelled dialog returns an empty name and leaves the database edit as it was.
    if (!f.isEmpty()) m_banco->setText(f);
}

bool startGuard(std::initializer_list<std::pair<const ConnectionGroup *, QString>> groups)
{
    // Stops at the first group that is null or not connected. If that group has a message, it is
    // shown, parented to the group's window, or to nothing for a null group. An empty list passes.
    for (const auto &[group, message] : groups) {
        if (!group || !group->isConnected()) {
            if (!message.isEmpty()) Messages::show(message, group ? group->window() : nullptr);
            return false;
        }
    }
    return true;
}

QString dropLostConnections(QWidget *window, const QString &errorText)
{
    QString text = errorText;
    if (!window) return text;
    // The text passes through namingServer of every group that dropped, in findChildren order. A
    // null window returns the text unchanged.
    for (ConnectionGroup *group : window->findChildren<ConnectionGroup *>())
        if (group->dropIfLost()) text = group->namingServer(text);
    return text;
}
