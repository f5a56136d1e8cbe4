/*
 * Implements the validator's three runs over files on disk. executar lists the XML folder once and
 * walks it in passes: first event files, cancellations and the shop's own notes, then returns and
 * notes with references, then a read of every SPED file's keys, then rows for the remaining
 * model-55 files. After that it moves each row's file by whether its key was found. The rows in
 * m_xmls, their first index per key and the SPED keys in m_chavesFiscais only grow, so later runs
 * see the data of earlier runs. Moves go through Movedor, which records failures in the result
 * instead of throwing.
 */
#include "fiscal/sped/ValidarC100Job.h"

#include "core/db/Defaults.h"
#include "core/pass/Progress.h"
#include "fiscal/Arquivos.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/sped/Sped.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>

namespace {

const QString kProcessados = QStringLiteral("ArquivosProcessados");

// Result folders under ArquivosProcessados, created in this order.
const char *const kPastas[] = {"EmitidaPorEle", "Antigas", "Localizado", "NaoLocalizado", "NaoLocalizado/Referenciada",
                               "Localizado/Referenciada", "Localizado/Referenciada/Secundaria", "Devolucao", "Cancelada"};

// Event files of the XML folder, by what follows the key in their names.
const char *const kEventos[] = {"_cteAtz.xml", "_descOp.xml", "_mdfAtz.xml", "_RegPassag.xml", "_ciencOp.xml",
                                "_confirmOp.xml", "_cc.xml", "_cteCanc.xml", "_mdfCanc.xml"};

bool pastaExiste(const QString &pasta)
{
    return !pasta.trimmed().isEmpty() && QFileInfo(QDir::fromNativeSeparators(pasta)).isDir();
}

// Names of the files (not folders) of a folder matching a mask in any letter case, by name.
QStringList arquivosDaPasta(const QString &pasta, const QString &mascara)
{
    if (!pastaExiste(pasta)) return {};
    // Hidden and system files are listed too; a missing folder gives an empty list, so callers do
    // nothing for it.
    return QDir(QDir::fromNativeSeparators(pasta))
        .entryList({mascara}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool modelo55(const QString &nome)
{
    // In an NF-e access key the model sits at characters 21–22, so a file named key.xml with model
    // 55 passes; names shorter than 22 characters fail.
    return nome.mid(20, 2) == QLatin1String("55");
}

void criarPasta(const QString &caminho)
{
    if (!QDir().mkpath(caminho))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(caminho)).toStdString());
}

void salvarLinhas(const QString &caminho, const QStringList &linhas)
{
    // QSaveFile replaces the file only at commit, so a failed write leaves the earlier list
    // intact; lines end with CRLF and an empty list gives an empty file.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error(f.errorString().toStdString());
    QByteArray bytes;
    for (const QString &l : linhas) bytes += l.toUtf8() + "\r\n";
    f.write(bytes);
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(caminho), f.errorString()).toStdString());
}

QStringList lerLinhas(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    QByteArray bytes = f.readAll();
    // A leading UTF-8 byte-order mark is dropped so that it does not stick to the first line.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return linhasDoTexto(QString::fromUtf8(bytes));
}

// Moves a file without replacing one already at the destination. A source that is gone
// (moved earlier, or never there) is no failure: there is nothing left to sort.
class Movedor
{
public:
    explicit Movedor(ResultadoValidacao &r)
        : m_r(r) { }
    bool mover(const QString &origem, const QString &destino)
    {
        // A missing source returns false without a report, which is how later rows and loops pass
        // over files already moved.
        if (!QFileInfo(origem).isFile()) return false;
        // Checked first because QFile::rename does not overwrite an existing file; this check
        // turns that case into a named reason.
        if (QFileInfo::exists(destino)) {
            falha(origem, destino, QStringLiteral("o destino já existe"));
            return false;
        }
        QFile f(origem);
        if (!f.rename(destino)) {
            falha(origem, destino, f.errorString());
            return false;
        }
        return true;
    }

private:
    void falha(const QString &origem, const QString &destino, const QString &motivo)
    {
        // The entry names the destination folder, not the file, e.g. "C:/xml/k.xml ->
        // C:/base/ArquivosProcessados/Localizado: o destino já existe" in native form.
        m_r.naoMovidos << QDir::toNativeSeparators(origem) + QStringLiteral(" -> ")
                              + QDir::toNativeSeparators(QFileInfo(destino).absolutePath()) + QStringLiteral(": ") + motivo;
    }
    ResultadoValidacao &m_r;
};

} // namespace

QString pastaResultadosPadrao()
{
    const QString escolhida = Defaults::value(QStringLiteral("Fiscal/pastaResultadosC100"), QString()).trimmed();
    if (!escolhida.isEmpty()) return QDir(QDir::fromNativeSeparators(escolhida)).absolutePath();
    const QString exe = QCoreApplication::applicationDirPath();
    if (!exe.isEmpty() && QFileInfo(exe).isWritable()) return exe;
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dados);
    return dados;
}

