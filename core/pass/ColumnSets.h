#pragma once
// The shared column sets of PESSOA and PRODUTOS with the values a writer binds when
// its source has none, so a converter states only what differs.
#include "core/db/Sql.h"

#include <QByteArray>
#include <QHash>
#include <initializer_list>
#include <utility>
#include <vector>

struct ColumnSet
{
    QString table;
    QStringList columns; // statement order
    Params defaults;     // by upper-case column name

    // "INSERT INTO <table> (<front>, <columns>, <back>) VALUES (:..)" with one
    // parameter per column, named after it.
    QString insertSql(const QStringList &front = {}, const QStringList &back = {}) const;
    // The defaults overridden by values (names compared without letter case).
    Params bind(const Params &values) const;
};

// One row of a column set bound by position and reused from row to row: the values of
// front + columns + back in the order of insertSql(front, back), the same values bind()
// gives (the defaults, the given values over them, the defaults that follow other
// columns), without a map built and copied per row. Columns of front and back have no
// default (NULL).
class ColumnRow
{
public:
    using Value = std::pair<const char *, QVariant>;

    ColumnRow(const ColumnSet &set, const QStringList &front = {}, const QStringList &back = {});

    // The set's insertSql(front, back).
    const QString &insertSql() const { return m_sql; }
    // The row's values in statement order (names compared without letter case; a name
    // that is no column of the statement is ignored, as the statement ignores it).
    const QVariantList &bind(std::initializer_list<Value> values);

private:
    int indexOf(const char *name) const;

    QString m_table, m_sql;
    QVariantList m_defaults, m_values;
    std::vector<char> m_given;
    QHash<QByteArray, int> m_index; // upper-case column name -> position
};

// PESSOA: CNPJ ... CLIENTE_NFCE (59 columns). DT_CADASTRO defaults to today.
const ColumnSet &pessoaColumns();
// PRODUTOS: ID_GRUPO ... CUSTO_MEDIO_NOVO (79 columns). The cost columns default to
// PRECO_COMPRA and PCTTRIBUTOS to FEDERAL + ESTADUAL + MUNICIPAL when not given;
// UNIDADE is "UN" when it is not given, NULL or blank.
const ColumnSet &produtosColumns();

// An empty, non-null text (binds "" rather than NULL).
inline QVariant emptyText()
{
    return QVariant(QString(QLatin1String("")));
}
