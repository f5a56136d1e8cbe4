// The note list: bytes to text, cutting a text into notes, note defaults, what a load leaves.

#include "NFeTestUtil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace nfetest;

namespace {

// Writes the bytes to a file named Nome inside the temporary folder and returns its full path; it
// throws std::runtime_error if the file cannot be opened or fewer bytes were written, so a test
// never goes on to read a partial file.
QString Gravar(const QTemporaryDir &Pasta, const QString &Nome, const QByteArray &Bytes)
{
    const QString caminho = Pasta.filePath(Nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size()) throw std::runtime_error("write");
    return caminho;
}

// Builds a minimal NF-e as UTF-8 bytes: the Id ends with nNF padded to 17 digits (nNF 5 gives
// sixteen zeros then 5), nNF also fills ide, and extra is placed between ide and total so a test
// can add det, emit, transp or infAdic.
QByteArray NotaSimples(int nNF, const char *extra = "")
{
    return QStringLiteral(
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
               "Id=\"NFe3524051234567800019055001%1\"><ide><nNF>%2</nNF></ide>%3<total/></infNFe></NFe>")
        .arg(nNF, 17, 10, QLatin1Char('0'))
        .arg(nNF)
        .arg(QString::fromUtf8(extra))
        .toUtf8();
}

// Wraps NotaSimples(nNF) in nfeProc, followed by a protNFe whose chNFe is chave, inserted as
// written, and whose cStat is 100.
QByteArray Protocolado(int nNF, const char *chave)
{
    return "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + NotaSimples(nNF) + "<protNFe versao=\"4.00\"><infProt><chNFe>" + chave + "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

} // namespace

TEST(NotasFiscaisEncoding, BytesBecomeText)
{
    // Each case pairs raw file bytes with the text expected after decoding; nome labels the case
    // that fails.
    const struct
    {
        const char *nome;
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>a\xC3\xA7\xC3\xA3o</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ação</a>")},
        {"no declaration", "<a>\xC3\xA7</a>", QStringLiteral("<a>ç</a>")},
        {"BOM, no declaration", "\xEF\xBB\xBF<a>\xC3\xA7</a>", QStringLiteral("<a>ç</a>")},
        {"declared UTF-8, bytes are not", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xE7</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>ç</a>")},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7\xE3</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>çã</a>")},
        {"Windows-1252 upper half", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80\x93x\x94</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>€“x”</a>")},
        {"declaration without encoding", "<?xml version=\"1.0\"?><a>\xC3\xA7</a>",
         QStringLiteral("<?xml version=\"1.0\"?><a>ç</a>")},
        {"outside Windows-1252", "<a>\xCE\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80</a>",
         QStringLiteral("<a>Ω → \U0001F600</a>")},
    };
    // The expected text keeps any XML declaration exactly as it was in the bytes, even when the
    // bytes were not UTF-8. The case whose byte E7 is not valid UTF-8 still expects ç.
    for (const auto &c : casos) EXPECT_EQ(TextoDoXml(c.bytes), c.texto) << c.nome;
}

// True only for an encoding attribute inside a declaration at the very start: utf-8 in the
// content, or a comment ahead of the declaration, gives false.
TEST(NotasFiscaisEncoding, DeclaresUtf8LooksAtTheStart)
{
    EXPECT_TRUE(DeclaraUTF8(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_FALSE(DeclaraUTF8(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")));
    EXPECT_FALSE(DeclaraUTF8(QStringLiteral("<?xml version=\"1.0\"?><a>utf-8</a>")));
    EXPECT_FALSE(DeclaraUTF8(QStringLiteral("<!-- utf-8 --><?xml version=\"1.0\" encoding=\"x\"?>")));
}

// The same note stored as Windows-1252, and as UTF-8 with a byte-order mark and no
// declaration, reads exactly as the UTF-8 original; its XMLOriginal is UTF-8 text behind a
// UTF-8 declaration and carries no byte-order mark.
TEST(NotasFiscaisEncoding, Windows1252AndBomFilesReadAsTheUtf8Note)
{
    QTemporaryDir pasta;
    const QByteArray utf8 = LerDados(QStringLiteral("nfe400.xml"));
    QString texto = QString::fromUtf8(utf8);
    const QString declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    ASSERT_TRUE(texto.startsWith(declaracao));
    // The sample note without its declaration; the two other encodings are built from this text.
    const QString semDeclaracao = texto.mid(declaracao.size());

    // toLatin1 writes one byte per character, and for accented letters such as the á in the sample
    // this byte is the same in Windows-1252.
    const QString cp1252 = Gravar(pasta, QStringLiteral("cp1252.xml"),
                                  "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + semDeclaracao.toLatin1());
    // trimmed drops the whitespace left after the removed declaration, so the byte-order mark sits
    // directly before the root element.
    const QString bom = Gravar(pasta, QStringLiteral("bom.xml"),
                               "\xEF\xBB\xBF" + semDeclaracao.trimmed().toUtf8());

    // Reference note read from the UTF-8 original that both variants must match.
    auto original = Carregar(Dados(QStringLiteral("nfe400.xml")));
    for (const QString &caminho : {cp1252, bom}) {
        auto cmp = Carregar(caminho);
        ASSERT_EQ(cmp->NotasFiscais().Count(), 1) << caminho.toStdString();
        const NotaFiscal &nota = cmp->NotasFiscais().Items(0);
        EXPECT_TRUE(MesmaNota(nota.NFe(), original->NotasFiscais().Items(0).NFe())) << caminho.toStdString();
        // Both forms are accepted because the Windows-1252 copy keeps the original's newline after
        // the declaration, while the byte-order-mark copy was trimmed.
        EXPECT_TRUE(nota.XMLOriginal().startsWith(declaracao + QStringLiteral("\n<NFe")) || nota.XMLOriginal().startsWith(declaracao + QStringLiteral("<NFe")))
            << nota.XMLOriginal().left(80).toStdString();
        EXPECT_FALSE(nota.XMLOriginal().contains(QStringLiteral("windows-1252")));
        EXPECT_FALSE(nota.XMLOriginal().contains(QChar(0xFEFF)));
        // Catches a byte-order mark that was read as three single-byte characters instead of being
        // dropped.
        EXPECT_FALSE(nota.XMLOriginal().contains(QStringLiteral("\u00EF\u00BB\u00BF")));
        EXPECT_TRUE(nota.XMLOriginal().contains(QStringLiteral("Rua das Acácias")));
        // Every note remembers the path of the file it was loaded from.
        EXPECT_EQ(nota.NomeArq, caminho);
    }
}

TEST(NotasFiscaisEncoding, CharactersOutsideWindows1252AreKept)
{
    TComponenteNFe cmp;
    // Ω and → have no Windows-1252 byte, so they survive only if the text never passes through a
    // single-byte form.
    QString nota = QString::fromUtf8(NotaSimples(1, "<emit><xNome>Ωmega → Ltda</xNome></emit>"));
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromString(nota));
    EXPECT_EQ(cmp.NotasFiscais().Items(0).NFe().Emit.xNome, QStringLiteral("Ωmega → Ltda"));
}

// Escaped markup in a free text stays text: it neither cuts the item nor becomes a tag,
// and it is decoded once.
TEST(NotasFiscaisEncoding, EscapedMarkupIsDecodedOnceByTheField)
{
    TComponenteNFe cmp;
    // xProd holds an escaped closing det and an escaped opening det. If the loader cut items on
    // decoded text, Det would end up with two items instead of one.
    const QByteArray texto = NotaSimples(
        1,
        "<det nItem=\"1\"><prod><cProd>A</cProd><xProd>Kit &lt;/det&gt;&lt;det nItem=&quot;2&quot;&gt;</xProd>"
        "</prod><infAdProd>x &amp;lt; y</infAdProd></det><total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>"
        "<infAdic><infCpl>A &amp;amp; B &apos;C&apos;</infCpl></infAdic>");
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromString(QString::fromUtf8(texto)));
    const TNFe &n = cmp.NotasFiscais().Items(0).NFe();
    ASSERT_EQ(n.Det.Count(), 1);
    EXPECT_EQ(n.Det[0].Prod.xProd, QStringLiteral("Kit </det><det nItem=\"2\">"));
    // &amp;lt; is decoded once into &lt;, not twice into <.
    EXPECT_EQ(n.Det[0].infAdProd, QStringLiteral("x &lt; y"));
    // &amp;amp; gives &amp;, and &apos; gives an apostrophe.
    EXPECT_EQ(n.InfAdic.infCpl, QStringLiteral("A &amp; B 'C'"));
}

// The apostrophe entity is decoded by the field and attribute reads like every other one;
// a raw field keeps it as written.
TEST(NotasFiscaisEncoding, ApostropheEntityIsDecodedOnlyByTheReads)
{
    TComponenteNFe cmp;
    const QByteArray texto = NotaSimples(
        1,
        "<transp><modFrete>9</modFrete><retTransp><CFOP>5&apos;</CFOP><cMunFG>1</cMunFG></retTransp>"
        "</transp><infAdic><infCpl>d&apos;agua &amp;apos;</infCpl>"
        "<obsCont xCampo=\"Cod&apos;1\"><xTexto>x</xTexto></obsCont>"
        "<obsFisco xCampo=\"Observa&ccedil;&atilde;o &#45; &#233;\"><xTexto>y</xTexto></obsFisco></infAdic>");
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromString(QString::fromUtf8(texto)));
    const TNFe &n = cmp.NotasFiscais().Items(0).NFe();
    // CFOP here is read as a raw field, so the entity stays undecoded.
    EXPECT_EQ(n.Transp.retTransp.CFOP, QStringLiteral("5&apos;"));
    EXPECT_EQ(n.InfAdic.infCpl, QStringLiteral("d'agua &apos;"));
    ASSERT_EQ(n.InfAdic.obsCont.Count(), 1);
    EXPECT_EQ(n.InfAdic.obsCont[0].xCampo, QStringLiteral("Cod'1"));
    // An attribute value is decoded like a field: letters named by entities, numeric references.
    ASSERT_EQ(n.InfAdic.obsFisco.Count(), 1);
    // &ccedil; and &atilde; are named letters, &#45; is a hyphen and &#233; is é.
    EXPECT_EQ(n.InfAdic.obsFisco[0].xCampo, QStringLiteral("Observação - é"));
}

TEST(NotasFiscaisCutting, NotesOfOneText)
{
    TComponenteNFe cmp;
    TNotasFiscais &notas = cmp.NotasFiscais();

    // Two bare notes one after the other.
    ASSERT_TRUE(notas.LoadFromString(QString::fromUtf8(NotaSimples(1) + "\r\n  " + NotaSimples(2))));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas.Items(0).NFe().Ide.nNF, 1);
    EXPECT_EQ(notas.Items(1).NFe().Ide.nNF, 2);
    // A note that is not wrapped carries no protocol key.
    EXPECT_TRUE(notas.Items(1).NFe().procNFe.chNFe.isEmpty());

    // A bare note followed by a note wrapped with its protocol: the protocol belongs to the
    // second note only.
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(QString::fromUtf8(NotaSimples(1) + Protocolado(2, "CHAVE2"))));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas.Items(0).NFe().Ide.nNF, 1);
    EXPECT_TRUE(notas.Items(0).NFe().procNFe.chNFe.isEmpty());
    EXPECT_EQ(notas.Items(1).NFe().Ide.nNF, 2);
    EXPECT_EQ(notas.Items(1).NFe().procNFe.chNFe, QStringLiteral("CHAVE2"));
    // A wrapped note's original text runs up to the closing nfeProc, protocol included.
    EXPECT_TRUE(notas.Items(1).XMLOriginal().endsWith(QStringLiteral("</nfeProc>")));

