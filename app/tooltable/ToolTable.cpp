/*
 * Supplies the main window's tool table: forty entries, each pairing a list text with a factory
 * that creates that tool's dialog. The window<T>() helper turns a dialog class into such a
 * factory, and entries with an empty factory appear in the list but open nothing. The table is a
 * function-local static, built on the first call and returned by reference, so TfrmPrincipal can
 * keep that reference for the whole run. Array order is the list's row order, which is how a
 * double-clicked row finds its entry.
 */
#include "app/tooltable/ToolTable.h"

// Each tool window's header; one line per window.
#include "tools/migration/UfrmMigrarDadosFBparaPG.h"
#include "tools/pdv/UfrmImportaDadosPdvParaPdv.h"
#include "tools/pdv/UfrmImportaProdPDVparaNorvadeck.h"
#include "tools/pdv/UfrmImportProdPdvNorvadeck.h"
#include "converters/gdoor/UfrmImportadorGDOOR.h"
#include "converters/bm/UfrmImpFornBmQuindarel.h"
#include "converters/bm/UfrmImportadorBM.h"
#include "converters/germantech/UfrmImportadorGermantech.h"
#include "converters/syspdv/UfrmImportadorSysPDV.h"
#include "converters/workshop/UfrmConversorBlindagem.h"
#include "converters/softcom/UfrmImportadorSoftCom.h"
#include "converters/host/UfrmConversorHost.h"
#include "converters/getway/UfrmImportadorProFit.h"
#include "converters/sricash/UfrmImportadorSRICash.h"
#include "converters/smartpdv/UfrmImportadorSmartPdv.h"
#include "tools/stock/UfrmAnaliseEstoque.h"
#include "tools/console/UfrmConsultasSQL.h"
#include "tools/stock/UfrmRefazerMovProduto.h"
#include "tools/stock/UfrmRefazerMovProdutoDaSaidaProduto.h"
#include "fiscal/xml/UfrmBuscaXML.h"
#include "fiscal/sped/UfrmImportarC100.h"
#include "fiscal/sped/UfrmLerArquivoH010.h"
#include "tools/copy/UfrmImportarDevevu.h"
#include "tools/copy/UfrmImportarNorvadeckparaNorvadeck.h"
#include "tools/copy/UfrmImportarSaidaNorvadeck.h"
#include "converters/issuer/UfrmImportarXmlNfe.h"
#include "converters/wholesale/UfrmImportaPlanilhaRcAtacado.h"
#include "tools/check/UfrmAnalisePlanGetNet.h"
#include "converters/excel/UfrmImportadorExcel.h"
#include "fiscal/xml/UfrmImportarProdutoXmlNfce.h"
#include "fiscal/xml/UfrmImportarProdutoXML.h"
#include "fiscal/xml/UfrmImportarXmlSaida.h"
#include "fiscal/sped/UfrmValidarC100.h"
#include "tools/repair/UfrmCorrecaoPrecoCompra.h"
#include "tools/repair/UfrmCorrigirContasReceberTelevendas.h"
#include "tools/repair/UfrmCorrigirSpTpZor.h"

namespace {

// Each call of the returned lambda allocates a new, parentless T and hands it back as a QDialog
// pointer; the caller owns it, and lstOpcoesDblClick frees it once exec returns. T must be
// default-constructible and convertible to QDialog, or the instantiation fails to compile.
template <class T>
ToolFactory window()
{
    return [] { return static_cast<QDialog *>(new T()); };
}

} // namespace

