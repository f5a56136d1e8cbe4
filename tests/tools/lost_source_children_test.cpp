// The jobs that read a parent's children beside the parents, on connections of their own
// (a sale's items and payments, a user's permissions), when the source server dies while
// the children are read: the run ends with the driver's error, and every parent on the
// destination has all of its children. The source is a cluster of this test's own,
// stopped with an immediate shutdown in the middle of the children's walk (the children
// are many times what the sockets hold, so the walk is under way when the server goes)
// and started again for the next job.
#include "OwnPgCluster.h"
#include "PdvSchema.h"
#include "TestSupport.h"

#include "core/db/Connection.h"
#include "core/pass/Progress.h"
#include "tools/copy/ImportarSaidaNorvadeckJob.h"
#include "tools/pdv/ImportaDadosPdvParaPdvJob.h"
#include "tools/pdv/ImportaProdPDVparaNorvadeckJob.h"

#include <QHash>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every column of a table filled, as a shop's rows are: n rows, row g (1..n) taking the
// given expressions for the columns named, and for the others a value of the column's
// type and width made from g (texts with accents and quotes, dates and times set).
QString fillSql(QSqlDatabase db, const QString &table, int n, const QHash<QString, QString> &exprs)
{
    QStringList cols, values;
    const auto columns = ts::rows(db, QStringLiteral("SELECT column_name, data_type, character_maximum_length "
                                                     "FROM information_schema.columns WHERE table_schema = 'public' "
                                                     "AND table_name = lower(?) ORDER BY ordinal_position"),
                                  {table});
    for (const QVariantList &c : columns) {
        const QString name = c[0].toString(), type = c[1].toString();
        const int width = c[2].isNull() ? 0 : c[2].toInt();
        QString e = exprs.value(name.toUpper());
        if (!e.isEmpty()) {
        } else if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            e = QStringLiteral("g");
        } else if (type == QLatin1String("integer") || type == QLatin1String("bigint") || type == QLatin1String("smallint")) {
            e = QStringLiteral("g % 30000 + 1");
        } else if (type == QLatin1String("numeric") || type == QLatin1String("double precision") || type == QLatin1String("real")) {
            e = QStringLiteral("g % 7 + 0.25");
        } else if (type == QLatin1String("date")) {
            e = QStringLiteral("date '2018-11-04' + g % 900");
        } else if (type.startsWith(QLatin1String("time without"))) {
            e = QStringLiteral("time '00:30:15' + (g % 80000) * interval '1 second'");
        } else if (type.startsWith(QLatin1String("timestamp"))) {
            e = QStringLiteral("timestamp '2018-11-04 00:15:00' + g * interval '1 minute'");
        } else if (width == 1) {
            e = QStringLiteral("CASE WHEN g % 2 = 0 THEN 'S' ELSE 'N' END");
        } else if (type.contains(QLatin1String("char")) || type == QLatin1String("text")) {
            const QString text = QStringLiteral("'Pão d''Açúcar São José ' || g || ' ' || repeat('x', 100)");
            e = width > 0 ? QStringLiteral("left(%1, %2)").arg(text).arg(width) : text;
        } else {
            continue;
        }
        cols << name;
        values << e;
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) g")
        .arg(table, cols.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
        .arg(n);
}

QString rowText(const QVariantList &row)
{
    QStringList out;
    for (const QVariant &v : row) out << v.toString();
    return out.join(QLatin1Char('|'));
}

// Stops the source server once the parents' bar reaches a position (during the pass with
// the caption given, or any pass when none is given).
class KillAt : public Progress
{
public:
    KillAt(ts::OwnPgCluster &cluster, const QString &caption, qint64 position)
        : m_cluster(cluster), m_caption(caption), m_position(position) { }
    void setCaption(const QString &c) override { m_current = c; }
    void setPosition(qint64 p) override
    {
        if (m_killed || p < m_position || (!m_caption.isEmpty() && m_current != m_caption)) return;
        m_killed = m_cluster.kill();
        m_tried = true;
    }
    bool killed() const { return m_killed; }
    bool tried() const { return m_tried; }

private:
    ts::OwnPgCluster &m_cluster;
    QString m_caption, m_current;
    qint64 m_position;
    bool m_killed = false, m_tried = false;
};