    // Two wrapped notes.
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(QString::fromUtf8(Protocolado(1, "CHAVE1") + Protocolado(2, "CHAVE2"))));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas.Items(0).NFe().procNFe.chNFe, QStringLiteral("CHAVE1"));
    EXPECT_EQ(notas.Items(1).NFe().procNFe.chNFe, QStringLiteral("CHAVE2"));
}

// A file without a note (an event, a truncated note) loads nothing and says so.
TEST(NotasFiscaisCutting, FileWithoutANote)
{
    QTemporaryDir pasta;
    const QString evento = Gravar(pasta, QStringLiteral("evento.xml"),
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\"><evento><infEvento>"
                                  "<chNFe>35240512345678000190550010000000011000000019</chNFe><tpEvento>110111</tpEvento>"
                                  "</infEvento></evento></procEventoNFe>");
    // Only the first 120 bytes are kept, so the closing tags are missing and no complete note
    // remains.
    const QString truncado = Gravar(pasta, QStringLiteral("truncado.xml"), NotaSimples(1).left(120));
    for (const QString &caminho : {evento, truncado}) {
        TComponenteNFe cmp;
        // A file that holds no note returns false instead of throwing.
        EXPECT_FALSE(cmp.NotasFiscais().LoadFromFile(caminho));
        EXPECT_EQ(cmp.NotasFiscais().Count(), 0);
        // try/catch is used instead of EXPECT_THROW so the message text can be checked.
        try {
            cmp.NotasFiscais().Items(0);
            ADD_FAILURE() << "Items(0) of an empty list";
        } catch (const EListError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nenhuma NF-e carregada"))) << e.what();
        }
    }
}

