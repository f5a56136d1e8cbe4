/*
 * Imports the CLIENTE and PRODUTO registration XML files of a folder into PESSOA and produtos
 * rows. Files are taken in name order by prefix. For each one, lerXml builds a small tree of No
 * nodes, the root and its required group are checked, cliente or produto maps the group to column
 * values, the row is inserted, and the file is moved under Processado. Before parsing, a file is
 * refused when its size or its possible entity expansion passes a fixed limit, and entities naming
 * an outside file or address are refused while parsing. Any failure throws ArquivoInvalido and
 * leaves the failing file and those after it in place.
 */
#include "converters/issuer/ImportarXmlNfeJob.h"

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

// The empty text used for absent fields and for resetting node text.
const QString kVazio = QStringLiteral("");

// The text of a child, or nullptr when the element is absent.
const QString *texto(const No *pai, const QString &nome)
{
    // Lets callers pass a group that may be absent; the lookup then simply finds nothing.
    if (!pai) return nullptr;
    const No *n = pai->filho(nome);
    return n ? &n->texto : nullptr;
}

// The fallback replaces only a missing element: <IE/> yields an empty text, not the fallback.
QString textoOu(const No *pai, const QString &nome, const QString &fallback)
{
    const QString *t = texto(pai, nome);
    return t ? *t : fallback;
}

// Absent or unparsable values read as 0.0, so a product with a bad vUnCom still gets a price
// column; exceptions other than std::invalid_argument are not caught.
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

