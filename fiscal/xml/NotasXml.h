#pragma once
// What the three NF-e import tools share: the folder scan, the per-file frame that loads
// each file through the note list, the recipient step, and the values every one of them
// takes from a note in the same way.
//
// A file from which no note is read (an event or cancellation XML) is skipped and listed
// in the run's summary; any other error (reader, file, database) ends the run with the
// file's path in front of the error text. Each note is written whole or not at all: a
// failure leaves none of that note's rows, so a later run imports it whole.
#include "core/db/Sql.h"
#include "fiscal/nfe/NFeModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>

class NotaFiscal;
class PipelineNota;
class Progress;
class TNotasFiscais;

// One row of the file list: the first 44 characters of the file's name (the access key of
// a file named after it) and the file's full path.
struct ArquivoXml
{
    QString arquivo;
    QString arquivoDir;
};

// The files (not folders) of a folder whose names end in ".xml" in any letter case,
// without descending, ordered by arquivo (then by path, so that equal keys come in a fixed
// order). A blank or missing folder gives no file.
QList<ArquivoXml> listarArquivosXml(const QString &pasta);

// What a run has to tell at its end.
struct ResumoXml
{
    int notas = 0;       // notes written (or found already written)
    QStringList semNota; // files from which no note was read
    QStringList falhas;  // other files the run went past, each with its reason
};

// The message shown at the end of a run; empty when there is nothing to tell.
QString mensagemResumo(const ResumoXml &resumo);

// The per-file frame: for each file in order, clears the list, loads the file and, when
// its first note has items, calls porNota with it as one note of pg (its statements are
// written whole or not at all); an exception gives the note up, commits the notes before
// it and ends the run. A note without items is skipped whole. antes, when given, sees every row
// first and returns true for a row it handled itself (the file is then not read).
// progressoArquivos follows the files, progressoItens the items of the note being written
// (porNota reports its own position; the frame sets the maximum).
void percorrerNotas(PipelineNota &pg, TNotasFiscais &notas, const QList<ArquivoXml> &arquivos,
                    Progress &progressoArquivos, Progress &progressoItens, ResumoXml &resumo,
                    const std::function<void(const ArquivoXml &, NotaFiscal &)> &porNota,
                    const std::function<bool(const ArquivoXml &)> &antes = {});

// ---- Values -----------------------------------------------------------------------------

// A note's date-time as its wall-clock date and time (never through a time zone); both
// invalid for the empty date 0.
QDate dataDe(TDateTime valor);
QTime horaDe(TDateTime valor);
// The date as a parameter: NULL for the empty date.
QVariant dataParam(TDateTime valor);
// The wall-clock moment as "yyyy-MM-dd HH:mm:ss" text, which a time or a timestamp column
// takes alike (a time column ignores the date); NULL for the empty date.
QVariant horaParam(TDateTime valor);

// A text of the note as a parameter: the empty text when the note leaves the field out (a
// null QString binds NULL, and these tools write "" for a text the note does not give).
QString textoParam(const QString &valor);

// A currency value as its exact decimal text ("12.3400"), bound the same under any locale.
QVariant valorParam(Currency valor);

// The 44 key digits of the note's Id (the text after "NFe").
QString chaveDoId(const TNFe &nfe);

// Origin and ICMS CST codes ("000" for national origin with CST 00).
QString cstDoItem(const TDetCollectionItem &item);
// "000" under the normal tax regime, else the item's CSOSN code.
QString csosnDoItem(const TNFe &nfe, const TDetCollectionItem &item);

// ---- Recipient ----------------------------------------------------------------------------

// Persons by document number (CNPJ or CPF), read once per run; blank documents are left
// out, so a blank never matches.
class DestinatariosPorDocumento
{
public:
    DestinatariosPorDocumento(const QSqlDatabase &db, PipelineNota &pg);

    // The recipient step: the person's id when the note's recipient document is already
    // registered; otherwise the recipient is inserted as a customer (in the note's open
    // transaction, sent at once) and its new id returned. A note without a recipient
    // document registers nobody and gives 0.
    qint64 registrar(const TNFe &nfe);

private:
    PipelineNota &m_pg;
    QHash<QString, qint64> m_ids;
    int m_inserir = -1;
};

// Products not deleted (ELIMINADO 'N') by code, read once per run: the id and the
// registration date of the first one (lowest id) per code.
struct ProdutoRegistrado
{
    qint64 id = 0;
    QDate dtCadastro; // invalid when NULL
};
QHash<QString, ProdutoRegistrado> produtosPorCodigo(const QSqlDatabase &db);

// The product insert shared by the product and the sales import (the new id comes back
// in the round's results). codigo and codigoEan are the stored codes.
QString sqlInserirProduto();
int enviarProduto(PipelineNota &pg, int insert, const TNFe &nfe, const TDetCollectionItem &item, const QString &codigo,
                  const QString &codigoEan);
// The values a product takes from a note's item, for the insert above and for the
// update of a product already registered: everything but the code and the id.
Params dadosDoProduto(const TNFe &nfe, const TDetCollectionItem &item, const QString &codigoEan);
