/*
 * Builds NF-e and NFC-e XML texts for the import and search tests, writes them into folders, and
 * feeds the import deliberately broken notes. A test fills a Nota (optionally with Items and
 * Pagamentos) and calls xml() to get UTF-8 bytes. It then passes them to escrever under a name
 * usually taken from chave(). importarNotasEstragadas ties these together: for each Estrago it
 * copies the note, breaks it, writes it, runs the caller's import and expects a DbError naming the
 * file. The PrintTo overloads make gtest failures show QString and QVariant values as readable
 * text.
 */
#pragma once
// Notes written by the XML tool tests: NF-e (55) and NFC-e (65), wrapped with their
// protocol or bare, with the fields the import tools read.
#include "core/db/Sql.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace notatest {

// One product line (det) of a note. The defaults make a single valid coffee item whose vProd
// equals qCom times vUnCom (2 × 18.90 = 37.80).
struct Item
{
    QString cProd = QStringLiteral("1001");
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd = QStringLiteral("Café torrado 500g");
    QString NCM = QStringLiteral("09012100");
    QString CFOP = QStringLiteral("5102");
    QString uCom = QStringLiteral("UN");
    // Also written as qTrib and as qBCProd of both PIS and COFINS, so changing it changes all
    // three.
    QString qCom = QStringLiteral("2.0000");
    // Also written as vUnTrib.
    QString vUnCom = QStringLiteral("18.90");
    QString vProd = QStringLiteral("37.80");
    QString vDesc; // empty: no tag
    // Same rule as vDesc: the vOutro tag is written only when this is not empty.
    QString vOutro;
    // ICMS: under the normal regime ICMS00 with these values; under the simplified one
    // ICMSSN102 with csosn.
    QString vBC = QStringLiteral("37.80");
    QString pICMS = QStringLiteral("18.00");
    QString vICMS = QStringLiteral("6.80");
    QString csosn = QStringLiteral("102");
    // PIS and COFINS by quantity (PISOutr / COFINSOutr, CST 99).
    QString pisAliqProd = QStringLiteral("0.1234");
    QString cofinsAliqProd = QStringLiteral("0.5678");
};

// One detPag entry; xml() writes one per element of Nota::pag, in list order.
struct Pagamento
{
    QString tPag;
    QString vPag;
};

// Every input that xml() and chave() read. The defaults give a model 55 note of series 1, number
// 1, from a normal-regime issuer, with no recipient, one default Item, one cash payment of 37.80,
// and the authorisation protocol.
struct Nota
{
    int modelo = 55;
    int serie = 1;
    int nNF = 1;
    QString cnpjEmitente = QStringLiteral("12345678000195");
    int crt = 3; // 3 normal regime, 1 simplified
    QString dhEmi = QStringLiteral("2024-03-10T15:00:00-03:00");
    QString destDoc; // 14 digits CNPJ, 11 CPF, empty: no recipient
    QString destNome = QStringLiteral("Padaria Boa Vista Ltda");
    int finNFe = 1;
    QList<QString> refs; // refNFe of each reference
    QList<Item> itens = {Item()};
    // The default single payment matches the default vNF, 37.80.
    QList<Pagamento> pag = {{QStringLiteral("01"), QStringLiteral("37.80")}};
    QString vTroco; // empty: no tag
    // Written as both vProd and vNF of ICMSTot. Nothing sums the items, and the totals' vBC,
    // vICMS, vDesc and vOutro are fixed text.
    QString vNF = QStringLiteral("37.80");
    // True wraps the NFe in nfeProc and appends a protNFe carrying the same key. False writes the
    // bare NFe element.
    bool protocolo = true;

    // Always 44 characters when cnpjEmitente has 14 digits and the numbers fit their widths: 6 +
    // 14 + 2 + 3 + 9 + 10. For example, model 55, series 1 and number 7 give "55", "001" and
    // "000000007". Two notes differ in key only through these four fields.
    QString chave() const
    {
        // cUF, year and month, issuer, model, series, number, emission form, code, check digit.
        return QStringLiteral("352403") + cnpjEmitente + QStringLiteral("%1").arg(modelo, 2, 10, QLatin1Char('0'))
               + QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(nNF, 9, 10, QLatin1Char('0'))
               + QStringLiteral("1000000010");
    }

