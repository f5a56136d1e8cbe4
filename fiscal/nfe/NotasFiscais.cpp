#include "fiscal/nfe/NotasFiscais.h"

#include "fiscal/nfe/NFeError.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

namespace {

// Bytes 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1. The five bytes
// the code page leaves undefined keep their C1 code points.
constexpr char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DeWindows1252(const QByteArray &Bytes)
{
    QString texto(Bytes.size(), Qt::Uninitialized);
    QChar *destino = texto.data();
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        *destino++ = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252Alto[b - 0x80]) : QChar(b);
    }
    return texto;
}

// Position and length of the first XML declaration ("<?" up to the first "?>" after it).
struct Declaracao
{
    qsizetype inicio = -1;
    qsizetype tamanho = 0;
};

template <class Texto>
Declaracao AcharDeclaracao(const Texto &t)
{
    Declaracao d;
    const qsizetype abre = t.indexOf("<?");
    if (abre < 0) return d;
    const qsizetype fecha = t.indexOf("?>", abre + 2);
    if (fecha < 0) return d;
    d.inicio = abre;
    d.tamanho = fecha + 2 - abre;
    return d;
}

// The text behind the UTF-8 declaration, its own declaration (the first one) removed; written
// in one pass, as a note may be megabytes long.
QString ComDeclaracaoUTF8(const QString &Texto)
{
    const QLatin1String declaracao(kDeclaracaoUTF8);
    const Declaracao d = AcharDeclaracao(Texto);
    const QStringView t(Texto);
    QString r;
    r.reserve(declaracao.size() + t.size() - d.tamanho);
    r.append(declaracao);
    if (d.inicio < 0) return r.append(t);
    return r.append(t.first(d.inicio)).append(t.sliced(d.inicio + d.tamanho));
}

// The text with every occurrence of Trecho removed, written in one pass; the text itself
// (not a copy) when it holds none.
QString SemTrecho(const QString &Texto, QStringView Trecho)
{
    const QStringView t(Texto);
    qsizetype p = t.indexOf(Trecho);
    if (p < 0) return Texto;
    QString r;
    r.reserve(t.size());
    qsizetype de = 0;
    for (; p >= 0; p = t.indexOf(Trecho, de)) {
        r.append(t.sliced(de, p - de));
        de = p + Trecho.size();
    }
    return r.append(t.sliced(de));
}