bool ehChaveNFe(const QString &texto)
{
    if (texto.size() != 44) return false;
    // Only ASCII 0–9 count, so 43 or 45 digits, or a key containing a space or a letter, all fail.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

ValidadorC100::ValidadorC100(const QString &pastaResultados)
    : m_base(QDir::fromNativeSeparators(pastaResultados)) { }

QString ValidadorC100::pastaProcessados() const
{
    return m_base + QLatin1Char('/') + kProcessados;
}

QString ValidadorC100::arquivoReferenciados() const
{
    return m_base + QStringLiteral("/Referenciados.txt");
}

QString ValidadorC100::pastaLocalizadosDaLista() const
{
    // Sits directly under the results folder, beside ArquivosProcessados rather than inside it.
    return m_base + QStringLiteral("/Localizado");
}

QString ValidadorC100::arquivoNaoLocalizadas() const
{
    return m_base + QStringLiteral("/NaoLoc.txt");
}

void ValidadorC100::adicionarXml(const LinhaXml &linha)
{
    // Only the first row of a key is indexed; later rows of the same key stay in m_xmls but are
    // never found by key.
    if (!m_primeiroPorChave.contains(linha.chave)) m_primeiroPorChave.insert(linha.chave, int(m_xmls.size()));
    m_xmls.append(linha);
}

void ValidadorC100::lerArquivosFiscais(const QString &dirFiscais, Progress &progress)
{
    for (const QString &nome : arquivosDaPasta(dirFiscais, QStringLiteral("*.txt"))) {
        SpedText texto(caminhoNaPasta(dirFiscais, nome));
        SpedReader r(texto);
        // Any record whose field 9 holds a model-55 key counts, whatever its type.
        while (r.next()) {
            // A record needs at least ten fields for item(9); shorter ones are skipped.
            if (r.count() <= 9) continue;
            const QString chave = r.item(9);
            if (chave.mid(20, 2) != QLatin1String("55")) continue;
            m_chavesFiscais.insert(chave);
        }
        progress.setPosition(0);
    }
}

ResultadoValidacao ValidadorC100::executar(TNotasFiscais &notas, const QString &dirFiscais, const QString &dirXmls,
                                           const QString &cnpj, Progress &progress)
{
    ResultadoValidacao res;
    // A missing folder ends the run with processou false, before any folder is created or any file
    // is moved.
    if (!pastaExiste(dirFiscais)) {
        res.mensagem = QStringLiteral("Diretório dos Arquivos Fiscais não Existe!");
        return res;
    }
    if (!pastaExiste(dirXmls)) {
        res.mensagem = QStringLiteral("Diretório dos Arquivos XMLs não Existe!");
        return res;
    }
    res.processou = true;
    const QString processados = pastaProcessados() + QLatin1Char('/');
    // Creating every result folder first means that a failure throws before any file has moved.
    for (const char *p : kPastas) criarPasta(processados + QLatin1String(p));
    auto destino = [&](const char *pasta, const QString &nome) {
        return processados + QLatin1String(pasta) + QLatin1Char('/') + nome;
    };
    Movedor movedor(res);
    progress.setCaption(QStringLiteral("Lendo Arquivos Fiscais..."));

    // The folder is listed once; the steps below skip what an earlier step moved away.
    const QStringList nomes = arquivosDaPasta(dirXmls, QStringLiteral("*.xml"));
    auto caminho = [&](const QString &nome) { return caminhoNaPasta(dirXmls, nome); };

    // Event files, cancelled notes and the shop's own notes.
    for (const QString &nome : nomes) {
        const QString chave = nome.left(44);
        const QString sufixo = nome.mid(44);
        if (std::any_of(std::begin(kEventos), std::end(kEventos), [&](const char *s) { return sufixo == QLatin1String(s); })) {
            QFile::remove(caminho(nome));
        } else if (sufixo == QLatin1String("_canc.xml")) {
            movedor.mover(caminho(chave + QStringLiteral(".xml")), destino("Cancelada", chave + QStringLiteral(".xml")));
            QFile::remove(caminho(nome));
        } else if (sufixo == QLatin1String(".xml") && nome.mid(6, 14) == cnpj) {
            movedor.mover(caminho(nome), destino("EmitidaPorEle", nome));
        }
    }

    // Returns and references.
    QStringList referenciados;
    for (const QString &nome : nomes) {
        if (!modelo55(nome) || !QFileInfo(caminho(nome)).isFile()) continue;
        notas.Clear();
        try {
            notas.LoadFromFile(caminho(nome));
        } catch (const std::exception &e) {
            // The loader's error is rethrown with the file's path in front, which ends the run;
            // earlier moves stay.
            throw std::runtime_error(
                (QDir::toNativeSeparators(caminho(nome)) + QStringLiteral(": ") + QString::fromUtf8(e.what())).toStdString());
        }
        if (notas.Count() == 0) {
            res.semNota << QDir::toNativeSeparators(caminho(nome));
            continue;
        }
        const TNFe &n = notas.Items(0).NFe();
        const TNFrefCollection &refs = n.Ide.NFref;
        if (n.Ide.finNFe == fnDevolucao) {
            // A return with no references is not moved here and is sorted later like any other
            // note. In this loop the first iteration moves the return and later ones find it gone.
            // The XML of each valid referenced key joins it in Devolucao.
            for (int i = 0; i < refs.Count(); ++i) {
                movedor.mover(caminho(nome), destino("Devolucao", nome));
                const QString ref = refs.Items(i).refNFe;
                if (ehChaveNFe(ref))
                    movedor.mover(caminho(ref + QStringLiteral(".xml")), destino("Devolucao", ref + QStringLiteral(".xml")));
            }
        } else if (refs.Count() > 0) {
            // One referenciada row, then one secundaria row per reference, all for the note's own
            // file and key. Within this run the referenciada row moves the file first, so the
            // later rows find it gone.
            adicionarXml({caminho(nome), nome.left(44), true, false});
            for (int i = 0; i < refs.Count(); ++i) {
                adicionarXml({caminho(nome), nome.left(44), false, true});
                const QString ref = refs.Items(i).refNFe;
                if (ehChaveNFe(ref)) referenciados << ref;
            }
        }
        progress.setPosition(0);
    }

    // SPED keys are read after the moves and before the crossing that needs them.
    lerArquivosFiscais(dirFiscais, progress);

    progress.setCaption(QStringLiteral("Lendo Arquivos XMLs..."));
    for (const QString &nome : nomes) {
        if (!modelo55(nome) || !QFileInfo(caminho(nome)).isFile()) continue;
        // Every model-55 file still in place gets a plain row; notes with references already have
        // earlier rows that come first.
        adicionarXml({caminho(nome), nome.left(44), false, false});
        progress.setPosition(0);
    }

    progress.setCaption(QStringLiteral("Fazendo Cruzamento das Informações..."));
    // Rows persist, so this message appears only when no run of this validator has ever added a
    // row.
    if (m_xmls.isEmpty()) {
        res.mensagem = QStringLiteral("Não foi lido nenhum Arquivo XML!");
    } else {
        // Rows come in insertion order; the first move of a file wins and the rows after
        // it find the file gone.
        for (const LinhaXml &l : m_xmls) {
            if (!QFileInfo(l.arquivo).isFile()) continue;
            const bool achada = m_chavesFiscais.contains(l.chave);
            // Example: a found key on a secundaria row goes to Localizado/Referenciada/Secundaria.
            // A key that was not found goes to plain NaoLocalizado, because secundaria matters
            // only when the key is found.
            const char *pasta = achada ? (l.referenciada ? "Localizado/Referenciada"
                                          : l.secundaria ? "Localizado/Referenciada/Secundaria"
                                                         : "Localizado")
                                       : (l.referenciada ? "NaoLocalizado/Referenciada" : "NaoLocalizado");
            movedor.mover(l.arquivo, destino(pasta, QFileInfo(l.arquivo).fileName()));
        }
    }
    // Written whenever the folder checks passed, even with no references; it replaces the previous
    // file and holds only this run's keys.
    salvarLinhas(arquivoReferenciados(), referenciados);
    return res;
}

ResultadoValidacao ValidadorC100::compararComXmls(const QString &arquivoChaves, const QString &dirXmls, Progress &progress)
{
    ResultadoValidacao res;
    if (arquivoChaves.isEmpty() || !QFileInfo(arquivoChaves).isFile()) return res;
    res.processou = true;
    const QString localizado = pastaLocalizadosDaLista();
    criarPasta(localizado);
    // A missing XML folder adds no rows, but rows from earlier runs still serve the lookup.
    for (const QString &nome : arquivosDaPasta(dirXmls, QStringLiteral("*.xml"))) {
        if (!modelo55(nome)) continue;
        adicionarXml({caminhoNaPasta(dirXmls, nome), nome.left(44), false, false});
        progress.setPosition(0);
    }
    Movedor movedor(res);
    for (const QString &linha : lerLinhas(arquivoChaves)) {
        // Each list line must equal a key exactly. The first row for that key names the file, and
        // if that file has already moved, Movedor skips it without a report.
        const auto primeiro = m_primeiroPorChave.constFind(linha);
        if (primeiro == m_primeiroPorChave.constEnd()) continue;
        const QString arquivo = m_xmls.at(primeiro.value()).arquivo;
        movedor.mover(arquivo, localizado + QLatin1Char('/') + QFileInfo(arquivo).fileName());
    }
    return res;
}

bool ValidadorC100::compararArqFiscais(const QString &arquivoChaves, const QString &dirFiscais, Progress &progress)
{
    if (arquivoChaves.isEmpty() || !QFileInfo(arquivoChaves).isFile()) return false;
    lerArquivosFiscais(dirFiscais, progress);
    QStringList naoLocalizadas;
    for (const QString &linha : lerLinhas(arquivoChaves))
        if (!m_chavesFiscais.contains(linha)) naoLocalizadas << linha;
    salvarLinhas(arquivoNaoLocalizadas(), naoLocalizadas);
    return true;
}
