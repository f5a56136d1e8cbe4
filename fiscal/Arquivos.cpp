/*
 * Path and text helpers. They give folder paths in native form with a trailing separator, join a
 * name onto a typed folder, and look up a folder's files case-insensitively through a map built
 * once at construction. They also check for plain names, which keeps lookups inside the folder,
 * and split memo text into lines.
 */
#include "fiscal/Arquivos.h"

#include <QDir>
#include <QFileInfo>

QString pastaDoArquivo(const QString &arquivo)
{
    // absolutePath uses '/' and drops the file: "C:/notas/a.xml" becomes "C:/notas", then
    // "C:/notas/", shown as "C:\notas\".
    QString pasta = QFileInfo(arquivo).absolutePath();
    if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/'); // a drive root already ends with it
    return QDir::toNativeSeparators(pasta);
}

QString caminhoNaPasta(const QString &pasta, const QString &nome)
{
    QString p = QDir::fromNativeSeparators(pasta);
    // An empty folder leaves the name alone, as a relative path.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p + nome;
}

ArquivosDaPasta::ArquivosDaPasta(const QString &pasta)
    : m_pasta(pasta)
{
    const QDir dir(QDir::fromNativeSeparators(pasta));
    for (const QString &nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString chave = nome.toCaseFolded();
        // Names come in name order, so when two differ only in case the first listed is the one
        // kept.
        if (!m_porNome.contains(chave)) m_porNome.insert(chave, nome);
    }
}

QString ArquivosDaPasta::caminho(const QString &nome) const
{
    if (!ehNomeSimples(nome)) return {};
    const QString exato = caminhoNaPasta(m_pasta, nome);
    // The disk is checked at call time, so an exact name is used even when it differs from the one
    // the listing kept.
    if (QFileInfo(exato).isFile()) return exato;
    const auto it = m_porNome.constFind(nome.toCaseFolded());
    return it == m_porNome.constEnd() ? QString() : caminhoNaPasta(m_pasta, *it);
}

bool ehNomeSimples(const QString &nome)
{
    return !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) && nome != QLatin1String(".")
           && nome != QLatin1String("..") && !nome.contains(QChar(0));
}

QStringList linhasDoTexto(const QString &texto)
{
    if (texto.isEmpty()) return {};
    QString t = texto;
    // CRLF is replaced before lone CR; otherwise each CRLF would become two line ends and an extra
    // empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = t.split(QLatin1Char('\n'));
    // "a\nb\n" splits to "a", "b", "" and loses only the last; "\n" still keeps one empty line.
    if (linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}
