/*
 * Implements what the NF-e import tools share: listing a folder's XML files, loading each file as
 * a note on a PipelineNota, turning note values into query parameters, and the recipient and
 * product steps. percorrerNotas drives each run: it loads a file into TNotasFiscais, opens a note
 * with begin, hands the first note to porNota, then commits and dispatches it, and on any
 * exception aborts the pipeline before rethrowing. DestinatariosPorDocumento and produtosPorCodigo
 * read their tables once into hashes, so later lookups stay local. Only new persons go to the
 * server, and each id is read back at once through sincronizar.
 */
#include "fiscal/xml/NotasXml.h"

#include "core/text/lib.h"
#include "core/pass/Progress.h"
#include "fiscal/Arquivos.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/PipelineNota.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Day 0 of the TDateTime count: the value 1.0 is the day after it, and the fraction is the time of
// day.
const QDate kDataBase(1899, 12, 30);

// Whole days and milliseconds of the day of a date-time value; false for the empty date.
bool decompor(TDateTime valor, QDate &data, QTime &hora)
{
    // 0 is the empty date; NaN or infinity is also refused before floor and llround see it.
    if (valor == 0.0 || !std::isfinite(valor)) return false;
    double dias = std::floor(valor);
    // The fraction becomes milliseconds; 0.5 gives 43200000, that is 12:00:00.
    qint64 ms = std::llround((valor - dias) * 86400000.0);
    // Rounding can reach a whole day: a fraction just under 1 gives 86400000 ms, so the value
    // becomes 00:00:00 of the next day instead of an invalid QTime.
    if (ms >= 86400000) {
        dias += 1;
        ms -= 86400000;
    }
    data = kDataBase.addDays(static_cast<qint64>(dias));
    hora = QTime::fromMSecsSinceStartOfDay(int(ms));
    // False also when the day count gives no valid date.
    return data.isValid();
}

// Puts the file's path, in the platform's separators, in front of an error text.
QString comArquivo(const QString &caminho, const QString &erro)
{
    return QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + erro;
}

} // namespace

QList<ArquivoXml> listarArquivosXml(const QString &pasta)
{
    QList<ArquivoXml> lista;
    // A blank or missing folder gives an empty list, not an error.
    if (pasta.trimmed().isEmpty()) return lista;
    const QDir dir(QDir::fromNativeSeparators(pasta));
    if (!dir.exists()) return lista;
    // Name filters match without letter case, as the shops' file system does.
    for (const QString &nome :
         dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        const QString caminho = caminhoNaPasta(pasta, nome);
        // The key is the name's first 44 characters; a shorter name keeps all of it, ".xml"
        // included.
        lista.append({nome.left(44), QDir::toNativeSeparators(caminho)});
    }
    // Two files whose names share the first 44 characters are ordered by full path, so their order
    // does not depend on the directory listing.
    std::sort(lista.begin(), lista.end(), [](const ArquivoXml &a, const ArquivoXml &b) {
        if (a.arquivo != b.arquivo) return a.arquivo < b.arquivo;
        return a.arquivoDir < b.arquivoDir;
    });
    return lista;
}

QString mensagemResumo(const ResumoXml &resumo)
{
    QStringList partes;
    // Each non-empty list gets its own section with a count in its heading; the note count is
    // never part of the message.
    if (!resumo.semNota.isEmpty())
        partes << QStringLiteral("Arquivos sem NF-e ignorados (%1):\n").arg(resumo.semNota.size())
                      + resumo.semNota.join(QLatin1Char('\n'));
    if (!resumo.falhas.isEmpty())
        partes << QStringLiteral("Arquivos não processados (%1):\n").arg(resumo.falhas.size())
                      + resumo.falhas.join(QLatin1Char('\n'));
    return partes.join(QStringLiteral("\n\n"));
}

