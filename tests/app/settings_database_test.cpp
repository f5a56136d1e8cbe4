// The database each window's connection groups show in "Banco": a database= that the
// settings file sets for the group's role wins over the window's own default (a
// converter's usual source path, "norvadeck", ...), which shows only where the file sets
// none. The windows are opened from the main list's table, by the entry's index.
#include "app/tooltable/ToolTable.h"
#include "core/db/Defaults.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/Messages.h"
#include "QtApp.h"
#include "TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Role = Defaults::Role;

const struct
{
    Role role;
    const char *key;
} kRoles[] = {
    {Role::ProductDb, "ProductDb"},
    {Role::ProductDbMigration, "ProductDbMigration"},
    {Role::ProductDbTelesales, "ProductDbTelesales"},
    {Role::ProductDbFirebird, "ProductDbFirebird"},
    {Role::PdvDb, "PdvDb"},
    {Role::FirebirdSource, "FirebirdSource"},
    {Role::SqlServerSource, "SqlServerSource"},
    {Role::PostgresSource, "PostgresSource"},
    {Role::SqliteSource, "SqliteSource"},
    {Role::ControlDb, "ControlDb"},
    {Role::SqlConsole, "SqlConsole"},
};

// The database the test's settings file names for a role: like no window's default.
QString fileDatabase(Role role)
{
    for (const auto &r : kRoles)
        if (r.role == role) return QStringLiteral("/lojas/filial 2/%1.banco").arg(QLatin1String(r.key));
    return QString();
}

// A settings file that names another database for every role; a blank database= for
// a role counts as none.
QString settingsNamingEveryRole()
{
    const QString path = QDir(ts::tempDir()).filePath(QStringLiteral("outros-bancos.ini"));
    QFile::remove(path);
    QSettings s(path, QSettings::IniFormat);
    for (const auto &r : kRoles) {
        s.beginGroup(QLatin1String(r.key));
        s.setValue(QStringLiteral("database"), fileDatabase(r.role));
        s.endGroup();
    }
    s.sync();
    return path;
}

struct Group
{
    Role role;
    QString own; // the window's own default, shown without the file
};

struct Window
{
    int entry; // index in the main list
    const char *what;
    QList<Group> groups; // in the window's order
};

const QString kNorvadeck = QStringLiteral("norvadeck");

// The windows whose groups carry a default of their own.
const QList<Window> kWindows = {
    {5, "BM supplier references", {{Role::FirebirdSource, QStringLiteral("C:\\Datacash\\dados\\bm.fdb")}, {Role::ProductDb, kNorvadeck}}},
    {7, "BM", {{Role::FirebirdSource, QStringLiteral("C:\\Datacash\\dados\\bm.fdb")}, {Role::ProductDb, kNorvadeck}}},
    {10, "SysPDV", {{Role::FirebirdSource, QStringLiteral("C:\\Syspdv\\syspdv_srv.fdb")}, {Role::ProductDb, kNorvadeck}}},
    {11, "GetWay", {{Role::SqlServerSource, QStringLiteral("GWOLAP")}, {Role::ProductDb, kNorvadeck}}},
    {13, "SRICash", {{Role::FirebirdSource, QStringLiteral("C:\\Temp\\SRICASH.FDB")}, {Role::FirebirdSource, QStringLiteral("C:\\Temp\\SRICASH2.FDB")}, {Role::ProductDb, kNorvadeck}}},
    {24, "GDOOR", {{Role::FirebirdSource, QStringLiteral("C:\\Users\\Public\\GDOOR\\GDOOR.FDB")}, {Role::ProductDb, kNorvadeck}}},
    {27, "SmartPdv", {{Role::SqliteSource, QString()}, {Role::ProductDb, kNorvadeck}}},
    {30, "Germantech", {{Role::PostgresSource, QStringLiteral("atacado")}, {Role::ProductDb, kNorvadeck}}},
    {35, "workshop (Blindagem)", {{Role::FirebirdSource, QStringLiteral("C:\\tmp\\BASES.GDB")}, {Role::ProductDb, kNorvadeck}}},
    {36, "SoftCom", {{Role::SqlServerSource, QStringLiteral("SOFTCOM")}, {Role::ProductDb, kNorvadeck}}},
    {38, "Host", {{Role::FirebirdSource, QStringLiteral("C:\\tmp\\HOST.FDB")}, {Role::ProductDb, kNorvadeck}}},
};

std::unique_ptr<QDialog> open(int entry)
{
    const ToolFactory &f = toolTable()[size_t(entry)].open;
    return std::unique_ptr<QDialog>(f ? f() : nullptr);
}

class SettingsDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ts::qtApp();
        m_saved = qgetenv("WB_SETTINGS");
    }
    void TearDown() override { qputenv("WB_SETTINGS", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

TEST_F(SettingsDatabase, TheFilesDatabaseForARoleWinsInEveryWindowOfTheTable)
{
    qputenv("WB_SETTINGS", settingsNamingEveryRole().toLocal8Bit());
    MessageRecorder rec;
    for (const Window &w : kWindows) {
        const std::unique_ptr<QDialog> window = open(w.entry);
        ASSERT_TRUE(window) << w.what;
        const QList<ConnectionGroup *> groups = window->findChildren<ConnectionGroup *>();
        ASSERT_EQ(groups.size(), w.groups.size()) << w.what;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i]->options().defaults, w.groups[i].role) << w.what << ", group " << i;
            EXPECT_EQ(groups[i]->edtBanco()->text(), fileDatabase(w.groups[i].role))
                << w.what << ", group " << groups[i]->title().toStdString();
            EXPECT_EQ(groups[i]->settings().database, fileDatabase(w.groups[i].role)) << w.what << ", group " << i;
        }
    }
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SettingsDatabase, WithoutTheFileOrWithABlankDatabaseEachWindowShowsItsOwnDefault)
{
    MessageRecorder rec;
    const QString none = QDir(ts::tempDir()).filePath(QStringLiteral("nao-ha.ini"));
    const QString blank = QDir(ts::tempDir()).filePath(QStringLiteral("banco-em-branco.ini"));
    {
        QSettings s(blank, QSettings::IniFormat);
        for (const auto &r : kRoles) s.setValue(QLatin1String(r.key) + QStringLiteral("/database"), QString());
    }
    for (const QString &settings : {none, blank}) {
        qputenv("WB_SETTINGS", settings.toLocal8Bit());
        for (const Window &w : kWindows) {
            const std::unique_ptr<QDialog> window = open(w.entry);
            ASSERT_TRUE(window) << w.what;
            const QList<ConnectionGroup *> groups = window->findChildren<ConnectionGroup *>();
            ASSERT_EQ(groups.size(), w.groups.size()) << w.what;
            for (qsizetype i = 0; i < groups.size(); ++i)
                EXPECT_EQ(groups[i]->edtBanco()->text(), w.groups[i].own)
                    << w.what << ", group " << i << ", " << settings.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('|')).toStdString();
}

// Germantech's source database is typed nowhere (its edit stays read-only, as the Part
// has it): the settings file is the way to reach a database not named "atacado".
TEST_F(SettingsDatabase, GermantechsReadOnlySourceTakesTheFilesDatabase)
{
    QSettings s(QDir(ts::tempDir()).filePath(QStringLiteral("germantech.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("PostgresSource/database"), QStringLiteral("atacado_loja2"));
    s.sync();
    qputenv("WB_SETTINGS", s.fileName().toLocal8Bit());
    const std::unique_ptr<QDialog> window = open(30);
    ASSERT_TRUE(window);
    ConnectionGroup *origem = window->findChildren<ConnectionGroup *>().value(0);
    ASSERT_NE(origem, nullptr);
    EXPECT_TRUE(origem->edtBanco()->isReadOnly());
    EXPECT_EQ(origem->edtBanco()->text(), QStringLiteral("atacado_loja2"));
    EXPECT_EQ(origem->settings().database, QStringLiteral("atacado_loja2"));
    // The product group, which the file leaves alone here, keeps the window's own.
    EXPECT_EQ(window->findChildren<ConnectionGroup *>().value(1)->edtBanco()->text(), kNorvadeck);
}

// Beyond the table: in every window of the list, each connection group shows the
// database the file names for its role. Entry 8 ("Importa Produtos PDV->Norvadeck")
// starts with both "Banco" edits empty, as its Part has it: the user names both.
TEST_F(SettingsDatabase, EveryGroupOfEveryWindowShowsTheFilesDatabase)
{
    qputenv("WB_SETTINGS", settingsNamingEveryRole().toLocal8Bit());
    MessageRecorder rec;
    int seen = 0;
    for (int entry = 0; entry < int(toolTable().size()); ++entry) {
        const std::unique_ptr<QDialog> window = open(entry);
        if (!window || entry == 8) continue;
        for (ConnectionGroup *g : window->findChildren<ConnectionGroup *>()) {
            EXPECT_EQ(g->edtBanco()->text(), fileDatabase(g->options().defaults))
                << "entry " << entry << ", group " << g->title().toStdString();
            ++seen;
        }
    }
    EXPECT_GE(seen, 30);
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('|')).toStdString();
}
