#pragma once
// A PostgreSQL cluster of one test's own, for tests that stop the server in the middle of
// a run (the shared cluster must stay up for the tests running beside them), and a
// watchdog that turns a run that never returns into this test's failure.
#include "TestSupport.h"
#include "Watchdog.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace ts {

class OwnPgCluster
{
public:
    // state: a folder name of its own inside this process's temporary folder.
    explicit OwnPgCluster(const QString &state = QStringLiteral("own-pg"))
        : m_state(tempDir() + QLatin1Char('/') + state)
    {
        QDir().mkpath(m_state);
        m_ok = run(QStringLiteral("start"));
    }
    ~OwnPgCluster() { stop(); }
    OwnPgCluster(const OwnPgCluster &) = delete;
    OwnPgCluster &operator=(const OwnPgCluster &) = delete;

    bool ok() const { return m_ok; }
    // Immediate shutdown: every session is cut at once, the data stays.
    bool kill() { return run(QStringLiteral("kill")); }
    bool resume() { return run(QStringLiteral("resume")); }
    // Stops the server and removes its files.
    void stop() const { run(QStringLiteral("stop")); }

    ConnectionSettings settings(const QString &database = QStringLiteral("postgres")) const
    {
        QFile f(m_state + QStringLiteral("/pg_port"));
        f.open(QIODevice::ReadOnly);
        ConnectionSettings s;
        s.provider = Provider::PostgreSQL;
        s.server = QStringLiteral("127.0.0.1");
        s.port = QString::fromLatin1(f.readAll()).trimmed().toInt();
        s.database = database;
        s.user = QStringLiteral("quindarel");
        s.password = QStringLiteral("284906");
        return s;
    }

    // Creates an empty database (a plain lower-case name) on this cluster.
    bool createDatabase(const QString &name) const
    {
        const QString conn = uniqueConnectionName(QStringLiteral("ownAdmin"));
        bool done = false;
        {
            QSqlDatabase admin = openConnection(settings(), conn);
            done = QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name);
        }
        closeConnection(conn);
        return done;
    }

private:
    bool run(const QString &command) const
    {
        const QString line = QStringLiteral("bash '%1' %2 '%3' >/dev/null")
                                 .arg(QStringLiteral(WB_SOURCE_DIR "/tests/support/pg_cluster.sh"), command, m_state);
        return std::system(line.toLocal8Bit().constData()) == 0;
    }

    QString m_state;
    bool m_ok = false;
};

} // namespace ts
