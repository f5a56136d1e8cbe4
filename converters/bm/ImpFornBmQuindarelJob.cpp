#include "converters/bm/ImpFornBmQuindarelJob.h"

#include "converters/ConverterKit.h"
#include "converters/SourceText.h"
#include "core/pass/Pass.h"

#include <QSet>
#include <QSqlQuery>

namespace ImpFornBm {

namespace {

using S = QString;

// A link's identity: supplier, product and reference (a NULL reference is its own value).
QString chaveVinculo(qint64 pessoa, qint64 produto, const QVariant &referencia)
{
    const QString ref = referencia.isNull() ? S("\x01") : S("=") + referencia.toString();
    return QString::number(pessoa) + QLatin1Char('|') + QString::number(produto) + QLatin1Char('|') + ref;
}

} // namespace

qint64 importar(const QSqlDatabase &bm, const QSqlDatabase &destino, Progress &progress)
{
    requireSourceColumns(bm, {{S("pessoa"), {S("id"), S("cnpj_cpf"), S("eliminado")}},
                              {S("produto"), {S("id"), S("codigo")}},
                              {S("registropreco"),
                               {S("id_pessoa"), S("id_produto"), S("referencia_fornecedor"), S("preco"),
                                S("fatorentrada"), S("divisorentrada")}}});

    KeepCaption semLegenda(progress); // the window has no caption label
    PassEngine engine(bm, destino, semLegenda);
    const QHash<QString, qint64> produtos =
        idsByKey(destino, S("select codigo, id from produtos where eliminado = 'N' order by id"));
    const QHash<QString, qint64> pessoas = idsByKey(destino, S("select cnpj, id from pessoa where cancelado = 'N' order by id"));
    QSet<QString> vinculos;
    {
        QSqlQuery q = execSql(destino, S("select id_pessoa, id_produto, referencia from produto_fornecedor"));
        while (q.next()) vinculos.insert(chaveVinculo(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2)));
    }

    EntityPass p;
    p.sourceSql = S("select p.cnpj_cpf, pr.codigo, rp.* from pessoa p, produto pr, registropreco rp "
                    "where rp.id_pessoa = p.id and pr.id = rp.id_produto and p.eliminado = 'N'");
    const QString sql = S("insert into produto_fornecedor (id_produto,id_pessoa,referencia,preco_compra,multiplicador,divisor) "
                          "values (:id_produto,:id_pessoa,:referencia,:preco_compra,:multiplicador,:divisor)");
    p.write = [&](const SourceRow &r, RowWriter &w) {
        const qint64 produto = produtos.value(keyText(r.value(S("codigo"))), 0);
        const qint64 pessoa = pessoas.value(keyText(r.value(S("cnpj_cpf"))), 0);
        if (produto <= 0 || pessoa <= 0) return;
        const QVariant referencia = r.isNull(S("referencia_fornecedor"))
                                        ? r.value(S("referencia_fornecedor"))
                                        : QVariant(sourceText(r, S("referencia_fornecedor")));
        const QString chave = chaveVinculo(pessoa, produto, referencia);
        if (vinculos.contains(chave)) return;
        vinculos.insert(chave);
        w.exec(sql, {{S("id_produto"), produto},
                     {S("id_pessoa"), pessoa},
                     {S("referencia"), referencia},
                     {S("preco_compra"), r.number(S("preco"))},
                     {S("multiplicador"), r.number(S("fatorentrada"))},
                     {S("divisor"), r.number(S("divisorentrada"))}});
    };
    return engine.run(p);
}

} // namespace ImpFornBm
