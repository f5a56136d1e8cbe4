/*
 * Builds the PDV database on the PostgreSQL test cluster from its text description, using the
 * shared schema translator. A new database receives every statement inside one transaction, which
 * is rolled back if any statement fails.
 */
#include "PdvSchema.h"

#include "TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <stdexcept>

namespace ts {

QStringList pdvSchemaStatements()
{
    return describedSchemaStatements(QStringLiteral(WB_SOURCE_DIR "/tests/support/pdv_schema.txt"),
                                     QStringLiteral("QPSQL"));
}

QString newPdvDbPg()
{
    const QString name = newPgDatabase(QStringLiteral("pdv"));
    QString connName;
    {
        QSqlDatabase db = pg(name);
        connName = db.connectionName();
        db.transaction();
        try {
            execAll(db, pdvSchemaStatements());
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            throw std::runtime_error(("cannot commit the PDV schema: " + db.lastError().text()).toStdString());
        db.close();
    }
    // Done after the block, so that no QSqlDatabase handle to this connection remains when Qt
    // removes it by name.
    QSqlDatabase::removeDatabase(connName);
    return name;
}

} // namespace ts
