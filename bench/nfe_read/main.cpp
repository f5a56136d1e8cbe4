// Reading speed of the note list: notes of 100, 1,000 and 4,000 items are written to a file
// and loaded through TNotasFiscais::LoadFromFile; the same bytes are also parsed with
// QXmlStreamReader (a plain parse, the floor). Prints `name: value` lines:
//   read_<n>_ms               best load time of a note with n items
//   stream_parse_1000_ms      best plain parse of the 1,000-item note
//   ratio_vs_stream_parse     read_1000_ms / stream_parse_1000_ms
//   growth_4000_vs_1000       read_4000_ms / read_1000_ms (4 is linear)

#include "fiscal/nfe/NotasFiscais.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

// Builds one <det> element for item number n: every %1 becomes n and every %2 becomes the value v.
// The product text holds an &amp; entity, so each item also makes the loader decode an entity.
QByteArray Item(int n)
{
    // The value cycles through 1.00 to 97.00. For example, n = 100 gives 100 % 97 + 1 = 4, so
    // "4.00".
    const QString v = QString::number(n % 97 + 1) + QStringLiteral(".00");
    return QStringLiteral(
               "<det nItem=\"%1\"><prod><cProd>P%1</cProd><cEAN>SEM GTIN</cEAN>"
               "<xProd>Produto de teste número %1 &amp; cia</xProd><NCM>22030000</NCM>"
               "<CEST>0302100</CEST><CFOP>5405</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
               "<vUnCom>%2</vUnCom><vProd>%2</vProd><cEANTrib>SEM GTIN</cEANTrib>"
               "<uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>%2</vUnTrib><indTot>1</indTot>"
               "</prod><imposto><vTotTrib>1.23</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
               "<modBC>3</modBC><vBC>%2</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00>"
               "</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI><PIS><PISAliq>"
               "<CST>01</CST><vBC>%2</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>"
               "<COFINS><COFINSAliq><CST>01</CST><vBC>%2</vBC><pCOFINS>7.60</pCOFINS>"
               "<vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS></imposto>"
               "<infAdProd>Item %1</infAdProd></det>\n")
        .arg(n)
        .arg(v)
        .toUtf8();
}

// Builds a whole nfeProc document around the items. The header, emitter, totals and protocol are
// fixed text, so only the item count changes the size between runs.
QByteArray Nota(int itens)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                     "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                     "<infNFe versao=\"4.00\" Id=\"NFe35240512345678000190550010000000011000000019\">"
                     "<ide><cUF>35</cUF><cNF>00000001</cNF><natOp>Venda</natOp><mod>55</mod><serie>1</serie>"
                     "<nNF>1</nNF><dhEmi>2024-05-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
                     "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>9</cDV><tpAmb>1</tpAmb>"
                     "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
                     "<verProc>1.0</verProc></ide>"
                     "<emit><CNPJ>12345678000190</CNPJ><xNome>Emitente</xNome><enderEmit><xLgr>Rua</xLgr>"
                     "<nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun>"
                     "<UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>\n";
    // Items are numbered from 1 to itens, so the note holds exactly itens det elements. main
    // compares the loaded count against this number.
    for (int i = 1; i <= itens; ++i) xml += Item(i);
    xml += "<total><ICMSTot><vBC>1.00</vBC><vProd>1.00</vProd><vNF>1.00</vNF></ICMSTot></total>"
           "<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>1.00</vPag>"
           "</detPag></pag></infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
           "<chNFe>35240512345678000190550010000000011000000019</chNFe>"
           "<dhRecbto>2024-05-10T10:00:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
           "</nfeProc>\n";
    return xml;
}

// Runs f the given number of times and returns the fastest run in milliseconds (nanoseconds /
// 1e6). With vezes of 0 or less it returns the largest double.
double MelhorMs(int vezes, const std::function<void()> &f)
{
    // Starting at the largest double means the first run always becomes the best so far.
    double melhor = std::numeric_limits<double>::max();
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The notes are written into this directory, so the files go away with it when main returns.
    QTemporaryDir pasta;
    QTextStream out(stdout);
    // Fixed notation with two decimals prints every timing and ratio as, for example, "12.34".
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);

    // Index k follows tamanhos: 0 is 100 items, 1 is 1,000 and 2 is 4,000. The ratios at the end
    // read indexes 1 and 2.
    double leitura[3] = {};
    double stream1000 = 0;
    const int tamanhos[3] = {100, 1000, 4000};
    for (int k = 0; k < 3; ++k) {
        const int n = tamanhos[k];
        const QByteArray bytes = Nota(n);
        const QString caminho = pasta.filePath(QStringLiteral("nota_%1.xml").arg(n));
        QFile f(caminho);
        // Exits with status 1 if the file cannot be opened or fewer bytes were written than the
        // note holds.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
        f.close();

        // One component serves the three timed runs of this size. It is cleared at the start of
        // each run.
        TComponenteNFe cmpnfe;
        int lidos = 0;
        leitura[k] = MelhorMs(3, [&] {
            // Clear runs inside the timed lambda, so its cost is part of every measurement.
            cmpnfe.NotasFiscais().Clear();
            cmpnfe.NotasFiscais().LoadFromFile(caminho);
            // The count comes from the last of the three runs and is checked once the timing is
            // done.
            lidos = cmpnfe.NotasFiscais().Items(0).NFe().Det.Count();
        });
        // A load that returns a different number of items than was written stops the program with
        // status 1, before any timing for this size is printed.
        if (lidos != n) {
            std::fprintf(stderr, "read %d items of %d\n", lidos, n);
            return 1;
        }
        out << "read_" << n << "_ms: " << leitura[k] << '\n';

        // Only the 1,000-item note is parsed plainly, because the ratio at the end uses only that
        // size.
        if (n == 1000) {
            stream1000 = MelhorMs(3, [&] {
                // The plain parse reads the bytes already in memory. LoadFromFile starts from the
                // file path instead.
                QXmlStreamReader xml(bytes);
                while (!xml.atEnd()) xml.readNext();
                // A parse error is only reported; the time is still kept.
                if (xml.hasError()) std::fprintf(stderr, "stream parse error\n");
            });
            out << "stream_parse_1000_ms: " << stream1000 << '\n';
        }
    }
    // For example, a 30 ms load against a 5 ms plain parse prints 6.00.
    out << "ratio_vs_stream_parse: " << leitura[1] / stream1000 << '\n';
    // For example, 120 ms for 4,000 items against 30 ms for 1,000 prints 4.00, which is linear
    // growth.
    out << "growth_4000_vs_1000: " << leitura[2] / leitura[1] << '\n';
    return 0;
}
