#pragma once
// The Excel product-sheet import: the rows of the worksheet "Plan1" replace every
// product but row 0, with groups made by name, fixed tax codes by whether the row has a
// CEST code, and the shop stock.
//
// The sheet is read and every title and cell the run needs is checked before anything
// is deleted: a bad sheet (not a workbook, no "Plan1", a missing title, a price or stock
// that is not a number, a value its product column cannot hold: a unit wider than the
// column, a price with more digits than it keeps) throws SheetError naming the file, row
// and column, and the product database is left as it was. The deletes and the inserts
// then run as one transaction: a database failure during the writes throws DbError and
// leaves the products and groups exactly as they were.
#include "core/pass/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace ImportadorExcel {

// One sheet row, as the run writes it.
struct Linha
{
    QString grupo;  // as the cell holds it (looked up unchanged)
    QString nome;   // folded and upper-cased
    QString codigo; // 13 characters
    double precoVenda = 0, precoCusto = 0, estoque = 0;
    QString unidade, ncm, cest;
};

// Reads and checks the sheet (entirely blank rows are skipped).
QList<Linha> lerPlanilha(const QString &path);

// The whole run: read and check, then (when the sheet has rows) replace the products.
void importar(const QString &path, const QSqlDatabase &target, Progress &progress);

// CST, CFOP_NFCE and CSOSN by the CEST cell.
struct Tributacao
{
    QString cst, cfopNfce, csosn;
};
Tributacao tributacao(const QString &cest);

} // namespace ImportadorExcel
