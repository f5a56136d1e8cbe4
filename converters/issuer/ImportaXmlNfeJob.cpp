/*
 * Imports registration XML files from a folder into the target database: first every CLIENTE*.xml
 * as a PESSOA row, then every PRODUTO*.xml as a produtos row, each file moved into a Processado
 * subfolder once its row is inserted. lerXml reads a file into a tree of No nodes after refusing
 * files that are too large, whose entity references could expand too far, or that declare external
 * entities. cliente and produto turn the dest or det group into a map of column values, with fixed
 * defaults for what the XML does not carry. An invalid file throws ArquivoInvalido out of importar
 * and ends the import at that file.
 */
#include "converters/issuer/ImportaXmlNfeJob.h"

#include "core/db/Sql.h"
#include "core/text/lib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>
#include <stdexcept>

namespace ImportaXmlNfe {

namespace {

using S = QString;

const QString kVazio = QStringLiteral("");

// The text of a child, or nullptr when the element is absent.
const QString *texto(const No *pai, const QString &nome)
{
    // A null parent yields null, so lookups can chain through groups that may be missing, such as
    // enderDest or ICMS.
    if (!pai) return nullptr;
    const No *n = pai->filho(nome);
    return n ? &n->texto : nullptr;
}

// Only an absent element takes the fallback; a present but empty one returns its empty text.
QString textoOu(const No *pai, const QString &nome, const QString &fallback)
{
    const QString *t = texto(pai, nome);
    return t ? *t : fallback;
}

// Returns 0.0 when the element is absent or StrPontoToFloat rejects its text with
// std::invalid_argument; any other exception passes through.
double numeroOu(const No *pai, const QString &nome)
{
    const QString *t = texto(pai, nome);
    if (!t) return 0.0;
    try {
        return StrPontoToFloat(*t);
    } catch (const std::invalid_argument &) {
        return 0.0; // an unreadable value takes the fallback
    }
}

// Used only in messages, to show the path with the platform's separators.
QString nomeArquivo(const QString &path) { return QDir::toNativeSeparators(path); }

// A registration export is a few kilobytes and declares no entities. A file whose text,
// entities expanded, could pass this many characters is refused: the reader bounds what
// one entity reference expands into, not how often a file repeats it, and a few thousand
// references to a large entity would build a text of gigabytes.
constexpr qint64 kLimiteTexto = 4 * 1024 * 1024;
// The most characters the reader may build from one entity reference; textoExpandido charges this
// much for each reference, and lerXml gives the same figure to the reader.
constexpr int kLimiteEntidade = 4096;

// Builds the error for an oversized file without throwing it; the message carries the limit,
// 4194304.
ArquivoInvalido grandeDemais(const QString &arquivo)
{
    return ArquivoInvalido(S("Arquivo ") + nomeArquivo(arquivo)
                           + S(" é grande demais: com as entidades expandidas, o texto pode passar de %1 caracteres")
                                 .arg(kLimiteTexto));
}

// How many characters the reader may build from a file: its own characters and, for each
// reference to an entity other than the five predefined ones, as many as the reader lets
// one reference expand into (nested references included). References ("&name;") are
// counted wherever they stand, declarations and comments too, and before anything is
// parsed: the reader expands a default attribute value while it reads the declarations.
qint64 textoExpandido(const QByteArray &bytes)
{
    static const QStringList predefinidas = {S("lt"), S("gt"), S("amp"), S("apos"), S("quot")};
    static const QString fimDeNome = S(";&<>\"' \t\r\n");
    // The encoding comes from a byte order mark or from how a leading '<' is encoded, else UTF-8,
    // so the count is taken in the characters the reader will see.
    const std::optional<QStringConverter::Encoding> codificacao = QStringConverter::encodingForData(bytes, u'<');
    const QString texto = QStringDecoder(codificacao.value_or(QStringConverter::Utf8)).decode(bytes);
    qint64 total = texto.size();
    // A reference is an '&', a name, and a closing ';'. An '&' followed by a space, '<', a quote
    // or the end of text adds nothing, and neither does "&;". Example: a file of 5000 characters
    // with 1100 "&e;" counts 5000 + 1100 × 4096 = 4510600, above 4194304, and is refused; with
    // 1000 references it counts 4101000 and passes.
    for (qsizetype i = texto.indexOf(QLatin1Char('&')); i >= 0; i = texto.indexOf(QLatin1Char('&'), i)) {
        // i moves past the '&', so the next search starts after it even when this reference is
        // skipped.
        qsizetype fim = ++i;
        while (fim < texto.size() && !fimDeNome.contains(texto.at(fim))) ++fim;
        if (fim == texto.size() || texto.at(fim) != QLatin1Char(';') || fim == i) continue;
        const QStringView nome = QStringView(texto).mid(i, fim - i);
        // Character references (&#...;) and the five predefined names cost only their own
        // characters, already counted in total.
        if (!nome.startsWith(QLatin1Char('#')) && !predefinidas.contains(nome)) total += kLimiteEntidade;
    }
    return total;
}

// Returns the group, or throws ArquivoInvalido naming the file and the missing group; callers pass
// null to report a wrong root.
const No &exigir(const No *n, const QString &arquivo, const QString &grupo)
{
    if (!n)
        throw ArquivoInvalido(S("Arquivo ") + nomeArquivo(arquivo) + S(": falta o grupo ") + grupo);
    return *n;
}

// Each parameter here matches one of the 18 keys of the map cliente returns.
const QString kInsertCliente = QStringLiteral(
    "INSERT INTO PESSOA "
    "(NOME,LOGRADOURO,NUMERO,CEP,BAIRRO,CIDADE,CANCELADO,F,T,C,CNPJ,TIPO_PESSOA,EMAIL,UF,COD_MUNICIPIO,INSCRICAO_ESTADUAL,PAIS,COD_PAIS) "
    "VALUES (:NOME,:LOGRADOURO,:NUMERO,:CEP,:BAIRRO,:CIDADE,:CANCELADO,:F,:T,:C,:CNPJ,:TIPO_PESSOA,:EMAIL,:UF,:COD_MUNICIPIO,"
    ":INSCRICAO_ESTADUAL,:PAIS,:COD_PAIS)");

// The 52 produtos columns, in the order insertProduto writes them; produto puts a key in its map
// for each one, so a column added here needs a value there.
const QStringList kColunasProduto = {
    S("id_grupo"), S("codigo"), S("nome"), S("preco_venda"), S("preco_compra"), S("eliminado"), S("imprime_cozinha"),
    S("frete"), S("outras_despesas"), S("preco_sugerido"), S("custo_total"), S("markup"), S("PROMOCAO"),
    S("perc_desconto"), S("valor_promocional"), S("unidade"), S("vencimento"), S("ProdBalanca"), S("NCM"),
    S("DESCRICAO"), S("PISCOFINSCREDITO"), S("PISCOFINSDEBITO"), S("IPIENTRADA"), S("ICMSSAIDA"), S("REDUCAOICMS"),
    S("CST"), S("ALIQECF"), S("CSOSN"), S("ALIQCREDITO"), S("CFOP_ENTRADA_INTERNA"), S("CFOP_ENTRADA_EXTERNA"),
    S("CFOP_SAIDA_INTERNA"), S("CFOP_SAIDA_EXTERNA"), S("CSTPISCOFINSENTRADA"), S("CSTPISCOFINSSAIDA"),
    S("CODRECEITAPISCOFINS"), S("PCTTRIBUTOS"), S("MUNICIPAL"), S("ESTADUAL"), S("FEDERAL"), S("CEST"), S("producao"),
    S("ID_FORNECEDOR"), S("REFERENCIA_PADRAO"), S("estoque_minimo"), S("ponto_rep"), S("preco_venda1"),
    S("preco_venda2"), S("preco_venda3"), S("preco_venda4"), S("preco_venda5"), S("preco_venda6"),
};

// The column list and the ":name" parameters come from the same list, so they always line up.
QString insertProduto()
{
    QStringList params;
    for (const QString &c : kColunasProduto) params << QLatin1Char(':') + c;
    return S("insert into produtos (") + kColunasProduto.join(QLatin1Char(',')) + S(") values (")
           + params.join(QLatin1Char(',')) + S(")");
}

// The files of the folder whose names start with prefix (exact case), in name order.
QStringList arquivos(const QString &pasta, const QString &prefixo)
{
    QDir dir(pasta);
    // Only files are listed, hidden and system ones included, so the Processado folder and what
    // was moved into it do not come back.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setNameFilters({S("*.xml")});
    dir.setSorting(QDir::Name);
    QStringList r;
    for (const QString &n : dir.entryList())
        if (n.startsWith(prefixo, Qt::CaseSensitive)) r << dir.filePath(n);
    return r;
}

} // namespace

// The first child with that exact name; later siblings of the same name are not reachable through
// it.
const No *No::filho(const QString &n) const
{
    for (const No &f : filhos)
        if (f.nome == n) return &f;
    return nullptr;
}

// Reads one file into a tree rooted at the document element; each node keeps its name, its
// children in order and its text, and attributes are dropped.
No lerXml(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ArquivoInvalido(S("Arquivo ") + nomeArquivo(path) + S(" não pode ser lido: ") + f.errorString());
    // Reading one byte past the limit is enough to tell a too-large file apart without loading the
    // rest.
    const QByteArray bytes = f.read(kLimiteTexto + 1);
    if (f.error() != QFileDevice::NoError)
        throw ArquivoInvalido(S("Arquivo ") + nomeArquivo(path) + S(" não pode ser lido: ") + f.errorString());
    // Both checks run before any parsing, so the reader never gets a file whose expansion could
    // pass the limit.
    if (bytes.size() > kLimiteTexto || textoExpandido(bytes) > kLimiteTexto) throw grandeDemais(path);
    QXmlStreamReader x(bytes);
    // Entities declared in the file itself are expanded within a small budget; external
    // ones are never fetched.
    x.setEntityExpansionLimit(kLimiteEntidade);
    No raiz;
    // pilha holds the open elements, innermost last. Children are appended only to the innermost
    // one, whose earlier children are already closed, so no pointer on the stack refers into a
    // list that grows.
    QList<No *> pilha;
    bool temRaiz = false;
    // raiseError makes atEnd true, so refusing an entity in the branches below ends this loop and
    // shows up in hasError.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            No *novo = nullptr;
            if (pilha.isEmpty()) {
                if (temRaiz) break; // the parser reports the second root
                temRaiz = true;
                novo = &raiz;
            } else {
                pilha.last()->filhos.append(No());
                novo = &pilha.last()->filhos.last();
            }
            novo->nome = x.name().toString();
            novo->texto = kVazio;
            pilha.append(novo);
        } else if (t == QXmlStreamReader::EndElement) {
            if (!pilha.isEmpty()) pilha.removeLast();
        } else if (t == QXmlStreamReader::Characters && !pilha.isEmpty()) {
            // Text can arrive in several pieces and is concatenated; an element with children also
            // collects the whitespace between them.
            pilha.last()->texto += x.text();
        } else if (t == QXmlStreamReader::DTD) {
            // An entity that names an outside file or address is refused, not fetched.
            for (const QXmlStreamEntityDeclaration &e : x.entityDeclarations())
                if (!e.systemId().isEmpty() || !e.publicId().isEmpty())
                    x.raiseError(S("Entidade externa não permitida: %1").arg(e.name().toString()));
        } else if (t == QXmlStreamReader::EntityReference) {
            // An entity the reader does not expand (an external one) is refused.
            x.raiseError(S("Entidade externa não permitida: %1").arg(x.name().toString()));
        }
    }
    // Covers parse errors and the refused entities, with the reader's line and column.
    if (x.hasError())
        throw ArquivoInvalido(S("Arquivo ") + nomeArquivo(path) + S(" não é um XML válido (linha %1, coluna %2): %3")
                                  .arg(x.lineNumber())
                                  .arg(x.columnNumber())
                                  .arg(x.errorString()));
    // Reached when the document ends without a start element and the reader reported no error.
    if (!temRaiz) throw ArquivoInvalido(S("Arquivo ") + nomeArquivo(path) + S(" não é um XML válido: vazio"));
    return raiz;
}