// Shows a path with the platform's separators, for error messages only.
QString nomeArquivo(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A registration export is a few kilobytes and declares no entities. A file whose text,
// entities expanded, could pass this many characters is refused: the reader bounds what
// one entity reference expands into, not how often a file repeats it, and a few thousand
// references to a large entity would build a text of gigabytes.
constexpr qint64 kLimiteTexto = 4 * 1024 * 1024;
// Per-reference expansion budget, used both by the reader and by textoExpandido's estimate, so the
// estimate matches what the reader can actually build.
constexpr int kLimiteEntidade = 4096;

// Returned to be thrown by lerXml; the text names the file and the 4194304-character limit.
ArquivoInvalido grandeDemais(const QString &arquivo)
{
    return ArquivoInvalido(QStringLiteral("Arquivo ") + nomeArquivo(arquivo)
                           + QStringLiteral(" é grande demais: com as entidades expandidas, o texto pode passar de %1 caracteres")
                                 .arg(kLimiteTexto));
}

// How many characters the reader may build from a file: its own characters and, for each
// reference to an entity other than the five predefined ones, as many as the reader lets
// one reference expand into (nested references included). References ("&name;") are
// counted wherever they stand, declarations and comments too, and before anything is
// parsed: the reader expands a default attribute value while it reads the declarations.
qint64 textoExpandido(const QByteArray &bytes)
{
    // The five names the reader resolves without any declaration, and the characters that end a
    // reference name.
    static const QStringList predefinidas = {QStringLiteral("lt"), QStringLiteral("gt"), QStringLiteral("amp"), QStringLiteral("apos"), QStringLiteral("quot")};
    static const QString fimDeNome = QStringLiteral(";&<>\"' \t\r\n");
    // Decoding with the detected encoding (byte order mark or encoded leading '<', UTF-8
    // otherwise) keeps the character count the same as the reader's.
    const std::optional<QStringConverter::Encoding> codificacao = QStringConverter::encodingForData(bytes, u'<');
    const QString texto = QStringDecoder(codificacao.value_or(QStringConverter::Utf8)).decode(bytes);
    // The file's own characters count once; each counted reference then adds its full budget,
    // whether or not it is ever expanded.
    qint64 total = texto.size();
    // References are counted everywhere, in declarations and comments too. Example: 5000
    // characters with 1100 "&x;" give 5000 + 1100 × 4096 = 4510600, over the limit; 1000
    // references give 4101000, under it.
    for (qsizetype i = texto.indexOf(QLatin1Char('&')); i >= 0; i = texto.indexOf(QLatin1Char('&'), i)) {
        // Advancing i past the '&' keeps the next indexOf from finding the same '&' again.
        qsizetype fim = ++i;
        while (fim < texto.size() && !fimDeNome.contains(texto.at(fim))) ++fim;
        // Not a reference: no ';' before a space, quote, '<', another '&' or the end, or an empty
        // name as in "&;".
        if (fim == texto.size() || texto.at(fim) != QLatin1Char(';') || fim == i) continue;
        const QStringView nome = QStringView(texto).mid(i, fim - i);
        // Numeric character references and predefined names are charged nothing extra.
        if (!nome.startsWith(QLatin1Char('#')) && !predefinidas.contains(nome)) total += kLimiteEntidade;
    }
    return total;
}

// Gives back the required group or throws ArquivoInvalido with "falta o grupo" and the group's
// name; a null argument always throws.
const No &exigir(const No *n, const QString &arquivo, const QString &grupo)
{
    if (!n)
        throw ArquivoInvalido(QStringLiteral("Arquivo ") + nomeArquivo(arquivo) + QStringLiteral(": falta o grupo ") + grupo);
    return *n;
}

// Its 18 parameters match the 18 keys that cliente puts in its map.
const QString kInsertCliente = QStringLiteral(
    "INSERT INTO PESSOA "
    "(NOME,LOGRADOURO,NUMERO,CEP,BAIRRO,CIDADE,CANCELADO,F,T,C,CNPJ,TIPO_PESSOA,EMAIL,UF,COD_MUNICIPIO,INSCRICAO_ESTADUAL,PAIS,COD_PAIS) "
    "VALUES (:NOME,:LOGRADOURO,:NUMERO,:CEP,:BAIRRO,:CIDADE,:CANCELADO,:F,:T,:C,:CNPJ,:TIPO_PESSOA,:EMAIL,:UF,:COD_MUNICIPIO,"
    ":INSCRICAO_ESTADUAL,:PAIS,:COD_PAIS)");

// The 52 columns written for a product; produto must supply a key for each, and the order here is
// the order of the insert.
const QStringList kColunasProduto = {
    QStringLiteral("id_grupo"),
    QStringLiteral("codigo"),
    QStringLiteral("nome"),
    QStringLiteral("preco_venda"),
    QStringLiteral("preco_compra"),
    QStringLiteral("eliminado"),
    QStringLiteral("imprime_cozinha"),
    QStringLiteral("frete"),
    QStringLiteral("outras_despesas"),
    QStringLiteral("preco_sugerido"),
    QStringLiteral("custo_total"),
    QStringLiteral("markup"),
    QStringLiteral("PROMOCAO"),
    QStringLiteral("perc_desconto"),
    QStringLiteral("valor_promocional"),
    QStringLiteral("unidade"),
    QStringLiteral("vencimento"),
    QStringLiteral("ProdBalanca"),
    QStringLiteral("NCM"),
    QStringLiteral("DESCRICAO"),
    QStringLiteral("PISCOFINSCREDITO"),
    QStringLiteral("PISCOFINSDEBITO"),
    QStringLiteral("IPIENTRADA"),
    QStringLiteral("ICMSSAIDA"),
    QStringLiteral("REDUCAOICMS"),
    QStringLiteral("CST"),
    QStringLiteral("ALIQECF"),
    QStringLiteral("CSOSN"),
    QStringLiteral("ALIQCREDITO"),
    QStringLiteral("CFOP_ENTRADA_INTERNA"),
    QStringLiteral("CFOP_ENTRADA_EXTERNA"),
    QStringLiteral("CFOP_SAIDA_INTERNA"),
    QStringLiteral("CFOP_SAIDA_EXTERNA"),
    QStringLiteral("CSTPISCOFINSENTRADA"),
    QStringLiteral("CSTPISCOFINSSAIDA"),
    QStringLiteral("CODRECEITAPISCOFINS"),
    QStringLiteral("PCTTRIBUTOS"),
    QStringLiteral("MUNICIPAL"),
    QStringLiteral("ESTADUAL"),
    QStringLiteral("FEDERAL"),
    QStringLiteral("CEST"),
    QStringLiteral("producao"),
    QStringLiteral("ID_FORNECEDOR"),
    QStringLiteral("REFERENCIA_PADRAO"),
    QStringLiteral("estoque_minimo"),
    QStringLiteral("ponto_rep"),
    QStringLiteral("preco_venda1"),
    QStringLiteral("preco_venda2"),
    QStringLiteral("preco_venda3"),
    QStringLiteral("preco_venda4"),
    QStringLiteral("preco_venda5"),
    QStringLiteral("preco_venda6"),
};

// Built from kColunasProduto twice, once as names and once as ":name" parameters, so the two lists
// cannot drift apart.
QString insertProduto()
{
    QStringList params;
    for (const QString &c : kColunasProduto) params << QLatin1Char(':') + c;
    return QStringLiteral("insert into produtos (") + kColunasProduto.join(QLatin1Char(',')) + QStringLiteral(") values (")
           + params.join(QLatin1Char(',')) + QStringLiteral(")");
}

// The files of the folder whose names start with prefix (exact case), in name order.
QStringList arquivos(const QString &pasta, const QString &prefixo)
{
    QDir dir(pasta);
    // Directories are not listed, so the Processado subfolder is never scanned; hidden and system
    // files are.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setNameFilters({QStringLiteral("*.xml")});
    // Name order decides which file is imported, and so which one fails, first.
    dir.setSorting(QDir::Name);
    QStringList r;
    for (const QString &n : dir.entryList())
        if (n.startsWith(prefixo, Qt::CaseSensitive)) r << dir.filePath(n);
    return r;
}

} // namespace

