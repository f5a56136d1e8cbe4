/*
 * Runs the merge in stages. The layout is checked, the time columns are bound to the destination's
 * types, the whole origin is read into grouped hashes, the destination's lookup keys are loaded,
 * the old orders are deleted, and the inserts are prepared once. PersonCopy then writes one origin
 * person per transaction and shares Keys and Inserts across all persons. osAtual is shared by
 * reference, so the catch block can name the order that was being copied.
 */
#include "tools/copy/ImportarDevevuJob.h"

#include "core/db/Sql.h"
#include "core/db/WallClock.h"
#include "core/pass/Inserts.h"
#include "core/pass/KeyLookups.h"
#include "core/pass/TypedColumns.h"
#include "tools/copy/CopyDatabase.h"

#include <QHash>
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

QString field(const QSqlRecord &r, const char *name)
{
    return textField(r, QLatin1String(name));
}
qint64 idOf(const QSqlRecord &r, const char *name = "ID")
{
    return intField(r, QLatin1String(name));
}
bool isNull(const QSqlRecord &r, const char *name)
{
    return fieldValue(r, QLatin1String(name)).isNull();
}

QString petKey(qint64 pessoa, const QString &nome)
{
    // For person 12 and pet "Rex" the key is "12", the '\x1f' separator, then "Rex". readKeys
    // builds the same key from destination rows and copyPet/copyOrder build it from copied pets,
    // so all of them must keep this form.
    return QString::number(pessoa) + QLatin1Char('\x1f') + nome;
}

// Rows grouped by the id one of their columns holds (NULL: 0), in the order read.
QHash<qint64, QList<QSqlRecord>> byParent(const QList<QSqlRecord> &rows, const char *column)
{
    QHash<qint64, QList<QSqlRecord>> out;
    // An origin person's id picks its group in copy(), so rows whose parent is NULL, and so
    // grouped under 0, are reached only by a person whose ID is 0.
    for (const QSqlRecord &r : rows) out[idOf(r, column)].append(r);
    return out;
}

QHash<qint64, QSqlRecord> byId(const QList<QSqlRecord> &rows)
{
    QHash<qint64, QSqlRecord> out;
    // insert replaces an existing entry, so with a duplicate ID the last row read wins.
    for (const QSqlRecord &r : rows) out.insert(idOf(r), r);
    return out;
}

void checkLayout(const QSqlDatabase &origem, const QSqlDatabase &destino)
{
    // Each copied table needs ID besides its typed columns, on both sides. The destination also
    // needs TP_FINALIZACAO.ID_OS because deleteOrders filters on it.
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
}

// The columns of pets, orders and items as the destination's tables hold their times.
struct Columns
{
    QList<TypedColumn> pet, os, item;
};

Columns boundColumns(const QSqlDatabase &origem, const QSqlDatabase &destino)
{
    // Only pet, order and item columns are bound to the destination's types. Person, status,
    // attendant and product columns go to their inserts unbound.
    return {boundByTarget(petColumns(), destino, QStringLiteral("PET"), origem),
            boundByTarget(osColumns(), destino, QStringLiteral("OS"), origem),
            boundByTarget(itemColumns(), destino, QStringLiteral("OS_PRODUTOS"), origem)};
}

// The origin, read once: the persons to copy and the rows they reach.
struct Origin
{
    QList<QSqlRecord> pessoas;
    QHash<qint64, QList<QSqlRecord>> petsDe, ordensDe; // by ID_PESSOA
    QHash<qint64, QList<QSqlRecord>> itensDe;          // by ID_OS
    QHash<qint64, QSqlRecord> status, atendentes;      // by ID
    QHash<qint64, QString> petNome;                    // by ID
    QHash<QString, QSqlRecord> produtos;               // by the code carried over
};

Origin readOrigin(const QSqlDatabase &origem)
{
    // Timestamps are read as their wall-clock text, never through the machine's local time.
    const auto todas = [&](const char *tabela) {
        // wallClockSelectList builds each table's select list from the origin connection. PESSOA
        // and PRODUTOS are read with SELECT * and do not get it.
        return readRows(origem, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                    .arg(wallClockSelectList(origem, QLatin1String(tabela)), QLatin1String(tabela)));
    };
    Origin o;
    // Only persons whose CANCELADO is 'N' are copied. Pets and orders of other persons are still
    // read but never reached.
    o.pessoas = readRows(origem, QStringLiteral("SELECT * FROM PESSOA WHERE CANCELADO = 'N' ORDER BY ID"));
    o.petsDe = byParent(todas("PET"), "ID_PESSOA");
    o.ordensDe = byParent(todas("OS"), "ID_PESSOA");
    o.itensDe = byParent(todas("OS_PRODUTOS"), "ID_OS");
    o.status = byId(todas("STATUS"));
    o.atendentes = byId(todas("ATENDENTE"));
    // Ids differ between the databases, so petNome maps every origin pet id to its name. copyOrder
    // can then find the copied pet by destination person and name.
    for (const auto &lista : std::as_const(o.petsDe))
        for (const QSqlRecord &r : lista) o.petNome.insert(idOf(r), field(r, "NOME"));
    for (const QSqlRecord &r : readRows(origem, QStringLiteral("SELECT * FROM PRODUTOS ORDER BY ID"))) {
        // For example "0012345" becomes "9912345". Any code of two characters or fewer becomes
        // just "99". A NULL code stays null and is skipped by the isEmpty check, and of two rows
        // mapping to the same code the one with the lower ID stays.
        const QString codigo = codigoOrigem(field(r, "CODIGO"));
        if (!codigo.isEmpty() && !o.produtos.contains(codigo)) o.produtos.insert(codigo, r);
    }
    return o;
}

