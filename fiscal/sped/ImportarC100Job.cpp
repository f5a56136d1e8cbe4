/*
 * Reads the C100 records of every SpedFiscal_ file in a folder and inserts them into saida_sped.
 * One table of field descriptors, kCampos, drives both the insert statement (a column and a named
 * parameter per field) and the conversion of each line in lerRegistrosC100, so the two stay in the
 * same order. importarC100 makes two passes. The first converts every file with a callback that
 * discards the rows, so any SpedError surfaces before the table is touched. The second hands each
 * converted row to a BatchWriter and flushes once per file.
 */
#include "fiscal/sped/ImportarC100Job.h"

#include "core/pass/Writer.h"
#include "core/pass/Progress.h"
#include "fiscal/Arquivos.h"
#include "fiscal/sped/Sped.h"

#include <QDir>
#include <QElapsedTimer>
#include <limits>

namespace {

// Chooses which SpedReader conversion lerRegistrosC100 applies to a field, and so what kind of
// value is bound to its column.
enum class Tipo
{
    Inteiro,
    Texto,
    Data,
    Valor
};

// nome is the column name in the insert and, behind a ':', its parameter name and the key
// lerRegistrosC100 stores in Params, so one spelling links all three.
struct Campo
{
    const char *nome;
    Tipo tipo;
    int tamanho; // texts: the column's width
};

// The C100 fields in layout order: field k of the record is item k + 2 of its line.
const Campo kCampos[] = {
    {"IND_OPER", Tipo::Inteiro, 0},
    {"IND_EMIT", Tipo::Inteiro, 0},
    {"COD_PART", Tipo::Texto, 60},
    {"COD_MOD", Tipo::Texto, 2},
    {"COD_SIT", Tipo::Texto, 2},
    {"SER", Tipo::Texto, 3},
    {"NUM_DOC", Tipo::Texto, 9},
    {"CHV_NFE", Tipo::Texto, 44},
    {"DT_DOC", Tipo::Data, 0},
    {"DT_E_S", Tipo::Data, 0},
    {"VL_DOC", Tipo::Valor, 0},
    {"IND_PGTO", Tipo::Inteiro, 0},
    {"VL_DESC", Tipo::Valor, 0},
    {"VL_ABAT_NT", Tipo::Valor, 0},
    {"VL_MERC", Tipo::Valor, 0},
    {"IND_FRT", Tipo::Inteiro, 0},
    {"VL_FRT", Tipo::Valor, 0},
    {"VL_SEG", Tipo::Valor, 0},
    {"VL_OUT_DA", Tipo::Valor, 0},
    {"VL_BC_ICMS", Tipo::Valor, 0},
    {"VL_ICMS", Tipo::Valor, 0},
    {"VL_BC_ICMS_ST", Tipo::Valor, 0},
    {"VL_ICMS_ST", Tipo::Valor, 0},
    {"VL_IPI", Tipo::Valor, 0},
    {"VL_PIS", Tipo::Valor, 0},
    {"VL_COFINS", Tipo::Valor, 0},
    {"VL_PIS_ST", Tipo::Valor, 0},
    {"VL_COFINS_ST", Tipo::Valor, 0},
};
// There are 28 fields, so the last one is item 29; this is why lerRegistrosC100 asks requireFields
// for item kNumCampos + 1.
constexpr qsizetype kNumCampos = sizeof(kCampos) / sizeof(kCampos[0]);

} // namespace

// The columns follow kCampos in order: each char width equals the field's tamanho and every Valor
// field is numeric(15,2), which are the limits lerRegistrosC100 checks before any row is sent.
QString sqlCriarSaidaSped()
{
    return QStringList{
        "CREATE TABLE IF NOT EXISTS saida_sped(", "id serial,", "ind_oper integer,", "ind_emit integer,",
        "cod_part char(60),", "cod_mod char(2),", "cod_sit char(2),", "ser char(3),", "num_doc char(9),",
        "chv_nfe char(44),", "dt_doc date,", "dt_e_s date,", "vl_doc numeric(15,2),", "ind_pgto integer,",
        "vl_desc numeric(15,2),", "vl_abat_nt numeric(15,2),", "vl_merc numeric(15,2),", "ind_frt integer,",
        "vl_frt numeric(15,2),", "vl_seg numeric(15,2),", "vl_out_da numeric(15,2),", "vl_bc_icms numeric(15,2),",
        "vl_icms numeric(15,2),", "vl_bc_icms_st numeric(15,2),", "vl_icms_st numeric(15,2),",
        "vl_ipi numeric(15,2),", "vl_pis numeric(15,2),", "vl_cofins numeric(15,2),", "vl_pis_st numeric(15,2),",
        "vl_cofins_st numeric(15,2),", "CONSTRAINT saida_sped_pkey PRIMARY KEY (id));"}
        .join(QLatin1Char('\n'));
}

