#pragma once
// The group of edits every tool window shows per database ("Banco", "Host",
// "Usuário", "Senha:", a status label and "Conectar"), with the per-tool variations as
// options. "Conectar" closes the connection, applies the edits as typed, connects,
// and shows "Conectado" or the error.
#include "core/db/Connection.h"
#include "core/db/Defaults.h"

#include <QGroupBox>
#include <QSqlDatabase>
#include <QStringList>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

struct ConnectionGroupOptions
{
    QString title;          // group caption ("Norvadeck", "SysPDV", "Banco de Origem", ...)
    QString role;           // component name part: edtBanco<role>, edtHost<role>, ...
    QString connectionName; // e.g. "conNorvadeck"
    Defaults::Role defaults = Defaults::Role::ProductDb;
    QString databaseDefault; // the window's own default database: replaces the built-in one,
                             // not a database= that the settings file sets for the role
    QString providerName;    // replaces the role's provider text (e.g. "postgreSQL")

    enum class OnError
    {
        ShowText,     // message box with the driver's text
        ShowPrefixed, // message box with errorText + the driver's text
        ShowFixed,    // message box with errorText alone
        StatusLabel,  // no message box; the status label shows errorText
    };
    OnError onError = OnError::ShowText;
    QString errorText;

    // Before connecting, the database, host, user and password edits must be non-blank
    // after trimming; the messages for each, in that order (empty: no check).
    QStringList blankMessages;

    QString statusName; // default "lblStatus" + role
    QString statusInitial = QStringLiteral("Não Conectado");

    enum class FileButton
    {
        None,
        Browse,
        Inert
    };
    FileButton fileButton = FileButton::None; // the "..." beside the database edit
    QString fileFilter;
    bool databaseReadOnly = false;

    bool applyLogin = true; // false: only server and database are applied
    bool portEdit = false;  // a port edit (digits only)
    bool applyPort = false; // whether the port edit is applied
    QString portDefault = QStringLiteral("5432");
    bool windowsAuthCheck = false; // "Autenticação do Windows": when checked, no login is applied
    // Server, user and password are applied trimmed; a blank server becomes blankServer,
    // a blank user or password the role's default (from the settings file).
    bool blankLoginDefaults = false;
    QString blankServer;
};

class QCheckBox;

class ConnectionGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit ConnectionGroup(const ConnectionGroupOptions &options, QWidget *parent = nullptr);
    ~ConnectionGroup() override;

    QSqlDatabase database() const;
    bool isConnected() const;
    // The settings the edits hold now, as "Conectar" applies them.
    ConnectionSettings settings() const;
    const ConnectionGroupOptions &options() const { return m_opt; }

    QLineEdit *edtBanco() const { return m_banco; }
    QLineEdit *edtHost() const { return m_host; }
    QLineEdit *edtUsuario() const { return m_usuario; }
    QLineEdit *edtSenha() const { return m_senha; }
    QLineEdit *edtPorta() const { return m_porta; }
    QLabel *status() const { return m_status; }
    QPushButton *btnConectar() const { return m_conectar; }
    QPushButton *btnArquivo() const { return m_arquivo; }
    QCheckBox *chkWindows() const { return m_windows; }

    // After a run that failed: when the connection the group claims is found lost (the
    // server went away under it: see connectionLost, or the driver closed it), closes it,
    // shows the group's not-connected text and returns true; else changes nothing.
    bool dropIfLost();
    // A failure's text naming the server this group's connection reached, as a failed
    // "Conectar" does ("... (Host h, porta p)"); unchanged for a file (SQLite, embedded
    // Firebird).
    QString namingServer(const QString &text) const;

public slots:
    // The "Conectar" handler. Returns true when connected.
    bool conectar();
    void escolherArquivo();

signals:
    void connectedChanged(bool connected);

private:
    ConnectionGroupOptions m_opt;
    ConnectionSettings m_base;
    ConnectionSettings m_opened; // as the last "Conectar" that connected applied them
    QString m_connName;
    QLineEdit *m_banco = nullptr, *m_host = nullptr, *m_usuario = nullptr, *m_senha = nullptr, *m_porta = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_conectar = nullptr, *m_arquivo = nullptr;
    QCheckBox *m_windows = nullptr;
};

// The start guard: true when every group's connection is open, tested in order. The
// first closed one ends it: its message is shown when it has one, else nothing.
bool startGuard(std::initializer_list<std::pair<const ConnectionGroup *, QString>> groups);

// The run guard's look after a run that failed with errorText: every connection group of
// window whose connection was lost under the run is dropped (dropIfLost), and the text
// gets the server each of them reached. Returns the text to show.
QString dropLostConnections(QWidget *window, const QString &errorText);
