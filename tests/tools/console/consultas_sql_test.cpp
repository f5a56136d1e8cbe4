// The SQL console: its slot store as a real SQLite file in a temporary folder, and the
// window running its slots against product databases on the PostgreSQL test cluster.
#include "QtApp.h"
#include "TestSettings.h"
#include "TestSupport.h"

#include "core/ui/Messages.h"
#include "tools/console/ConsultasSQLJob.h"
#include "tools/console/UfrmConsultasSQL.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQueryModel>
#include <QStyle>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QSqlDatabase storeDb(const QString &path)
{
    // A static counter gives each call its own connection name, because QSqlDatabase::addDatabase
    // replaces a connection already registered under the same name; each named connection stays
    // registered after the call returns.
    static int n = 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store-check-%1").arg(++n));
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    return db;
}

// Joins host, database and SQL with "|" so one comparison checks all three fields of a loaded
// slot; a slot holding only placeholders gives "Host|Banco|SQL".
QString slotTexts(const TRetorno &r)
{
    return r.Host + QLatin1Char('|') + r.Banco + QLatin1Char('|') + r.SQL;
}

// Connections the server holds to the given databases, once it has let closed ones go.
int serverConnections(const QStringList &dbs, int expected)
{
    // Counts from the maintenance database "postgres", so the check itself opens no session on any
    // of the three product databases it counts.
    QSqlDatabase admin = ts::pg(QStringLiteral("postgres"));
    int n = -1;
    QElapsedTimer t;
    t.start();
    // Polls every 50 ms for up to five seconds, since a closed session leaves pg_stat_activity
    // only after the server notices; the last count seen is returned, so a failing expectation
    // prints the real number.
    do {
        // The query has exactly three placeholders, so only the first three names of the list are
        // counted.
        n = ts::scalar(admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname IN (?, ?, ?)"),
                       {dbs.value(0), dbs.value(1), dbs.value(2)})
                .toInt();
        if (n == expected) break;
        QThread::msleep(50);
    } while (t.elapsed() < 5000);
    return n;
}

// The four widgets of one numbered slot, looked up by object name; a pointer is null when the
// window has no child of that name.
struct SlotWidgets
{
    QLineEdit *host;
    QLineEdit *banco;
    QPlainTextEdit *sql;
    QTableView *grid;
};

// Appends the slot number to each name, so slot 7 looks up edtHost7, edtBanco7, edtSQL7 and
// dbgrdResultado7.
SlotWidgets slotOf(QWidget &w, int n)
{
    const QString s = QString::number(n);
    return {w.findChild<QLineEdit *>(QStringLiteral("edtHost") + s), w.findChild<QLineEdit *>(QStringLiteral("edtBanco") + s),
            w.findChild<QPlainTextEdit *>(QStringLiteral("edtSQL") + s), w.findChild<QTableView *>(QStringLiteral("dbgrdResultado") + s)};
}

} // namespace