void percorrerNotas(PipelineNota &pg, TNotasFiscais &notas, const QList<ArquivoXml> &arquivos,
                    Progress &progressoArquivos, Progress &progressoItens, ResumoXml &resumo,
                    const std::function<void(const ArquivoXml &, NotaFiscal &)> &porNota,
                    const std::function<bool(const ArquivoXml &)> &antes)
{
    progressoArquivos.setMaximum(arquivos.size());
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const ArquivoXml &a = arquivos[i];
        try {
            // Without antes, or when antes did not handle the row, the file is read.
            if (!antes || !antes(a)) {
                // Clearing first ensures Items(0) is this file's note and not one left over from
                // the previous file.
                notas.Clear();
                notas.LoadFromFile(a.arquivoDir);
                // A file with a note but no items is neither counted nor listed in semNota.
                if (notas.Count() == 0) {
                    resumo.semNota << a.arquivoDir;
                } else if (notas.Items(0).NFe().Det.Count() > 0) {
                    NotaFiscal &nota = notas.Items(0);
                    progressoItens.setMaximum(nota.NFe().Det.Count());
                    // Set before begin, so every statement of the note carries the file's path in
                    // its error.
                    pg.rotulo(QDir::toNativeSeparators(a.arquivoDir));
                    pg.begin();
                    porNota(a, nota);
                    pg.commit();
                    // The note's end is sent now and the server writes it while the next
                    // file is read; the results are read back with the next round that
                    // needs one, or every few hundred statements.
                    pg.despachar();
                    // emVoo counts sent entries, sync markers included, so reading them back every
                    // 500 keeps the unread results bounded.
                    if (pg.emVoo() >= 500) pg.sincronizar();
                    // Counted once the note is dispatched; its results are read later, so a
                    // failure found then surfaces on a later file or at fecharLote.
                    ++resumo.notas;
                }
            }
        } catch (const DbError &) {
            // The error names its note's file. The notes before it are still sent.
            pg.abortar();
            throw;
        } catch (const std::exception &e) {
            pg.abortar();
            // Any other error is rethrown as runtime_error with this file's path in front.
            throw std::runtime_error(comArquivo(a.arquivoDir, QString::fromUtf8(e.what())).toStdString());
        }
        // The file progress moves only after a file finished without an exception.
        progressoArquivos.setPosition(i + 1);
    }
    // Commits the last batch; without it the notes of an unfinished batch are rolled back when the
    // pipeline is destroyed.
    pg.fecharLote();
}

QDate dataDe(TDateTime valor)
{
    QDate d;
    QTime h;
    return decompor(valor, d, h) ? d : QDate();
}

QTime horaDe(TDateTime valor)
{
    QDate d;
    QTime h;
    return decompor(valor, d, h) ? h : QTime();
}

QVariant dataParam(TDateTime valor)
{
    const QDate d = dataDe(valor);
    // The date is bound as ISO "yyyy-MM-dd" text.
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : nullDate();
}

QVariant horaParam(TDateTime valor)
{
    QDate d;
    QTime h;
    if (!decompor(valor, d, h)) return nullDateTime();
    // Seconds only: the milliseconds kept by decompor are dropped from the text.
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + h.toString(QStringLiteral("HH:mm:ss"));
}

QString textoParam(const QString &valor)
{
    // A null QString would bind NULL; the empty text replaces it.
    return valor.isNull() ? QString(QLatin1String("")) : valor;
}

QVariant valorParam(Currency valor)
{
    return valor.toString();
}

QString chaveDoId(const TNFe &nfe)
{
    // The Id is "NFe" followed by the key, so 44 characters are taken after the 3-character
    // prefix; a shorter Id gives a shorter text.
    return nfe.infNFe.ID.mid(3, 44);
}

QString cstDoItem(const TDetCollectionItem &item)
{
    // Origin code followed by the CST code, e.g. origin "0" and CST "00" give "000".
    return OrigemMercadoriaToCode(item.Imposto.ICMS.orig) + CSTIcmsToCode(item.Imposto.ICMS.CST);
}

QString csosnDoItem(const TNFe &nfe, const TDetCollectionItem &item)
{
    if (nfe.Emit.CRT == crtRegimeNormal) return QStringLiteral("000");
    return CSOSNIcmsToCode(item.Imposto.ICMS.CSOSN);
}

// ---- Recipient -------------------------------------------------------------------------------

