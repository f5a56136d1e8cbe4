#pragma once
// Sorts a folder of NF-e XML files (named by access key) against the SPED fiscal files
// of a period: event files are deleted; cancelled notes, notes issued by the shop itself
// and returns are moved out; every remaining model-55 note is moved into a "found" or
// "not found" folder by whether some SPED line carries its key, with separate folders for
// notes that reference other notes. The keys the notes reference are written to a text
// file. Two smaller comparisons check a list of keys against the XML folder or the SPED
// files.
//
// The results go to the folder named by the settings file's Fiscal/pastaResultadosC100;
// without it, beside the executable when that folder is writable, else the user's data
// folder. A key taken from a note's reference is used to build a path only when it is
// exactly 44 digits, so nothing outside the chosen folders is touched. The XML folder is
// listed once per run, a file already moved is skipped, and a move that fails because
// the destination already holds the name is reported at the end instead of passing in
// silence.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Progress;
class TNotasFiscais;

// The settings file's Fiscal/pastaResultadosC100 when set; else beside the executable
// when writable, else the user's data folder.
QString pastaResultadosPadrao();

// True for exactly 44 decimal digits.
bool ehChaveNFe(const QString &texto);

struct ResultadoValidacao
{
    QString mensagem;       // what the run has to say ("Não foi lido nenhum Arquivo XML!", ...)
    QStringList naoMovidos; // "<file> -> <folder>: <reason>"
    QStringList semNota;    // model-55 files from which no note was read
    bool processou = false; // the run's input was there: files were sorted, its list written
};

// What the window keeps between runs: the key rows only grow while it is open, so a
// second run also sees the rows of the earlier ones.
class ValidadorC100
{
public:
    explicit ValidadorC100(const QString &pastaResultados);

    const QString &pastaResultados() const { return m_base; }
    // Where "Executar" sorts the files and writes the referenced keys.
    QString pastaProcessados() const;
    QString arquivoReferenciados() const;
    // Where "Comparar com XMLs" moves the listed keys' files and "Comparar Arq Fiscais"
    // writes the keys no SPED line carries.
    QString pastaLocalizadosDaLista() const;
    QString arquivoNaoLocalizadas() const;

    // "Executar". progress receives the status texts. Throws on a note the reader rejects,
    // a SPED file that cannot be read or a folder that cannot be created; what was moved
    // stays moved.
    ResultadoValidacao executar(TNotasFiscais &notas, const QString &dirFiscais, const QString &dirXmls,
                                const QString &cnpj, Progress &progress);
    // "Comparar com XMLs": the listed keys' files move to Localizado in the results folder.
    // processou is false when there is no key list (nothing was done).
    ResultadoValidacao compararComXmls(const QString &arquivoChaves, const QString &dirXmls, Progress &progress);
    // "Comparar Arq Fiscais": the listed keys no SPED line carries go to NaoLoc.txt.
    // Returns false when there is no key list (nothing was written).
    bool compararArqFiscais(const QString &arquivoChaves, const QString &dirFiscais, Progress &progress);

private:
    struct LinhaXml
    {
        QString arquivo;
        QString chave;
        bool referenciada = false;
        bool secundaria = false;
    };

    void lerArquivosFiscais(const QString &dirFiscais, Progress &progress);
    void adicionarXml(const LinhaXml &linha);

    QString m_base;
    QList<LinhaXml> m_xmls;
    QHash<QString, int> m_primeiroPorChave; // first row of m_xmls per key
    QSet<QString> m_chavesFiscais;
};
