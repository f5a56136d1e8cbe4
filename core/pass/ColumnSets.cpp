/*
 * Describes the target columns of the PESSOA and PRODUTOS inserts, each with a default, and binds
 * row values over those defaults. A ColumnSet is built once per table from a Col list. Its
 * insertSql makes an INSERT whose named parameters are the column names, and its bind returns a
 * name-keyed Params map for that INSERT. ColumnRow precomputes the same statement with extra
 * leading and trailing columns and refills one positional value array per row. Both binds run
 * deriveDefaults after the caller's values are in, so the costs, the tax percentage, the
 * registration date and the unit follow the row.
 */
#include "core/pass/ColumnSets.h"

#include <QDate>
#include <QSet>
#include <algorithm>

namespace {

// Tells defaultOf how to turn a Col's default into a typed value: Text from text, Int and Num from
// number, and Date always a typed NULL.
enum Kind
{
    Text,
    Int,
    Num,
    Date
};

// One column of a table's list: its name, the kind of its default, and the default itself. text is
// read only for Text, and number only for Int and Num.
struct Col
{
    const char *name;
    Kind kind;
    const char *text; // default for Text columns (nullptr: "")
    double number;    // default for numbers
};

QVariant defaultOf(const Col &c)
{
    // Int truncates number to a qint64, so 1 stays 1. Date uses nullDate() so that the parameter
    // is bound as a NULL of date type rather than an untyped NULL.
    switch (c.kind) {
    case Text: return QVariant(QString::fromUtf8(c.text ? c.text : ""));
    case Int: return QVariant(qint64(c.number));
    case Num: return QVariant(c.number);
    case Date: return nullDate();
    }
    return QVariant();
}

// Keeps the columns in the list's order, which becomes the order of the INSERT's columns. Defaults
// are keyed by the name as written, which is upper case in every list here, matching the keys that
// bind upper-cases.
ColumnSet build(const char *table, std::initializer_list<Col> cols)
{
    ColumnSet s;
    s.table = QString::fromLatin1(table);
    for (const Col &c : cols) {
        const QString n = QString::fromLatin1(c.name);
        s.columns << n;
        s.defaults.insert(n, defaultOf(c));
    }
    return s;
}

// Billing-address columns, all defaulting to empty text. They are appended to PESSOA's list after
// its own columns and before its last three.
const Col kBilling[] = {
    {"CEP_COB", Text, "", 0},
    {"BAIRRO_COB", Text, "", 0},
    {"CIDADE_COB", Text, "", 0},
    {"LOGRADOURO_COB", Text, "", 0},
    {"NUMERO_COB", Text, "", 0},
    {"COD_MUNICIPIO_COB", Text, "", 0},
    {"UF_COB", Text, "", 0},
    {"COMPLEMENTO_COB", Text, "", 0},
    {"CEL1_COB", Text, "", 0},
    {"CEL2_COB", Text, "", 0},
    {"CEL3_COB", Text, "", 0},
    {"EMAIL_COB", Text, "", 0},
    {"CONTATO_COB", Text, "", 0},
    {"DDD_COB", Text, "", 0},
};

} // namespace

QString ColumnSet::insertSql(const QStringList &front, const QStringList &back) const
{
    // front and back are columns the caller adds around the set's own; neither the names nor the
    // table are quoted. Example: table "T", front {"ID"} and columns {"NOME"} give "INSERT INTO T
    // (ID, NOME) VALUES (:ID, :NOME)".
    const QStringList all = front + columns + back;
    QStringList params;
    params.reserve(all.size());
    for (const QString &c : all) params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, all.join(QLatin1String(", ")), params.join(QLatin1String(", ")));
}

namespace {

// The defaults that follow other columns, on any row representation: value(name) reads
// the row, set(name, v) writes it, given(name) says whether the caller gave the column.
template <typename Value, typename Set, typename Given>
void deriveDefaults(const QString &table, Value value, Set set, Given given)
{
    // A row without DT_CADASTRO gets the machine's current local date. A DT_CADASTRO given as NULL
    // is kept, since given only asks whether the column was supplied.
    if (table == QLatin1String("PESSOA") && !given("DT_CADASTRO")) set("DT_CADASTRO", QVariant(QDate::currentDate()));
    if (table == QLatin1String("PRODUTOS")) {
        // PRECO_COMPRA is read after the caller's values are in, so each cost column not given
        // copies the purchase price: PRECO_COMPRA 10.5 puts 10.5 in all four.
        const QVariant cost = value("PRECO_COMPRA");
        for (const char *c : {"CUSTO_TOTAL", "CUSTO_LIQUIDO", "CUSTO_MEDIO", "CUSTO_MEDIO_NOVO"})
            if (!given(c)) set(c, cost);
        if (!given("PCTTRIBUTOS"))
            set("PCTTRIBUTOS", QVariant(value("FEDERAL").toDouble() + value("ESTADUAL").toDouble() + value("MUNICIPAL").toDouble()));
        // A product without a unit is sold by the unit, whoever writes it: the
        // converters only say where the unit comes from.
        const QVariant unidade = value("UNIDADE");
        // Unlike the rules above, this one ignores given: a UNIDADE supplied as NULL or as blanks,
        // such as "  ", is still replaced by "UN".
        if (unidade.isNull() || unidade.toString().trimmed().isEmpty()) set("UNIDADE", QVariant(QStringLiteral("UN")));
    }
}

} // namespace

