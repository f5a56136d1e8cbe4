#include "tools/copy/ImportarDevevuJob.h"

#include "core/db/Sql.h"
#include "core/db/WallClock.h"
#include "core/pass/Inserts.h"
#include "core/pass/KeyLookups.h"
#include "core/pass/TypedColumns.h"
#include "tools/copy/CopyCommon.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

namespace {

const QList<TypedColumn> &pessoaColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "NOME FANTASIA CEL1 LOGRADOURO NUMERO REFERENCIA OBS CEP BAIRRO CIDADE CANCELADO C F T CNPJ UF");
    return c;
}

const QList<TypedColumn> &petColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "NOME DT_NASCIMENTO:d ESPECIE RACA ID_PESSOA:i COR OBSERVACAO STATUS ID_USUARIO_CANCELAMENTO:i SEXO "
        "DT_CANCELAMENTO:d HR_CANCELAMENTO:t");
    return c;
}

// Copied as they are, NULL included.
const QList<TypedColumn> &statusColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "NOME:v CANCELADO:v TIPO:v COR:v PERMITE_FINALIZAR:v ID_USUARIO_CANCELAMENTO:v DT_CANCELAMENTO:v "
        "HR_CANCELAMENTO:v GRUPO:v");
    return c;
}

const QList<TypedColumn> &atendenteColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "NOME:v COMISSAO:v CANCELADO:v MESA_PADRAO_DE:v MESA_PADRAO_ATE:v SENHA:v CODIGO:v ID_USUARIO_CANCELAMENTO:v "
        "DT_CANCELAMENTO:v HR_CANCELAMENTO:v INSERT:v UPDATE:v SINCRONIZACAO_PENDENTE:v MESA_PADRAO_POR:v");
    return c;
}

const QList<TypedColumn> &osColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "ID_STATUS:i ID_ATENDENTE:i ID_TECNICO:i DT_ENTRADA:d HORA:t DT_STATUS:d DT_ENTREGA:d ID_PESSOA:i LAUDO "
        "TERMINAL ID_USUARIO:i ID_VEICULO:i ID_PET:i ID_FABRICANTE:i COM_GARANTIA SEM_GARANTIA RETORNO ORDEM:i "
        "CANCELADO TOTAL:n TROCO:n FINALIZADA DT_FINALIZACAO:d ID_USUARIO_CANCELAMENTO:i ID_USUARIO_FINALIZACAO:i");
    return c;
}

const QList<TypedColumn> &itemColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "ID_OS:i ID_PRODUTO:i QUANTIDADE:n VALOR:n DESCONTO:n TOTAL:n CANCELADO SERVICO PRECO_COMPRA:n CODIGO "
        "DATA:d HORA:t TIPO");
    return c;
}

// Field values as they are; the unit falls back to "UN" as for every new product.
const QList<TypedColumn> &produtoColumns()
{
    static const QList<TypedColumn> c = typedColumns(
        "CODIGO:v NOME:v PRECO_COMPRA:v PRECO_VENDA:v ELIMINADO:v ID_FAMILIA:v ID_FORNECEDOR:v ID_GRUPO:v ID_SECAO:v "
        "ID_FABRICANTE:v SERVICO:v NCM:v UNIDADE");
    return c;
}

QString field(const QSqlRecord &r, const char *name) { return textField(r, QLatin1String(name)); }
qint64 idOf(const QSqlRecord &r, const char *name = "ID") { return intField(r, QLatin1String(name)); }

QString petKey(qint64 pessoa, const QString &nome) { return QString::number(pessoa) + QLatin1Char('\x1f') + nome; }

// "INSERT ... RETURNING ID", reading the new row's id.
qint64 insertReturning(PreparedSql &insert, const Params &params)
{
    return insertReturningId(insert, params, QStringLiteral("O banco de destino não devolveu o id da linha inserida"));
}

} // namespace

QString codigoOrigem(const QString &codigo)
{
    if (codigo.isNull()) return codigo;
    return QStringLiteral("99") + codigo.mid(2, 15);
}

