/*
 * Tests buscarXml and the Busca XML window. The search copies, for each typed key, the file named
 * key plus "-nfe.xml" from the XML folder into the separation folder. It returns how many files it
 * copied and the keys it could not place. The fixture gives each test a fresh temporary root
 * holding an XML folder and an empty separation folder. Of the three keys, only kA has a file in
 * the matching "-nfe.xml" form. The window test drives the same search through the form's buttons,
 * file dialog answers and text boxes.
 */
#include "QtApp.h"
#include "tests/fiscal/SpedTestUtil.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"
#include "core/pass/Progress.h"
#include "fiscal/xml/BuscaXMLJob.h"
#include "fiscal/xml/UfrmBuscaXML.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace spedtest;

namespace {

const QString kA = QStringLiteral("35240112345678000195550010000001231000001234");
const QString kB = QStringLiteral("35240112345678000195550010000001241000001235");
const QString kC = QStringLiteral("35240112345678000195550010000001251000001236");

class BuscaXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xml = root.filePath("xml") + "/";
        sep = root.filePath("separados") + "/";
        QDir(root.path()).mkdir("xml");
        QDir(root.path()).mkdir("separados");
        // kA's file is the only one named key plus "-nfe.xml". kB's bare ".xml" and kC's
        // "-procNFe.xml" must not be taken as matches.
        writeFile(xml + kA + "-nfe.xml", "<nfeProc>A</nfeProc>");
        writeFile(xml + kB + ".xml", "<nfeProc>B</nfeProc>");
        writeFile(xml + kC + "-procNFe.xml", "<nfeProc>C</nfeProc>");
    }
    // Lists only files, sorted by name, so results compare independently of the order on disk.
    QStringList separated() const { return QDir(sep).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir root;
    QString xml, sep;
};

} // namespace

TEST_F(BuscaXmlTest, CopiesTheKeysFilesOnceAndListsTheOthersAsTyped)
{
    // The trailing space and the empty string check that keys are neither trimmed nor dropped;
    // each is reported exactly as typed.
    const QStringList keys = {kA, kB, kC, kA + " ", ""};
    ResultadoBuscaXml r = buscarXml(xml, sep, keys, noProgress());
    EXPECT_EQ(r.copiados, 1);
    EXPECT_EQ(separated(), QStringList({kA + "-nfe.xml"}));
    EXPECT_EQ(r.naoLocalizados, QStringList({kB, kC, kA + " ", ""}));

    // The same list again: the copy is already there, nothing new and nothing said of it.
    r = buscarXml(xml, sep.chopped(1), {kA}, noProgress());
    EXPECT_EQ(r.copiados, 0);
    EXPECT_TRUE(r.naoLocalizados.isEmpty());

    // An empty line looks for "-nfe.xml" itself.
    writeFile(xml + "-nfe.xml", "x");
    r = buscarXml(xml, sep, {""}, noProgress());
    EXPECT_EQ(r.copiados, 1);
    EXPECT_TRUE(QFileInfo::exists(sep + "-nfe.xml"));
}

TEST_F(BuscaXmlTest, AFolderWithoutXmlListsNothingButTheProgressRunsToTheEnd)
{
    QTemporaryDir empty;
    writeFile(empty.filePath("nota.txt"), "x");
    // Records the last maximum and position it receives. The -1 start values show whether either
    // call ever happened.
    struct Counting : Progress
    {
        qint64 max = -1, pos = -1;
        void setMaximum(qint64 m) override { max = m; }
        void setPosition(qint64 p) override { pos = p; }
    } progress;
    const ResultadoBuscaXml r = buscarXml(empty.path(), sep, {kA, kB, kC}, progress);
    EXPECT_EQ(r.copiados, 0);
    EXPECT_TRUE(r.naoLocalizados.isEmpty());
    // Even when the folder has no XML, the maximum and final position both equal the three keys
    // searched.
    EXPECT_EQ(progress.max, 3);
    EXPECT_EQ(progress.pos, 3);
}

TEST_F(BuscaXmlTest, KeysNeverReachOutsideTheFolders)
{
    // A file beside the XML folder that a key with a path in it would name.
    writeFile(root.filePath("segredo-nfe.xml"), "fora");
    QDir(xml).mkdir("sub");
    writeFile(xml + "sub/" + kB + "-nfe.xml", "dentro de uma subpasta");
    // A relative parent path with either separator, a subfolder path and an absolute path. All
    // four must stay unfound, with nothing copied.
    const QStringList keys = {"../segredo", "..\\segredo", "sub/" + kB, root.filePath("segredo")};
    const ResultadoBuscaXml r = buscarXml(xml, sep, keys, noProgress());
    EXPECT_EQ(r.copiados, 0);
    EXPECT_EQ(r.naoLocalizados, keys);
    EXPECT_TRUE(separated().isEmpty());
}