struct LostCase
{
    const char *what;
    std::function<void(QSqlDatabase)> fillSource;                    // on an empty database
    std::function<QString()> newDestination;                         // on the shared cluster
    QString caption;                                                 // the parents' pass
    std::function<void(QSqlDatabase, QSqlDatabase, Progress &)> run; // source, destination
    // One row per parent with its children's counts; the destination's lists only the
    // parents the run wrote, the source's every parent.
    QString sourceParents, destinationParents;
};

const int kSales = 600;

// A sale's columns with the counts of its items and payments (joined: the child tables
// have no index on the sale's key).
QString salesWithChildren(const QString &columns)
{
    return QStringLiteral("SELECT %1, COALESCE(i.n, 0) AS itens, COALESCE(p.n, 0) AS pagamentos FROM SAIDA s "
                          "LEFT JOIN (SELECT ID_SAIDA, COUNT(*) AS n FROM SAIDA_PRODUTO GROUP BY 1) i ON i.ID_SAIDA = s.ID "
                          "LEFT JOIN (SELECT ID_SAIDA, COUNT(*) AS n FROM TP_FINALIZACAO GROUP BY 1) p ON p.ID_SAIDA = s.ID")
        .arg(columns);
}

// A user's key with the count of its permissions.
QString usersWithPermissions(const QString &key)
{
    return QStringLiteral("SELECT u.%1, COALESCE(p.n, 0) FROM USUARIO u LEFT JOIN "
                          "(SELECT ID_USUARIO, COUNT(*) AS n FROM USUARIO_PERMISSOES GROUP BY 1) p ON p.ID_USUARIO = u.%1")
        .arg(key);
}

} // namespace