// A CPF wins over a CNPJ when both are present; TIPO_PESSOA is 1 for an 11-character identifier
// and 2 for any other length, an empty one included.
QVariantMap cliente(const No &dest)
{
    // A missing enderDest leaves end null, and every address field then comes out empty.
    const No *end = dest.filho(S("enderDest"));
    QString cnpj = kVazio;
    if (const QString *cpf = texto(&dest, S("CPF"))) cnpj = *cpf;
    else if (const QString *c = texto(&dest, S("CNPJ"))) cnpj = *c;
    return {
        {S("CNPJ"), cnpj},
        {S("TIPO_PESSOA"), cnpj.size() == 11 ? 1 : 2},
        {S("NOME"), textoOu(&dest, S("xNome"), kVazio)},
        {S("LOGRADOURO"), textoOu(end, S("xLgr"), kVazio)},
        {S("NUMERO"), textoOu(end, S("nro"), kVazio)},
        {S("BAIRRO"), textoOu(end, S("xBairro"), kVazio)},
        {S("COD_MUNICIPIO"), textoOu(end, S("cMun"), kVazio)},
        {S("CIDADE"), textoOu(end, S("xMun"), kVazio)},
        {S("UF"), textoOu(end, S("UF"), kVazio)},
        {S("CEP"), textoOu(end, S("CEP"), kVazio)},
        {S("COD_PAIS"), textoOu(end, S("cPais"), kVazio)},
        {S("PAIS"), textoOu(end, S("xPais"), kVazio)},
        {S("INSCRICAO_ESTADUAL"), textoOu(&dest, S("IE"), kVazio)},
        {S("EMAIL"), textoOu(&dest, S("email"), kVazio)},
        {S("CANCELADO"), S("N")},
        {S("F"), S("N")},
        {S("T"), S("N")},
        {S("C"), S("S")},
    };
}

