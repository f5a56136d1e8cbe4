// The XML search compares file names without letter case, as the systems the notes come
// from do: the file of a key may be named "-NFe.xml" or "-NFE.XML".
#include "tests/fiscal/SpedTestUtil.h"
#include "core/pass/Progress.h"
#include "fiscal/xml/UfrmBuscaXML.h"
#include "fiscal/xml/BuscaXMLJob.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spedtest;

TEST(BuscaXmlCase, FindsTheKeysFileWhateverTheCaseOfItsName)
{
    const QString kA = QStringLiteral("35240112345678000195550010000001231000001234");
    const QString kB = QStringLiteral("35240112345678000195550010000001241000001235");
    const QString kC = QStringLiteral("35240112345678000195550010000001251000001236");
    QTemporaryDir root;
    const QString xml = root.filePath(QStringLiteral("xml")) + QLatin1Char('/');
    const QString sep = root.filePath(QStringLiteral("separados")) + QLatin1Char('/');
    QDir(root.path()).mkdir(QStringLiteral("xml"));
    QDir(root.path()).mkdir(QStringLiteral("separados"));
    writeFile(xml + kA + "-NFe.xml", "<nfeProc>A</nfeProc>");
    writeFile(xml + kB + "-NFE.XML", "<nfeProc>B</nfeProc>");
    writeFile(xml + kC + "-procNFe.xml", "<nfeProc>C</nfeProc>");

    ResultadoBuscaXml r = buscarXml(xml, sep, {kA, kB, kC}, noProgress());
    EXPECT_EQ(r.copiados, 2);
    EXPECT_EQ(r.naoLocalizados, QStringList({kC}));
    EXPECT_EQ(QDir(sep).entryList(QDir::Files, QDir::Name), QStringList({kA + "-NFe.xml", kB + "-NFE.XML"}));

    // Already separated, whatever the case of the copy's name: nothing new, nothing said.
    r = buscarXml(xml, sep, {kA, kB}, noProgress());
    EXPECT_EQ(r.copiados, 0);
    EXPECT_TRUE(r.naoLocalizados.isEmpty());
}