const ToolTable &toolTable()
{
    // Built once, on the first call, and thread-safe as a C++ local static. All 40 slots are
    // listed, four of them with an empty factory: Conversor 3A, the NFCe-to-Norvadeck product
    // import, Importar Planilha Clientes and Importar Arquivo Sped Fiscal. The accented texts
    // become QStrings through fromUtf8 in the main window, so this file's literals must be UTF-8.
    static const ToolTable table = {{
        {"Importar Dados de Venda de PDV para PDV", window<TfrmImportaDadosPdvParaPdv>()},
        {"Importa XML do Emissor Gratuito NF-e", window<TfrmImportaXmlNfe>()},
        {"Migrar Dados do FireBird para o PostGre", window<TfrmMigrarDadosFBparaPG>()},
        {"Corrigir Preço de Compra da Saida", window<TfrmCorrecaoPrecoCompra>()},
        {"Conversor 3A", {}},
        {"Importar Referência de Fornecedore da BM para Quindarel", window<TfrmImpFornBmQuindarel>()},
        {"Importar Planilha ZE Zidiroz", window<TfrmImportaPlanilhaRcAtacado>()},
        {"Conversor BM", window<TfrmImportadorBM>()},
        {"Importa Produtos PDV->Norvadeck(Cod;Nome,PrComp,PrVenda);", window<TfrmImportaProdPDVparaNorvadeck>()},
        {"Importa Produtos NFCe->Norvadeck(Cod;Nome,PrComp,PrVenda,Fiscal);", {}},
        {"Conversor SysPDV", window<TfrmImportadorSysPDV>()},
        {"Conversor GetWay", window<TfrmImportadorProFit>()},
        {"Importar Produtos dos XMLs (NFC-e)", window<TfrmImportarProdutoXmlNfce>()},
        {"Conversor SRICash", window<TfrmImportadorSRICash>()},
        {"Importar Planilha Clientes", {}},
        {"Analisar Planilha GerNet/Contas Receber", window<TfrmAnalisePlanGetNet>()},
        {"Importar Rotina Saida Norvadeck", window<TfrmImportaSaidaNorvadeck>()},
        {"Analise Estoque (Ruz Udaze)", window<TfrmAnaliseEstoque>()},
        {"Refazer Movimentação Estoque a Partir da saida_produto", window<TfrmRefazerMovProdutoDaSaidaProduto>()},
        {"Refazer MOV_PRODUTO de 2 Estoques a partir da SAIDA_PRODUTO", window<TfrmRefazerMovProduto>()},
        {"Importar Produtos do PDV para o Norvadeck", window<TfrmImportProdPdvNorvadeck>()},
        {"Importar Arquivo Sped Fiscal", {}},
        {"Corrigir Nome do Contas a Receber de Acordo a NF-e", window<TfrmCorrigirContasReceberTelevendas>()},
        {"Importar XML para SAIDA_XML", window<TfrmImportarProdutoXML>()},
        {"Conversor GDOOR", window<TfrmImportadorGDOOR>()},
        {"Importar Planilha Excel Produtos", window<TfrmImportadorExcel>()},
        {"Corrigir SP e TP do delivery da ZOR", window<TfrmCorrigirSpTpdaZor>()},
        {"Conversor SmartPdv", window<TfrmImportadorSmartPdv>()},
        {"Validar C100", window<TfrmValidarC100>()},
        {"Importar C100", window<TfrmImportarC100>()},
        {"Importador Germantech", window<TfrmImportadorGermantech>()},
        {"Importar Pessoa/Pet", window<TfrmImportarDevevu>()},
        {"Consultas SQL", window<TfrmConsultasSQL>()},
        {"Importar XMLs para Saida / Saida Produtos / Tp Finalizacao", window<TfrmImportarXmlSaida>()},
        {"Importar dados do Norvadeck para o Norvadeck", window<TfrmImportarNorvadeckParaNorvadeck>()},
        {"Conversor Blindagem", window<TfrmConversorBlindagem>()},
        {"Conversor SoftCom", window<TfrmImportadorSoftCom>()},
        {"Busca XML", window<TfrmBuscaXML>()},
        {"Conversor Host", window<TfrmConversorHost>()},
        {"Ler arquivo H010", window<TfrmLerArquivoH010>()},
    }};
    // The reference stays valid until program exit, longer than the window built in main.
    return table;
}
