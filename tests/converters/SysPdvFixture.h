#pragma once
// Small SysPDV and GDOOR databases (Firebird files, WIN1252 text) made by the tests,
// and a product database on the PostgreSQL test cluster.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

namespace fx {

// A SysPDV database with every table the converter reads, empty.
QString newSysPdvFile();
// A GDOOR database with ESTOQUE, NCM_TAB and CEST, empty.
QString newGdoorFile();

// A second connection to a cluster database that reads numerics as doubles, for the
// checks.
QSqlDatabase checker(const QString &dbName);

// Inserts one row: columns and values in the same order.
void insert(QSqlDatabase db, const QString &table, const QStringList &columns, const QVariantList &values);

// SysPDV rows with the columns the tests care about (the others NULL).
void secao(QSqlDatabase db, const QString &cod, const QString &des);
void grupo(QSqlDatabase db, const QString &grpcod, const QString &des, const QString &seccod);
void produto(QSqlDatabase db, const QString &procod, const QString &des, const QString &grpcod = QString(),
             const QString &seccod = QString(), const QString &trbid = QString(), const QString &forlin = QStringLiteral("N"));
void estoque(QSqlDatabase db, const QString &procod, double quantidade);

// GDOOR product row.
struct GdoorProduto
{
    int codigo;
    QString descricao;
    QString barras;
    QString grupo;
    double preco = 1.0;
    QString situacao = QStringLiteral("ATIVO");
    QString st = QStringLiteral("102");
    double qtd = 0;
    QVariant idNcm;
    QVariant codCest;
};
void gdoorProduto(QSqlDatabase db, const GdoorProduto &p);

// A SysPDV file as the source, a new product database as the target and a checker
// connection on it: what every SysPDV test starts from.
class SysPdvTest : public ::testing::Test
{
protected:
    void SetUp() override;
    QSqlDatabase src, tgt, chk;
};

} // namespace fx
