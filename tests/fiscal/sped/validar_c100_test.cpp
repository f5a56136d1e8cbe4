/*
 * Tests ValidadorC100 and TfrmValidarC100, the window that drives it. ValidadorC100 sorts the note
 * XML files of a folder into subfolders of a results folder by comparing their keys with the keys
 * found in SPED files. The fixture keeps one run's xml, sped and res folders under a base set by
 * usar, builds notes with the Nota helper and writes SPED files whose records carry the keys. The
 * tests check where each file ends up and the Referenciados.txt list of referenced keys. They also
 * check that keys read earlier still count, the results folder taken from the settings file, the
 * window's checks and key-list comparisons, and that a run stopped by an error does not report
 * that it finished.
 */
#include "QtApp.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "fiscal/Configuracao.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/sped/UfrmValidarC100.h"
#include "fiscal/sped/ValidarC100Job.h"
#include "tests/fiscal/SpedTestUtil.h"
#include "tests/fiscal/xml/NotaXmlTestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace notatest;

namespace {

// The company CNPJ written in the SPED header and passed to each run; notes whose emitter has it
// go to EmitidaPorEle.
const QString kLoja = QStringLiteral("24681357000140");

class ValidarC100Test : public ::testing::Test
{
protected:
    // Each test starts with the three folders under its own temporary directory.
    void SetUp() override { usar(dir.path() + "/"); }
    // The folders of a run under base: the notes, the SPED files and the results.
    void usar(const QString &base)
    {
        root = base;
        xml = root + "xml/";
        sped = root + "sped/";
        res = root + "res/";
        QDir().mkpath(xml);
        QDir().mkpath(sped);
        QDir().mkpath(res);
    }
    // A model-55 note of number n, written as <key><sufixo>; returns the key.
    QString nota(int n, const QString &sufixo = QStringLiteral(".xml"), const std::function<void(Nota &)> &muda = {})
    {
        Nota x;
        x.nNF = n;
        if (muda) muda(x);
        // The file name is the key plus sufixo, so a test can write the same note with another
        // ending.
        escrever(xml, x.chave() + sufixo, x.xml());
        return x.chave();
    }
    // Builds only the key and writes no file; used for notes that must be missing.
    QString chave(int n, int modelo = 55)
    {
        Nota x;
        x.nNF = n;
        x.modelo = modelo;
        return x.chave();
    }
    void spedCom(const QStringList &chaves, const QString &nome = QStringLiteral("periodo.txt"))
    {
        QList<QByteArray> linhas = {"|0000|017|0|01022024|29022024|LOJA|" + kLoja.toLatin1() + "||SP|||||A|1|"};
        // Records alternate between C100 and C113, so three keys give C100, C113, C100; the key is
        // f[7].
        for (int i = 0; i < chaves.size(); ++i) {
            QList<QByteArray> f = {"0", "1", "F001", "55", "00", "1", QByteArray::number(i + 1), chaves[i].toLatin1(),
                                   "01022024", "01022024", "100,50"};
            // Any record with a key as field 9 counts, not only C100.
            linhas << spedtest::record(i % 2 ? "C113" : "C100", f);
        }
        linhas << "|9999|3|";
        spedtest::writeFile(sped + nome, spedtest::lines(linhas));
    }
    // Lists the files of one subfolder of ArquivosProcessados, sorted by name.
    QStringList em(const QString &pasta)
    {
        return QDir(res + "ArquivosProcessados/" + pasta).entryList(QDir::Files, QDir::Name);
    }
    // What is left unmoved in the notes folder.
    QStringList noXml() { return QDir(xml).entryList(QDir::Files, QDir::Name); }
    // A result's place as the end boxes name it.
    static QString mostrado(const QString &caminho) { return QDir::toNativeSeparators(QDir::cleanPath(caminho)); }
    // Uses a mouse click through QTest, so the button gets real press and release events.
    static void clicar(QWidget &w, const char *botao)
    {
        auto *b = w.findChild<QPushButton *>(botao);
        ASSERT_TRUE(b) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Picks the SPED and XML folders as a user does: "..." and the dialog's answer.
    void escolherPastas(TfrmValidarC100 &w, MessageRecorder &rec)
    {
        // The first answer goes to the SPED folder's dialog, the second to the XML folder's.
        rec.fileAnswers << sped << xml;
        clicar(w, "btnArqFiscais");
        clicar(w, "Button1");
        ASSERT_EQ(w.findChild<QLineEdit *>("edtArqXmls")->text(), QDir::toNativeSeparators(xml));
    }
    // The end of a main run: where the sorted files and the referenced keys are.
    static QString fimCom(const QString &pasta)
    {
        // cleanPath drops the trailing slash of the folder, and the separators are native, as the
        // window shows them.
        const QString p = QDir::toNativeSeparators(QDir::cleanPath(pasta));
        const QString sep = QDir::toNativeSeparators("/");
        return "Finalizado.\nArquivos separados em: " + p + sep + "ArquivosProcessados\nChaves referenciadas em: " + p + sep
               + "Referenciados.txt";
    }

    QTemporaryDir dir;
    QString root, xml, sped, res;
    TComponenteNFe cmp;
};

} // namespace

TEST_F(ValidarC100Test, SortsTheFolderAgainstTheSpedKeys)
{
    // k1 has two event files; only its note lands in Cancelada, and neither event file is left in
    // the xml folder.
    const QString k1 = nota(1);
    escrever(xml, k1 + "_canc.xml", "<evento/>");
    escrever(xml, k1 + "_cc.xml", "<evento/>");
    escrever(xml, chave(2) + "_canc.xml", "<evento/>"); // its note is missing
    // k3 and k3b are emitted by the company itself: k3 lands in EmitidaPorEle although it is also
    // in the SPED, while k3b, named with -nfe.xml, ends in NaoLocalizado.
    const QString k3 = nota(3, ".xml", [](Nota &x) { x.cnpjEmitente = kLoja; });
    const QString k3b = nota(33, "-nfe.xml", [](Nota &x) { x.cnpjEmitente = kLoja; });
    const QString k5 = nota(5), k6 = nota(6);
    escrever(root, "fora.xml", "<nada/>");
    // k4 is a return note (finNFe 4) that references k5, a path-like text and k6; the referenced
    // notes go with it into Devolucao.
    const QString k4 = nota(4, ".xml", [&](Nota &x) {
        x.finNFe = 4;
        x.refs = {k5, "../fora", k6};
    });
    const QString k8 = chave(8), k9 = chave(9);
    // k7 is in the SPED and references two keys that have no file, so it goes to
    // Localizado/Referenciada and those keys go to Referenciados.txt.
    const QString k7 = nota(7, ".xml", [&](Nota &x) { x.refs = {k8, k9}; });
    const QString k10 = nota(10), k11 = nota(11);
    Nota nfce;
    nfce.modelo = 65;
    nfce.nNF = 12;
    escrever(xml, nfce.chave() + ".xml", nfce.xml());
    // A cancellation event for key 14 without its note: it is listed in semNota and still moved to
    // NaoLocalizado.
    escrever(xml, chave(14) + "-procEventoNFe.xml", eventoCancelamento(chave(14)));
    spedCom({k7, k10, k3});

    ValidadorC100 v(res);
    // executar takes the notes component, the SPED and XML folders, the company CNPJ and a
    // progress sink, and returns what it could not place.
    const ResultadoValidacao r = v.executar(cmp.NotasFiscais(), sped, xml, kLoja, noProgress());
    EXPECT_EQ(r.mensagem, "");
    EXPECT_TRUE(r.naoMovidos.isEmpty()) << r.naoMovidos.join('\n').toStdString();
    ASSERT_EQ(r.semNota.size(), 1);
    EXPECT_TRUE(r.semNota[0].endsWith("-procEventoNFe.xml"));

    EXPECT_EQ(em("Cancelada"), QStringList({k1 + ".xml"}));
    EXPECT_EQ(em("EmitidaPorEle"), QStringList({k3 + ".xml"})) << "never compared with the SPED keys";
    EXPECT_EQ(em("Devolucao"), QStringList({k4 + ".xml", k5 + ".xml", k6 + ".xml"}));
    EXPECT_TRUE(QFile::exists(root + "fora.xml")) << "a reference that is no key builds no path";
    EXPECT_EQ(em("Localizado/Referenciada"), QStringList({k7 + ".xml"}));
    EXPECT_EQ(em("Localizado"), QStringList({k10 + ".xml"}));
    EXPECT_EQ(em("NaoLocalizado"), QStringList({k11 + ".xml", chave(14) + "-procEventoNFe.xml", k3b + "-nfe.xml"}));
    EXPECT_TRUE(em("Antigas").isEmpty());
    EXPECT_EQ(noXml(), QStringList({nfce.chave() + ".xml"})) << "an NFC-e is left alone; event files are gone";

    QFile ref(res + "Referenciados.txt");
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly));
    // Referenced keys without a file are written one per line with CRLF endings.
    EXPECT_EQ(ref.readAll(), (k8 + "\r\n" + k9 + "\r\n").toLatin1());
}