Params ColumnSet::bind(const Params &values) const
{
    // Starts from a copy of every default, so each column of the set has a value even when the
    // caller omits it.
    Params p = defaults;
    QSet<QString> given;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Keys are upper-cased, so "nome" overrides the default of "NOME". A key outside the set
        // is kept too, and a key given with a NULL value still counts as given. When two keys
        // differ only in case, the one later in the map's order wins.
        p.insert(it.key().toUpper(), it.value());
        given.insert(it.key().toUpper());
    }
    // value reads an absent name as an invalid QVariant, so a derived sum counts it as 0 and a
    // derived cost copies the NULL.
    deriveDefaults(
        table, [&p](const char *c) { return p.value(QLatin1String(c)); },
        [&p](const char *c, const QVariant &v) { p.insert(QLatin1String(c), v); },
        [&given](const char *c) { return given.contains(QLatin1String(c)); });
    return p;
}

ColumnRow::ColumnRow(const ColumnSet &set, const QStringList &front, const QStringList &back)
    : m_table(set.table), m_sql(set.insertSql(front, back))
{
    // Uses the same order as insertSql, so position i of the value array is column i of the
    // statement.
    const QStringList all = front + set.columns + back;
    for (int i = 0; i < all.size(); ++i) {
        const QString name = all.at(i).toUpper();
        // Only the set's own columns carry defaults. Front and back positions start as invalid
        // QVariants and are bound as NULL unless the row gives them.
        m_defaults << (i >= front.size() && i < front.size() + set.columns.size() ? set.defaults.value(name) : QVariant());
        // Keys are upper-case Latin-1 bytes, so indexOf can look up a C string without building a
        // QString.
        m_index.insert(name.toLatin1(), i);
    }
    // The statement's parameters are its columns, each once and in order.
    Q_ASSERT(SqlStatement(m_sql).names().size() == all.size());
    // The assertion above requires each name to appear once, because the statement's distinct
    // names, in order of first appearance, must line up with these positions. m_values keeps its
    // storage from here on; bind only overwrites elements.
    m_values = m_defaults;
    // One flag per position, recording whether the current row gave that column.
    m_given.assign(size_t(all.size()), 0);
}

int ColumnRow::indexOf(const char *name) const
{
    // Tries the name exactly as given first. fromRawData wraps the C string without copying it,
    // and the key is used only for this lookup.
    const auto it = m_index.constFind(QByteArray::fromRawData(name, qsizetype(qstrlen(name))));
    if (it != m_index.cend()) return *it;
    // Falls back to an upper-cased copy, so "preco_compra" finds "PRECO_COMPRA"; a name the row
    // lacks gives -1.
    return m_index.value(QByteArray(name).toUpper(), -1);
}

const QVariantList &ColumnRow::bind(std::initializer_list<Value> values)
{
    // Element by element: the row's own array is kept (no allocation per row).
    for (qsizetype i = 0; i < m_values.size(); ++i) m_values[i] = m_defaults.at(i);
    // Clears the previous row's flags. Otherwise a column given once would block the derived
    // defaults for every later row.
    std::fill(m_given.begin(), m_given.end(), char(0));
    for (const Value &v : values) {
        const int i = indexOf(v.first);
        // A name the row lacks is skipped silently. When a name appears twice in values, the later
        // value wins.
        if (i < 0) continue;
        m_values[i] = v.second;
        m_given[size_t(i)] = 1;
    }
    deriveDefaults(
        m_table,
        [this](const char *c) {
            const int i = indexOf(c);
            // An absent column reads as an invalid QVariant and is never written, so a row built
            // without FEDERAL contributes 0 to PCTTRIBUTOS.
            return i < 0 ? QVariant() : m_values.at(i);
        },
        [this](const char *c, const QVariant &v) {
            const int i = indexOf(c);
            if (i >= 0) m_values[i] = v;
        },
        [this](const char *c) {
            const int i = indexOf(c);
            return i >= 0 && m_given[size_t(i)];
        });
    // The returned list is the row's own array, which the next bind overwrites, so a caller must
    // use it before binding again.
    return m_values;
}

