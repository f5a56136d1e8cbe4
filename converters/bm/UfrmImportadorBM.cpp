/*
 * Wires the BM source into the shared output-choice converter window. fonte() supplies its title,
 * connection name and default database file. converter() passes the source and product databases,
 * the chosen Bm::Opcoes and the progress to Bm::converter.
 */
#include "converters/bm/UfrmImportadorBM.h"

#include "converters/bm/ImportadorBMJob.h"

namespace {

ConverterLayoutOptions fonte()
{
    ConverterLayoutOptions o;
    o.sourceTitle = QStringLiteral("BM");
    o.sourceConnection = QStringLiteral("conBM");
    o.sourceDatabase = QStringLiteral("C:\\Datacash\\dados\\bm.fdb");
    return o;
}

} // namespace

TfrmImportadorBM::TfrmImportadorBM(QWidget *parent)
    : SaidaConverterWindow(parent, QStringLiteral("frmImportadorBM"), fonte())
{
}

void TfrmImportadorBM::converter(const SaidaEscolhida &escolha, Progress &progress)
{
    Bm::converter(m_origem->database(), m_norvadeck->database(), escolha.como<Bm::Opcoes>(), progress);
}