namespace {

// The shared person columns with SALDO in place of DT_CADASTRO.
const char *const kColunasPessoa[] = {
    "CNPJ", "NOME", "CEL1", "CEL2", "CEL3", "CARTAO_FIDELIDADE", "LOGRADOURO", "NUMERO", "TRABALHA_TAB_PRECO_COMPRA",
    "REFERENCIA", "OBS", "CEP", "BAIRRO", "CIDADE", "CANCELADO", "C", "T", "F", "DT_NASCIMENTO", "CORRENTISTA",
    "INSCRICAO_ESTADUAL", "COD_MUNICIPIO", "COD_PAIS", "PAIS", "UF", "SALDO", "EMAIL", "CONTRIBUINTE",
    "OPTANTE_SIMPLES", "TIPO_PESSOA", "DESCONTO_PADRAO", "COMPLEMENTO", "FANTASIA", "DDD", "TABELA_PADRAO", "MULTA",
    "JUROS", "PRAZO_PROTESTO", "CONTATO", "ID_VENDEDOR", "PORTADOR", "ID_AGENCIA", "CEP_COB", "BAIRRO_COB",
    "CIDADE_COB", "LOGRADOURO_COB", "NUMERO_COB", "COD_MUNICIPIO_COB", "UF_COB", "COMPLEMENTO_COB", "CEL1_COB",
    "CEL2_COB", "CEL3_COB", "EMAIL_COB", "CONTATO_COB", "DDD_COB", "LIMITE_CREDITO", "ID_FORMA_PAGAMENTO",
    "CLIENTE_NFCE"};

// Columns and parameters come from the same array in the same order; RETURNING ID makes the new id
// the round's result for this execution.
QString sqlInserirPessoa()
{
    QStringList colunas, parametros;
    for (const char *c : kColunasPessoa) {
        colunas << QLatin1String(c);
        parametros << QLatin1Char(':') + QLatin1String(c);
    }
    return QStringLiteral("INSERT INTO PESSOA (") + colunas.join(QLatin1Char(',')) + QStringLiteral(")\n VALUES (")
           + parametros.join(QLatin1Char(',')) + QStringLiteral(")\nRETURNING ID");
}

Params parametrosPessoa(const TNFe &nfe)
{
    const TDest &d = nfe.Dest;
    const TEnderDest &e = d.EnderDest;
    const QString vazio(QLatin1String(""));
    Params p;
    // Every text the note does not give is an empty text, every number 0.
    for (const char *c : kColunasPessoa) p.insert(QLatin1String(c), vazio);
    for (const char *c : {"DESCONTO_PADRAO", "MULTA", "JUROS", "LIMITE_CREDITO", "TABELA_PADRAO", "PRAZO_PROTESTO",
                          "ID_VENDEDOR", "ID_AGENCIA", "SALDO"})
        p.insert(QLatin1String(c), 0);
    for (const char *c : {"TRABALHA_TAB_PRECO_COMPRA", "CANCELADO", "CORRENTISTA", "CONTRIBUINTE", "CLIENTE_NFCE"})
        p.insert(QLatin1String(c), QStringLiteral("N"));
    p.insert(QStringLiteral("ID_FORMA_PAGAMENTO"), 1);
    p.insert(QStringLiteral("DT_NASCIMENTO"), nullDate());

    p.insert(QStringLiteral("CNPJ"), textoParam(d.CNPJCPF));
    p.insert(QStringLiteral("NOME"), textoParam(d.xNome.toUpper()));
    p.insert(QStringLiteral("CEL1"), textoParam(e.fone));
    p.insert(QStringLiteral("LOGRADOURO"), textoParam(e.xLgr.toUpper()));
    p.insert(QStringLiteral("NUMERO"), textoParam(e.nro));
    p.insert(QStringLiteral("CEP"), QString::number(e.CEP));
    p.insert(QStringLiteral("BAIRRO"), textoParam(e.xBairro.toUpper()));
    p.insert(QStringLiteral("C"), QStringLiteral("S"));
    p.insert(QStringLiteral("F"), QStringLiteral("N"));
    p.insert(QStringLiteral("T"), QStringLiteral("N"));
    p.insert(QStringLiteral("COD_MUNICIPIO"), QString::number(e.cMun));
    p.insert(QStringLiteral("COD_PAIS"), QString::number(e.cPais));
    p.insert(QStringLiteral("PAIS"), textoParam(e.xPais.toUpper()));
    p.insert(QStringLiteral("UF"), textoParam(e.UF.toUpper()));
    p.insert(QStringLiteral("FANTASIA"), textoParam(d.xNome.toUpper()));
    p.insert(QStringLiteral("OPTANTE_SIMPLES"), QStringLiteral("S"));
    // An 11-character document (a CPF) gives 1, any other length (a 14-digit CNPJ) gives 2.
    p.insert(QStringLiteral("TIPO_PESSOA"), d.CNPJCPF.size() == 11 ? 1 : 2);
    return p;
}

} // namespace

DestinatariosPorDocumento::DestinatariosPorDocumento(const QSqlDatabase &db, PipelineNota &pg)
    : m_pg(pg)
{
    // Ordered by id, so when a document appears twice the lowest id is kept; the check on 276
    // skips the later rows.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, CNPJ FROM PESSOA WHERE CNPJ <> '' ORDER BY ID"));
    while (q.next()) {
        const QString cnpj = q.value(1).toString();
        // The query excludes only exactly empty documents; documents made of spaces are dropped
        // here.
        if (!cnpj.trimmed().isEmpty() && !m_ids.contains(cnpj)) m_ids.insert(cnpj, q.value(0).toLongLong());
    }
    // A read error only shows after the loop ends, so it is checked then.
    if (q.lastError().type() != QSqlError::NoError) throw DbError(q.lastError().text());
    // Prepared after the Qt query has read all its rows, since preparing goes through the same
    // connection.
    m_inserir = m_pg.preparar(sqlInserirPessoa());
}