const ColumnSet &pessoaColumns()
{
    // Built once, on the first call, and then shared by reference. The order is the list below,
    // then kBilling, then the three columns after it.
    static const ColumnSet set = [] {
        ColumnSet s = build("PESSOA", {
                                          {"CNPJ", Text, "", 0},
                                          {"NOME", Text, "", 0},
                                          {"CEL1", Text, "", 0},
                                          {"CEL2", Text, "", 0},
                                          {"CEL3", Text, "", 0},
                                          {"CARTAO_FIDELIDADE", Text, "", 0},
                                          {"LOGRADOURO", Text, "", 0},
                                          {"NUMERO", Text, "", 0},
                                          {"TRABALHA_TAB_PRECO_COMPRA", Text, "N", 0},
                                          {"REFERENCIA", Text, "", 0},
                                          {"OBS", Text, "", 0},
                                          {"CEP", Text, "", 0},
                                          {"BAIRRO", Text, "", 0},
                                          {"CIDADE", Text, "", 0},
                                          {"CANCELADO", Text, "N", 0},
                                          {"C", Text, "N", 0},
                                          {"T", Text, "N", 0},
                                          {"F", Text, "N", 0},
                                          {"DT_NASCIMENTO", Date, nullptr, 0},
                                          {"CORRENTISTA", Text, "N", 0},
                                          {"INSCRICAO_ESTADUAL", Text, "", 0},
                                          {"COD_MUNICIPIO", Text, "", 0},
                                          {"COD_PAIS", Text, "1058", 0},
                                          {"PAIS", Text, "BRASIL", 0},
                                          {"UF", Text, "", 0},
                                          {"DT_CADASTRO", Date, nullptr, 0},
                                          {"EMAIL", Text, "", 0},
                                          {"CONTRIBUINTE", Text, "N", 0},
                                          {"OPTANTE_SIMPLES", Text, "N", 0},
                                          {"TIPO_PESSOA", Int, nullptr, 1},
                                          {"DESCONTO_PADRAO", Num, nullptr, 0},
                                          {"COMPLEMENTO", Text, "", 0},
                                          {"FANTASIA", Text, "", 0},
                                          {"DDD", Text, "", 0},
                                          {"TABELA_PADRAO", Int, nullptr, 0},
                                          {"MULTA", Num, nullptr, 0},
                                          {"JUROS", Num, nullptr, 0},
                                          {"PRAZO_PROTESTO", Int, nullptr, 0},
                                          {"CONTATO", Text, "", 0},
                                          {"ID_VENDEDOR", Int, nullptr, 0},
                                          {"PORTADOR", Text, "", 0},
                                          {"ID_AGENCIA", Int, nullptr, 0},
                                      });
        // Appended by hand because build starts a fresh set; the defaults come from the same
        // defaultOf.
        for (const Col &c : kBilling) {
            s.columns << QString::fromLatin1(c.name);
            s.defaults.insert(QString::fromLatin1(c.name), defaultOf(c));
        }
        // These three close PESSOA's column list; ID_FORMA_PAGAMENTO defaults to 1 and
        // LIMITE_CREDITO to 0.
        for (const Col &c : {Col{"LIMITE_CREDITO", Num, nullptr, 0}, Col{"ID_FORMA_PAGAMENTO", Int, nullptr, 1},
                             Col{"CLIENTE_NFCE", Text, "N", 0}}) {
            s.columns << QString::fromLatin1(c.name);
            s.defaults.insert(QString::fromLatin1(c.name), defaultOf(c));
        }
        return s;
    }();
    return set;
}

