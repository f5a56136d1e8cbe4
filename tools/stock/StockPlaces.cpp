/*
 * Resolves stock places from ESTOQUE rows to PRODUTOS columns and moves quantities in them.
 * StockPlaces reads the PRODUTOS catalogue once. Then, for each id, it reads the ESTOQUE name,
 * matches it to a catalogue column with stockColumn, and caches either the place or the error
 * text. StockMover prepares the movement insert once and three statements per column on first use.
 * It wraps each move's update, balance read and insert in one transaction, which is rolled back on
 * any exception.
 */
#include "tools/stock/StockPlaces.h"

#include <QSqlField>
#include <QSqlRecord>

QStringList produtosCatalogueColumns(const QSqlDatabase &db)
{
    // The catalogue holds the name as the engine folded it when the table was created.
    QSqlRecord rec = db.record(QStringLiteral("produtos"));
    // The lower-case table name is tried first, then upper case. When neither is found the list is
    // empty and every stockColumn call on it throws.
    if (rec.isEmpty()) rec = db.record(QStringLiteral("PRODUTOS"));
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i);
    return cols;
}

namespace {

bool isNumericColumn(const QSqlDatabase &db, const QString &column)
{
    QSqlRecord rec = db.record(QStringLiteral("produtos"));
    if (rec.isEmpty()) rec = db.record(QStringLiteral("PRODUTOS"));
    const int i = rec.indexOf(column);
    // A column absent from the record counts as not numeric. Only the integer and floating-point
    // types listed below count as numeric.
    if (i < 0) return false;
    switch (rec.field(i).metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

QString stockColumn(const QSqlDatabase &db, const QString &name, const QStringList &catalogue)
{
    const QString n = name.trimmed();
    // Example: on PostgreSQL " Loja " folds to "loja", elsewhere to "LOJA". An exact match of the
    // folded form wins, and only when there is none is a column taken that differs from the
    // trimmed name in letter case alone.
    const QString folded = isPostgres(db) ? n.toLower() : n.toUpper();
    QString found;
    if (catalogue.contains(folded)) found = folded;
    for (int i = 0; found.isEmpty() && i < catalogue.size(); ++i)
        if (catalogue.at(i).compare(n, Qt::CaseInsensitive) == 0) found = catalogue.at(i);
    if (found.isEmpty()) throw DbError(QStringLiteral("A coluna \"%1\" não existe na tabela PRODUTOS").arg(n));
    // Only a column that holds a quantity is a stock place: a text or date column (the
    // product's name) would be zeroed by the rebuild and "moved" from nothing.
    if (!isNumericColumn(db, found))
        throw DbError(QStringLiteral("A coluna \"%1\" da tabela PRODUTOS não é numérica e não pode ser um estoque").arg(n));
    return quoteIdentifier(found);
}

StockPlaces::StockPlaces(const QSqlDatabase &db)
    : m_db(db), m_columns(produtosCatalogueColumns(db)) { }

StockPlace StockPlaces::place(int id)
{
    // Both outcomes are cached per id. A repeated failing id rethrows the stored message without
    // querying again, and the same id typed in both boxes costs one lookup.
    if (m_places.contains(id)) return m_places.value(id);
    if (m_errors.contains(id)) throw DbError(m_errors.value(id));
    try {
        QSqlQuery q = execSql(m_db, QStringLiteral("SELECT NOME FROM ESTOQUE WHERE ID=:ID_ESTOQUE"),
                              {{QStringLiteral("ID_ESTOQUE"), id}});
        if (!q.next()) throw DbError(QStringLiteral("Estoque %1 não encontrado").arg(id));
        StockPlace p;
        p.id = id;
        p.name = q.value(0).toString();
        p.column = stockColumn(m_db, p.name, m_columns);
        m_places.insert(id, p);
        return p;
    } catch (const DbError &e) {
        m_errors.insert(id, e.text());
        throw;
    }
}

StockMover::StockMover(const QSqlDatabase &db)
    : m_db(db)
{
    m_insert = std::make_unique<PreparedSql>(
        db, QStringLiteral("INSERT INTO MOV_PRODUTO\n"
                           "(ID_PRODUTO,ID_MOVIMENTACAO,TIPO,QUANTIDADE,DESCRICAO,ID_ESTOQUE,SALDO_ESTOQUE,DATA)\n"
                           "VALUES(:ID_PRODUTO,:ID_MOVIMENTACAO,:TIPO,:QUANTIDADE,:DESCRICAO,:ID_ESTOQUE,:SALDO_ESTOQUE,:DATA)"));
}

StockMover::~StockMover() = default;

StockMover::Statements &StockMover::statementsFor(const QString &column)
{
    // Statements are held through shared_ptr, so the reference returned stays valid when later
    // inserts grow the hash.
    auto it = m_byColumn.find(column);
    if (it == m_byColumn.end()) {
        auto s = std::make_shared<Statements>();
        s->down = std::make_unique<PreparedSql>(
            m_db, QStringLiteral("UPDATE PRODUTOS SET %1 = %1 - :QUANTIDADE WHERE ID=:ID_PRODUTO").arg(column));
        s->up = std::make_unique<PreparedSql>(
            m_db, QStringLiteral("UPDATE PRODUTOS SET %1 = %1 + :QUANTIDADE WHERE ID=:ID_PRODUTO").arg(column));
        s->saldo = std::make_unique<PreparedSql>(m_db, QStringLiteral("SELECT %1 FROM PRODUTOS WHERE ID=:ID").arg(column));
        s->saldo->query().setNumericalPrecisionPolicy(QSql::HighPrecision);
        it = m_byColumn.insert(column, s);
    }
    return **it;
}

Decimal StockMover::move(const StockPlace &place, int productId, const Decimal &quantity, const StockMovement &movement)
{
    Statements &st = statementsFor(place.column);
    if (!m_db.transaction()) throw DbError(QStringLiteral("Não foi possível iniciar a transação"));
    try {
        // The quantity goes to SQL as its decimal text, and the same text is stored in the
        // movement row. "E" picks the up statement; any other tipo picks the down one.
        const QString qty = quantity.toString();
        (movement.tipo == QLatin1String("E") ? st.up : st.down)
            ->exec({{QStringLiteral("QUANTIDADE"), qty}, {QStringLiteral("ID_PRODUTO"), productId}});
        QSqlQuery &q = st.saldo->exec({{QStringLiteral("ID"), productId}});
        // The balance is read after the update, inside the same transaction. With no PRODUTOS row,
        // a default Decimal is recorded.
        const Decimal saldo = q.next() ? Decimal::fromVariant(q.value(0)) : Decimal();
        // The balance result is finished before the insert runs on the same connection.
        q.finish();
        m_insert->exec({{QStringLiteral("ID_PRODUTO"), productId},
                        {QStringLiteral("ID_MOVIMENTACAO"), movement.idMovimentacao},
                        {QStringLiteral("TIPO"), movement.tipo},
                        {QStringLiteral("QUANTIDADE"), qty},
                        {QStringLiteral("DESCRICAO"), movement.descricao},
                        {QStringLiteral("ID_ESTOQUE"), place.id},
                        {QStringLiteral("SALDO_ESTOQUE"), saldo.toString()},
                        {QStringLiteral("DATA"), movement.data}});
        if (!m_db.commit()) throw DbError(QStringLiteral("Não foi possível gravar a transação"));
        return saldo;
    } catch (...) {
        // Any failure, including a failed commit, rolls back the update and rethrows to the
        // caller.
        m_db.rollback();
        throw;
    }
}