qint64 DestinatariosPorDocumento::registrar(const TNFe &nfe)
{
    const QString cnpj = nfe.Dest.CNPJCPF;
    // A blank document never inserts and gives 0.
    if (cnpj.trimmed().isEmpty()) return 0;
    const auto achado = m_ids.constFind(cnpj);
    if (achado != m_ids.constEnd()) return achado.value();
    const int i = m_pg.enviar(m_inserir, parametrosPessoa(nfe));
    // sincronizar sends everything queued, including the note's earlier statements, and waits, so
    // each new recipient costs one round trip.
    const QVariant id = m_pg.sincronizar().value(i);
    // No row came back for the insert, so there is no id to store.
    if (!id.isValid()) throw DbError(QStringLiteral("INSERT INTO PESSOA não devolveu o ID"));
    // Cached so later notes of the same recipient in the run reuse the id without a query.
    m_ids.insert(cnpj, id.toLongLong());
    return id.toLongLong();
}

// ---- Products ----------------------------------------------------------------------------------

QHash<QString, ProdutoRegistrado> produtosPorCodigo(const QSqlDatabase &db)
{
    QHash<QString, ProdutoRegistrado> produtos;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, CODIGO, DT_CADASTRO FROM PRODUTOS WHERE ELIMINADO='N' ORDER BY ID"));
    while (q.next()) {
        const QString codigo = q.value(1).toString();
        if (produtos.contains(codigo)) continue;
        // A NULL DT_CADASTRO gives an invalid QDate.
        produtos.insert(codigo, {q.value(0).toLongLong(), q.value(2).toDate()});
    }
    if (q.lastError().type() != QSqlError::NoError) throw DbError(q.lastError().text());
    return produtos;
}

QString sqlInserirProduto()
{
    return QStringLiteral(
        "INSERT INTO PRODUTOS\n"
        "(CODIGO,CODIGO_EAN,NOME,NCM,CFOP_NFCE,UNIDADE,PRECO_VENDA,CST,CSOSN,ICMSSAIDA,PISDEBITO,COFINSDEBITO,"
        "CSTPISCOFINSSAIDA,ID_GRUPO,ID_FORNECEDOR,ELIMINADO,ATIVO,DT_CADASTRO)\n"
        "VALUES(:CODIGO,:CODIGO_EAN,:NOME,:NCM,:CFOP_NFCE,:UNIDADE,:PRECO_VENDA,:CST,:CSOSN,:ICMSSAIDA,:PISDEBITO,"
        ":COFINSDEBITO,:CSTPISCOFINSSAIDA,0,0,'N','S',:DT_CADASTRO)\n"
        "RETURNING ID");
}

int enviarProduto(PipelineNota &pg, int insert, const TNFe &nfe, const TDetCollectionItem &item, const QString &codigo,
                  const QString &codigoEan)
{
    // dadosDoProduto leaves the code out so the update of a registered product can reuse it; the
    // insert adds it here. The returned place finds the new id among the round's results.
    Params p = dadosDoProduto(nfe, item, codigoEan);
    p.insert(QStringLiteral("CODIGO"), textoParam(codigo));
    return pg.enviar(insert, p);
}

Params dadosDoProduto(const TNFe &nfe, const TDetCollectionItem &item, const QString &codigoEan)
{
    const TProd &prod = item.Prod;
    Params p;
    p.insert(QStringLiteral("CODIGO_EAN"), textoParam(codigoEan));
    // The name is cut to 50 characters before uppercasing.
    p.insert(QStringLiteral("NOME"), textoParam(prod.xProd.left(50).toUpper()));
    p.insert(QStringLiteral("NCM"), textoParam(prod.NCM));
    p.insert(QStringLiteral("CFOP_NFCE"), textoParam(prod.CFOP));
    p.insert(QStringLiteral("UNIDADE"), textoParam(prod.uCom));
    p.insert(QStringLiteral("PRECO_VENDA"), prod.vUnCom);
    p.insert(QStringLiteral("CST"), textoParam(cstDoItem(item)));
    p.insert(QStringLiteral("CSOSN"), textoParam(csosnDoItem(nfe, item)));
    p.insert(QStringLiteral("ICMSSAIDA"), valorParam(item.Imposto.ICMS.pICMS));
    p.insert(QStringLiteral("PISDEBITO"), valorParam(item.Imposto.PIS.vAliqProd));
    p.insert(QStringLiteral("COFINSDEBITO"), valorParam(item.Imposto.COFINS.vAliqProd));
    p.insert(QStringLiteral("CSTPISCOFINSSAIDA"), textoParam(CstPisToCode(item.Imposto.PIS.CST)));
    // The product's registration date is the note's emission date, NULL when the note has none.
    p.insert(QStringLiteral("DT_CADASTRO"), dataParam(nfe.Ide.dEmi));
    return p;
}