TEST(NotasFiscaisLoading, FileNamesAppendingAndErrors)
{
    QTemporaryDir pasta;
    const QString a = Gravar(pasta, QStringLiteral("a.xml"), NotaSimples(1));
    // Both notes of b.xml get the same NomeArq.
    const QString b = Gravar(pasta, QStringLiteral("b.xml"), NotaSimples(2) + NotaSimples(3));
    // Dropping the versao attribute of infNFe makes the reader throw ENFeError.
    const QString ruim = Gravar(pasta, QStringLiteral("ruim.xml"),
                                NotaSimples(4).replace("versao=\"4.00\" ", ""));
    TComponenteNFe cmp;
    TNotasFiscais &notas = cmp.NotasFiscais();
    ASSERT_TRUE(notas.LoadFromFile(a));
    ASSERT_TRUE(notas.LoadFromFile(b)); // a load appends
    ASSERT_EQ(notas.Count(), 3);
    EXPECT_EQ(notas.Items(0).NomeArq, a);
    EXPECT_EQ(notas.Items(1).NomeArq, b);
    EXPECT_EQ(notas.Items(2).NomeArq, b);
    // An index equal to Count is out of range and throws EListError.
    EXPECT_THROW(notas.Items(3), EListError);

    // A reader error propagates; the note being read stays, without its file name.
    EXPECT_THROW(notas.LoadFromFile(ruim), ENFeError);
    // The count rises from 3 to 4 even though the load threw: the half-read note stays in the
    // list.
    ASSERT_EQ(notas.Count(), 4);
    EXPECT_TRUE(notas.Items(3).NomeArq.isEmpty());

    // A file that cannot be opened adds nothing.
    EXPECT_THROW(notas.LoadFromFile(pasta.filePath(QStringLiteral("nao-existe.xml"))), ENFeError);
    EXPECT_EQ(notas.Count(), 4);

    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(QString::fromUtf8(NotaSimples(5))));
    // A note loaded from a string has no file name.
    EXPECT_TRUE(notas.Items(0).NomeArq.isEmpty());
}

