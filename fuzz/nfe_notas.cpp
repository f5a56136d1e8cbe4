// Fuzz harness of the note list: any bytes loaded as an XML file must end in notes read or
// in one of the reading errors, never in a crash, a hang or memory misuse; every note the
// list holds can be dumped whole.

#include "fiscal/nfe/NFeDump.h"
#include "fiscal/nfe/NFeError.h"
#include "fiscal/nfe/NotasFiscais.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    TComponenteNFe cmpnfe;
    TNotasFiscais &notas = cmpnfe.NotasFiscais();
    bool carregou = false;
    try {
        carregou = notas.LoadFromStream(buffer);
    } catch (const ENFeError &) {
        // A damaged note: the error is what the tools show. The note being read stays in
        // the list, partly filled, and is dumped below like the others.
    }
    if (carregou && notas.Count() == 0) std::abort();
    for (int i = 0; i < notas.Count(); ++i) {
        NotaFiscal &nota = notas.Items(i);
        (void)DumpNFe(nota.NFe());
        // Every note's text starts with the UTF-8 declaration.
        if (!nota.XMLOriginal().startsWith(QLatin1String(kDeclaracaoUTF8))
            && !DeclaraUTF8(nota.XMLOriginal()))
            std::abort();
    }
    return 0;
}