DevevuResult importarDevevu(const QSqlDatabase &origem, const QSqlDatabase &destino, Progress &progress)
{
    QSqlDatabase alvo = destino; // transactions need a handle of its own
    qint64 osAtual = 0;
    try {
        const QList<TableColumns> tabelas = {
            {QStringLiteral("PESSOA"), QStringList{QStringLiteral("ID")} + namesOf(pessoaColumns())},
            {QStringLiteral("PET"), QStringList{QStringLiteral("ID")} + namesOf(petColumns())},
            {QStringLiteral("STATUS"), QStringList{QStringLiteral("ID")} + namesOf(statusColumns())},
            {QStringLiteral("ATENDENTE"), QStringList{QStringLiteral("ID")} + namesOf(atendenteColumns())},
            {QStringLiteral("OS"), QStringList{QStringLiteral("ID")} + namesOf(osColumns())},
            {QStringLiteral("OS_PRODUTOS"), QStringList{QStringLiteral("ID")} + namesOf(itemColumns())},
            {QStringLiteral("PRODUTOS"), QStringList{QStringLiteral("ID")} + namesOf(produtoColumns())}};
        requireCopyLayout(origem, tabelas, destino,
                          tabelas + QList<TableColumns>{{QStringLiteral("TP_FINALIZACAO"), {QStringLiteral("ID_OS")}}});
        const QList<TypedColumn> petCols = boundByTarget(petColumns(), destino, QStringLiteral("PET"), origem);
        const QList<TypedColumn> osCols = boundByTarget(osColumns(), destino, QStringLiteral("OS"), origem);
        const QList<TypedColumn> itemCols = boundByTarget(itemColumns(), destino, QStringLiteral("OS_PRODUTOS"), origem);
        // Timestamps are read as their wall-clock text, never through the machine's local time.
        const auto todas = [&](const char *tabela) {
            return QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                .arg(wallClockSelectList(origem, QLatin1String(tabela)), QLatin1String(tabela));
        };

        // The origin, read once.
        const QList<QSqlRecord> pessoas =
            readRows(origem, QStringLiteral("SELECT * FROM PESSOA WHERE CANCELADO = 'N' ORDER BY ID"));
        QHash<qint64, QList<QSqlRecord>> petsDe, ordensDe, itensDe;
        for (const QSqlRecord &r : readRows(origem, todas("PET")))
            petsDe[idOf(r, "ID_PESSOA")].append(r);
        for (const QSqlRecord &r : readRows(origem, todas("OS")))
            ordensDe[idOf(r, "ID_PESSOA")].append(r);
        for (const QSqlRecord &r : readRows(origem, todas("OS_PRODUTOS")))
            itensDe[idOf(r, "ID_OS")].append(r);
        QHash<qint64, QSqlRecord> statusOrigem, atendenteOrigem;
        QHash<qint64, QString> petNomeOrigem;
        for (const QSqlRecord &r : readRows(origem, todas("STATUS")))
            statusOrigem.insert(idOf(r), r);
        for (const QSqlRecord &r : readRows(origem, todas("ATENDENTE")))
            atendenteOrigem.insert(idOf(r), r);
        for (const auto &lista : std::as_const(petsDe))
            for (const QSqlRecord &r : lista) petNomeOrigem.insert(idOf(r), field(r, "NOME"));
        QHash<QString, QSqlRecord> produtoOrigem;
        for (const QSqlRecord &r : readRows(origem, QStringLiteral("SELECT * FROM PRODUTOS ORDER BY ID"))) {
            const QString codigo = codigoOrigem(field(r, "CODIGO"));
            if (!codigo.isEmpty() && !produtoOrigem.contains(codigo)) produtoOrigem.insert(codigo, r);
        }

        // The destination's keys, read once; the first row of a key (lowest id) wins.
        KeyIds pessoaPorCel(idsByKey(readRows(destino, QStringLiteral("SELECT ID, CEL1 FROM PESSOA ORDER BY ID")),
                                     [](const QSqlRecord &r) { return field(r, "CEL1"); }));
        KeyIds petPorNome(
            idsByKey(readRows(destino, QStringLiteral("SELECT ID, ID_PESSOA, NOME FROM PET ORDER BY ID")), [](const QSqlRecord &r) {
                return fieldValue(r, QStringLiteral("NOME")).isNull() ? QString()
                                                                       : petKey(idOf(r, "ID_PESSOA"), field(r, "NOME"));
            }));
        KeyIds statusPorNome(idsByKey(readRows(destino, QStringLiteral("SELECT ID, TRIM(NOME) AS NOME FROM STATUS ORDER BY ID")),
                                      [](const QSqlRecord &r) { return field(r, "NOME"); }));
        KeyIds atendentePorNome(
            idsByKey(readRows(destino, QStringLiteral("SELECT ID, TRIM(NOME) AS NOME FROM ATENDENTE ORDER BY ID")),
                     [](const QSqlRecord &r) { return field(r, "NOME"); }));
        KeyIds produtoPorCodigo(idsByKey(readRows(destino, QStringLiteral("SELECT ID, CODIGO FROM PRODUTOS ORDER BY ID")),
                                         [](const QSqlRecord &r) { return field(r, "CODIGO"); }));

        // The destination's service orders go, payments of orders and items first.
        if (!alvo.transaction()) throw DbError(destino.lastError().text());
        try {
            execSql(destino, QStringLiteral("DELETE FROM TP_FINALIZACAO WHERE ID_OS <> 0"));
            execSql(destino, QStringLiteral("DELETE FROM OS_PRODUTOS"));
            execSql(destino, QStringLiteral("DELETE FROM OS"));
            if (!alvo.commit()) throw DbError(destino.lastError().text());
        } catch (...) {
            alvo.rollback();
            throw;
        }

        PreparedSql pessoaInsert(destino, insertSql(QStringLiteral("PESSOA"), pessoaColumns()) + QStringLiteral(" RETURNING ID"));
        PreparedSql petInsert(destino, insertSql(QStringLiteral("PET"), petCols) + QStringLiteral(" RETURNING ID"));
        PreparedSql statusInsert(destino, insertSql(QStringLiteral("STATUS"), statusColumns()) + QStringLiteral(" RETURNING ID"));
        PreparedSql atendenteInsert(destino,
                                    insertSql(QStringLiteral("ATENDENTE"), atendenteColumns()) + QStringLiteral(" RETURNING ID"));
        PreparedSql osInsert(destino, insertSql(QStringLiteral("OS"), osCols) + QStringLiteral(" RETURNING ID"));
        PreparedSql itemInsert(destino, insertSql(QStringLiteral("OS_PRODUTOS"), itemCols));
        PreparedSql produtoInsert(destino,
                                  insertSql(QStringLiteral("PRODUTOS"), produtoColumns()) + QStringLiteral(" RETURNING ID"));

        DevevuResult result;
        progress.setMaximum(pessoas.size());
        qint64 feitas = 0;
        for (const QSqlRecord &pessoa : pessoas) {
            // New keys join the look-ups only once their person is committed.
            DevevuResult agora;
            if (!alvo.transaction()) throw DbError(destino.lastError().text());
            try {
                const QString cel = field(pessoa, "CEL1");
                qint64 p = pessoaPorCel.find(cel).value_or(0);
                if (!pessoaPorCel.find(cel)) {
                    p = insertReturning(pessoaInsert, copyParams(pessoa, pessoaColumns()));
                    pessoaPorCel.add(cel, p);
                    ++agora.pessoas;
                }
                const qint64 origemId = idOf(pessoa);
                for (const QSqlRecord &pet : petsDe.value(origemId)) {
                    const QString nome = field(pet, "NOME");
                    if (!fieldValue(pet, QStringLiteral("NOME")).isNull() && petPorNome.find(petKey(p, nome)))
                        continue;
                    Params params = copyParams(pet, petCols);
                    params.insert(QStringLiteral("ID_PESSOA"), p);
                    const qint64 novo = insertReturning(petInsert, params);
                    if (!fieldValue(pet, QStringLiteral("NOME")).isNull()) petPorNome.add(petKey(p, nome), novo);
                    ++agora.pets;
                }
                for (const QSqlRecord &os : ordensDe.value(origemId)) {
                    osAtual = idOf(os);
                    Params params = copyParams(os, osCols);
                    // A status or attendant the origin does not hold is none (0), never an empty new row.
                    auto resolve = [&](const QHash<qint64, QSqlRecord> &origemRows, qint64 ref,
                                       KeyIds &porNome,
                                       PreparedSql &insert, const QList<TypedColumn> &columns, int &criados) -> qint64 {
                        const auto o = origemRows.constFind(ref);
                        if (ref == 0 || o == origemRows.constEnd()) return 0;
                        const QString nome = field(*o, "NOME").trimmed();
                        if (const auto id = porNome.find(nome)) return *id;
                        const qint64 id = insertReturning(insert, copyParams(*o, columns));
                        porNome.add(nome, id);
                        ++criados;
                        return id;
                    };
                    params.insert(QStringLiteral("ID_STATUS"),
                                  resolve(statusOrigem, idOf(os, "ID_STATUS"), statusPorNome, statusInsert,
                                          statusColumns(), agora.status));
                    params.insert(QStringLiteral("ID_ATENDENTE"),
                                  resolve(atendenteOrigem, idOf(os, "ID_ATENDENTE"), atendentePorNome,
                                          atendenteInsert, atendenteColumns(), agora.atendentes));
                    params.insert(QStringLiteral("ID_PESSOA"), p);
                    qint64 pet = 0;
                    const auto petNome = petNomeOrigem.constFind(idOf(os, "ID_PET"));
                    if (petNome != petNomeOrigem.constEnd()) pet = petPorNome.find(petKey(p, *petNome)).value_or(0);
                    params.insert(QStringLiteral("ID_PET"), pet);
                    const qint64 n = insertReturning(osInsert, params);
                    ++agora.ordens;

                    for (const QSqlRecord &item : itensDe.value(osAtual)) {
                        Params ip = copyParams(item, itemCols);
                        const QString codigo = codigoOrigem(field(item, "CODIGO"));
                        ip.insert(QStringLiteral("CODIGO"), fieldValue(item, QStringLiteral("CODIGO")).isNull()
                                                                ? QVariant(QLatin1String(""))
                                                                : QVariant(codigo));
                        ip.insert(QStringLiteral("ID_OS"), n);
                        qint64 produto = produtoPorCodigo.find(codigo).value_or(0);
                        if (!produtoPorCodigo.find(codigo)) {
                            const auto o = produtoOrigem.constFind(codigo);
                            if (o != produtoOrigem.constEnd()) {
                                Params pp = copyParams(*o, produtoColumns());
                                pp.insert(QStringLiteral("CODIGO"), codigo);
                                if (field(*o, "UNIDADE").trimmed().isEmpty()) pp.insert(QStringLiteral("UNIDADE"), QStringLiteral("UN"));
                                produto = insertReturning(produtoInsert, pp);
                                produtoPorCodigo.add(codigo, produto);
                                ++agora.produtos;
                            } else {
                                produto = produtoPorCodigo.find(QStringLiteral("0000TXENTREGA")).value_or(0);
                            }
                        }
                        ip.insert(QStringLiteral("ID_PRODUTO"), produto);
                        itemInsert.exec(ip);
                        ++agora.itens;
                    }
                }
                if (!alvo.commit()) throw DbError(destino.lastError().text());
            } catch (...) {
                alvo.rollback();
                throw;
            }
            pessoaPorCel.commit();
            petPorNome.commit();
            statusPorNome.commit();
            atendentePorNome.commit();
            produtoPorCodigo.commit();
            result.pessoas += agora.pessoas;
            result.pets += agora.pets;
            result.ordens += agora.ordens;
            result.itens += agora.itens;
            result.status += agora.status;
            result.atendentes += agora.atendentes;
            result.produtos += agora.produtos;
            progress.setPosition(++feitas);
        }
        return result;
    } catch (const std::exception &e) {
        throw DbError(QStringLiteral("OS com erro: %1 - %2").arg(osAtual).arg(QString::fromUtf8(e.what())));
    }
}