// Linear search returning the first child of that name, or null; duplicates after it are ignored.
const No *No::filho(const QString &n) const
{
    for (const No &f : filhos)
        if (f.nome == n) return &f;
    return nullptr;
}

// Returns the document element as a No tree of names, text and children; attributes, comments and
// processing instructions are not kept.
No lerXml(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ArquivoInvalido(QStringLiteral("Arquivo ") + nomeArquivo(path) + QStringLiteral(" não pode ser lido: ") + f.errorString());
    // At most one byte more than the limit is read, which is enough to see that a file is too
    // large.
    const QByteArray bytes = f.read(kLimiteTexto + 1);
    if (f.error() != QFileDevice::NoError)
        throw ArquivoInvalido(QStringLiteral("Arquivo ") + nomeArquivo(path) + QStringLiteral(" não pode ser lido: ") + f.errorString());
    // Refused before the reader is created; textoExpandido runs only when the size check passes.
    if (bytes.size() > kLimiteTexto || textoExpandido(bytes) > kLimiteTexto) throw grandeDemais(path);
    QXmlStreamReader x(bytes);
    // Entities declared in the file itself are expanded within a small budget; external
    // ones are never fetched.
    x.setEntityExpansionLimit(kLimiteEntidade);
    No raiz;
    // Stack of open elements. Only the innermost element's child list grows, and its earlier
    // children are closed, so the pointers kept here never refer into a list that is reallocated.
    QList<No *> pilha;
    bool temRaiz = false;
    // A raised error makes atEnd return true, which ends the loop at the first refused entity.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            No *novo = nullptr;
            if (pilha.isEmpty()) {
                if (temRaiz) break; // the parser reports the second root
                temRaiz = true;
                novo = &raiz;
            } else {
                // A child is appended, then addressed as the last element of the list, and becomes
                // the innermost open element.
                pilha.last()->filhos.append(No());
                novo = &pilha.last()->filhos.last();
            }
            novo->nome = x.name().toString();
            novo->texto = kVazio;
            pilha.append(novo);
        } else if (t == QXmlStreamReader::EndElement) {
            // Closing an element drops it from the stack; the guard only matters after the root is
            // closed.
            if (!pilha.isEmpty()) pilha.removeLast();
        } else if (t == QXmlStreamReader::Characters && !pilha.isEmpty()) {
            // Pieces of text, including CDATA and whitespace between children, are appended to the
            // innermost open element.
            pilha.last()->texto += x.text();
        } else if (t == QXmlStreamReader::DTD) {
            // An entity that names an outside file or address is refused, not fetched.
            for (const QXmlStreamEntityDeclaration &e : x.entityDeclarations())
                if (!e.systemId().isEmpty() || !e.publicId().isEmpty())
                    x.raiseError(QStringLiteral("Entidade externa não permitida: %1").arg(e.name().toString()));
        } else if (t == QXmlStreamReader::EntityReference) {
            // An entity the reader does not expand (an external one) is refused.
            x.raiseError(QStringLiteral("Entidade externa não permitida: %1").arg(x.name().toString()));
        }
    }
    // A parse error or a refused entity becomes ArquivoInvalido with the reader's line, column and
    // message.
    if (x.hasError())
        throw ArquivoInvalido(QStringLiteral("Arquivo ") + nomeArquivo(path) + QStringLiteral(" não é um XML válido (linha %1, coluna %2): %3").arg(x.lineNumber()).arg(x.columnNumber()).arg(x.errorString()));
    // Only a document with no element at all and no reader error ends up here.
    if (!temRaiz) throw ArquivoInvalido(QStringLiteral("Arquivo ") + nomeArquivo(path) + QStringLiteral(" não é um XML válido: vazio"));
    return raiz;
}