TEST_F(ValidarC100Test, ATakenNameIsReportedAndLaterRunsStillSeeEarlierKeys)
{
    const QString k10 = nota(10);
    const QString k20 = chave(20);
    spedCom({k10, k20});
    QDir().mkpath(res + "ArquivosProcessados/Localizado");
    // A file with k10's name already sits in Localizado.
    escrever(res + "ArquivosProcessados/Localizado/", k10 + ".xml", "<outro/>");

    ValidadorC100 v(res);
    ResultadoValidacao r = v.executar(cmp.NotasFiscais(), sped, xml, kLoja, noProgress());
    // The move is refused and reported instead of overwriting, and the note stays in the xml
    // folder.
    ASSERT_EQ(r.naoMovidos.size(), 1);
    EXPECT_TRUE(r.naoMovidos[0].contains(k10 + ".xml")) << r.naoMovidos[0].toStdString();
    EXPECT_EQ(noXml(), QStringList({k10 + ".xml"})) << "nothing is replaced";

    // The SPED file goes away and the key's note arrives: the keys read before still count.
    QFile::remove(sped + "periodo.txt");
    QFile::remove(xml + k10 + ".xml");
    nota(20);
    // The same validator object runs again: with the SPED file gone, k20's note is still found by
    // the key read in the first run.
    r = v.executar(cmp.NotasFiscais(), sped, xml, kLoja, noProgress());
    EXPECT_TRUE(r.naoMovidos.isEmpty()) << r.naoMovidos.join('\n').toStdString();
    // k10.xml in Localizado is the file placed there before the first run.
    EXPECT_EQ(em("Localizado"), QStringList({k10 + ".xml", k20 + ".xml"}));
}