// The destination's keys, read once; the first row of a key (lowest id) wins. New keys
// join them once their person is committed.
struct Keys
{
    KeyIds pessoaPorCel, petPorNome, statusPorNome, atendentePorNome, produtoPorCodigo;

    void commit()
    {
        pessoaPorCel.commit();
        petPorNome.commit();
        statusPorNome.commit();
        atendentePorNome.commit();
        produtoPorCodigo.commit();
    }
};

KeyIds idsOf(const QSqlDatabase &destino, const QString &sql, const std::function<QString(const QSqlRecord &)> &keyOf)
{
    return KeyIds(idsByKey(readRows(destino, sql), keyOf));
}

Keys readKeys(const QSqlDatabase &destino)
{
    const auto nome = [](const QSqlRecord &r) { return field(r, "NOME"); };
    // CEL1 is compared as stored, untrimmed. Status and attendant names are trimmed in SQL to meet
    // the trimmed origin name in byName.
    return {idsOf(destino, QStringLiteral("SELECT ID, CEL1 FROM PESSOA ORDER BY ID"),
                  [](const QSqlRecord &r) { return field(r, "CEL1"); }),
            idsOf(destino, QStringLiteral("SELECT ID, ID_PESSOA, NOME FROM PET ORDER BY ID"),
                  [](const QSqlRecord &r) {
                      // Destination pets with a NULL name get a null key instead of petKey(person,
                      // ""), so they do not share a key with an empty-named pet.
                      return isNull(r, "NOME") ? QString() : petKey(idOf(r, "ID_PESSOA"), field(r, "NOME"));
                  }),
            idsOf(destino, QStringLiteral("SELECT ID, TRIM(NOME) AS NOME FROM STATUS ORDER BY ID"), nome),
            idsOf(destino, QStringLiteral("SELECT ID, TRIM(NOME) AS NOME FROM ATENDENTE ORDER BY ID"), nome),
            idsOf(destino, QStringLiteral("SELECT ID, CODIGO FROM PRODUTOS ORDER BY ID"),
                  [](const QSqlRecord &r) { return field(r, "CODIGO"); })};
}

// The destination's service orders go, payments of orders and items first.
void deleteOrders(const QSqlDatabase &destino)
{
    inTransaction(destino, [&] {
        // Payment rows with ID_OS 0 stay. This deletion commits on its own before any person is
        // copied, so a later failure does not bring the old orders back.
        execSql(destino, QStringLiteral("DELETE FROM TP_FINALIZACAO WHERE ID_OS <> 0"));
        execSql(destino, QStringLiteral("DELETE FROM OS_PRODUTOS"));
        execSql(destino, QStringLiteral("DELETE FROM OS"));
    });
}

QString returning(const QString &insert)
{
    // Lets insertReturningId read the new row's id from the insert itself, with no second query.
    return insert + QStringLiteral(" RETURNING ID");
}

// The inserts, prepared once.
struct Inserts
{
    Inserts(const QSqlDatabase &destino, const Columns &c)
        : pessoa(destino, returning(insertSql(QStringLiteral("PESSOA"), pessoaColumns()))),
          pet(destino, returning(insertSql(QStringLiteral("PET"), c.pet))),
          status(destino, returning(insertSql(QStringLiteral("STATUS"), statusColumns()))),
          atendente(destino, returning(insertSql(QStringLiteral("ATENDENTE"), atendenteColumns()))),
          os(destino, returning(insertSql(QStringLiteral("OS"), c.os))),
          item(destino, insertSql(QStringLiteral("OS_PRODUTOS"), c.item)),
          produto(destino, returning(insertSql(QStringLiteral("PRODUTOS"), produtoColumns())))
    {
    }
    PreparedSql pessoa, pet, status, atendente, os, item, produto;
};