// The namespace attribute of the NF-e layout, removed from a note before it is read so
// that its elements read as plain tags.
const QString kNamespaceNFe = QStringLiteral(R"( xmlns="http://www.portalfiscal.inf.br/nfe")");

const QString kFimNFe = QStringLiteral("</NFe>");
const QString kFimNfeProc = QStringLiteral("</nfeProc>");
const QString kFimProcNFe = QStringLiteral("</procNFe>");

// Where the next note starts at or after From: "<NFe" followed by ">" or blank.
qsizetype InicioDeNota(const QString &Texto, qsizetype From)
{
    for (qsizetype p = Texto.indexOf(u"<NFe", From); p >= 0; p = Texto.indexOf(u"<NFe", p + 4)) {
        if (p + 4 >= Texto.size()) return -1;
        const QChar c = Texto.at(p + 4);
        if (c == u'>' || c.isSpace()) return p;
    }
    return -1;
}

// End (exclusive) of the note whose NFe element closes at FimNFe: the closing tag of the
// wrapper holding it and its protocol, when that wrapper closes before another note starts;
// else the end of the NFe element itself. The wrapper is looked for only up to the next
// note, so a file of many bare notes is not searched to its end once per note.
qsizetype FimDaNota(const QString &Texto, qsizetype FimNFe)
{
    const qsizetype fim = FimNFe + kFimNFe.size();
    const qsizetype proxima = InicioDeNota(Texto, fim);
    const QStringView ate = QStringView(Texto).sliced(fim, (proxima < 0 ? Texto.size() : proxima) - fim);
    qsizetype wrapper = -1;
    qsizetype tamanho = 0;
    for (const QString *tag : {&kFimNfeProc, &kFimProcNFe}) {
        const qsizetype p = ate.indexOf(*tag);
        if (p >= 0 && (wrapper < 0 || p < wrapper)) {
            wrapper = p;
            tamanho = tag->size();
        }
    }
    return wrapper < 0 ? fim : fim + wrapper + tamanho;
}

bool BrancoOuControle(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

bool DeclaraUTF8(const QString &Texto)
{
    const QString inicio = Texto.left(50).toLower();
    const qsizetype encoding = inicio.indexOf(u"encoding");
    if (encoding < 0) return false;
    const qsizetype utf8 = inicio.indexOf(u"utf-8");
    return utf8 > encoding;
}

QString TextoDoXml(const QByteArray &Entrada)
{
    QByteArray bytes = Entrada;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);

    // Only a declaration that names another encoding makes the text single-byte; without a
    // declaration, or with one that names no encoding, XML is UTF-8.
    bool utf8 = true;
    const Declaracao d = AcharDeclaracao(bytes);
    if (d.inicio >= 0) {
        const QByteArray declaracao = bytes.mid(d.inicio, d.tamanho).toLower();
        if (declaracao.contains("encoding"))
            utf8 = DeclaraUTF8(QString::fromLatin1(bytes.left(50)));
    }
    if (utf8) {
        QStringDecoder decodificador(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString texto = decodificador(bytes);
        if (!decodificador.hasError()) return texto;
    }
    return DeWindows1252(bytes);
}

// ---------------------------------------------------------------------------------------

NotaFiscal::NotaFiscal(TNotasFiscais &Collection)
    : FNFe(std::make_unique<TNFe>()), FNFeR(std::make_unique<TNFeR>(FNFe.get()))
{
    const TConfiguracoesNFe &cfg = Collection.ComponenteNFe().Configuracoes;
    TNFe &n = *FNFe;
    n.Ide.tpNF = tnSaida;
    n.Ide.indPag = ipVista;
    n.Ide.verProc = QStringLiteral("ComponenteNFe");
    n.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    n.Emit.EnderEmit.cPais = 1058;
    n.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    n.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    n.Dest.EnderDest.cPais = 1058;
    n.Ide.modelo = ModeloDFToCode(cfg.ModeloDF).toInt();
    n.infNFe.Versao = VersaoDFToNumber(cfg.VersaoDF);
    n.Ide.tpAmb = cfg.Ambiente;
    n.Ide.tpEmis = cfg.FormaEmissao;
}

void NotaFiscal::SetXMLOriginal(const QString &AXML)
{
    FXMLOriginal = DeclaraUTF8(AXML) ? AXML : ComDeclaracaoUTF8(AXML);
    FXMLAssinado = FXMLOriginal.contains(QLatin1String("<signature"), Qt::CaseInsensitive) ? FXMLOriginal : QString();
}

bool NotaFiscal::LerXML(const QString &AXML)
{
    SetXMLOriginal(AXML);
    // Entities are left as written: each field is decoded once, when it is read, so escaped
    // markup inside a free text never turns into tags.
    FNFeR->Leitor().Arquivo = SemTrecho(AXML, kNamespaceNFe);
    return FNFeR->LerXml();
}

// ---------------------------------------------------------------------------------------

TNotasFiscais::TNotasFiscais(TComponenteNFe &AOwner)
    : FComponente(AOwner) { }

NotaFiscal &TNotasFiscais::Add()
{
    FNotas.push_back(std::make_unique<NotaFiscal>(*this));
    return *FNotas.back();
}

NotaFiscal &TNotasFiscais::Items(int Index)
{
    if (Index < 0 || Index >= Count()) {
        if (Count() == 0)
            throw EListError(
                QStringLiteral("Nenhuma NF-e carregada: o arquivo lido não contém nota fiscal (índice %1)")
                    .arg(Index));
        RaiseListIndexError(Index, Count());
    }
    return *FNotas[static_cast<size_t>(Index)];
}

bool TNotasFiscais::LoadFromFile(const QString &CaminhoArquivo)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ENFeError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                            .arg(CaminhoArquivo, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw ENFeError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                            .arg(CaminhoArquivo, arquivo.errorString()));

    const int antes = Count();
    const bool carregou = LoadFromString(TextoDoXml(bytes));
    for (int i = antes; i < Count(); ++i) FNotas[static_cast<size_t>(i)]->NomeArq = CaminhoArquivo;
    return carregou;
}

bool TNotasFiscais::LoadFromStream(QIODevice &AStream)
{
    if (!AStream.isSequential()) AStream.seek(0);
    return LoadFromString(TextoDoXml(AStream.readAll()));
}

bool TNotasFiscais::LoadFromString(QString AXMLString)
{
    QString texto = std::move(AXMLString);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    else if (texto.startsWith(QStringLiteral("\u00EF\u00BB\u00BF"))) // a BOM read byte by byte
        texto.remove(0, 3);
    if (DeclaraUTF8(texto)) {
        const Declaracao d = AcharDeclaracao(texto);
        if (d.inicio >= 0) texto.remove(d.inicio, d.tamanho);
    }

    // Each note runs from the end of the previous one to its own closing tag, or to the
    // closing tag of the wrapper that holds it together with its protocol.
    qsizetype inicio = 0;
    qsizetype fimNFe = texto.indexOf(kFimNFe);
    while (fimNFe >= 0) {
        const qsizetype fim = FimDaNota(texto, fimNFe);
        qsizetype seguinte = fim;
        while (seguinte < texto.size() && BrancoOuControle(texto.at(seguinte))) ++seguinte;
        fimNFe = texto.indexOf(kFimNFe, seguinte);
        // The last note (most files hold only one) is cut from the text itself, not copied.
        QString nota;
        if (fimNFe < 0) {
            nota = std::move(texto);
            nota.truncate(fim);
            nota.remove(0, inicio);
        } else {
            nota = texto.mid(inicio, fim - inicio);
        }
        inicio = seguinte;
        Add().LerXML(nota);
    }
    return Count() > 0;
}

// ---------------------------------------------------------------------------------------

TComponenteNFe::TComponenteNFe(QObject *parent)
    : QObject(parent), FNotasFiscais(*this) { }

TComponenteNFe::~TComponenteNFe() = default;
