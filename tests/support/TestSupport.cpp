/*
 * Test helpers that find the running test engines through port files under WB_TEST_STATE, open Qt
 * SQL connections under unique names, and create throwaway PostgreSQL databases and Firebird
 * files. They also run statements that throw std::runtime_error on any failure. A plain-text
 * schema description is parsed once and turned into engine-specific statements: sequences or
 * generators, tables, key triggers, a stock trigger, seed inserts and sequence resets. State
 * shared across calls is the atomic counter behind every generated name, the cached parsed schema
 * and the process's temporary folder, each created on first use.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace ts {

namespace {

const QString kPgUser = QStringLiteral("quindarel");
const QString kPgPassword = QStringLiteral("284906");
const QString kFbUser = QStringLiteral("SYSDBA");
const QString kFbPassword = QStringLiteral("pivotlane");

// One counter serves connection names, database names and file names, so each helper call gets a
// suffix no other call in this process has; it is atomic so concurrent calls never share a number.
std::atomic<int> g_counter{0};

// Every failure in these helpers becomes a std::runtime_error carrying the text, so a test sees an
// exception rather than a false return value.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// The third call with kind "pg" gives "ts_pg_3". Qt keys connections by this name, so a repeated
// name would replace a connection that is still open.
QString nextConnectionName(const QString &kind)
{
    return QStringLiteral("ts_%1_%2").arg(kind).arg(++g_counter);
}

// Keeps only letters, digits and underscores, so a prefix can become part of a
// database or file name.
QString plainName(const QString &prefix)
{
    QString s = prefix.toLower();
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    // After lower-casing and replacing every other character, a name that is empty or starts with
    // a digit or underscore gets a leading letter. For example, "Meu-Teste" becomes "meu_teste",
    // "9x" becomes "t9x" and "_a" becomes "t_a".
    if (s.isEmpty() || !s.at(0).isLetter())
        s.prepend(QLatin1Char('t'));
    return s;
}

// Values are bound positionally in list order; a failed prepare throws with the driver's error
// followed by the statement text.
void prepareAndBind(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    if (!q.prepare(sql))
        fail(QStringLiteral("prepare failed: %1\n%2").arg(q.lastError().text(), sql));
    // PostgreSQL's driver sends a date-time through UTC and the session's zone; the
    // rows a test writes carry the wall-clock value it gives, as the tools' own binding
    // does (core/db/WallClock.h).
    const bool postgres = q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    for (const QVariant &v : binds) {
        // Null or invalid date-times are bound unchanged; only a valid one is turned into text
        // with milliseconds.
        if (postgres && v.typeId() == QMetaType::QDateTime && !v.isNull() && v.toDateTime().isValid())
            q.addBindValue(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        else
            q.addBindValue(v);
    }
}

// A statement without binds runs directly through exec(sql) and skips prepare; with binds it is
// prepared first. Either way, a failure throws with the driver's error followed by the SQL.
void runQuery(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        prepareAndBind(q, sql, binds);
        ok = q.exec();
    }
    if (!ok)
        fail(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
}

// ---- the description ------------------------------------------------------------------

struct Column
{
    QString name;
    QString type; // as written: int, num, varchar(50), ...
    // This is kept as written in the description (a single-quoted string or a bare word or number)
    // and pasted after DEFAULT unchanged.
    QString defaultValue;
    // Only the first column may carry this flag; it is written "int key" in the description and
    // stored with type int.
    bool key = false;
    // Such a column is left out of the Firebird table entirely, so a name over Firebird's
    // 31-character limit can stay in the description.
    bool pgOnly = false;
};

struct Table
{
    QString name;
    QList<Column> columns;
    // A table has a generated id only when its first column is the key; parseSchema rejects a key
    // anywhere else.
    bool keyed() const { return !columns.isEmpty() && columns.first().key; }
};

struct Seed
{
    // This is the upper-cased table name; parseSchema accepts a seed only for a table declared
    // before it.
    QString table;
    QString columns; // "(ID, NOME)"
    QString values;  // "(1, 'LOJA')"
};

struct Schema
{
    QList<Table> tables;
    QList<Seed> seeds;

    // The case-insensitive comparison lets lookups match the upper-case stored names whatever
    // spelling the caller uses.
    const Table *find(const QString &name) const
    {
        for (const Table &t : tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }
};

QString schemaPath()
{
    return QStringLiteral(WB_SOURCE_DIR "/tests/support/product_schema.txt");
}

// The description is read line by line: blank and # lines are skipped, "table NAME" opens a table,
// "seed TABLE (cols) values (...)" records a row, and any other line is a column of the latest
// table. It throws with file and line number on an unreadable line, a duplicate table or column, a
// seed for an unknown table, a column before any table, or a key that is not first.
Schema parseSchema(const QString &path = schemaPath())
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read the schema description %1").arg(path));
    Schema s;
    static const QRegularExpression seedRe(
        QStringLiteral(R"(^seed\s+(\w+)\s*(\([^)]*\))\s*values\s*(\(.*\))\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // "PRECO num(12,2) default 0 pg-only" gives name PRECO, type num(12,2), default 0 and the
    // pg-only flag, while "ID int key" gives type "int key". A default must be one single-quoted
    // string or one bare word, number or negative number.
    static const QRegularExpression colRe(
        QStringLiteral(R"(^(\w+)\s+(int key|\w+(?:\(\s*\d+\s*(?:,\s*\d+\s*)?\))?)(?:\s+default\s+('[^']*'|[-\w.]+))?(\s+pg-only)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    int lineNo = 0;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto bad = [&] { fail(QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(lineNo).arg(line)); };
        if (line.startsWith(QLatin1String("table "))) {
            Table t;
            // Names are stored upper-case, so "table produtos" followed later by "table PRODUTOS"
            // counts as a duplicate.
            t.name = line.mid(6).trimmed().toUpper();
            if (t.name.isEmpty() || s.find(t.name))
                bad();
            s.tables.append(t);
            continue;
        }
        if (line.startsWith(QLatin1String("seed "))) {
            const auto m = seedRe.match(line);
            if (!m.hasMatch() || !s.find(m.captured(1)))
                bad();
            // The table name is upper-cased, but the column and value lists keep their spelling;
            // schemaStatements lower-cases the column list for PostgreSQL.
            s.seeds.append({m.captured(1).toUpper(), m.captured(2), m.captured(3)});
            continue;
        }
        const auto m = colRe.match(line);
        if (!m.hasMatch() || s.tables.isEmpty())
            bad();
        Column c;
        c.name = m.captured(1).toUpper();
        c.type = m.captured(2).toLower();
        // The literal "int key" is the only way to mark a key; such a column is then stored as
        // plain int with the key flag set.
        c.key = c.type == QLatin1String("int key");
        if (c.key)
            c.type = QStringLiteral("int");
        c.defaultValue = m.captured(3);
        c.pgOnly = !m.captured(4).isEmpty();
        Table &t = s.tables.last();
        for (const Column &other : t.columns)
            if (other.name == c.name)
                bad();
        if (c.key && !t.columns.isEmpty())
            bad(); // the key comes first
        t.columns.append(c);
    }
    return s;
}

// The product description is parsed once per process through call_once. If the parse throws,
// call_once leaves the flag unset, so a later call tries again.
const Schema &schema()
{
    static std::once_flag once;
    static Schema s;
    std::call_once(once, [] { s = parseSchema(); });
    return s;
}

enum class Engine
{
    Postgres,
    Firebird
};

// Only the QPSQL and QIBASE driver names are accepted; any other throws, so callers never see a
// third engine.
Engine engineOf(const QString &driverName)
{
    if (driverName == QLatin1String("QPSQL"))
        return Engine::Postgres;
    if (driverName == QLatin1String("QIBASE"))
        return Engine::Firebird;
    fail(QStringLiteral("the product schema is built on QPSQL or QIBASE, not %1").arg(driverName));
}

// int becomes integer, num becomes numeric(18,4), double becomes double precision, and text
// becomes text or a Firebird text blob. For "num(12,2)", everything after "num" is kept, giving
// "numeric(12,2)". date, time, timestamp, varchar(n) and char(n) pass through unchanged; anything
// else throws.
QString sqlType(const QString &type, Engine e)
{
    if (type == QLatin1String("int"))
        return QStringLiteral("integer");
    if (type == QLatin1String("num"))
        return QStringLiteral("numeric(18,4)");
    if (type == QLatin1String("double"))
        return QStringLiteral("double precision");
    if (type == QLatin1String("text"))
        return e == Engine::Postgres ? QStringLiteral("text") : QStringLiteral("blob sub_type text");
    if (type.startsWith(QLatin1String("num(")))
        return QStringLiteral("numeric") + type.mid(3);
    static const QStringList plain = {QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("timestamp")};
    if (plain.contains(type) || type.startsWith(QLatin1String("varchar(")) || type.startsWith(QLatin1String("char(")))
        return type;
    fail(QStringLiteral("unknown column type \"%1\" in %2").arg(type, schemaPath()));
}

// Column names the engines reserve; they are quoted (Firebird keeps quoted upper-case
// names equal to unquoted ones, PostgreSQL lower-case ones).
QString columnName(const QString &name, Engine e)
{
    static const QStringList reserved = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                         QStringLiteral("DELETE"), QStringLiteral("SELECT"),
                                         QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                         QStringLiteral("USER"), QStringLiteral("POSITION"),
                                         QStringLiteral("VALUE"), QStringLiteral("ROWS")};
    // The reserved-word lookup uses the name as given, so it relies on the upper-case names
    // parseSchema stores; only the emitted text is lower-cased.
    if (e == Engine::Postgres) {
        const QString lower = name.toLower();
        return reserved.contains(name) ? QLatin1Char('"') + lower + QLatin1Char('"') : lower;
    }
    // This length check is reached only for columns actually emitted for Firebird, because
    // schemaStatements skips pg-only ones before calling this.
    if (name.size() > 31)
        fail(QStringLiteral("%1 is too long for Firebird; mark it pg-only in %2").arg(name, schemaPath()));
    return reserved.contains(name) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}

QString tableName(const QString &name, Engine e)
{
    // Table names are never quoted: PostgreSQL gets them lower-case, and Firebird gets them as
    // stored.
    return e == Engine::Postgres ? name.toLower() : name;
}

} // namespace

// ---- PostgreSQL ---------------------------------------------------------------------------

namespace {
// The port an engine's start script wrote into a state folder.
int portIn(const QString &stateDir, const QString &file, const QString &engine, const QString &fixture)
{
    // It throws if the file is missing, does not hold an integer, or holds a number not above
    // zero. The message names the engine and the ctest fixture that would have started it.
    const QString path = stateDir + QLatin1Char('/') + file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1 is missing: the %2 is not running (ctest fixture %3)").arg(path, engine, fixture));
    bool ok = false;
    const int port = QString::fromLatin1(f.readAll()).trimmed().toInt(&ok);
    if (!ok || port <= 0)
        fail(QStringLiteral("%1 does not hold a port number").arg(path));
    return port;
}

int testStatePort(const QString &file, const QString &engine, const QString &fixture)
{
    // WB_TEST_STATE names the folder where the ctest fixtures write their port files; without it
    // no shared engine can be found.
    const QByteArray state = qgetenv("WB_TEST_STATE");
    if (state.isEmpty())
        fail(QStringLiteral("WB_TEST_STATE is not set: run the database tests through ctest, which starts "
                            "the %1 (fixture %2)")
                 .arg(engine, fixture));
    return portIn(QString::fromLocal8Bit(state), file, engine, fixture);
}
} // namespace

int pgPort()
{
    return testStatePort(QStringLiteral("pg_port"), QStringLiteral("PostgreSQL test cluster"), QStringLiteral("pg_cluster_start"));
}

// These are settings for the tools' own connection code, pointed at the shared cluster; the port
// file is read again on each call.
ConnectionSettings pgSettings(const QString &dbName)
{
    ConnectionSettings s;
    s.provider = QStringLiteral("PostgreSQL");
    s.server = QStringLiteral("127.0.0.1");
    s.database = dbName;
    s.user = kPgUser;
    s.password = kPgPassword;
    s.port = pgPort();
    return s;
}

// Each call adds and opens a new named connection. The caller must remove it by name once every
// handle is gone, which letGo does.
QSqlDatabase pg(const QString &dbName)
{
    const int port = pgPort();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nextConnectionName(QStringLiteral("pg")));
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port);
    db.setDatabaseName(dbName);
    db.setUserName(kPgUser);
    db.setPassword(kPgPassword);
    if (!db.open())
        fail(QStringLiteral("cannot open PostgreSQL database %1 on 127.0.0.1:%2: %3")
                 .arg(dbName)
                 .arg(port)
                 .arg(db.lastError().text()));
    return db;
}

// With prefix "pdv", process id 4321 and counter 7, the name is pdv_4321_8. The process id keeps
// names apart between test processes sharing the cluster, and the counter keeps them apart within
// one process. plainName keeps the name lower-case, so the quoted CREATE DATABASE and later
// unquoted uses name the same database.
QString newPgDatabase(const QString &prefix)
{
    const QString name = QStringLiteral("%1_%2_%3")
                             .arg(plainName(prefix))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++g_counter);
    QString connName;
    {
        QSqlDatabase admin = pg(QStringLiteral("postgres"));
        connName = admin.connectionName();
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
            fail(QStringLiteral("cannot create database %1: %2").arg(name, q.lastError().text()));
        admin.close();
    }
    // This runs after the block, so no QSqlDatabase handle to the admin connection is left when it
    // is removed.
    QSqlDatabase::removeDatabase(connName);
    return name;
}

// ---- Firebird -----------------------------------------------------------------------------

QString tempDir()
{
    // The folder is created once per process. The QTemporaryDir lives in a static unique_ptr, so
    // at normal exit it is destroyed along with the files inside it.
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> dir;
    std::call_once(once, [] {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wb-test-XXXXXX"));
        if (!dir->isValid())
            fail(QStringLiteral("cannot create a temporary folder: %1").arg(dir->errorString()));
        // The embedded engine may run its file access under another account.
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    });
    return dir->path();
}

// An empty Firebird file is created by piping a CREATE DATABASE script to isql-fb in quiet mode.
// The charset must be a bare identifier because it is pasted into the script unquoted, and single
// quotes in the path are doubled for the string literal. It waits up to 10 s for the start and 60
// s for the finish, and throws unless the process exits normally with code 0 and the file exists.
QString newFirebirdFile(const QString &prefix, const QString &charset)
{
    static const QRegularExpression charsetRe(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!charsetRe.match(charset).hasMatch())
        fail(QStringLiteral("not a character set name: %1").arg(charset));
    const QString path = QStringLiteral("%1/%2_%3.fdb").arg(tempDir(), plainName(prefix)).arg(++g_counter);
    QString literal = path;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString script = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' DEFAULT CHARACTER SET %4;\n")
                               .arg(literal, kFbUser, kFbPassword, charset);
    QProcess isql;
    isql.setProgram(QStringLiteral("isql-fb"));
    isql.setArguments({QStringLiteral("-q")});
    isql.start();
    if (!isql.waitForStarted(10000))
        fail(QStringLiteral("cannot start isql-fb (Firebird embedded tools): %1").arg(isql.errorString()));
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000))
        fail(QStringLiteral("isql-fb did not finish creating %1").arg(path));
    const QString output = QString::fromLocal8Bit(isql.readAllStandardOutput() + isql.readAllStandardError()).trimmed();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !QFile::exists(path))
        fail(QStringLiteral("isql-fb could not create %1: %2").arg(path, output));
    return path;
}

// The Firebird client library tears itself down at exit before Qt destroys the
// connections it still holds, and detaching then crashes. Closing every connection
// first, from a handler registered after the library has set up its own (so it runs
// before it), avoids that.
void closeConnectionsAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The handler is registered at most once per process, on the first Firebird open, and
        // closes every connection name Qt still knows, PostgreSQL ones included.
        std::atexit([] {
            for (const QString &name : QSqlDatabase::connectionNames())
                QSqlDatabase::database(name, false).close();
        });
    });
}

namespace {
// A Firebird file through the embedded engine (blank host) or a server.
QSqlDatabase openFirebird(const QString &path, const QString &host, int port, const QString &charset)
{
    // A blank host means the embedded engine, and the port is set only for a server; the client
    // character set is passed as the ISC_DPB_LC_CTYPE connect option.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nextConnectionName(QStringLiteral("fb")));
    db.setHostName(host);
    if (!host.isEmpty()) db.setPort(port);
    db.setDatabaseName(path);
    db.setUserName(kFbUser);
    db.setPassword(kFbPassword);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=") + charset);
    if (!db.open())
        fail(QStringLiteral("cannot open Firebird file %1%2: %3")
                 .arg(path, host.isEmpty() ? QString() : QStringLiteral(" through %1:%2").arg(host).arg(port),
                      db.lastError().text()));
    // This is called after every successful open; the call_once inside makes later calls do
    // nothing.
    closeConnectionsAtExit();
    return db;
}
} // namespace

QSqlDatabase firebird(const QString &path, const QString &charset)
{
    return openFirebird(path, QString(), 0, charset);
}

// ---- Firebird through a server -------------------------------------------------------------

void letGo(QSqlDatabase &db)
{
    // The name is read before the handle is reset, and the handle is emptied before
    // removeDatabase, so Qt finds no handle still using the connection; the caller's variable ends
    // up invalid.
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
}

int fbServerPort()
{
    return testStatePort(QStringLiteral("fb_port"), QStringLiteral("Firebird test server"), QStringLiteral("fb_server_start"));
}

QSqlDatabase firebirdServer(const QString &path, int port, const QString &charset)
{
    // A port of 0 or less means the shared test server, whose port is read from WB_TEST_STATE.
    return openFirebird(path, QStringLiteral("127.0.0.1"), port > 0 ? port : fbServerPort(), charset);
}

ConnectionSettings firebirdServerSettings(const QString &path, int port)
{
    ConnectionSettings s = firebirdSettings(path);
    s.server = QStringLiteral("127.0.0.1");
    s.port = port > 0 ? port : fbServerPort();
    return s;
}

namespace {
// The server script runs with stdout and stderr merged and is given up to two minutes; a timeout,
// crash or non-zero exit throws with the script's output.
void fbServerScript(const QString &command, const QString &state)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(WB_SOURCE_DIR "/tests/support/fb_server.sh"), command, state});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("fb_server.sh %1 failed: %2").arg(command, QString::fromLocal8Bit(p.readAll())));
}
} // namespace

// Each instance gets its own state folder numbered from the shared counter, starts a server there
// and reads the port the start script wrote; a failed start throws out of the constructor.
OwnFirebirdServer::OwnFirebirdServer()
    : m_state(tempDir() + QStringLiteral("/own-fb-%1").arg(++g_counter))
{
    QDir().mkpath(m_state);
    fbServerScript(QStringLiteral("start"), m_state);
    m_port = portIn(m_state, QStringLiteral("fb_port"), QStringLiteral("own Firebird server"), QStringLiteral("-"));
}

OwnFirebirdServer::~OwnFirebirdServer()
{
    // Exceptions are swallowed here because destructors are noexcept by default, and a throw would
    // end the process.
    try {
        fbServerScript(QStringLiteral("stop"), m_state);
    } catch (...) {
    }
}

void OwnFirebirdServer::kill()
{
    fbServerScript(QStringLiteral("kill"), m_state);
}

void OwnFirebirdServer::resume()
{
    fbServerScript(QStringLiteral("resume"), m_state);
}

// Server and port are left unset; firebirdServerSettings starts from these settings and fills them
// in.
ConnectionSettings firebirdSettings(const QString &path)
{
    ConnectionSettings s;
    s.provider = QStringLiteral("InterBase");
    s.database = path;
    s.user = kFbUser;
    s.password = kFbPassword;
    s.charset = QStringLiteral("UTF8");
    return s;
}

// ---- Statements ---------------------------------------------------------------------------

void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    runQuery(q, sql, binds);
}

void execAll(QSqlDatabase db, const QStringList &statements)
{
    for (const QString &sql : statements)
        exec(db, sql);
}

// The result is the first column of the first row, or a null QVariant when the query returns no
// row.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    runQuery(q, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

// The name is checked against an identifier pattern because it is concatenated into the SQL rather
// than bound.
int count(QSqlDatabase db, const QString &table)
{
    static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nameRe.match(table).hasMatch())
        fail(QStringLiteral("not a table name: %1").arg(table));
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QList<QVariantList> rows(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    // The query is forward-only because the rows are read once, in order. Each row holds all its
    // columns in select order.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    runQuery(q, sql, binds);
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        out.append(row);
    }
    return out;
}

// ---- Product schema -------------------------------------------------------------------------

QString pgSequenceName(const QString &table)
{
    // For example, PRODUTOS gives produtos_id_seq; schemaStatements creates the sequence under
    // this name, and the seed resets use it.
    return table.toLower() + QStringLiteral("_id_seq");
}

QString firebirdGeneratorName(const QString &table)
{
    // The one generator whose name would pass Firebird's 31-character limit.
    if (table.compare(QLatin1String("TELEVENDAS_FORMA_PAGAMENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("gen_televendas_forma_pag_id");
    // For example, PRODUTOS gives gen_produtos_id.
    return QStringLiteral("gen_") + table.toLower() + QStringLiteral("_id");
}

namespace {
QStringList schemaStatements(const Schema &s, Engine e, const ProductSchemaOptions &options);
}

QStringList productSchemaStatements(const QString &driverName, const ProductSchemaOptions &options)
{
    return schemaStatements(schema(), engineOf(driverName), options);
}

QStringList describedSchemaStatements(const QString &descriptionPath, const QString &driverName)
{
    return schemaStatements(parseSchema(descriptionPath), engineOf(driverName), {});
}

namespace {
// First, every override key is checked to be TABLE.COLUMN naming a real column, and a bad one
// throws. Then, for each table in description order, it emits the sequence or generator, the
// CREATE TABLE, and for a keyed table either the sequence ownership (PostgreSQL) or a trigger
// filling a null ID (Firebird). After all tables come the stock trigger, the seed inserts, and a
// reset of each seeded keyed table's sequence to its highest id.
QStringList schemaStatements(const Schema &s, Engine e, const ProductSchemaOptions &options)
{
    for (auto it = options.columnTypes.cbegin(); it != options.columnTypes.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('.'));
        const Table *t = parts.size() == 2 ? s.find(parts[0]) : nullptr;
        if (!t || productSchemaColumns(t->name).indexOf(parts[1].toUpper()) < 0)
            fail(QStringLiteral("no column %1 in the product schema").arg(it.key()));
    }

    QStringList out;
    for (const Table &t : s.tables) {
        const QString tn = tableName(t.name, e);
        QStringList defs;
        for (const Column &c : t.columns) {
            if (c.pgOnly && e == Engine::Firebird)
                continue;
            // The lookup key is the stored upper-case TABLE.COLUMN, for example "PRODUTOS.PRECO";
            // an entry found there replaces the described type.
            const QString type = options.columnTypes.value(t.name + QLatin1Char('.') + c.name, c.type);
            QString def = columnName(c.name, e) + QLatin1Char(' ') + sqlType(type.toLower(), e);
            // On PostgreSQL the key takes its value from the sequence, so a default written in the
            // description is not used for it; on Firebird the trigger below fills the key instead.
            if (c.key && e == Engine::Postgres)
                def += QStringLiteral(" NOT NULL DEFAULT nextval('%1')").arg(pgSequenceName(t.name));
            else if (!c.defaultValue.isEmpty())
                def += QStringLiteral(" DEFAULT ") + c.defaultValue;
            if (c.key && e == Engine::Firebird)
                def += QStringLiteral(" NOT NULL");
            defs << def;
        }
        // The constraint names only the first column, which keyed() guarantees is the key.
        if (t.keyed())
            defs << QStringLiteral("PRIMARY KEY (%1)").arg(columnName(t.columns.first().name, e));

        // The sequence is created before the table because the key's default calls nextval on it.
        if (t.keyed() && e == Engine::Postgres)
            out << QStringLiteral("CREATE SEQUENCE ") + pgSequenceName(t.name);
        if (t.keyed() && e == Engine::Firebird)
            out << QStringLiteral("CREATE SEQUENCE ") + firebirdGeneratorName(t.name);
        out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(tn, defs.join(QStringLiteral(",\n  ")));
        // OWNED BY ties the sequence to the column, so dropping the table also drops the sequence.
        if (t.keyed() && e == Engine::Postgres)
            out << QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2.%3")
                       .arg(pgSequenceName(t.name), tn, columnName(t.columns.first().name, e));
        // The trigger is named after the table with _BI appended. It fills ID only when an insert
        // leaves it null, so rows inserted with explicit ids keep them.
        if (t.keyed() && e == Engine::Firebird)
            out << QStringLiteral("CREATE TRIGGER %1_BI FOR %1 ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                  "BEGIN\n"
                                  "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(%2, 1);\n"
                                  "END")
                       .arg(t.name, firebirdGeneratorName(t.name));
    }

    // A new product gets one stock row per stock place, as the ERP's own database does.
    const bool stockRows = s.find(QStringLiteral("PRODUTOS")) && s.find(QStringLiteral("ESTOQUE"))
                           && s.find(QStringLiteral("PRODUTO_ESTOQUE"));
    // The stock trigger is emitted only when all three tables are in the description. PostgreSQL
    // needs a separate trigger function, while Firebird takes the body inline.
    if (stockRows && e == Engine::Postgres) {
        out << QStringLiteral("CREATE FUNCTION produtos_cria_estoque() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                              "BEGIN\n"
                              "  INSERT INTO produto_estoque (id_produto, id_estoque, quantidade)\n"
                              "  SELECT NEW.id, e.id, 0 FROM estoque e ORDER BY e.id;\n"
                              "  RETURN NEW;\n"
                              "END $$")
            << QStringLiteral("CREATE TRIGGER produtos_cria_estoque AFTER INSERT ON produtos "
                              "FOR EACH ROW EXECUTE FUNCTION produtos_cria_estoque()");
    } else if (stockRows) {
        out << QStringLiteral("CREATE TRIGGER PRODUTOS_CRIA_ESTOQUE FOR PRODUTOS ACTIVE AFTER INSERT POSITION 10 AS\n"
                              "BEGIN\n"
                              "  INSERT INTO PRODUTO_ESTOQUE (ID_PRODUTO, ID_ESTOQUE, QUANTIDADE)\n"
                              "  SELECT NEW.ID, E.ID, 0 FROM ESTOQUE E ORDER BY E.ID;\n"
                              "END");
    }

    QStringList seededKeyed;
    for (const Seed &seed : s.seeds) {
        QString cols = seed.columns;
        if (e == Engine::Postgres)
            cols = cols.toLower();
        out << QStringLiteral("INSERT INTO %1 %2 VALUES %3").arg(tableName(seed.table, e), cols, seed.values);
        // s.find cannot return null here, because parseSchema accepts seeds only for declared
        // tables. Each table is listed once, however many seed rows it has.
        if (s.find(seed.table)->keyed() && !seededKeyed.contains(seed.table))
            seededKeyed << seed.table;
    }
    // Seed rows carry their ids; the sequences continue after them.
    for (const QString &t : seededKeyed) {
        // Seeds with ids 1 and 2 set the sequence to 2, so the next generated id is 3. On
        // Firebird, COALESCE turns an empty MAX into 0.
        if (e == Engine::Postgres)
            out << QStringLiteral("SELECT setval('%1', (SELECT MAX(%3) FROM %2))")
                       .arg(pgSequenceName(t), t.toLower(), columnName(s.find(t)->columns.first().name, e));
        else
            out << QStringLiteral("EXECUTE BLOCK AS DECLARE m INTEGER; BEGIN "
                                  "SELECT MAX(ID) FROM %1 INTO :m; "
                                  "EXECUTE STATEMENT 'SET GENERATOR %2 TO ' || COALESCE(m, 0); END")
                       .arg(t, firebirdGeneratorName(t));
    }
    return out;
}
} // namespace

void createProductSchema(QSqlDatabase db, const ProductSchemaOptions &options)
{
    // The statement list is built first, so a bad override or description throws before anything
    // runs.
    const QStringList statements = productSchemaStatements(db.driverName(), options);
    const bool pgEngine = engineOf(db.driverName()) == Engine::Postgres;
    // PostgreSQL builds it in one transaction (all or nothing, and much faster); on
    // Firebird each DDL statement must be committed before the next one uses it.
    if (pgEngine && !db.transaction())
        fail(QStringLiteral("cannot start a transaction: %1").arg(db.lastError().text()));
    try {
        execAll(db, statements);
    } catch (...) {
        // Only PostgreSQL can be rolled back; on Firebird the objects already created stay.
        if (pgEngine)
            db.rollback();
        throw;
    }
    if (pgEngine && !db.commit())
        fail(QStringLiteral("cannot commit the product schema: %1").arg(db.lastError().text()));
}

namespace {
// Opens a new database, builds the schema on it, and lets the connection go again.
QString withSchema(const QString &nameOrPath, QSqlDatabase (*open)(const QString &), const ProductSchemaOptions &options)
{
    // The connection name is kept outside the block, so the connection can be removed once its
    // last handle is gone; the name or path is returned unchanged.
    QString connName;
    {
        QSqlDatabase db = open(nameOrPath);
        connName = db.connectionName();
        createProductSchema(db, options);
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    return nameOrPath;
}

// These wrappers give withSchema the one-argument function pointer it takes; firebird is called
// with its path alone.
QSqlDatabase openPg(const QString &name)
{
    return pg(name);
}
QSqlDatabase openFirebird(const QString &path)
{
    return firebird(path);
}
} // namespace

// Each call makes a fresh database named from "produto", with the full product schema, and returns
// its name.
QString newProductDbPg(const ProductSchemaOptions &options)
{
    return withSchema(newPgDatabase(QStringLiteral("produto")), openPg, options);
}

// Each call makes a fresh Firebird file with the full product schema and returns its path.
QString newProductDbFirebird(const ProductSchemaOptions &options)
{
    return withSchema(newFirebirdFile(QStringLiteral("produto")), openFirebird, options);
}

QStringList productSchemaTables()
{
    // The list holds the upper-case table names in description order.
    QStringList out;
    for (const Table &t : schema().tables)
        out << t.name;
    return out;
}

QStringList productSchemaKeyedTables()
{
    // These are the tables whose first column is the key, the ones that get a sequence or
    // generator.
    QStringList out;
    for (const Table &t : schema().tables)
        if (t.keyed())
            out << t.name;
    return out;
}

QStringList productSchemaColumns(const QString &table, bool firebirdOnly)
{
    // An unknown table throws. With firebirdOnly set, pg-only columns are left out, so the list
    // matches the columns the Firebird tables actually have.
    const Table *t = schema().find(table);
    if (!t)
        fail(QStringLiteral("no table %1 in the product schema").arg(table));
    QStringList out;
    for (const Column &c : t->columns)
        if (!(firebirdOnly && c.pgOnly))
            out << c.name;
    return out;
}

} // namespace ts