TEST(ConsultaStore, CreatesTheFileStoresAsTypedAndLoadsTrimmedOrPlaceholders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The store gets a subfolder that does not exist yet, so the file check after prepare() shows
    // that prepare() creates the folder as well as the file.
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ConsultaStore store(folder);
    EXPECT_EQ(store.path(), QDir(folder).filePath(QStringLiteral("configuracao.db3")));
    store.prepare();
    ASSERT_TRUE(QFile::exists(store.path()));
    // A slot that was never written loads as the three placeholders.
    EXPECT_EQ(slotTexts(store.carregar(1)), QStringLiteral("Host|Banco|SQL"));

    // The padded host and the all-space database name are written exactly as passed; the raw rows
    // below prove that trimming happens only when a slot is loaded.
    store.gravar(1, QStringLiteral("  srv1 "), QStringLiteral("   "), QStringLiteral("SELECT 1\nFROM T"));
    store.gravar(2, QStringLiteral("h"), QStringLiteral("Banco"), QStringLiteral("SQL"));
    // Writing slot 1 again must overwrite its row, so the raw table ends with one row per ID.
    store.gravar(1, QStringLiteral("  srv1 "), QStringLiteral("   "), QStringLiteral("SELECT 2\nFROM T")); // replaces
    // Empty texts are stored as empty strings yet load as placeholders, as slot 3 shows below.
    store.gravar(3, QString(), QString(), QString());
    store.prepare(); // a second show keeps the rows

    // The host comes back trimmed, the all-space database becomes the "Banco" placeholder, and the
    // SQL keeps its line break.
    EXPECT_EQ(slotTexts(store.carregar(1)), QStringLiteral("srv1|Banco|SELECT 2\nFROM T"));
    EXPECT_EQ(slotTexts(store.carregar(2)), QStringLiteral("h|Banco|SQL"));
    EXPECT_EQ(slotTexts(store.carregar(3)), QStringLiteral("Host|Banco|SQL"));

    // Reads the file through a separate SQLite connection to see what gravar wrote, before any
    // trimming on load.
    QSqlDatabase raw = storeDb(store.path());
    EXPECT_EQ(ts::rows(raw, QStringLiteral("SELECT ID, HOST, BANCO, SQL FROM CONSULTA ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("  srv1 "), QStringLiteral("   "), QStringLiteral("SELECT 2\nFROM T")},
                                   {2, QStringLiteral("h"), QStringLiteral("Banco"), QStringLiteral("SQL")},
                                   {3, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}}));
}