// "INSERT ... RETURNING ID", reading the new row's id.
qint64 insertReturning(PreparedSql &insert, const Params &params)
{
    // This message becomes the error when the insert yields no id.
    return insertReturningId(insert, params, QStringLiteral("O banco de destino não devolveu o id da linha inserida"));
}

void add(DevevuResult &total, const DevevuResult &r)
{
    total.pessoas += r.pessoas;
    total.pets += r.pets;
    total.ordens += r.ordens;
    total.itens += r.itens;
    total.status += r.status;
    total.atendentes += r.atendentes;
    total.produtos += r.produtos;
}

// One origin person with its pets, orders and items, written in the caller's transaction.
class PersonCopy
{
public:
    PersonCopy(const Origin &origin, Keys &keys, Inserts &inserts, const Columns &columns, qint64 &osAtual)
        : m_origin(origin), m_keys(keys), m_inserts(inserts), m_columns(columns), m_osAtual(osAtual)
    {
    }

    // Copies the person; returns what it added.
    DevevuResult copy(const QSqlRecord &pessoa)
    {
        // m_added is reset on every call, so the result covers only this person. The caller adds
        // it to the total only after this person's transaction has returned.
        m_added = DevevuResult();
        const qint64 p = person(pessoa);
        const qint64 origemId = idOf(pessoa);
        // Pets go before orders, so copyOrder finds this person's pets, whether new or matched, by
        // name.
        for (const QSqlRecord &pet : m_origin.petsDe.value(origemId)) copyPet(pet, p);
        for (const QSqlRecord &os : m_origin.ordensDe.value(origemId)) copyOrder(os, p);
        return m_added;
    }

private:
    // The destination's person of the same CEL1, else a new one.
    qint64 person(const QSqlRecord &pessoa)
    {
        const QString cel = field(pessoa, "CEL1");
        // A matched person is reused as it stands, and none of its columns are updated.
        if (const auto known = m_keys.pessoaPorCel.find(cel)) return *known;
        const qint64 p = insertReturning(m_inserts.pessoa, copyParams(pessoa, pessoaColumns()));
        m_keys.pessoaPorCel.add(cel, p);
        ++m_added.pessoas;
        return p;
    }

    // A pet the person already has by name stays as it is.
    void copyPet(const QSqlRecord &pet, qint64 p)
    {
        const QString nome = field(pet, "NOME");
        // Pets with a NULL name skip the lookup and are never registered, so each one is always
        // inserted again.
        if (!isNull(pet, "NOME") && m_keys.petPorNome.find(petKey(p, nome))) return;
        Params params = copyParams(pet, m_columns.pet);
        // ID_PESSOA is overwritten with the destination person's id in place of the origin's.
        params.insert(QStringLiteral("ID_PESSOA"), p);
        const qint64 novo = insertReturning(m_inserts.pet, params);
        if (!isNull(pet, "NOME")) m_keys.petPorNome.add(petKey(p, nome), novo);
        ++m_added.pets;
    }

    void copyOrder(const QSqlRecord &os, qint64 p)
    {
        // Set before anything else, so an error in this order or its items reports this origin
        // order's id.
        m_osAtual = idOf(os);
        Params params = copyParams(os, m_columns.os);
        // Status and attendant become destination ids, found or created by name inside this
        // person's transaction.
        params.insert(QStringLiteral("ID_STATUS"), byName(m_origin.status, idOf(os, "ID_STATUS"), m_keys.statusPorNome,
                                                          m_inserts.status, statusColumns(), m_added.status));
        params.insert(QStringLiteral("ID_ATENDENTE"),
                      byName(m_origin.atendentes, idOf(os, "ID_ATENDENTE"), m_keys.atendentePorNome,
                             m_inserts.atendente, atendenteColumns(), m_added.atendentes));
        params.insert(QStringLiteral("ID_PESSOA"), p);
        qint64 pet = 0;
        // For an origin order with ID_PET 7, where pet 7 is named "Rex", and destination person
        // 40, the lookup key is petKey(40, "Rex"). An unknown origin pet id, or a key that was
        // never registered, leaves 0.
        const auto petNome = m_origin.petNome.constFind(idOf(os, "ID_PET"));
        if (petNome != m_origin.petNome.constEnd()) pet = m_keys.petPorNome.find(petKey(p, *petNome)).value_or(0);
        params.insert(QStringLiteral("ID_PET"), pet);
        const qint64 n = insertReturning(m_inserts.os, params);
        ++m_added.ordens;
        // Items are found under the origin order id and inserted under the new destination id.
        for (const QSqlRecord &item : m_origin.itensDe.value(m_osAtual)) copyItem(item, n);
    }

