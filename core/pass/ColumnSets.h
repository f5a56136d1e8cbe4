#pragma once
// The shared column sets of PESSOA and PRODUTOS with the values a writer binds when
// its source has none, so a converter states only what differs.
#include "core/db/Sql.h"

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

// PESSOA: CNPJ ... CLIENTE_NFCE (59 columns). DT_CADASTRO defaults to today.
const ColumnSet &pessoaColumns();
// PRODUTOS: ID_GRUPO ... CUSTO_MEDIO_NOVO (79 columns). The cost columns default to
// PRECO_COMPRA and PCTTRIBUTOS to FEDERAL + ESTADUAL + MUNICIPAL when not given;
// UNIDADE is "UN" when it is not given, NULL or blank.
const ColumnSet &produtosColumns();

// An empty, non-null text (binds "" rather than NULL).
inline QVariant emptyText() { return QVariant(QString(QLatin1String(""))); }
