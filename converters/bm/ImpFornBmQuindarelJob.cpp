/*
 * Adds supplier-product links to produto_fornecedor from BM price registrations. importar first
 * checks that the BM columns it needs are readable. It then loads product IDs by code, person IDs
 * by document and the existing link keys from the destination, and runs one EntityPass. The write
 * lambda resolves each registration to a product and a person, skips it when either is unresolved
 * or its link key is already in the set, and otherwise inserts it. The set grows with each insert,
 * so a duplicate inside the source is written once.
 */
#include "converters/bm/ImpFornBmQuindarelJob.h"

#include "converters/ConverterKit.h"
#include "converters/SourceText.h"
#include "core/pass/Pass.h"

#include <QSet>
#include <QSqlQuery>

namespace ImpFornBm {

namespace {

// A link's identity: supplier, product and reference (a NULL reference is its own value).
QString chaveVinculo(qint64 pessoa, qint64 produto, const QVariant &referencia)
{
    // A present reference is prefixed with '=', so the null marker never equals one, not even an
    // empty reference. Example: person 7, product 42 and reference AB give 7|42|=AB.
    const QString ref = referencia.isNull() ? QStringLiteral("\x01") : QStringLiteral("=") + referencia.toString();
    return QString::number(pessoa) + QLatin1Char('|') + QString::number(produto) + QLatin1Char('|') + ref;
}

} // namespace

qint64 importar(const QSqlDatabase &bm, const QSqlDatabase &destino, Progress &progress)
{
    requireReadable(bm, {{QStringLiteral("pessoa"), {QStringLiteral("id"), QStringLiteral("cnpj_cpf"), QStringLiteral("eliminado")}},
                         {QStringLiteral("produto"), {QStringLiteral("id"), QStringLiteral("codigo")}},
                         {QStringLiteral("registropreco"),
                          {QStringLiteral("id_pessoa"), QStringLiteral("id_produto"), QStringLiteral("referencia_fornecedor"), QStringLiteral("preco"),
                           QStringLiteral("fatorentrada"), QStringLiteral("divisorentrada")}}});

    KeepCaption semLegenda(progress); // the window has no caption label
    PassEngine engine(bm, destino, semLegenda);
    const QHash<QString, qint64> produtos = idsByKey(destino, QStringLiteral("select codigo, id from produtos where eliminado = 'N' order by id"));
    const QHash<QString, qint64> pessoas = idsByKey(destino, QStringLiteral("select cnpj, id from pessoa where cancelado = 'N' order by id"));
    QSet<QString> vinculos;
    {
        QSqlQuery q = execSql(destino, QStringLiteral("select id_pessoa, id_produto, referencia from produto_fornecedor"));
        while (q.next()) vinculos.insert(chaveVinculo(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2)));
    }

    EntityPass p;
    p.sourceSql = QStringLiteral("select p.cnpj_cpf, pr.codigo, rp.* from pessoa p, produto pr, registropreco rp "
                                 "where rp.id_pessoa = p.id and pr.id = rp.id_produto and p.eliminado = 'N'");
    const QString sql = QStringLiteral("insert into produto_fornecedor (id_produto,id_pessoa,referencia,preco_compra,multiplicador,divisor) "
                                       "values (:id_produto,:id_pessoa,:referencia,:preco_compra,:multiplicador,:divisor)");
    p.write = [&](const SourceRow &r, RowWriter &w) {
        const qint64 produto = produtos.value(keyText(r.value(QStringLiteral("codigo"))), 0);
        const qint64 pessoa = pessoas.value(keyText(r.value(QStringLiteral("cnpj_cpf"))), 0);
        // An ID of 0 or below, including the 0 default for an unknown key, counts as no match.
        if (produto <= 0 || pessoa <= 0) return;
        // A null reference stays null in both the key and the insert. A present one loses its
        // fixed-width padding first, so trailing blanks do not make a new key.
        const QVariant referencia = r.isNull(QStringLiteral("referencia_fornecedor"))
                                        ? r.value(QStringLiteral("referencia_fornecedor"))
                                        : QVariant(sourceText(r, QStringLiteral("referencia_fornecedor")));
        const QString chave = chaveVinculo(pessoa, produto, referencia);
        if (vinculos.contains(chave)) return;
        vinculos.insert(chave);
        w.exec(sql, {{QStringLiteral("id_produto"), produto},
                     {QStringLiteral("id_pessoa"), pessoa},
                     {QStringLiteral("referencia"), referencia},
                     {QStringLiteral("preco_compra"), r.number(QStringLiteral("preco"))},
                     {QStringLiteral("multiplicador"), r.number(QStringLiteral("fatorentrada"))},
                     {QStringLiteral("divisor"), r.number(QStringLiteral("divisorentrada"))}});
    };
    return engine.run(p);
}

} // namespace ImpFornBm