// Columns not read from det get fixed values: 0 or 0.0 for numbers, "N" for the flag columns,
// empty text for the rest.
QVariantMap produto(const No &det)
{
    const No *prod = det.filho(S("prod"));
    const No *imposto = det.filho(S("imposto"));
    const No *icms = imposto ? imposto->filho(S("ICMS")) : nullptr;

    // "000" stays when there is no ICMS group or CST. Example: orig "0" with CST "60" gives "060";
    // CST "101" gives "0101", four characters, so it becomes "101"; a missing orig counts as "0".
    QString cst = S("000");
    if (const QString *c = texto(icms, S("CST"))) {
        cst = textoOu(icms, S("orig"), S("0")) + *c;
        // A three-digit code (simplified regime) carries no origin digit.
        if (cst.size() > 3) cst = *c;
    }
    const QString *cProd = texto(prod, S("cProd"));
    const QString *xProd = texto(prod, S("xProd"));
    const QString *uCom = texto(prod, S("uCom"));
    const QString *ncm = texto(prod, S("NCM"));

    QVariantMap p;
    for (const char *c : {"id_grupo", "vencimento", "estoque_minimo", "ponto_rep", "ID_FORNECEDOR"}) p.insert(QLatin1String(c), 0);
    for (const char *c : {"preco_compra", "frete", "custo_total", "outras_despesas", "markup", "preco_sugerido",
                          "preco_venda1", "preco_venda2", "preco_venda3", "preco_venda4", "preco_venda5", "preco_venda6",
                          "perc_desconto", "valor_promocional", "PISCOFINSCREDITO", "PISCOFINSDEBITO", "IPIENTRADA",
                          "REDUCAOICMS", "ALIQCREDITO", "PCTTRIBUTOS", "MUNICIPAL", "ESTADUAL", "FEDERAL"})
        p.insert(QLatin1String(c), 0.0);
    for (const char *c : {"eliminado", "producao", "PROMOCAO", "ProdBalanca", "imprime_cozinha"}) p.insert(QLatin1String(c), S("N"));
    for (const char *c : {"DESCRICAO", "ALIQECF", "CSOSN", "CFOP_ENTRADA_INTERNA", "CFOP_ENTRADA_EXTERNA", "CFOP_SAIDA_INTERNA",
                          "CFOP_SAIDA_EXTERNA", "CSTPISCOFINSENTRADA", "CSTPISCOFINSSAIDA", "CODRECEITAPISCOFINS", "CEST",
                          "REFERENCIA_PADRAO"})
        p.insert(QLatin1String(c), kVazio);
    // codigo is cProd passed to StrZero with 13, or empty when cProd is missing.
    p.insert(S("codigo"), cProd ? StrZero(*cProd, 13) : kVazio);
    p.insert(S("nome"), xProd ? xProd->trimmed().left(45) : kVazio);
    p.insert(S("preco_venda"), numeroOu(prod, S("vUnCom")));
    // Only the first two characters of uCom are kept ("PCT" becomes "PC"), and "UN" is used when
    // it is absent; nome is trimmed and cut to 45 characters, NCM to 8.
    p.insert(S("unidade"), uCom ? uCom->left(2) : S("UN"));
    p.insert(S("NCM"), ncm ? ncm->left(8) : kVazio);
    p.insert(S("ICMSSAIDA"), numeroOu(icms, S("pICMS")));
    p.insert(S("CST"), cst);
    return p;
}

