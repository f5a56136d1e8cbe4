#pragma once
// The SQL console's pieces without the window: the slot store (configuracao.db3, a
// SQLite file) and one run of a slot (its own PostgreSQL connection and the model of
// its rows, both closed when the run is replaced or dropped).
#include "core/db/Connection.h"

#include <QString>
#include <memory>

class QSqlQueryModel;

// A slot as loaded: the three texts, each replaced by its placeholder when blank.
struct TRetorno
{
    QString Banco;
    QString Host;
    QString SQL;
};

namespace Placeholder {
inline const QString Host = QStringLiteral("Host");
inline const QString Banco = QStringLiteral("Banco");
inline const QString SQL = QStringLiteral("SQL");
} // namespace Placeholder

constexpr int kConsultaSlots = 15;

class ConsultaStore
{
public:
    // The store file lives in folder (created when missing).
    explicit ConsultaStore(const QString &folder);
    ~ConsultaStore();
    ConsultaStore(const ConsultaStore &) = delete;
    ConsultaStore &operator=(const ConsultaStore &) = delete;

    // Beside the executable when that folder (and the file, if there) is writable,
    // else the user's data folder.
    static QString defaultFolder();
    QString path() const { return m_path; }

    // Closes and reopens the store, creating the file when missing. Throws DbError.
    void open();
    // Opens the store and creates the table CONSULTA when missing. Throws DbError.
    void prepare();
    // The slot's texts (placeholders for a slot never stored). Throws DbError.
    TRetorno carregar(int id);
    // Stores the three texts as given under the slot, replacing its earlier row.
    // Throws DbError.
    void gravar(int id, const QString &host, const QString &banco, const QString &sql);

private:
    QString m_path;
    QString m_connection;
};

// One run of a slot. The connection stays open while the model shows its rows.
class ConsultaRun
{
public:
    ~ConsultaRun();
    ConsultaRun(const ConsultaRun &) = delete;
    ConsultaRun &operator=(const ConsultaRun &) = delete;

    // Connects with the settings. Throws DbError (nothing is left open).
    static std::unique_ptr<ConsultaRun> connect(const ConnectionSettings &settings);
    // Runs the SQL text as typed into the model. Throws DbError with the driver's text;
    // the model then shows nothing.
    void execute(const QString &sql);

    QSqlQueryModel *model() const { return m_model.get(); }
    QString connectionName() const { return m_connection; }

private:
    ConsultaRun() = default;
    QString m_connection;
    std::unique_ptr<QSqlQueryModel> m_model;
};

// The settings a slot connects with: the slot's host and database, the console's
// fixed login and port from the settings file.
ConnectionSettings consultaSettings(const QString &host, const QString &banco);
