#include "converters/smartpdv/UfrmImportadorSmartPdv.h"

#include "converters/smartpdv/ImportadorSmartPdvJob.h"
#include "core/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

TfrmImportadorSmartPdv::TfrmImportadorSmartPdv(QWidget *parent)
    : ConverterWindow(parent)
{
    setObjectName(QStringLiteral("frmImportadorSmartPdv"));
    setWindowTitle(QStringLiteral("Importador SmartPdv"));

    // A SQLite file: chosen with "...", no login.
    ConnectionGroupOptions src;
    src.title = QStringLiteral("SmartPdv");
    src.role = QStringLiteral("Bm");
    src.connectionName = QStringLiteral("conBM");
    src.defaults = Defaults::Role::SqliteSource;
    src.databaseReadOnly = true;
    src.fileButton = ConnectionGroupOptions::FileButton::Browse;
    src.applyLogin = false;
    src.statusName = QStringLiteral("lbl5");
    auto *origem = new ConnectionGroup(src, this);
    origem->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    origem->btnConectar()->setObjectName(QStringLiteral("btn2"));
    origem->edtUsuario()->setEnabled(false);
    origem->edtSenha()->setEnabled(false);
    // The file is checked before the group's own "Conectar" claims a connection.
    disconnect(origem->btnConectar(), &QPushButton::clicked, origem, &ConnectionGroup::conectar);
    connect(origem->btnConectar(), &QPushButton::clicked, this, &TfrmImportadorSmartPdv::btn2Click);

    const QList<QPushButton *> buttons = buildLayout(origem, QStringLiteral("norvadeck"), QStringLiteral("lbl11"),
                                                     {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmImportadorSmartPdv::btn3Click);
}

void TfrmImportadorSmartPdv::btn2Click()
{
    const QString arquivo = m_origem->edtBanco()->text();
    const QString naoConectado = m_origem->options().statusInitial;
    const auto recusar = [&](const QString &mensagem) {
        QSqlDatabase db = m_origem->database();
        const QString nome = db.connectionName();
        db = QSqlDatabase();
        if (!nome.isEmpty()) closeConnection(nome);
        m_origem->status()->setText(naoConectado);
        Messages::error(mensagem, this);
    };
    // SQLite makes a missing file, or an empty name, into a new empty database: the
    // file must be there before it is opened.
    if (arquivo.trimmed().isEmpty()) return recusar(QStringLiteral("Selecione o arquivo do banco SmartPdv!"));
    if (!QFileInfo(arquivo).isFile())
        return recusar(QStringLiteral("Arquivo não encontrado: %1").arg(QDir::toNativeSeparators(arquivo)));
    if (!m_origem->conectar()) return;

    // The source is only read: reopened read-only, and SQLite reads a file's header only
    // at the first statement, so one statement tells whether it is a database at all.
    QSqlDatabase db = m_origem->database();
    db.close();
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QString erro;
    if (!db.open()) {
        erro = db.lastError().text();
    } else {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) erro = q.lastError().text();
    }
    // SQLite takes an empty file, or any other database, for a database: the tables and
    // columns the run reads must be there too.
    QList<MissingColumn> faltando;
    if (erro.isEmpty()) faltando = missingColumns(db, SmartPdv::tabelasLidas());
    db = QSqlDatabase();
    if (!erro.isEmpty())
        return recusar(QStringLiteral("O arquivo não é um banco de dados SQLite: %1\n%2").arg(QDir::toNativeSeparators(arquivo), erro));
    if (!faltando.isEmpty()) {
        const MissingColumn &m = faltando.first();
        const QString falta = m.column.isEmpty()
                                  ? QStringLiteral("Não há a tabela %1.").arg(m.table)
                                  : QStringLiteral("Não há a coluna %1 na tabela %2.").arg(m.column, m.table);
        recusar(QStringLiteral("O arquivo não é um banco de dados do SmartPdv: %1\n%2").arg(QDir::toNativeSeparators(arquivo), falta));
    }
}

void TfrmImportadorSmartPdv::btn3Click()
{
    iniciar([&](Progress &progress) { SmartPdv::converter(m_origem->database(), m_norvadeck->database(), progress); },
            EndMessage::FimHora);
}
