#pragma once
// The acquirer-spreadsheet check: for every charge row of the acquirer's sheet, is there
// a receivable of the control database, not cancelled, of a customer not cancelled with
// the row's document number, due on the row's due date? The documents without one are
// listed, once per such row, in the sheet's order. Reads only.
//
// The sheet is read and every row checked ("Documento", "Data de Vencimento" a date)
// before anything is listed: a bad sheet throws SheetError naming the file, row and
// column. A failing query throws DbError.
#include "core/pass/Progress.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace AnalisePlanGetNet {

// The characters "0" to "9" of the text, in order.
QString GetStrNumber(const QString &texto);

struct Cobranca
{
    QString documento; // digits, zero-filled to 14 (longer ones uncut)
    QDate vencimento;
};

QList<Cobranca> lerPlanilha(const QString &path, const QString &sheetName);

// Calls listar with the document of each row without a matching receivable.
void analisar(const QString &path, const QString &sheetName, const QSqlDatabase &controle, Progress &progress,
              const std::function<void(const QString &)> &listar);

} // namespace AnalisePlanGetNet