TEST_F(ValidarC100Test, ResultsGoToTheFolderOfTheSettingsFileAndTheEndSaysWhere)
{
    ts::qtApp();
    // The current WB_SETTINGS value is kept so it can be restored after the window closes.
    const QByteArray antes = qgetenv("WB_SETTINGS");
    const QString ini = root + "workbench.ini";
    qputenv("WB_SETTINGS", ini.toLocal8Bit());
    const QString exeDir = QCoreApplication::applicationDirPath();
    // Without the setting, the default results folder is the executable's folder; this is checked
    // only when that folder is writable.
    if (QFileInfo(exeDir).isWritable()) EXPECT_EQ(pastaResultadosPadrao(), exeDir) << "without the setting";
    const QString escolhida = root + "Resultados Fiscais/fevereiro 2024";
    {
        QSettings s(ini, QSettings::IniFormat);
        // A native path with blanks is stored, and pastaResultadosPadrao gives it back in the form
        // the test compares.
        s.setValue("Fiscal/pastaResultadosC100", QDir::toNativeSeparators(escolhida));
    }
    EXPECT_EQ(pastaResultadosPadrao(), escolhida);

    const QString achada = nota(10), perdida = nota(11);
    const QString k8 = chave(8);
    const QString referencia = nota(7, ".xml", [&](Nota &x) { x.refs = {k8}; });
    spedCom({achada, referencia});
    MessageRecorder rec;
    {
        TfrmValidarC100 w; // the results folder as the program starts it
        w.findChild<QLineEdit *>("edtArqFiscais")->setText(QDir::toNativeSeparators(sped));
        w.findChild<QLineEdit *>("edtArqXmls")->setText(QDir::toNativeSeparators(xml));
        // btn1 runs the whole validation with the folders typed into the boxes.
        w.findChild<QPushButton *>("btn1")->click();
        EXPECT_EQ(w.findChild<QLabel *>("lblStatus")->text(), "Finalizado");
    }
    if (antes.isNull()) qunsetenv("WB_SETTINGS");
    else qputenv("WB_SETTINGS", antes);

    // The one end message names the chosen folder.
    EXPECT_EQ(rec.messages, QStringList({fimCom(escolhida)}));
    const QString processados = escolhida + "/ArquivosProcessados/";
    EXPECT_EQ(QDir(processados + "Localizado").entryList(QDir::Files), QStringList({achada + ".xml"}));
    EXPECT_EQ(QDir(processados + "NaoLocalizado").entryList(QDir::Files), QStringList({perdida + ".xml"}));
    EXPECT_EQ(QDir(processados + "Localizado/Referenciada").entryList(QDir::Files), QStringList({referencia + ".xml"}));
    QFile ref(escolhida + "/Referenciados.txt");
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly));
    EXPECT_EQ(ref.readAll(), (k8 + "\r\n").toLatin1());
    // Both notes were moved out of the xml folder.
    EXPECT_TRUE(noXml().isEmpty());
}

