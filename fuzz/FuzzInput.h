#pragma once
// Where a harness writes its input for a reader that reads paths, as the program gives
// them: a file in a folder of its own, in memory where there is one (a disk's
// write-back would set the pace of the run). The folder lives as long as the process.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline QString fuzzInputPath(const QString &folderStem, const QString &fileName)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/") + folderStem + QStringLiteral("-XXXXXX")
                                 : QDir::tempPath() + QLatin1Char('/') + folderStem + QStringLiteral("-XXXXXX"));
    return QDir(dir.path()).filePath(fileName);
}
