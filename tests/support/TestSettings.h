#pragma once
// Points the workbench's settings file at the test engines: every PostgreSQL role gets
// the test cluster's host and port, so a window's connection group reaches it when the
// test types only the database name and presses "Conectar". The Firebird roles open
// their files through the embedded engine (blank host), or, given a server's port,
// through that server on 127.0.0.1 (ts::fbServerPort() for the test server).
#include "TestSupport.h"

#include <QDir>
#include <QSettings>
#include <QCoreApplication>

namespace ts {
inline QString useTestSettings(int firebirdServerPort = 0)
{
    const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("workbench-%1.ini").arg(QCoreApplication::applicationPid()));
    {
        QSettings s(path, QSettings::IniFormat);
        for (const char *role : {"ProductDb", "ProductDbMigration", "ProductDbTelesales", "PdvDb", "PostgresSource",
                                 "ControlDb", "SqlConsole"}) {
            s.beginGroup(QLatin1String(role));
            s.setValue(QStringLiteral("server"), QStringLiteral("127.0.0.1"));
            s.setValue(QStringLiteral("port"), ts::pgPort());
            s.endGroup();
        }
        for (const char *role : {"ProductDbFirebird", "FirebirdSource"}) {
            s.beginGroup(QLatin1String(role));
            if (firebirdServerPort > 0) {
                s.setValue(QStringLiteral("server"), QStringLiteral("127.0.0.1"));
                s.setValue(QStringLiteral("port"), firebirdServerPort);
            } else {
                s.setValue(QStringLiteral("server"), QString());
                s.remove(QStringLiteral("port"));
            }
            s.endGroup();
        }
    }
    qputenv("WB_SETTINGS", path.toLocal8Bit());
    return path;
}
} // namespace ts