TEST(LostSourceChildren, ARunCutWhileChildrenAreReadEndsWithTheErrorAndOnlyWholeParents)
{
    ts::OwnPgCluster cluster(QStringLiteral("own-pg-children"));
    ASSERT_TRUE(cluster.ok());

    const QList<LostCase> cases = {
        {"PDV transfer: sales with their items and payments",
         [](QSqlDatabase db) {
             ts::execAll(db, ts::pdvSchemaStatements());
             ts::execAll(db, {fillSql(db, QStringLiteral("GRUPO"), 5, {{QStringLiteral("ID_GRUPO"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("PRODUTOS"), 30, {{QStringLiteral("ID_PRODUTO"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("SAIDA"), kSales,
                                      {{QStringLiteral("ID"), QStringLiteral("g")}, {QStringLiteral("NUMERO"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("SAIDA_PRODUTO"), kSales * 120,
                                      {{QStringLiteral("ID_SAIDA"), QStringLiteral("(g - 1) / 120 + 1")},
                                       {QStringLiteral("ORDEM"), QStringLiteral("(g - 1) % 120 + 1")}}),
                              fillSql(db, QStringLiteral("TP_FINALIZACAO"), kSales * 2,
                                      {{QStringLiteral("ID_SAIDA"), QStringLiteral("(g - 1) / 2 + 1")}})});
         },
         [] { return ts::newPdvDbPg(); }, QStringLiteral("Saída"),
         [](QSqlDatabase origem, QSqlDatabase destino, Progress &bar) {
             transferePdvParaPdv(origem, destino, {bar, noProgress(), noProgress()});
         },
         salesWithChildren(QStringLiteral("s.NUMERO")), salesWithChildren(QStringLiteral("s.NUMERO"))},
        {"PDV import: users with their permissions",
         [](QSqlDatabase db) {
             ts::execAll(db, ts::pdvSchemaStatements());
             ts::execAll(db, {fillSql(db, QStringLiteral("GRUPO"), 5, {{QStringLiteral("ID_GRUPO"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("PRODUTOS"), 30, {{QStringLiteral("ID_PRODUTO"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("USUARIO"), 1000, {{QStringLiteral("ID_USUARIO"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("USUARIO_PERMISSOES"), 1000 * 200,
                                      {{QStringLiteral("ID_USUARIO"), QStringLiteral("(g - 1) / 200 + 1")}})});
         },
         [] { return ts::newProductDbPg(); }, QStringLiteral("Usuários"),
         [](QSqlDatabase pdv, QSqlDatabase norvadeck, Progress &bar) { importaProdutosPdv(norvadeck, pdv, bar); },
         usersWithPermissions(QStringLiteral("ID_USUARIO")), usersWithPermissions(QStringLiteral("ID"))},
        {"sales transfer: items and payments of the sales",
         [](QSqlDatabase db) {
             ts::createProductSchema(db);
             ts::execAll(db, {fillSql(db, QStringLiteral("SAIDA"), kSales, {{QStringLiteral("ID"), QStringLiteral("g")}}),
                              fillSql(db, QStringLiteral("SAIDA_PRODUTO"), kSales * 50,
                                      {{QStringLiteral("ID"), QStringLiteral("g")},
                                       {QStringLiteral("ID_SAIDA"), QStringLiteral("(g - 1) / 50 + 1")}}),
                              fillSql(db, QStringLiteral("TP_FINALIZACAO"), kSales * 2,
                                      {{QStringLiteral("ID"), QStringLiteral("g")},
                                       {QStringLiteral("ID_SAIDA"), QStringLiteral("(g - 1) / 2 + 1")}})});
         },
         [] {
             const QString name = ts::newProductDbPg();
             ts::exec(ts::pg(name), QStringLiteral("INSERT INTO SAIDA (ID, CANCELADO, TIPO_SAIDA) "
                                                   "SELECT g, 'N', 'NFCE' FROM generate_series(1, %1) g")
                                        .arg(kSales));
             return name;
         },
         QString(),
         [](QSqlDatabase origem, QSqlDatabase destino, Progress &bar) { importaSaidaNorvadeck(origem, destino, bar); },
         salesWithChildren(QStringLiteral("s.ID, s.CANCELADO")),
         salesWithChildren(QStringLiteral("s.ID, s.CANCELADO")) + QStringLiteral(" WHERE i.n > 0 OR p.n > 0")},
    };

    int database = 0;
    for (const LostCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString sourceDb = QStringLiteral("origem%1").arg(++database);
        ASSERT_TRUE(cluster.createDatabase(sourceDb));
        const ConnectionSettings settings = cluster.settings(sourceDb);
        const QString sourceName = uniqueConnectionName(QStringLiteral("lostChildren"));
        c.fillSource(openConnection(settings, sourceName));
        const QString destinationDb = c.newDestination();

        QString error;
        bool killed = false;
        {
            QSqlDatabase source = openConnection(settings, sourceName);
            QSqlDatabase destination = ts::pg(destinationDb);
            ts::exec(source, QStringLiteral("CHECKPOINT")); // little to replay at the restart
            KillAt bar(cluster, c.caption, 40);
            ts::Watchdog dog(120, "the run did not return after its source was lost", [&] { cluster.stop(); });
            try {
                c.run(source, destination, bar);
            } catch (const DbError &e) {
                error = e.text();
            }
            killed = bar.killed();
            ASSERT_TRUE(bar.tried()) << "the run ended before the server was stopped";
        }
        closeConnection(sourceName);
        ASSERT_TRUE(killed);
        ASSERT_TRUE(cluster.resume());

        EXPECT_FALSE(error.isEmpty()) << "the run ended as a success";
        const QList<QVariantList> source = ts::rows(openConnection(settings, sourceName), c.sourceParents);
        closeConnection(sourceName);
        QHash<QString, QString> byKey;
        for (const QVariantList &r : source) byKey.insert(r[0].toString(), rowText(r));
        const QList<QVariantList> written = ts::rows(ts::pg(destinationDb), c.destinationParents);
        QStringList notWhole;
        for (const QVariantList &r : written)
            if (rowText(r) != byKey.value(r[0].toString()))
                notWhole << rowText(r) + QStringLiteral(" (source ") + byKey.value(r[0].toString()) + QLatin1Char(')');
        EXPECT_TRUE(notWhole.isEmpty()) << notWhole.size() << " parents not whole, the first: "
                                        << notWhole.value(0).toStdString();
        EXPECT_GE(written.size(), 40) << "the parents before the loss stay";
        EXPECT_LT(written.size(), source.size()) << "the walk was not cut";
    }
}
