#pragma once
// Steps several converters share around their passes: emptying the target's sales,
// telesales and persons (children first), finding the persons already on the target
// by document number, and the column lists of statements that add a few columns to the
// shared PESSOA and PRODUTOS sets.
#include "core/pass/ColumnSets.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// Sales whose ID > 0 with their items and payments, telesales whose ID > 0 with their
// items, payments, deliveries and load links, then persons whose ID > 0; each child
// before its parent so that nothing is left pointing at a deleted row.
const QStringList &esvaziarVendasTelevendasPessoas();

// The persons of the target by document number (CNPJ), read once, plus the documents a
// pass writes as it goes. A blank document never matches: persons without a document
// are always written.
class PessoasPorDocumento
{
public:
    // Reads "SELECT CNPJ, ID FROM PESSOA" ordered by ID: a document held by several
    // persons finds the lowest id.
    explicit PessoasPorDocumento(const QSqlDatabase &target);

    // The person that held the document before the pass.
    std::optional<qint64> idAnterior(const QString &documento) const;
    // True when the document is on the target, whether before the pass or written by it.
    bool existe(const QString &documento) const;
    // Notes a document the pass has just written.
    void anotar(const QString &documento);

private:
    static QString chave(const QString &documento);
    QHash<QString, qint64> m_anteriores;
    QSet<QString> m_escritos;
};

// A statement's column list: columns with extra inserted right after the column named
// after (at the end when after is not in the list).
QStringList colunasCom(QStringList columns, const QString &after, const QStringList &extra);

// A phone as the product database holds it: unchanged below 13 characters, else its
// characters 2 to 13.
QString telefone(const QString &fone);

// "insert into pessoa (ID,<the shared person columns>) values (...)" with SALDO in
// the place of DT_CADASTRO, as the BM-layout sources write their persons.
QString pessoaComSaldoSql();

// The products of the target except row 0, with their stock rows, bar codes and all
// supplier links (row 0's included) before them.
const QStringList &esvaziarProdutosMenosZero();
// The same keeping everything of row 0: its supplier links, bar codes and stock rows
// stay with it. The children go before the products in either order; each statement
// commits alone, so the order decides what is already gone when one of them fails, and
// each converter keeps the order it has always had.
enum class OrdemDosVinculos
{
    FornecedoresPrimeiro, // supplier links, bar codes, stock rows
    EstoquePrimeiro,      // stock rows, bar codes, supplier links
    CodigosPrimeiro,      // bar codes, stock rows, supplier links
};
QStringList esvaziarProdutosEVinculosMenosZero(OrdemDosVinculos ordem = OrdemDosVinculos::FornecedoresPrimeiro);
// Every product of the target, row 0 included, with all its stock rows, bar codes and
// supplier links before them, in the converter's order.
QStringList esvaziarTodosProdutos(OrdemDosVinculos ordem);

// The shared product columns with the four return CFOPs after CST and LOJA, TEMPORARIO
// after DESCONTO_VENDA.
ColumnSet produtosComDevolucao();
