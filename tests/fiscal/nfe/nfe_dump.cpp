// nfe_dump FILE...
// Loads each file through the note list and prints every field of each note it holds, one
// "path=value" line each. A file holding more than one note gets a "# FILE [n]" line before
// each note. Exit status 1 when a file could not be read or held no note.

#include "fiscal/nfe/NFeDump.h"
#include "fiscal/nfe/NotasFiscais.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arquivos = app.arguments().mid(1);
    if (arquivos.isEmpty()) {
        err << "uso: nfe_dump ARQUIVO...\n";
        return 2;
    }

    int status = 0;
    TComponenteNFe cmpnfe;
    for (const QString &arquivo : arquivos) {
        TNotasFiscais &notas = cmpnfe.NotasFiscais();
        notas.Clear();
        try {
            if (!notas.LoadFromFile(arquivo)) {
                err << arquivo << ": nenhuma NF-e no arquivo\n";
                status = 1;
                continue;
            }
        } catch (const std::exception &e) {
            err << arquivo << ": " << QString::fromUtf8(e.what()) << '\n';
            status = 1;
            continue;
        }
        for (int i = 0; i < notas.Count(); ++i) {
            if (notas.Count() > 1 || arquivos.size() > 1)
                out << "# " << arquivo << " [" << i << "]\n";
            for (const QString &linha : DumpNFe(notas.Items(i).NFe())) out << linha << '\n';
        }
    }
    return status;
}