TEST(NotasFiscaisLoading, NoteDefaultsAndOriginalText)
{
    TComponenteNFe cmp;
    // Add appends a new note holding the defaults checked below.
    NotaFiscal &nova = cmp.NotasFiscais().Add();
    const TNFe &n = nova.NFe();
    EXPECT_EQ(n.Ide.tpNF, tnSaida);
    EXPECT_EQ(n.Ide.indPag, ipVista);
    EXPECT_EQ(n.Ide.verProc, QStringLiteral("ComponenteNFe"));
    EXPECT_EQ(n.Emit.EnderEmit.nro, QStringLiteral("SEM NUMERO"));
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(n.Ide.modelo, 55);
    EXPECT_EQ(n.infNFe.Versao, 4.0);
    EXPECT_EQ(n.Ide.tpAmb, taHomologacao);
    EXPECT_EQ(n.Ide.tpEmis, teNormal);
    EXPECT_EQ(n.Ide.tpImp, tiSemGeracao);

    // Signed and unsigned notes; the text keeps its namespace as written.
    cmp.NotasFiscais().Clear();
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromFile(Dados(QStringLiteral("nfe400.xml"))));
    const NotaFiscal &assinada = cmp.NotasFiscais().Items(0);
    // The sample file is signed, so its signed text is the same as its original text.
    EXPECT_EQ(assinada.XMLAssinado(), assinada.XMLOriginal());
    EXPECT_TRUE(assinada.XMLOriginal().contains(QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"")));
    // A file that already has a declaration gets no second one.
    EXPECT_EQ(assinada.XMLOriginal().count(QStringLiteral("<?xml")), 1);

    cmp.NotasFiscais().Clear();
    ASSERT_TRUE(cmp.NotasFiscais().LoadFromString(QString::fromUtf8(NotaSimples(1))));
    const NotaFiscal &simples = cmp.NotasFiscais().Items(0);
    // An unsigned note has empty signed text, and its original text is the UTF-8 declaration
    // followed by the bytes as given.
    EXPECT_TRUE(simples.XMLAssinado().isEmpty());
    EXPECT_EQ(simples.XMLOriginal(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + QString::fromUtf8(NotaSimples(1)));
}

