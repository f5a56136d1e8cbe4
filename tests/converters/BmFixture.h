#pragma once
// Small BM databases (Firebird files, WIN1252 text) and Germantech databases (on the
// PostgreSQL test cluster) with the tables and columns the converters read.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <string>

namespace fx {

// A BM database with every table the BM converter, its sales passes and the
// supplier-reference import read, empty.
QString newBmFile();

// The BM sales tables (SAIDA, SAIDA_PRODUTO, SAIDA_FORMAPAG, PRODUTO with the columns
// the sales passes read) on any engine; "sale products" get the product columns only
// when withProduto.
void createBmSalesTables(QSqlDatabase db, bool withProduto);

// A Germantech database on the cluster with its tables (and the BM sales tables), empty;
// returns its name.
QString newGermantechDb();

// A BM sale header with the columns the tests vary (the others NULL).
struct BmSaida
{
    QVariant id;
    QDate data;
    int numero = 1;
    double total = 10;
    double descontoAcrescimo = 0;
    QString tipo = QStringLiteral("CF");
    QVariant serie = QStringLiteral("1");
    QVariant chave; // chavenfe
    QVariant hora;  // a QTime
};
void bmSaida(QSqlDatabase db, const BmSaida &s);
void bmItem(QSqlDatabase db, int id, int idSaida, QVariant idProduto, double quant, double preco, double valorBase = 0,
            double aliquota = 0);
void bmPagamento(QSqlDatabase db, int idSaida, int idForma, double valor);

// Rows as text for comparisons that print what differs: values joined by "|", rows by
// newlines, NULL as "NULL", numbers in their shortest form, dates and times ISO.
std::string text(const QList<QVariantList> &rows);
std::string text(const QVariantList &row);

} // namespace fx
