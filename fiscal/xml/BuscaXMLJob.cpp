/*
 * Copies the NF-e XML file of each given access key from an XML folder into a separation folder
 * and collects the keys that could not be served. buscarXml throws first when the XML folder is
 * missing. It then builds a name index of each folder with ArquivosDaPasta and walks the keys in
 * order, advancing the Progress once per key.
 */
#include "fiscal/xml/BuscaXMLJob.h"

#include "core/pass/Progress.h"
#include "fiscal/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

const QString kSufixo = QStringLiteral("-nfe.xml");

bool pastaExiste(const QString &pasta)
{
    return !pasta.trimmed().isEmpty() && QFileInfo(QDir::fromNativeSeparators(pasta)).isDir();
}

} // namespace

ResultadoBuscaXml buscarXml(const QString &dirXml, const QString &dirSeparacao, const QStringList &chaves,
                            Progress &progress)
{
    if (!pastaExiste(dirXml))
        throw std::runtime_error(QStringLiteral("Diretório XML não encontrado: %1").arg(dirXml).toStdString());
    ResultadoBuscaXml res;
    progress.setMaximum(chaves.size());
    // When the folder has no entry ending in .xml, every key is skipped without being listed,
    // though progress still runs to the end.
    const bool temXml = !QDir(QDir::fromNativeSeparators(dirXml))
                             .entryList({QStringLiteral("*.xml")},
                                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                             .isEmpty();
    const bool separacaoExiste = pastaExiste(dirSeparacao);
    // Names are compared without letter case: "-NFe.xml" is the same file.
    const ArquivosDaPasta xmls(dirXml);
    // With no separation folder an empty path is passed; separados is then never consulted, since
    // every found key takes the missing-folder branch.
    const ArquivosDaPasta separados(separacaoExiste ? dirSeparacao : QString());
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        const QString &chave = chaves[i];
        const QString nome = chave + kSufixo;
        if (temXml) {
            // A key is only ever a file name inside the two folders.
            const QString origem = xmls.caminho(nome);
            if (origem.isEmpty()) {
                res.naoLocalizados << chave;
            } else if (!separacaoExiste) {
                res.naoLocalizados << chave + QStringLiteral(" - diretório de separação não encontrado: ") + dirSeparacao;
            } else {
                // The copy keeps the name the file has on disk, whose letter case may differ from
                // the key plus suffix.
                const QString destino = caminhoNaPasta(dirSeparacao, QFileInfo(origem).fileName());
                QFile arquivo(origem);
                if (QFileInfo(destino).isFile() || !separados.caminho(nome).isEmpty()) {
                    // Already separated by an earlier run: nothing to do.
                } else if (arquivo.copy(destino)) {
                    ++res.copiados;
                } else if (!QFileInfo(destino).isFile()) {
                    // A failed copy is listed only if the destination still is not a file
                    // afterwards.
                    res.naoLocalizados << chave + QStringLiteral(" - não foi possível copiar: ") + arquivo.errorString();
                }
            }
        }
        progress.setPosition(i + 1);
    }
    return res;
}