TEST_F(ValidarC100Test, WindowChecksTheFoldersAndComparesKeyLists)
{
    ts::qtApp();
    MessageRecorder rec;
    // Created with res as its results folder.
    TfrmValidarC100 w(nullptr, res);
    EXPECT_EQ(w.windowTitle(), "Validador");
    auto *status = w.findChild<QLabel *>("lblStatus");
    auto *fiscais = w.findChild<QLineEdit *>("edtArqFiscais");
    auto *xmls = w.findChild<QLineEdit *>("edtArqXmls");
    auto *txt = w.findChild<QLineEdit *>("edtDirTxt");
    ASSERT_TRUE(status && fiscais && xmls && txt && w.findChild<QObject *>("cmpnfe"));
    EXPECT_EQ(status->text(), "...");
    EXPECT_EQ(w.findChild<QLineEdit *>("edtCnpj")->text(), cnpjEmpresaPadrao());

    // With both folder boxes empty, the SPED folder check fails first, and the status still reads
    // Finalizado.
    w.findChild<QPushButton *>("btn1")->click();
    EXPECT_EQ(rec.messages, QStringList({"Diretório dos Arquivos Fiscais não Existe!"}));
    EXPECT_EQ(status->text(), "Finalizado");
    // The XML folder answer does not exist, so the next run fails the XML folder check.
    rec.fileAnswers << sped << root + "nao_existe";
    w.findChild<QPushButton *>("btnArqFiscais")->click();
    w.findChild<QPushButton *>("Button1")->click();
    EXPECT_EQ(fiscais->text(), QDir::toNativeSeparators(sped));
    w.findChild<QPushButton *>("btn1")->click();
    EXPECT_EQ(rec.last(), "Diretório dos Arquivos XMLs não Existe!");

    // "Executar" on an empty XML folder: its message, then where the results are.
    xmls->setText(QDir::toNativeSeparators(xml));
    rec.messages.clear();
    w.findChild<QPushButton *>("btn1")->click();
    ASSERT_EQ(rec.messages.size(), 2) << rec.messages.join('|').toStdString();
    EXPECT_EQ(rec.messages[0], "Não foi lido nenhum Arquivo XML!");
    EXPECT_EQ(rec.messages[1], fimCom(res));
    // Even an empty run writes Referenciados.txt and makes the result subfolders, down to
    // Localizado/Referenciada/Secundaria.
    EXPECT_TRUE(QFile::exists(res + "Referenciados.txt"));
    EXPECT_TRUE(QDir(res + "ArquivosProcessados/Localizado/Referenciada/Secundaria").exists());

    // The key lists: nothing happens (and nothing is said) without the file.
    const QString ka = nota(1), kb = nota(2);
    spedCom({ka});
    rec.messages.clear();
    // btn2 and btn3 work from the key list named in edtDirTxt; with that file missing they do
    // nothing.
    txt->setText(root + "nao_existe.txt");
    w.findChild<QPushButton *>("btn2")->click();
    w.findChild<QPushButton *>("btn3")->click();
    EXPECT_FALSE(QFile::exists(res + "NaoLoc.txt"));
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join('|').toStdString();

    // kb carries a trailing blank, and key 3 has no note at all.
    escrever(root, "chaves.txt", (ka + "\r\n" + kb + " \r\n" + chave(3) + "\r\n").toLatin1());
    rec.fileAnswers << root + "chaves.txt";
    w.findChild<QPushButton *>("Button2")->click();
    EXPECT_EQ(txt->text(), QDir::toNativeSeparators(root + "chaves.txt"));
    // btn3 writes the list's unmatched lines to NaoLoc.txt exactly as written, blank included.
    w.findChild<QPushButton *>("btn3")->click();
    QFile naoLoc(res + "NaoLoc.txt");
    ASSERT_TRUE(naoLoc.open(QIODevice::ReadOnly));
    EXPECT_EQ(naoLoc.readAll(), (kb + " \r\n" + chave(3) + "\r\n").toLatin1()) << "a trailing blank matches nothing";
    // Each comparison ends saying where its result went.
    EXPECT_EQ(rec.messages, QStringList({"Finalizado.\nChaves não localizadas em: " + mostrado(res + "NaoLoc.txt")}));

    // btn2 moves the note of each matched key to Localizado; the trailing blank keeps kb's note in
    // the xml folder.
    w.findChild<QPushButton *>("btn2")->click();
    EXPECT_EQ(QDir(res + "Localizado").entryList(QDir::Files), QStringList({ka + ".xml"}));
    EXPECT_EQ(noXml(), QStringList({kb + ".xml"}));
    EXPECT_EQ(rec.messages.size(), 2);
    EXPECT_EQ(rec.last(), "Finalizado.\nArquivos separados em: " + mostrado(res + "Localizado"));
    // Every box of the window (the checks, the ends) carries its caption.
    EXPECT_EQ(rec.titles.size(), 6);
    EXPECT_EQ(rec.titles, QStringList(rec.titles.size(), "Validador"));
}