const ColumnSet &produtosColumns()
{
    // Built once, on the first call. When a row is bound, the four cost columns and PCTTRIBUTOS
    // that the caller does not give are derived from PRECO_COMPRA and the three tax parts rather
    // than taken from these zeros.
    static const ColumnSet set = build("PRODUTOS", {
                                                       {"ID_GRUPO", Int, nullptr, 0},
                                                       {"CODIGO", Text, "", 0},
                                                       {"NOME", Text, "", 0},
                                                       {"PRECO_VENDA", Num, nullptr, 0},
                                                       {"PRECO_COMPRA", Num, nullptr, 0},
                                                       {"ELIMINADO", Text, "N", 0},
                                                       {"IMPRIME_COZINHA", Text, "N", 0},
                                                       {"FRETE", Num, nullptr, 0},
                                                       {"OUTRAS_DESPESAS", Num, nullptr, 0},
                                                       {"PRECO_SUGERIDO", Num, nullptr, 0},
                                                       {"CUSTO_TOTAL", Num, nullptr, 0},
                                                       {"MARKUP", Num, nullptr, 0},
                                                       {"PROMOCAO", Text, "N", 0},
                                                       {"PERC_DESCONTO", Num, nullptr, 0},
                                                       {"VALOR_PROMOCIONAL", Num, nullptr, 0},
                                                       {"UNIDADE", Text, "UN", 0},
                                                       {"VENCIMENTO", Int, nullptr, 0},
                                                       {"PRODBALANCA", Text, "N", 0},
                                                       {"NCM", Text, "", 0},
                                                       {"DESCRICAO", Text, "", 0},
                                                       {"PISCREDITO", Num, nullptr, 0},
                                                       {"PISDEBITO", Num, nullptr, 0},
                                                       {"COFINSCREDITO", Num, nullptr, 0},
                                                       {"COFINSDEBITO", Num, nullptr, 0},
                                                       {"IPIENTRADA", Num, nullptr, 0},
                                                       {"ICMSSAIDA", Num, nullptr, 0},
                                                       {"REDUCAOICMS", Num, nullptr, 0},
                                                       {"CST", Text, "000", 0},
                                                       {"CFOP_NFCE", Text, "5102", 0},
                                                       {"CSOSN", Text, "102", 0},
                                                       {"ALIQCREDITO", Num, nullptr, 0},
                                                       {"CFOP_ENTRADA_INTERNA", Text, "", 0},
                                                       {"CFOP_ENTRADA_EXTERNA", Text, "", 0},
                                                       {"CFOP_SAIDA_INTERNA", Text, "", 0},
                                                       {"DESCONTO_VENDA", Num, nullptr, 0},
                                                       {"CFOP_SAIDA_EXTERNA", Text, "", 0},
                                                       {"CSTPISCOFINSENTRADA", Text, "50", 0},
                                                       {"CSTPISCOFINSSAIDA", Text, "01", 0},
                                                       {"CODRECEITAPISCOFINS", Text, "", 0},
                                                       {"PCTTRIBUTOS", Num, nullptr, 0},
                                                       {"MUNICIPAL", Num, nullptr, 0},
                                                       {"ESTADUAL", Num, nullptr, 0},
                                                       {"FEDERAL", Num, nullptr, 0},
                                                       {"CEST", Text, "", 0},
                                                       {"PRODUCAO", Text, "N", 0},
                                                       {"ID_FORNECEDOR", Int, nullptr, 0},
                                                       {"REFERENCIA_PADRAO", Text, "", 0},
                                                       {"ESTOQUE_MINIMO", Int, nullptr, 0},
                                                       {"PONTO_REP", Int, nullptr, 0},
                                                       {"PRECO_VENDA1", Num, nullptr, 0},
                                                       {"PRECO_VENDA2", Num, nullptr, 0},
                                                       {"PRECO_VENDA3", Num, nullptr, 0},
                                                       {"PRECO_VENDA4", Num, nullptr, 0},
                                                       {"PRECO_VENDA5", Num, nullptr, 0},
                                                       {"PRECO_VENDA6", Num, nullptr, 0},
                                                       {"CODIGO_EAN", Text, "", 0},
                                                       {"METRAGEM", Num, nullptr, 0},
                                                       {"LOCALIZACAO", Text, "", 0},
                                                       {"ATIVO", Text, "S", 0},
                                                       {"ID_FABRICANTE", Int, nullptr, 0},
                                                       {"PALAVRA_CHAVE", Text, "", 0},
                                                       {"RENDIMENTO", Num, nullptr, 0},
                                                       {"ATIVAR_ATACADO", Text, "N", 0},
                                                       {"VALIDADO", Text, "N", 0},
                                                       {"SERVICO_AUTO_PECAS", Text, "N", 0},
                                                       {"ESTOQUE", Num, nullptr, 0},
                                                       {"PCT_CUSTO_1", Num, nullptr, 0},
                                                       {"PCT_CUSTO_2", Num, nullptr, 0},
                                                       {"PCT_CUSTO_3", Num, nullptr, 0},
                                                       {"PCT_CUSTO_4", Num, nullptr, 0},
                                                       {"PCT_CUSTO_5", Num, nullptr, 0},
                                                       {"FINANCEIRO", Num, nullptr, 0},
                                                       {"BASE_FRETE", Num, nullptr, 0},
                                                       {"ICMS_FRETE", Num, nullptr, 0},
                                                       {"LUCRO_VENDA", Num, nullptr, 0},
                                                       {"CALCULA_PRECO_AUTOMATICO", Text, "N", 0},
                                                       {"CUSTO_LIQUIDO", Num, nullptr, 0},
                                                       {"CUSTO_MEDIO", Num, nullptr, 0},
                                                       {"CUSTO_MEDIO_NOVO", Num, nullptr, 0},
                                                   });
    return set;
}