TEST_F(BuscaXmlTest, ACopyThatFailsIsListedWithItsReason)
{
    const QString missing = root.filePath("nao_existe") + "/";
    ResultadoBuscaXml r = buscarXml(xml, missing, {kA, kB}, noProgress());
    EXPECT_EQ(r.copiados, 0);
    // The reason is appended to kA, whose file exists but has nowhere to go. kB has no matching
    // file and is listed bare.
    EXPECT_EQ(r.naoLocalizados, QStringList({kA + " - diretório de separação não encontrado: " + missing, kB}));

    r = buscarXml(xml, "", {kA}, noProgress());
    EXPECT_EQ(r.naoLocalizados, QStringList({kA + " - diretório de separação não encontrado: "}));

    // A missing XML folder is an error of the whole run, not a per-key entry.
    EXPECT_THROW(buscarXml(root.filePath("sem_xml"), sep, {kA}, noProgress()), std::runtime_error);

    // A folder of the file's name in the separation folder is not the file already there.
    QDir(sep).mkdir(kA + "-nfe.xml");
    r = buscarXml(xml, sep, {kA}, noProgress());
    ASSERT_EQ(r.naoLocalizados.size(), 1);
    EXPECT_TRUE(r.naoLocalizados[0].startsWith(kA + " - não foi possível copiar: ")) << r.naoLocalizados[0].toStdString();
}

TEST_F(BuscaXmlTest, ACopyRefusedByTheSystemIsListedWithItsReason)
{
    // Root ignores folder permissions, so the copy would succeed and the check would mean nothing.
    if (geteuid() == 0) GTEST_SKIP() << "running as root: folder permissions do not stop a copy";
    QFile::setPermissions(sep, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const ResultadoBuscaXml r = buscarXml(xml, sep, {kA}, noProgress());
    // Write access is restored before any assertion can return early, so the temporary root can
    // still be removed.
    QFile::setPermissions(sep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(r.naoLocalizados.size(), 1);
    EXPECT_TRUE(r.naoLocalizados[0].startsWith(kA + " - não foi possível copiar: ")) << r.naoLocalizados[0].toStdString();
}

TEST_F(BuscaXmlTest, WindowPicksTheFoldersCountsAndKeepsEarlierLines)
{
    ts::qtApp();
    MessageRecorder rec;
    TfrmBuscaXML w;
    EXPECT_EQ(w.windowTitle(), "Busca XML");
    auto *status = w.findChild<QLabel *>("lblStatus");
    auto *naoLoc = w.findChild<QPlainTextEdit *>("mmoXMLNaoLoc");
    auto *executar = w.findChild<QPushButton *>("btn3");
    ASSERT_TRUE(status && naoLoc && executar);
    EXPECT_EQ(status->text(), "0/0");
    EXPECT_EQ(executar->text(), "Executar");

    executar->click(); // no keys: nothing
    EXPECT_EQ(status->text(), "0/0");

    // Answers the two file dialogs in order: btn1 takes a file in the XML folder, and btn2 one in
    // the separation folder. Each edit then shows that file's folder.
    rec.fileAnswers << xml + kB + ".xml" << sep + "qualquer.txt";
    w.findChild<QPushButton *>("btn1")->click();
    w.findChild<QPushButton *>("btn2")->click();
    EXPECT_EQ(w.findChild<QLineEdit *>("edtDirXml")->text(), QDir::toNativeSeparators(xml));
    EXPECT_EQ(w.findChild<QLineEdit *>("edtDirSeparacaoXml")->text(), QDir::toNativeSeparators(sep));

    w.findChild<QPlainTextEdit *>("mmoXML")->setPlainText(kA + "\n" + kB + "\n" + kC + "\n");
    executar->click();
    // Status reads processed over total, here all three keys.
    EXPECT_EQ(status->text(), "3/3");
    EXPECT_EQ(w.findChild<QProgressBar *>("pb1")->value(), 3);
    EXPECT_EQ(naoLoc->toPlainText(), kB + "\n" + kC);
    EXPECT_EQ(separated(), QStringList({kA + "-nfe.xml"}));

    executar->click();
    // A second run appends its unfound keys below the earlier ones instead of replacing them. kA
    // is not listed again because its copy already exists.
    EXPECT_EQ(naoLoc->toPlainText(), kB + "\n" + kC + "\n" + kB + "\n" + kC);
    EXPECT_TRUE(rec.messages.isEmpty());
}
