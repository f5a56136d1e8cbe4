// The settings file as a shop writes it by hand: values holding the characters the INI
// format gives a meaning to (";" a comment, "," a list, "\" an escape) are read whole
// when written as the README says, between double quotes with "\" and '"' escaped.
#include "core/db/Defaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points WB_SETTINGS at a file holding text exactly as typed, for as long as it lives.
class SettingsFile
{
public:
    explicit SettingsFile(const QByteArray &text)
    {
        m_path = m_dir.filePath(QStringLiteral("workbench.ini"));
        QFile f(m_path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        m_old = qgetenv("WB_SETTINGS");
        qputenv("WB_SETTINGS", m_path.toLocal8Bit());
    }
    ~SettingsFile() { qputenv("WB_SETTINGS", m_old); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_old;
};

} // namespace

TEST(SettingsFile, QuotedValuesAreReadWhole)
{
    struct Case
    {
        const char *line; // as typed under [ProductDb], UTF-8
        const char *password;
    } cases[] = {
        {"password=\"284906;senha nova\"", "284906;senha nova"},
        {"password=\"abc,def\"", "abc,def"},
        {"password=\"a\\\\b\"", "a\\b"},
        {"password=\"diz \\\"oi\\\"\"", "diz \"oi\""},
        {"password=\"  com brancos  \"", "  com brancos  "},
        {"password=\"senhaçã;#=[x]\"", "senhaçã;#=[x]"},
        {"password=284906", "284906"},
        // Unquoted, ";" starts a comment: what the README warns of.
        {"password=284906;senha nova", "284906"},
    };
    for (const Case &c : cases) {
        SettingsFile file(QByteArray("[ProductDb]\nserver=192.168.0.10\n") + c.line + "\nuser=loja\n");
        const ConnectionSettings s = Defaults::forRole(Defaults::Role::ProductDb);
        EXPECT_EQ(s.password, QString::fromUtf8(c.password)) << c.line;
        // The lines around it are not swallowed by the quotes.
        EXPECT_EQ(s.server, QStringLiteral("192.168.0.10")) << c.line;
        EXPECT_EQ(s.user, QStringLiteral("loja")) << c.line;
    }
}

TEST(SettingsFile, AWindowsPathIsWrittenWithDoubledBackslashes)
{
    SettingsFile file("[ProductDbFirebird]          ; the shop's product database\n"
                      "database=\"C:\\\\Norvadeck\\\\Dados\\\\NORVADECK.FDB\"\n"
                      "[FirebirdSource]\n"
                      "database=C:/Loja/Dados/BM.FDB\n");
    EXPECT_EQ(Defaults::forRole(Defaults::Role::ProductDbFirebird).database,
              QStringLiteral("C:\\Norvadeck\\Dados\\NORVADECK.FDB"));
    EXPECT_EQ(Defaults::forRole(Defaults::Role::FirebirdSource).database, QStringLiteral("C:/Loja/Dados/BM.FDB"));
}
