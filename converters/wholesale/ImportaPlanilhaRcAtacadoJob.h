#pragma once
// The wholesale price-list import: every row of the worksheet "Plan1" becomes a new
// product with a generated code (the sheet's own code goes to the product's reference);
// manufacturers are made by name as they appear. Nothing is deleted and no sequence is
// restarted.
//
// The sheet is read and every cell checked before the first insert: a bad sheet throws
// SheetError naming the file, row and column, and adds nothing. Generated codes continue
// past the highest numeric code already in PRODUTOS, so a second run never repeats the
// first run's codes. A failing product insert throws DbError; the rows before it stay.
#include "core/pass/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace PlanilhaAtacado {

struct Linha
{
    QString fabricante, produto, codigo;
    double precoVenda = 0, precoCompra = 0, estoqueAlto = 0;
    qint64 estoqueCritico = 0;
};

QList<Linha> lerPlanilha(const QString &path);

// The number the next generated code takes: one past the highest code of PRODUTOS made
// of digits only; 1 when there is none.
qint64 proximoCodigo(const QSqlDatabase &db);

// The whole run. aviso receives the messages that do not end it ("Erro ao inserir
// fabricante! - ..."; that row's product is stored with manufacturer 0).
void importar(const QString &path, const QSqlDatabase &target, Progress &progress,
              const std::function<void(const QString &)> &aviso);

} // namespace PlanilhaAtacado
