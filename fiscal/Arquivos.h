#pragma once
// Small file and text helpers of the fiscal windows.
#include <QHash>
#include <QString>
#include <QStringList>

// The folder of a chosen file followed by the separator ("C:\notas\" for
// "C:\notas\a.xml"), as the folder edits show it.
QString pastaDoArquivo(const QString &arquivo);

// The path of a name inside a folder typed in an edit, whether or not the edit's text
// ends with a separator.
QString caminhoNaPasta(const QString &pasta, const QString &nome);

// The files of a folder looked up by name without letter case, as the systems the
// files come from compare names: "<key>-nfe.xml" finds "<key>-NFe.xml". The folder is
// listed once; an exact name wins over one that differs only in case.
class ArquivosDaPasta
{
public:
    explicit ArquivosDaPasta(const QString &pasta);
    // The path of the file with that plain name; empty when there is none.
    QString caminho(const QString &nome) const;

private:
    QString m_pasta;
    QHash<QString, QString> m_porNome; // case-folded name -> the name on disk
};

// True when the name is a plain file name: no folder part, not "." or "..".
bool ehNomeSimples(const QString &nome);

// The lines of a memo's text: a final line end does not make an empty last line, and
// an empty text has no lines.
QStringList linhasDoTexto(const QString &texto);