// Fills the 18 PESSOA columns from dest and enderDest; an absent field becomes empty text. With
// CPF "12345678901" the identifier has 11 characters and TIPO_PESSOA is 1; a 14-character CNPJ or
// an empty one gives 2.
QVariantMap cliente(const No &dest)
{
    const No *end = dest.filho(QStringLiteral("enderDest"));
    QString cnpj = kVazio;
    // CPF is checked first, so it is used even when a CNPJ is also present.
    if (const QString *cpf = texto(&dest, QStringLiteral("CPF"))) cnpj = *cpf;
    else if (const QString *c = texto(&dest, QStringLiteral("CNPJ"))) cnpj = *c;
    return {
        {QStringLiteral("CNPJ"), cnpj},
        {QStringLiteral("TIPO_PESSOA"), cnpj.size() == 11 ? 1 : 2},
        {QStringLiteral("NOME"), textoOu(&dest, QStringLiteral("xNome"), kVazio)},
        {QStringLiteral("LOGRADOURO"), textoOu(end, QStringLiteral("xLgr"), kVazio)},
        {QStringLiteral("NUMERO"), textoOu(end, QStringLiteral("nro"), kVazio)},
        {QStringLiteral("BAIRRO"), textoOu(end, QStringLiteral("xBairro"), kVazio)},
        {QStringLiteral("COD_MUNICIPIO"), textoOu(end, QStringLiteral("cMun"), kVazio)},
        {QStringLiteral("CIDADE"), textoOu(end, QStringLiteral("xMun"), kVazio)},
        {QStringLiteral("UF"), textoOu(end, QStringLiteral("UF"), kVazio)},
        {QStringLiteral("CEP"), textoOu(end, QStringLiteral("CEP"), kVazio)},
        {QStringLiteral("COD_PAIS"), textoOu(end, QStringLiteral("cPais"), kVazio)},
        {QStringLiteral("PAIS"), textoOu(end, QStringLiteral("xPais"), kVazio)},
        {QStringLiteral("INSCRICAO_ESTADUAL"), textoOu(&dest, QStringLiteral("IE"), kVazio)},
        {QStringLiteral("EMAIL"), textoOu(&dest, QStringLiteral("email"), kVazio)},
        {QStringLiteral("CANCELADO"), QStringLiteral("N")},
        {QStringLiteral("F"), QStringLiteral("N")},
        {QStringLiteral("T"), QStringLiteral("N")},
        {QStringLiteral("C"), QStringLiteral("S")},
    };
}

QVariantMap produto(const No &det)
{
    // prod and imposto may be absent here; the lookups below then fall back to their defaults.
    const No *prod = det.filho(QStringLiteral("prod"));
    const No *imposto = det.filho(QStringLiteral("imposto"));
    const No *icms = imposto ? imposto->filho(QStringLiteral("ICMS")) : nullptr;

    // Without an ICMS group or a CST the code is "000". orig "0" with CST "10" gives "010"; a
    // three-character CST such as "102" makes "0102" and is kept as "102".
    QString cst = QStringLiteral("000");
    if (const QString *c = texto(icms, QStringLiteral("CST"))) {
        cst = textoOu(icms, QStringLiteral("orig"), QStringLiteral("0")) + *c;
        // A three-digit code (simplified regime) carries no origin digit.
        if (cst.size() > 3) cst = *c;
    }
    const QString *cProd = texto(prod, QStringLiteral("cProd"));
    const QString *xProd = texto(prod, QStringLiteral("xProd"));
    const QString *uCom = texto(prod, QStringLiteral("uCom"));
    const QString *ncm = texto(prod, QStringLiteral("NCM"));

    QVariantMap p;
    // Fixed values for the columns the XML does not supply: integer zero, decimal zero, "N" and
    // empty text.
    for (const char *c : {"id_grupo", "vencimento", "estoque_minimo", "ponto_rep", "ID_FORNECEDOR"}) p.insert(QLatin1String(c), 0);
    for (const char *c : {"preco_compra", "frete", "custo_total", "outras_despesas", "markup", "preco_sugerido",
                          "preco_venda1", "preco_venda2", "preco_venda3", "preco_venda4", "preco_venda5", "preco_venda6",
                          "perc_desconto", "valor_promocional", "PISCOFINSCREDITO", "PISCOFINSDEBITO", "IPIENTRADA",
                          "REDUCAOICMS", "ALIQCREDITO", "PCTTRIBUTOS", "MUNICIPAL", "ESTADUAL", "FEDERAL"})
        p.insert(QLatin1String(c), 0.0);
    for (const char *c : {"eliminado", "producao", "PROMOCAO", "ProdBalanca", "imprime_cozinha"}) p.insert(QLatin1String(c), QStringLiteral("N"));
    for (const char *c : {"DESCRICAO", "ALIQECF", "CSOSN", "CFOP_ENTRADA_INTERNA", "CFOP_ENTRADA_EXTERNA", "CFOP_SAIDA_INTERNA",
                          "CFOP_SAIDA_EXTERNA", "CSTPISCOFINSENTRADA", "CSTPISCOFINSSAIDA", "CODRECEITAPISCOFINS", "CEST",
                          "REFERENCIA_PADRAO"})
        p.insert(QLatin1String(c), kVazio);
    // An absent cProd leaves codigo empty; otherwise it is StrZero applied to cProd with 13.
    p.insert(QStringLiteral("codigo"), cProd ? StrZero(*cProd, 13) : kVazio);
    // xProd is trimmed before being cut to 45 characters, so leading spaces do not use up the
    // length.
    p.insert(QStringLiteral("nome"), xProd ? xProd->trimmed().left(45) : kVazio);
    p.insert(QStringLiteral("preco_venda"), numeroOu(prod, QStringLiteral("vUnCom")));
    // uCom is cut to two characters, so "CX10" becomes "CX"; without uCom the unit is "UN".
    p.insert(QStringLiteral("unidade"), uCom ? uCom->left(2) : QStringLiteral("UN"));
    p.insert(QStringLiteral("NCM"), ncm ? ncm->left(8) : kVazio);
    // pICMS is read from the same ICMS group as the CST; an absent or unreadable value gives 0.0.
    p.insert(QStringLiteral("ICMSSAIDA"), numeroOu(icms, QStringLiteral("pICMS")));
    p.insert(QStringLiteral("CST"), cst);
    return p;
}