TEST_F(ValidarC100Test, ARunAnErrorStopsDoesNotSayItFinished)
{
    ts::qtApp();
    // Each case gets its own base folder, so the cases share no files.
    const QString base = root;
    // Each case damages what a first, clean run had; the error names what stopped it.
    const struct
    {
        const char *caso;
        std::function<QString()> estragar;
    } casos[] = {
        {"a note the reader rejects",
         [this] {
             Nota x;
             x.nNF = 5;
             x.dhEmi = "2024-02-30T15:00:00-03:00"; // no such day
             escrever(xml, x.chave() + ".xml", x.xml());
             return x.chave();
         }},
        {"a SPED file that cannot be read",
         [this] {
             // A link to a file that does not exist takes the place of periodo.txt, so opening it
             // fails.
             EXPECT_TRUE(QFile::link(root + "apagado.txt", sped + "periodo.txt"));
             return QStringLiteral("periodo.txt");
         }},
        {"a results folder that cannot be made",
         [this] {
             const QString cancelada = res + "ArquivosProcessados/Cancelada";
             EXPECT_TRUE(QDir(cancelada).removeRecursively());
             // A plain file named Cancelada takes the folder's place, so the folder cannot be made
             // again.
             escrever(res + "ArquivosProcessados/", "Cancelada", "não é uma pasta");
             return QStringLiteral("Cancelada");
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // usar moves the fixture's folders under the case's base before the window is made.
        usar(base + c.caso + "/");
        MessageRecorder rec;
        TfrmValidarC100 w(nullptr, res);
        auto *status = w.findChild<QLabel *>("lblStatus");
        escolherPastas(w, rec);
        clicar(w, "btn1");
        ASSERT_EQ(status->text(), "Finalizado");

        // estragar damages the clean state and returns the text the error message must contain.
        const QString culpado = c.estragar();
        rec.messages.clear();
        clicar(w, "btn1");
        EXPECT_EQ(status->text(), "Interrompido por erro") << "neither the step it stopped at nor the earlier run's end";
        ASSERT_EQ(rec.messages.size(), 1) << rec.messages.join('|').toStdString();
        EXPECT_TRUE(rec.messages[0].contains(culpado)) << rec.messages[0].toStdString();
        // The run button is enabled again after the error.
        EXPECT_TRUE(w.findChild<QPushButton *>("btn1")->isEnabled());
    }
}
