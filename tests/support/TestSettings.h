#pragma once
// Points the workbench's settings file at the test engines: every PostgreSQL role gets
// the test cluster's host and port, so a window's connection group reaches it when the
// test types only the database name and presses "Conectar".
#include "TestSupport.h"

#include <QDir>
#include <QSettings>
#include <QCoreApplication>

namespace ts {
inline QString useTestSettings()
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
        // Firebird files are opened through the embedded engine (blank server).
        for (const char *role : {"ProductDbFirebird", "FirebirdSource"}) {
            s.beginGroup(QLatin1String(role));
            s.setValue(QStringLiteral("server"), QString());
            s.endGroup();
        }
    }
    qputenv("WB_SETTINGS", path.toLocal8Bit());
    return path;
}
} // namespace ts