// The file goes into the Processado folder next to it; a folder that cannot be created, or a
// rename that fails, throws ArquivoInvalido naming the paths.
QString moverParaProcessado(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    QDir destino(fi.absoluteDir().filePath(QStringLiteral("Processado")));
    if (!destino.exists() && !QDir().mkpath(destino.absolutePath()))
        throw ArquivoInvalido(QStringLiteral("Não foi possível criar a pasta ") + nomeArquivo(destino.absolutePath()));
    // A name already taken there gets a free one: the file is never left to be imported again.
    QString alvo = destino.filePath(fi.fileName());
    // A taken name gets a number: "nota.xml" becomes "nota (2).xml", then "nota (3).xml", until
    // one is free.
    for (int n = 2; QFileInfo::exists(alvo); ++n)
        alvo = destino.filePath(QStringLiteral("%1 (%2).%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix()));
    QFile f(arquivo);
    if (!f.rename(alvo))
        throw ArquivoInvalido(QStringLiteral("Não foi possível mover o arquivo ") + nomeArquivo(arquivo) + QStringLiteral(" para ")
                              + nomeArquivo(alvo) + QStringLiteral(": ") + f.errorString());
    return alvo;
}

// Runs the client pass and then the product pass. A file is moved only after its row was inserted,
// so a throw from parsing, a check, the insert or the move stops the run with that file still in
// the folder.
void importar(const QString &pasta, const QSqlDatabase &db, Progress &progress)
{
    progress.setCaption(QStringLiteral("Importando Cadastro de Cliente..."));
    PreparedSql insCliente(db, kInsertCliente);
    for (const QString &a : arquivos(pasta, QStringLiteral("CLIENTE"))) {
        const No raiz = lerXml(a);
        // A wrong root element is reported through exigir as a missing sistema group.
        if (raiz.nome != QLatin1String("sistema")) exigir(nullptr, a, QStringLiteral("sistema"));
        const No &dest = exigir(raiz.filho(QStringLiteral("dest")), a, QStringLiteral("dest"));
        insCliente.exec(cliente(dest));
        moverParaProcessado(a);
    }
    // Lets pending events be processed between the client and product passes.
    QCoreApplication::processEvents();

    progress.setCaption(QStringLiteral("Importando Cadastro de Produtos..."));
    PreparedSql insProduto(db, insertProduto());
    for (const QString &a : arquivos(pasta, QStringLiteral("PRODUTO"))) {
        const No raiz = lerXml(a);
        if (raiz.nome != QLatin1String("sistema")) exigir(nullptr, a, QStringLiteral("sistema"));
        const No &det = exigir(raiz.filho(QStringLiteral("det")), a, QStringLiteral("det"));
        // Checked here because produto does not require prod and would otherwise insert a row of
        // defaults.
        exigir(det.filho(QStringLiteral("prod")), a, QStringLiteral("prod"));
        insProduto.exec(produto(det));
        moverParaProcessado(a);
    }
}

} // namespace ImportaXmlNfe