TEST(NotasFiscaisLoading, ComponentIsFoundByItsName)
{
    QObject janela;
    // janela is the parent and deletes cmpnfe when it goes out of scope.
    auto *cmpnfe = new TComponenteNFe(&janela);
    cmpnfe->setObjectName(QStringLiteral("cmpnfe"));
    EXPECT_EQ(janela.findChild<TComponenteNFe *>(QStringLiteral("cmpnfe")), cmpnfe);
    // The note list points back to the component that owns it.
    EXPECT_EQ(&cmpnfe->NotasFiscais().ComponenteNFe(), cmpnfe);
}

// The nfe_dump tool prints what the library's dump gives, per note, and says which file held
// no note.
TEST(NotasFiscaisLoading, NfeDumpToolPrintsTheModel)
{
    // WB_BINARY_DIR is the build folder, and the nfe_dump target must be built before this test
    // runs.
    const QString ferramenta = QStringLiteral(WB_BINARY_DIR "/tests/fiscal/nfe/nfe_dump");
    ASSERT_TRUE(QFile::exists(ferramenta)) << "build the nfe_dump target";
    QTemporaryDir pasta;
    const QString vazio = Gravar(pasta, QStringLiteral("vazio.xml"), "<evento/>");
    const QString nota = Dados(QStringLiteral("nfe310.xml"));

    QProcess processo;
    // Passes one real note and one file with no note, in that order.
    processo.start(ferramenta, {nota, vazio});
    ASSERT_TRUE(processo.waitForFinished(30000));
    // With one input holding no note, the tool ends with exit code 1.
    EXPECT_EQ(processo.exitCode(), 1);
    const QStringList linhas = QString::fromUtf8(processo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(QString::fromUtf8(processo.readAllStandardError()).contains(QStringLiteral("vazio.xml: nenhuma NF-e")));

    auto cmp = Carregar(nota);
    // Expected output is a header line with the path and note index [0], then the library's dump
    // lines for that note.
    const QStringList esperadas = QStringList{QStringLiteral("# %1 [0]").arg(nota)} + DumpNFe(cmp->NotasFiscais().Items(0).NFe());
    EXPECT_EQ(linhas, esperadas);
    // The ç and ã in the nature of the operation must come out as UTF-8.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Ide.natOp=Devolução")));
}