    // The destination's status or attendant of the origin row's trimmed name, else a new
    // one. A row the origin does not hold is none (0), never an empty new row.
    qint64 byName(const QHash<qint64, QSqlRecord> &origemRows, qint64 ref, KeyIds &porNome, PreparedSql &insert,
                  const QList<TypedColumn> &columns, int &criados)
    {
        const auto o = origemRows.constFind(ref);
        if (ref == 0 || o == origemRows.constEnd()) return 0;
        // Trimming here matches the TRIM in readKeys, so an origin " Open " finds a destination
        // "Open". The inserted row keeps the untrimmed columns, but its key is the trimmed name.
        const QString nome = field(*o, "NOME").trimmed();
        if (const auto id = porNome.find(nome)) return *id;
        const qint64 id = insertReturning(insert, copyParams(*o, columns));
        porNome.add(nome, id);
        ++criados;
        return id;
    }

    void copyItem(const QSqlRecord &item, qint64 n)
    {
        Params ip = copyParams(item, m_columns.item);
        const QString codigo = codigoOrigem(field(item, "CODIGO"));
        // A NULL origin code is written as an empty string. Any other code is written as its "99"
        // form, the same key product() looks up.
        ip.insert(QStringLiteral("CODIGO"), isNull(item, "CODIGO") ? QVariant(QLatin1String("")) : QVariant(codigo));
        ip.insert(QStringLiteral("ID_OS"), n);
        ip.insert(QStringLiteral("ID_PRODUTO"), product(codigo));
        m_inserts.item.exec(ip);
        ++m_added.itens;
    }

    // The destination's product of the code, else the origin's added, else the delivery
    // fee's, else 0.
    qint64 product(const QString &codigo)
    {
        // Origin products were keyed only by non-empty carried codes. So a null code from a NULL
        // item code never finds one and goes on to the delivery-fee lookup, unless the destination
        // key map already holds it.
        if (const auto known = m_keys.produtoPorCodigo.find(codigo)) return *known;
        const auto o = m_origin.produtos.constFind(codigo);
        if (o == m_origin.produtos.constEnd())
            return m_keys.produtoPorCodigo.find(QStringLiteral("0000TXENTREGA")).value_or(0);
        Params pp = copyParams(*o, produtoColumns());
        // CODIGO is overwritten with the carried code, so later items with the same code find this
        // product.
        pp.insert(QStringLiteral("CODIGO"), codigo);
        // Only a blank or NULL unit is replaced. Any other unit is copied as read.
        if (field(*o, "UNIDADE").trimmed().isEmpty()) pp.insert(QStringLiteral("UNIDADE"), QStringLiteral("UN"));
        const qint64 produto = insertReturning(m_inserts.produto, pp);
        m_keys.produtoPorCodigo.add(codigo, produto);
        ++m_added.produtos;
        return produto;
    }

    const Origin &m_origin;
    Keys &m_keys;
    Inserts &m_inserts;
    const Columns &m_columns;
    // Refers to importarDevevu's local variable, so its catch block still sees the last order
    // after the calls here unwind.
    qint64 &m_osAtual;
    DevevuResult m_added;
};

} // namespace

QString codigoOrigem(const QString &codigo)
{
    // A null code comes back null. mid(2, 15) drops two characters and keeps at most 15: "AB123"
    // gives "99123", and a 20-character code also loses its last three.
    if (codigo.isNull()) return codigo;
    return QStringLiteral("99") + codigo.mid(2, 15);
}

DevevuResult importarDevevu(const QSqlDatabase &origem, const QSqlDatabase &destino, Progress &progress)
{
    // Declared outside the try so the catch can report it. It stays 0 until copyOrder sets it.
    qint64 osAtual = 0;
    try {
        checkLayout(origem, destino);
        const Columns columns = boundColumns(origem, destino);
        const Origin origin = readOrigin(origem);
        Keys keys = readKeys(destino);
        // Runs after every check and read, and commits alone. An error in any later person leaves
        // the destination without its old orders.
        deleteOrders(destino);
        Inserts inserts(destino, columns);

        DevevuResult result;
        PersonCopy person(origin, keys, inserts, columns, osAtual);
        progress.setMaximum(origin.pessoas.size());
        qint64 feitas = 0;
        for (const QSqlRecord &pessoa : origin.pessoas) {
            DevevuResult agora;
            // keys.commit runs only after this person's transaction returned. If the transaction
            // throws, the loop ends, so a failed person's keys never reach later lookups.
            inTransaction(destino, [&] { agora = person.copy(pessoa); });
            keys.commit();
            add(result, agora);
            progress.setPosition(++feitas);
        }
        return result;
    } catch (const std::exception &e) {
        // Every std::exception, DbError included, is wrapped again. e.what() is read as UTF-8.
        throw DbError(QStringLiteral("OS com erro: %1 - %2").arg(osAtual).arg(QString::fromUtf8(e.what())));
    }
}