// Moves the file into a Processado folder beside it, creating the folder when needed, and returns
// the new path; a failing mkpath or rename throws ArquivoInvalido.
QString moverParaProcessado(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    QDir destino(fi.absoluteDir().filePath(S("Processado")));
    if (!destino.exists() && !QDir().mkpath(destino.absolutePath()))
        throw ArquivoInvalido(S("Não foi possível criar a pasta ") + nomeArquivo(destino.absolutePath()));
    // A name already taken there gets a free one: the file is never left to be imported again.
    QString alvo = destino.filePath(fi.fileName());
    // Tries "nota (2).xml", "nota (3).xml" and so on until the name is free.
    for (int n = 2; QFileInfo::exists(alvo); ++n)
        alvo = destino.filePath(S("%1 (%2).%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix()));
    QFile f(arquivo);
    if (!f.rename(alvo))
        throw ArquivoInvalido(S("Não foi possível mover o arquivo ") + nomeArquivo(arquivo) + S(" para ")
                              + nomeArquivo(alvo) + S(": ") + f.errorString());
    return alvo;
}

// Clients first, then products. Each file is parsed, checked, inserted and only then moved, so a
// file that throws stays in the folder and stops the run, while the files handled before it have
// already been moved.
void importar(const QString &pasta, const QSqlDatabase &db, Progress &progress)
{
    progress.setCaption(S("Importando Cadastro de Cliente..."));
    PreparedSql insCliente(db, kInsertCliente);
    for (const QString &a : arquivos(pasta, S("CLIENTE"))) {
        const No raiz = lerXml(a);
        // exigir with null always throws, so a root other than sistema is reported as a missing
        // sistema group.
        if (raiz.nome != QLatin1String("sistema")) exigir(nullptr, a, S("sistema"));
        const No &dest = exigir(raiz.filho(S("dest")), a, S("dest"));
        insCliente.exec(cliente(dest));
        moverParaProcessado(a);
    }
    // Lets pending events run between the two passes.
    QCoreApplication::processEvents();

    progress.setCaption(S("Importando Cadastro de Produtos..."));
    PreparedSql insProduto(db, insertProduto());
    for (const QString &a : arquivos(pasta, S("PRODUTO"))) {
        const No raiz = lerXml(a);
        if (raiz.nome != QLatin1String("sistema")) exigir(nullptr, a, S("sistema"));
        const No &det = exigir(raiz.filho(S("det")), a, S("det"));
        // produto would accept a det without prod, but a product file is required to have one.
        exigir(det.filho(S("prod")), a, S("prod"));
        insProduto.exec(produto(det));
        moverParaProcessado(a);
    }
}

} // namespace ImportaXmlNfe