// The column list and the matching ":NAME" parameter list are both built from kCampos, so the
// insert cannot fall out of step with the names lerRegistrosC100 binds.
QString sqlInserirSaidaSped()
{
    QStringList colunas, parametros;
    for (const Campo &c : kCampos) {
        colunas << QLatin1String(c.nome);
        parametros << QLatin1Char(':') + QLatin1String(c.nome);
    }
    return QStringList{QStringLiteral("INSERT INTO SAIDA_SPED"), QLatin1Char('(') + colunas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       QStringLiteral("VALUES ("), parametros.join(QStringLiteral(", ")), QStringLiteral(")")}
        .join(QLatin1Char('\n'));
}

QStringList arquivosSpedFiscal(const QString &pasta)
{
    const QDir dir(QDir::fromNativeSeparators(pasta));
    // A blank path is rejected on its own because an empty QDir path stands for the current
    // directory, which exists.
    if (pasta.trimmed().isEmpty() || !dir.exists())
        throw SpedError(QStringLiteral("Diretório não encontrado: %1").arg(pasta));
    QStringList arquivos;
    // Sorting by name with case ignored fixes the order in which files are read and their rows
    // inserted.
    for (const QString &nome : dir.entryList({QStringLiteral("SpedFiscal_*")}, QDir::Files | QDir::Hidden | QDir::System,
                                             QDir::Name | QDir::IgnoreCase))
        arquivos << caminhoNaPasta(pasta, nome);
    return arquivos;
}

void lerRegistrosC100(const SpedText &arquivo, const std::function<void(const Params &)> &registro)
{
    SpedReader r(arquivo);
    // One Params is reused for every record, and each record inserts all kNumCampos names again
    // before registro sees it.
    Params p;
    // Only lines that start exactly with "|C100|" are taken (and checked); any other
    // line, a lower-case or indented one included, is passed over. Nothing after the
    // closing record is read (a signed file carries its signature there).
    while (r.next()) {
        if (r.isRecord("9999")) break;
        if (!r.startsWith("|C100|")) continue;
        // With 28 fields this demands a line that ends with "|" and has at least 31 items: item 0,
        // items 1 to 29 and the empty item after the closing bar.
        r.requireFields(kNumCampos + 1);
        for (qsizetype i = 0; i < kNumCampos; ++i) {
            const Campo &c = kCampos[i];
            const qsizetype item = i + 2;
            const QString nome = QLatin1String(c.nome);
            switch (c.tipo) {
            case Tipo::Inteiro: {
                const qint64 n = r.integer(item, nome);
                // The column is an integer, so a value that fits qint64 but not int stops the run
                // here rather than at the insert.
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    r.fail(QStringLiteral("o campo %1 está fora do intervalo de um inteiro: %2").arg(nome).arg(n));
                p.insert(nome, n);
                break;
            }
            case Tipo::Texto: p.insert(nome, r.text(item, nome, c.tamanho)); break;
            case Tipo::Data: p.insert(nome, r.date(item, nome)); break;
            case Tipo::Valor: {
                // numeric(15,2): at most 13 digits before the decimal point.
                const QString v = r.decimal(item, nome);
                // This counts the digits before the point, the sign excluded. In
                // "-12345678901234.50" the point is at index 15; less one for the sign that gives
                // 14, which fails, while "1234.56" gives 4.
                const qsizetype inteiros = v.indexOf(QLatin1Char('.')) < 0 ? v.size() : v.indexOf(QLatin1Char('.'));
                if (inteiros - (v.startsWith(QLatin1Char('-')) ? 1 : 0) > 13)
                    r.fail(QStringLiteral("o campo %1 tem mais de 13 dígitos inteiros: %2").arg(nome, v));
                p.insert(nome, v);
                break;
            }
            }
        }
        registro(p);
    }
}

qint64 importarC100(const QSqlDatabase &db, const QString &pasta, Progress &progress)
{
    progress.setCaption(QStringLiteral("Progresso - Lendo Arquivos..."));
    const QStringList arquivos = arquivosSpedFiscal(pasta);
    if (arquivos.isEmpty()) return 0;
    // Every file is checked before the first row is written: fixing a bad line and
    // running again must not add the good files' rows twice.
    for (const QString &a : arquivos) lerRegistrosC100(SpedText(a), [](const Params &) {});

    progress.setCaption(QStringLiteral("Progresso - Criando Tabela SAIDA_SPED..."));
    execSql(db, sqlCriarSaidaSped());

    progress.setCaption(QStringLiteral("Progresso - Inserindo Registros..."));
    progress.setMaximum(arquivos.size());
    auto writer = BatchWriter::create(db);
    const int insert = writer->statement(sqlInserirSaidaSped());
    qint64 linhas = 0;
    QElapsedTimer pulso;
    pulso.start();
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        lerRegistrosC100(SpedText(arquivos[i]), [&](const Params &p) {
            writer->add(insert, p);
            writer->endRow();
            ++linhas;
            // A large file keeps the window painted while its rows are sent.
            if (pulso.elapsed() >= 50) {
                progress.setPosition(i);
                pulso.restart();
            }
        });
        // Rows are flushed once per file, after its last record, and the position then reaches i +
        // 1.
        writer->flush();
        progress.setPosition(i + 1);
    }
    return linhas;
}