    // Builds the text in document order and adds each optional element only when its field is set.
    QByteArray xml() const
    {
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        if (protocolo) x += QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">");
        // The Id attribute is "NFe" followed by chave(), so the Id always agrees with the
        // protocol's chNFe.
        x += QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">").arg(chave());
        x += QStringLiteral("<ide><cUF>35</cUF><cNF>00000001</cNF><natOp>VENDA</natOp><mod>%1</mod><serie>%2</serie>"
                            "<nNF>%3</nNF><dhEmi>%4</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>")
                 .arg(modelo)
                 .arg(serie)
                 .arg(nNF)
                 .arg(dhEmi);
        // Each reference becomes its own NFref inside ide, between cMunFG and tpImp. An empty refs
        // writes none.
        for (const QString &r : refs) x += QStringLiteral("<NFref><refNFe>%1</refNFe></NFref>").arg(r);
        x += QStringLiteral("<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb><finNFe>%1</finNFe>"
                            "<indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>LOJA 2.1</verProc></ide>")
                 .arg(finNFe);
        x += QStringLiteral("<emit><CNPJ>%1</CNPJ><xNome>Mercado Sol Nascente</xNome><xFant>Sol Nascente</xFant>"
                            "<enderEmit><xLgr>Rua das Flores</xLgr><nro>100</nro><xBairro>Centro</xBairro>"
                            "<cMun>3550308</cMun><xMun>São Paulo</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>"
                            "<xPais>BRASIL</xPais></enderEmit><IE>111222333444</IE><CRT>%2</CRT></emit>")
                 .arg(cnpjEmitente)
                 .arg(crt);
        // A destDoc of 11 characters is written as a CPF tag, and any other non-empty length as a
        // CNPJ tag. For example, "52998224725" gives <CPF>52998224725</CPF>. The recipient's UF is
        // written in lower case ("sp").
        if (!destDoc.isEmpty()) {
            x += QStringLiteral("<dest><%1>%2</%1><xNome>%3</xNome><enderDest><xLgr>Av. Brasil</xLgr><nro>55</nro>"
                                "<xBairro>Jardim América</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun><UF>sp</UF>"
                                "<CEP>01310100</CEP><cPais>1058</cPais><xPais>Brasil</xPais><fone>1933334444</fone>"
                                "</enderDest><indIEDest>9</indIEDest></dest>")
                     .arg(destDoc.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), destDoc, destNome);
        }
        // nItem counts from 1 in list order, so the first Item is nItem="1".
        for (int i = 0; i < itens.size(); ++i) {
            const Item &it = itens[i];
            // The first arg fills %1 with the item number. The eight-string arg then fills the
            // remaining markers %2 to %9 in order.
            x += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>%5</NCM>"
                                "<CFOP>%6</CFOP><uCom>%7</uCom><qCom>%8</qCom><vUnCom>%9</vUnCom>")
                     .arg(i + 1)
                     .arg(it.cProd, it.cEAN, it.xProd, it.NCM, it.CFOP, it.uCom, it.qCom, it.vUnCom);
            x += QStringLiteral("<vProd>%1</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>%2</qTrib>"
                                "<vUnTrib>%3</vUnTrib>")
                     .arg(it.vProd, it.qCom, it.vUnCom);
            if (!it.vDesc.isEmpty()) x += QStringLiteral("<vDesc>%1</vDesc>").arg(it.vDesc);
            if (!it.vOutro.isEmpty()) x += QStringLiteral("<vOutro>%1</vOutro>").arg(it.vOutro);
            x += QStringLiteral("<indTot>1</indTot></prod><imposto><ICMS>");
            // Only crt 3 writes ICMS00 with vBC, pICMS and vICMS. Any other crt, such as 1, writes
            // ICMSSN102 with the item's csosn.
            if (crt == 3)
                x += QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>%1</vBC><pICMS>%2</pICMS>"
                                    "<vICMS>%3</vICMS></ICMS00>")
                         .arg(it.vBC, it.pICMS, it.vICMS);
            else
                x += QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>%1</CSOSN></ICMSSN102>").arg(it.csosn);
            // Marker %1 appears twice, so both qBCProd tags get qCom. vPIS and vCOFINS are fixed
            // values and are not derived from the rates.
            x += QStringLiteral("</ICMS><PIS><PISOutr><CST>99</CST><qBCProd>%1</qBCProd><vAliqProd>%2</vAliqProd>"
                                "<vPIS>0.25</vPIS></PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><qBCProd>%1</qBCProd>"
                                "<vAliqProd>%3</vAliqProd><vCOFINS>1.14</vCOFINS></COFINSOutr></COFINS></imposto></det>")
                     .arg(it.qCom, it.pisAliqProd, it.cofinsAliqProd);
        }
        x += QStringLiteral("<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vProd>%1</vProd><vDesc>1.10</vDesc>"
                            "<vOutro>0.40</vOutro><vNF>%1</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>")
                 .arg(vNF);
        x += QStringLiteral("<pag>");
        for (const Pagamento &p : pag)
            x += QStringLiteral("<detPag><tPag>%1</tPag><vPag>%2</vPag></detPag>").arg(p.tPag, p.vPag);
        // Payment change is written after every detPag, and only when vTroco is not empty.
        if (!vTroco.isEmpty()) x += QStringLiteral("<vTroco>%1</vTroco>").arg(vTroco);
        x += QStringLiteral("</pag></infNFe></NFe>");
        // nProt ends with nNF padded to three digits. For example, number 7 gives
        // "135240000000007".
        if (protocolo)
            x += QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic>"
                                "<chNFe>%1</chNFe><dhRecbto>2024-03-10T15:00:05-03:00</dhRecbto>"
                                "<nProt>135240000000%2</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                                "</infProt></protNFe></nfeProc>")
                     .arg(chave())
                     .arg(nNF, 3, 10, QLatin1Char('0'));
        // UTF-8 matches the encoding declared in the prolog, so accented names such as "Café"
        // reach the reader intact.
        return x.toUtf8();
    }
};

