#pragma once
// Stock places (rows of ESTOQUE, each naming the PRODUTOS column that holds its
// quantity) and the move of a product's quantity in one place with its movement row.
//
// A place's name is data: it reaches SQL only after it has been found among the
// PRODUTOS columns of the catalogue, and then quoted.
#include "core/db/Sql.h"
#include "core/text/Decimal.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <memory>

struct StockPlace
{
    int id = 0;
    QString name;   // ESTOQUE.NOME as stored
    QString column; // the PRODUTOS column it names, quoted for SQL
};

// The PRODUTOS columns as the connection's catalogue names them.
QStringList produtosCatalogueColumns(const QSqlDatabase &db);

// The quoted PRODUTOS column a place name stands for: the name (blanks trimmed) is
// matched as the engine folds an unquoted identifier, else without letter case.
// Throws DbError when PRODUTOS has no such column or when the column is not numeric.
QString stockColumn(const QSqlDatabase &db, const QString &name, const QStringList &catalogue);

// Stock places by id, each looked up once.
class StockPlaces
{
public:
    explicit StockPlaces(const QSqlDatabase &db);
    // Throws DbError when there is no ESTOQUE row with that id or its name is not a
    // numeric PRODUTOS column.
    StockPlace place(int id);

private:
    QSqlDatabase m_db;
    QStringList m_columns;
    QHash<int, StockPlace> m_places;
    QHash<int, QString> m_errors;
};

// What a movement row records besides the product, quantity, place and balance.
struct StockMovement
{
    int idMovimentacao = 0;
    QString tipo;      // "S" exit (the column goes down), "E" entry (it goes up)
    QString descricao; // "VENDA", "AJUSTE ESTOQUE"
    QDate data;
};

// Moves a product's quantity in a place and records the movement with the balance
// after it. The update, the balance read and the insert run in one transaction, so a
// failing insert leaves the stock as it was.
class StockMover
{
public:
    explicit StockMover(const QSqlDatabase &db);
    ~StockMover();
    // Returns the balance written. A product that does not exist is not updated and
    // its movement records a balance of 0. Throws DbError.
    Decimal move(const StockPlace &place, int productId, const Decimal &quantity, const StockMovement &movement);

private:
    struct Statements
    {
        std::unique_ptr<PreparedSql> down, up, saldo;
    };
    Statements &statementsFor(const QString &column);

    QSqlDatabase m_db;
    std::unique_ptr<PreparedSql> m_insert;
    QHash<QString, std::shared_ptr<Statements>> m_byColumn;
};
