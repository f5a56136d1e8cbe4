#include "fiscal/sped/LerArquivoH010Job.h"

#include "fiscal/sped/Sped.h"

namespace {

// COD_ITEM is item 2 and QTD item 4 of an H010 line.
constexpr qsizetype kCodItem = 2;
constexpr qsizetype kQtd = 4;

// The product id as the statement compares it: a whole number as written, anything
// else as a quoted literal, so that no code can change the statement.
QString idDoItem(const SpedReader &r)
{
    const QString codigo = r.item(kCodItem);
    if (isWholeNumber(r.itemBytes(kCodItem))) return codigo;
    QString literal = codigo;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

} // namespace

QStringList lerArquivoH010(const QString &arquivo)
{
    QStringList comandos;
    lerArquivoH010(arquivo, comandos);
    return comandos;
}

void lerArquivoH010(const QString &arquivo, QStringList &comandos)
{
    const SpedText texto(arquivo);
    SpedReader r(texto);
    // Only lines whose record type (item 1) is exactly "H010" are taken (and checked);
    // any other line, "h010" included, is passed over. Nothing after the closing record
    // is read (a signed file carries its signature there).
    while (r.next()) {
        if (r.isRecord("9999")) break;
        if (r.count() < 2 || r.itemBytes(1) != "H010") continue;
        r.requireFields(kQtd);
        const QString qtd = r.decimal(kQtd, QStringLiteral("QTD"), false);
        comandos << QStringLiteral("UPDATE PRODUTOS SET LOJA=") + qtd + QStringLiteral(",ESTOQUE=") + qtd
                        + QStringLiteral(" WHERE ID=") + idDoItem(r) + QLatin1Char(';');
    }
}