// A cancellation event of a key: an XML without any note.
inline QByteArray eventoCancelamento(const QString &chave)
{
    // Only the key varies; the protocol number and justification are fixed. The import tests
    // expect such a file to be reported as a file without a note.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\"><evento versao=\"1.00\">"
                          "<infEvento Id=\"ID110111%101\"><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
                          "<xJust>Erro de digitacao na nota</xJust></detEvento></infEvento></evento></procEventoNFe>")
        .arg(chave)
        .toUtf8();
}

// Creates the folder with any missing parents, then overwrites or creates the file and returns its
// path. An open failure throws std::runtime_error with the path.
inline QString escrever(const QString &pasta, const QString &nome, const QByteArray &bytes)
{
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + caminho.toStdString());
    f.write(bytes);
    return caminho;
}

// ---- Notes the database refuses ----------------------------------------------------------

// Note 1 of a customer for two products: coffee (code 1001) and sugar (code 2002).
inline Nota notaCafeEAcucar(const QString &destDoc)
{
    // The sugar item keeps every other Item default, so both products share the price 18.90, NCM,
    // CFOP and unit "UN".
    Nota n;
    n.nNF = 1;
    n.destDoc = destDoc;
    Item acucar;
    acucar.cProd = QStringLiteral("2002");
    acucar.xProd = QStringLiteral("Açúcar cristal 1kg");
    n.itens = {Item(), acucar};
    return n;
}

// A recipient name longer than every column that holds one.
inline const QString kNomeLongo = QStringLiteral(
    "Cooperativa Agroindustrial dos Produtores Rurais e Pecuaristas do Vale do Rio Pardo e da Região de Campinas Ltda");

// One way of spoiling a note so that the database refuses it.
struct Estrago
{
    // Label written into the failure messages and passed to the check callback.
    const char *what;
    // Mutates a copy of the base note. It never touches the note given to importarNotasEstragadas.
    std::function<void(Nota &)> aplicar;
};

// For each way: writes the note spoiled that way into the folder (replacing the one of the
// way before), runs the import, which must stop at that file with the database's error
// naming it, and then lets the test look at what the run left.
inline void importarNotasEstragadas(const QString &pasta, const Nota &nota, const QList<Estrago> &estragos,
                                    const std::function<void()> &importar,
                                    const std::function<void(const char *what)> &verificar)
{
    // The file name comes from the spoiled note's key. A way that leaves the model, series, number
    // and issuer alone therefore overwrites the previous way's file; one that changes them leaves
    // both files in the folder.
    for (const Estrago &e : estragos) {
        Nota ruim = nota;
        e.aplicar(ruim);
        const QString caminho = escrever(pasta, ruim.chave() + QStringLiteral(".xml"), ruim.xml());
        try {
            importar();
            // Reached only when the import returned normally, which counts as a failure.
            // Exceptions other than DbError are not caught and end the test.
            ADD_FAILURE() << e.what << ": accepted";
        } catch (const DbError &erro) {
            // The error text must begin with the file's path in native separators followed by ":
            // ".
            EXPECT_TRUE(erro.text().startsWith(QDir::toNativeSeparators(caminho) + QStringLiteral(": ")))
                << e.what << ": " << erro.text().toStdString();
        }
        // Runs after both outcomes, so the database state is checked even when a spoiled note was
        // accepted.
        verificar(e.what);
    }
}

} // namespace notatest

// Readable failures for texts and values.
#include <QVariant>
#include <ostream>
// gtest uses this overload to print QString values in assertion messages, quoted.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Prints a QVariant as its type name, a colon and its text form, so an int 2 and a string "2" look
// different in failures.
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << v.typeName() << ':' << v.toString().toStdString();
}