TEST(ConsultaStore, DefaultFolderIsBesideTheExecutableWhenWritable)
{
    ts::qtApp();
    const QString exeDir = QCoreApplication::applicationDirPath();
    // The expected folder depends on the machine: the executable's folder when it is writable,
    // otherwise the per-user application data folder.
    if (QFileInfo(exeDir).isWritable())
        EXPECT_EQ(ConsultaStore::defaultFolder(), exeDir);
    else
        EXPECT_EQ(ConsultaStore::defaultFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

TEST(ConsultaStore, TheFixedLoginComesFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("wb.ini"));
    // Points the settings lookup at a file that does not exist yet, so the first call sees only
    // the built-in defaults; the variable stays set for the rest of the process.
    qputenv("WB_SETTINGS", ini.toLocal8Bit());
    // Server and database come from the arguments; provider, user and port come from settings
    // defaults.
    ConnectionSettings s = consultaSettings(QStringLiteral("srv"), QStringLiteral("base"));
    EXPECT_EQ(s.provider, QStringLiteral("PostgreSQL"));
    EXPECT_EQ(s.server, QStringLiteral("srv"));
    EXPECT_EQ(s.database, QStringLiteral("base"));
    EXPECT_EQ(s.user, QStringLiteral("quindarel")); // the installation default
    EXPECT_EQ(s.port, 5432);
    {
        // The QSettings object lives in its own block so its destructor writes the file before
        // consultaSettings reads it again.
        QSettings set(ini, QSettings::IniFormat);
        set.setValue(QStringLiteral("SqlConsole/user"), QStringLiteral("outro"));
        set.setValue(QStringLiteral("SqlConsole/password"), QStringLiteral("segredo"));
    }
    // A second call reads the file again, so values written after the first call take effect.
    s = consultaSettings(QStringLiteral("srv"), QStringLiteral("base"));
    EXPECT_EQ(s.user, QStringLiteral("outro"));
    EXPECT_EQ(s.password, QStringLiteral("segredo"));
}

TEST(ConsultasSQL, ExecutarTodosRunsEverySlotAgainstItsDatabaseWithoutPilingUpConnections)
{
    ts::qtApp();
    ts::useTestSettings();
    QTemporaryDir dir;
    // Three fresh product databases; the third gets one more ESTOQUE row so slots 1 and 3 give
    // different row counts.
    const QStringList dbs{ts::newProductDbPg(), ts::newProductDbPg(), ts::newProductDbPg()};
    {
        QSqlDatabase c = ts::pg(dbs[2]);
        ts::exec(c, QStringLiteral("INSERT INTO ESTOQUE (ID, NOME, STATUS) VALUES (3, 'DEPOSITO', 'A')"));
        // The setup connection is closed so it is not counted among the sessions the window holds.
        c.close();
    }
    // Starting from zero sessions on the three databases means every session counted later belongs
    // to the window.
    ASSERT_EQ(serverConnections(dbs, 0), 0);

    // Collects the messages the window reports, read below through rec.messages and rec.last().
    MessageRecorder rec;
    // Created on the heap so it can be deleted mid-test and the server checked for released
    // sessions.
    auto *w = new TfrmConsultasSQL(nullptr, dir.path());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Consultas SQL"));
    w->show();
    // Showing the window creates the store file in the folder it was given.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("configuracao.db3"))));
    // All fifteen slots must exist, carry the title "Consulta n" and show the italic placeholders
    // of an empty store.
    for (int n = 1; n <= 15; ++n) {
        const SlotWidgets s = slotOf(*w, n);
        ASSERT_TRUE(s.host && s.banco && s.sql && s.grid) << n;
        EXPECT_EQ(w->findChild<QGroupBox *>(QStringLiteral("grp%1").arg(n))->title(), QStringLiteral("Consulta %1").arg(n));
        EXPECT_EQ(s.host->text() + s.banco->text() + s.sql->toPlainText(), QStringLiteral("HostBancoSQL"));
        EXPECT_TRUE(s.host->font().italic());
    }
    EXPECT_TRUE(rec.messages.isEmpty());

    const auto fill = [&](int n, const QString &host, const QString &banco, const QString &sql) {
        SlotWidgets s = slotOf(*w, n);
        s.host->setText(host);
        s.banco->setText(banco);
        s.sql->setPlainText(sql);
    };
    const QString ok = QStringLiteral("SELECT ID, NOME\nFROM ESTOQUE ORDER BY ID");
    fill(1, QStringLiteral("127.0.0.1"), dbs[0], ok);
    // Slot 2 reaches its database but its query fails, slot 4 cannot connect, and slot 5 is
    // skipped, so each run reports exactly two messages, the query error first.
    fill(2, QStringLiteral("127.0.0.1"), dbs[1], QStringLiteral("SELECT * FROM NAO_EXISTE"));
    fill(3, QStringLiteral("127.0.0.1"), dbs[2], ok);
    fill(4, QStringLiteral("127.0.0.1"), QStringLiteral("banco_que_nao_existe"), ok);
    fill(5, QStringLiteral("Host"), dbs[1], ok); // the host placeholder: skipped
    // Real text in a field drops the italic placeholder look.
    EXPECT_FALSE(slotOf(*w, 1).host->font().italic());

    // The shortcut action lives in the context menu pm1, checked below.
    auto *todos = w->findChild<QAction *>(QStringLiteral("mniExecutarTodos1"));
    ASSERT_TRUE(todos);
    EXPECT_EQ(todos->text(), QStringLiteral("Executar Todos"));
    EXPECT_EQ(todos->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_TRUE(w->findChild<QMenu *>(QStringLiteral("pm1"))->actions().contains(todos));

    // Four runs show that rerunning replaces sessions rather than adding them: the count stays at
    // two, which also leaves no held session for slot 2, whose query failed.
    for (int run = 1; run <= 4; ++run) {
        todos->trigger();
        // Each run adds exactly two messages; for run 3 the query error is at index 4 and the
        // connection error at index 5.
        ASSERT_EQ(rec.messages.size(), 2 * run) << run;
        EXPECT_TRUE(rec.messages[2 * run - 2].contains(QStringLiteral("nao_existe"))) << rec.messages[2 * run - 2].toStdString();
        EXPECT_TRUE(rec.messages[2 * run - 1].contains(QStringLiteral("banco_que_nao_existe")))
            << rec.messages[2 * run - 1].toStdString();
        // Slots 1 and 3 keep one connection each, however often they run.
        EXPECT_EQ(serverConnections(dbs, 2), 2) << run;
    }
    // The counts imply a fresh product database holds two ESTOQUE rows, so slot 1 shows 2 rows and
    // slot 3, with the inserted ID 3, shows 3 ending in DEPOSITO.
    QAbstractItemModel *m1 = slotOf(*w, 1).grid->model();
    ASSERT_TRUE(m1);
    EXPECT_EQ(m1->rowCount(), 2);
    EXPECT_EQ(m1->columnCount(), 2);
    // toUpper because PostgreSQL folds unquoted identifiers to lower case, so the header may read
    // "nome".
    EXPECT_EQ(m1->headerData(1, Qt::Horizontal).toString().toUpper(), QStringLiteral("NOME"));
    EXPECT_EQ(m1->data(m1->index(1, 1)).toString(), QStringLiteral("TEMPORARIO"));
    QAbstractItemModel *m3 = slotOf(*w, 3).grid->model();
    ASSERT_TRUE(m3);
    EXPECT_EQ(m3->rowCount(), 3);
    EXPECT_EQ(m3->data(m3->index(2, 1)).toString(), QStringLiteral("DEPOSITO"));
    // Slot 2's failed query leaves its grid with no model or an empty one.
    EXPECT_FALSE(slotOf(*w, 2).grid->model() && slotOf(*w, 2).grid->model()->rowCount() > 0);

    // One slot run by its own button replaces only its own run.
    w->findChild<QPushButton *>(QStringLiteral("btnExecutar3"))->click();
    // Running slot 3 alone still leaves two sessions, so its earlier connection was replaced, not
    // added to.
    EXPECT_EQ(serverConnections(dbs, 2), 2);
    EXPECT_EQ(slotOf(*w, 3).grid->model()->rowCount(), 3);
    // A failed connection leaves the grid with what it showed.
    slotOf(*w, 3).banco->setText(QStringLiteral("outro_que_nao_existe"));
    // The connection to a missing database fails before any query runs.
    w->findChild<QPushButton *>(QStringLiteral("btnExecutar3"))->click();
    // The message names the database that could not be opened.
    EXPECT_TRUE(rec.last().contains(QStringLiteral("outro_que_nao_existe")));
    // The grid keeps the three rows of the previous successful run.
    EXPECT_EQ(slotOf(*w, 3).grid->model()->rowCount(), 3);

    delete w; // the window closes what its runs hold
    // Zero sessions after deletion shows the destructor released both sessions that slots 1 and 3
    // held.
    EXPECT_EQ(serverConnections(dbs, 0), 0);

    // The slots come back from the store; the skipped slot was not stored.
    ConsultaStore store(dir.path());
    // The store holds what each run read from the widgets, including slot 3's later database name.
    EXPECT_EQ(slotTexts(store.carregar(1)), QStringLiteral("127.0.0.1|") + dbs[0] + QLatin1Char('|') + ok);
    EXPECT_EQ(slotTexts(store.carregar(3)), QStringLiteral("127.0.0.1|outro_que_nao_existe|") + ok);
    EXPECT_EQ(slotTexts(store.carregar(5)), QStringLiteral("Host|Banco|SQL"));
    // A second window on the same folder reloads the stored slots; slot 2's failing query was
    // stored and shows as normal text.
    TfrmConsultasSQL again(nullptr, dir.path());
    again.show();
    EXPECT_EQ(slotOf(again, 2).sql->toPlainText(), QStringLiteral("SELECT * FROM NAO_EXISTE"));
    EXPECT_FALSE(slotOf(again, 2).sql->font().italic());
    EXPECT_EQ(slotOf(again, 5).banco->text(), QStringLiteral("Banco"));
    // Slot 5 was never stored, so its database field shows the italic placeholder.
    EXPECT_TRUE(slotOf(again, 5).banco->font().italic());
}

TEST(ConsultasSQL, GridColumnsShowTheirValuesWholeUpToASaneWidth)
{
    ts::qtApp();
    ts::useTestSettings();
    QTemporaryDir dir;
    const QString db = ts::newProductDbPg();
    // A text far longer than the other values, to test that a long column is capped.
    const QString palavras = QStringLiteral("ARROZ PARBOILIZADO; ARROZ TIPO 1; CEREAIS; MERCEARIA; CESTA BASICA; "
                                            "GRAOS; ALIMENTOS");
    {
        QSqlDatabase c = ts::pg(db);
        // The long text is bound as a parameter for the first row; the second row has a short
        // keyword.
        ts::exec(c, QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, NOME, PRECO_VENDA, PALAVRA_CHAVE) VALUES "
                                   "(1, '7891000100103', 'ARROZ PARBOILIZADO TIPO 1 5KG', 23.9, ?), "
                                   "(2, '7896005800027', 'FEIJAO CARIOCA 1KG', 8.49, 'FEIJAO')"),
                 {palavras});
        c.close();
    }
    MessageRecorder rec;
    TfrmConsultasSQL w(nullptr, dir.path());
    w.show();
    const SlotWidgets s = slotOf(w, 1);
    s.host->setText(QStringLiteral("127.0.0.1"));
    s.banco->setText(db);
    s.sql->setPlainText(QStringLiteral("SELECT ID, CODIGO, NOME, PRECO_VENDA, PALAVRA_CHAVE\nFROM PRODUTOS ORDER BY ID"));
    // Runs slot 1 only.
    w.findChild<QPushButton *>(QStringLiteral("btnExecutar1"))->click();
    // On failure the joined messages are printed.
    ASSERT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('|')).toStdString();
    QAbstractItemModel *m = s.grid->model();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 5);

    // The room a cell's text needs: the text and the cell's margins on both sides.
    const QFontMetrics fm = s.grid->fontMetrics();
    // Cell margin per side is the style's focus-frame horizontal margin plus one pixel, doubled
    // for both sides; a margin of 2 gives 6 pixels.
    const int margins = 2 * (s.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, s.grid) + 1);
    const auto room = [&](const QString &text) { return fm.horizontalAdvance(text) + margins; };
    // The barcode comes back as text, so its width is that of its thirteen digits.
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("7891000100103"));
    // The first four columns must fit every value whole, with margins.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 2; ++r) {
            const QString text = m->data(m->index(r, c)).toString();
            EXPECT_GE(s.grid->columnWidth(c), room(text)) << "column " << c << ": " << text.toStdString();
        }
        // Each of those columns stays below the widest value in the result, the product name, plus
        // eight average characters, so no column is padded generously.
        EXPECT_LT(s.grid->columnWidth(c), room(QStringLiteral("ARROZ PARBOILIZADO TIPO 1 5KG")) + 8 * fm.averageCharWidth())
            << "column " << c << " no wider than its longest value";
    }
    // A long text takes a sane width and leaves the other columns in view.
    const int palavraChave = s.grid->columnWidth(4);
    // The fifth column is narrower than its full text but wide enough for its first two terms, and
    // never over 50 average characters.
    EXPECT_LT(palavraChave, room(palavras));
    EXPECT_GE(palavraChave, room(QStringLiteral("ARROZ PARBOILIZADO; ARROZ TIPO 1")));
    EXPECT_LE(palavraChave, 50 * fm.averageCharWidth());
}

