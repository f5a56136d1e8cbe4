#pragma once
// What the database benchmarks share: a throwaway PostgreSQL cluster for the run (the
// one the tests use, started with the same script) and the process's peak memory.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace bench {

inline long peakRssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return 0;
}

// Starts the cluster and points the test support at it; stops it when destroyed.
class Cluster
{
public:
    explicit Cluster(const QString &script)
        : m_script(script)
    {
        qputenv("WB_TEST_STATE", m_state.path().toLocal8Bit());
        m_started = run(QStringLiteral("start"));
        if (!m_started) std::fprintf(stderr, "cannot start the PostgreSQL cluster\n");
    }
    ~Cluster()
    {
        if (m_started) run(QStringLiteral("stop"));
    }
    bool started() const { return m_started; }

private:
    bool run(const QString &cmd)
    {
        const QString line = QStringLiteral("bash '%1' %2 '%3' >/dev/null").arg(m_script, cmd, m_state.path());
        return std::system(line.toLocal8Bit().constData()) == 0;
    }
    QTemporaryDir m_state;
    QString m_script;
    bool m_started = false;
};

} // namespace bench