TEST(ConsultasSQL, PlaceholderLookFollowsEnterExitAndChange)
{
    ts::qtApp();
    QTemporaryDir dir;
    MessageRecorder rec;
    TfrmConsultasSQL w(nullptr, dir.path());
    w.show();
    SlotWidgets s = slotOf(w, 7);
    // The handlers take the widget as argument, so slot 7's field is handled by slot 1's handlers;
    // entering a placeholder field empties it and drops the italics.
    w.edtHost1Enter(s.host);
    EXPECT_EQ(s.host->text(), QString());
    EXPECT_FALSE(s.host->font().italic());
    // Leaving an empty field restores the placeholder in italics.
    w.edtHost1Exit(s.host);
    EXPECT_EQ(s.host->text(), QStringLiteral("Host"));
    EXPECT_TRUE(s.host->font().italic());
    // The placeholder match is case-sensitive, so "host" is a value and entering keeps it.
    s.host->setText(QStringLiteral("host")); // lower case is a value
    EXPECT_FALSE(s.host->font().italic());
    w.edtHost1Enter(s.host);
    EXPECT_EQ(s.host->text(), QStringLiteral("host"));

    // The placeholder followed by a line break still counts as the placeholder, so entering
    // empties it.
    s.sql->setPlainText(QStringLiteral("SQL\n"));
    w.edtSQL1Enter(s.sql);
    EXPECT_EQ(s.sql->toPlainText(), QString());
    // A text that only begins with "SQL" is a value.
    s.sql->setPlainText(QStringLiteral("SQLSTATE_LOG"));
    w.edtSQL1Enter(s.sql); // a typed query is never emptied
    EXPECT_EQ(s.sql->toPlainText(), QStringLiteral("SQLSTATE_LOG"));

    // Focus moves raise the same handlers.
    s.banco->setFocus();
    QApplication::processEvents();
    // Focus may not arrive when the window is not active on the display, so these checks run only
    // if the field really took focus.
    if (s.banco->hasFocus()) {
        EXPECT_EQ(s.banco->text(), QString());
        s.host->setFocus();
        QApplication::processEvents();
        // Moving focus away runs the exit handler, which refills the empty field with its
        // placeholder.
        EXPECT_EQ(s.banco->text(), QStringLiteral("Banco"));
    }
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST(ConsultasSQL, F12AndTheRightClickMenuOfferExecutarTodos)
{
    ts::qtApp();
    QTemporaryDir dir;
    MessageRecorder rec;
    TfrmConsultasSQL w(nullptr, dir.path());
    w.show();
    // Makes the window active so the key click can reach the window's shortcut.
    QApplication::setActiveWindow(&w);
    auto *todos = w.findChild<QAction *>(QStringLiteral("mniExecutarTodos1"));
    int triggered = 0;
    QObject::connect(todos, &QAction::triggered, [&] { ++triggered; });
    // F12 pressed in a field of another slot still triggers the action exactly once.
    QTest::keyClick(slotOf(w, 4).banco, Qt::Key_F12);
    EXPECT_EQ(triggered, 1);
    // The window, its scroll area and a button use Qt::CustomContextMenu, so a right-click emits
    // customContextMenuRequested instead of showing the default menu.
    for (const char *name : {"frmConsultasSQL", "scrlbx1", "btnExecutar1"}) {
        // The window's own name is checked first, since findChild searches children only.
        auto *widget = w.objectName() == QLatin1String(name) ? &w : w.findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(widget) << name;
        EXPECT_EQ(widget->contextMenuPolicy(), Qt::CustomContextMenu) << name;
    }
    EXPECT_TRUE(rec.messages.isEmpty()); // every slot shows the host placeholder: nothing runs
}

TEST(ConsultasSQL, AStoreThatCannotBeOpenedIsReportedAndNoSlotIsLoaded)
{
    ts::qtApp();
    QTemporaryDir dir;
    // A folder where the file should be: SQLite cannot open it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("configuracao.db3")));
    MessageRecorder rec;
    TfrmConsultasSQL w(nullptr, dir.path());
    w.show();
    // Exactly one message reports the failed store, and the slots keep their placeholders.
    EXPECT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(slotOf(w, 1).host->text(), QStringLiteral("Host"));
}
