/*
 * Holds steps several converters share: fixed lists of delete statements that empty sales,
 * telesales, persons and products children-first, a lookup of target persons by trimmed document,
 * and column-list helpers. PessoasPorDocumento is built once from the target. Before writing a
 * person, a pass asks idAnterior or existe, then calls anotar once the row is written, so later
 * rows with the same document are seen as present. Each delete list is returned as-is for the
 * caller to run in order.
 */
#include "converters/SharedSteps.h"

#include "converters/ConverterKit.h"

const QStringList &esvaziarVendasTelevendasPessoas()
{
    // Built on the first call and reused afterwards; the order runs child tables before SAIDA,
    // TELEVENDAS and then PESSOA.
    static const QStringList statements = {
        QStringLiteral("DELETE FROM SAIDA_PRODUTO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA WHERE ID > 0)"),
        QStringLiteral("DELETE FROM TP_FINALIZACAO WHERE ID_SAIDA IN (SELECT ID FROM SAIDA WHERE ID > 0)"),
        QStringLiteral("DELETE FROM SAIDA WHERE ID > 0"),
        QStringLiteral("DELETE FROM TELEVENDAS_PRODUTOS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS WHERE ID > 0)"),
        QStringLiteral("DELETE FROM TELEVENDAS_FORMA_PAGAMENTO WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS WHERE ID > 0)"),
        QStringLiteral("DELETE FROM TELEVENDAS_ENTREGA WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS WHERE ID > 0)"),
        QStringLiteral("DELETE FROM CARGA_TELEVENDAS WHERE ID_TELEVENDAS IN (SELECT ID FROM TELEVENDAS WHERE ID > 0)"),
        QStringLiteral("DELETE FROM TELEVENDAS WHERE ID > 0"),
        QStringLiteral("DELETE FROM PESSOA WHERE ID > 0"),
    };
    return statements;
}

PessoasPorDocumento::PessoasPorDocumento(const QSqlDatabase &target)
    : m_anteriores(idsByKey(target, QStringLiteral("SELECT CNPJ, ID FROM PESSOA ORDER BY ID")))
{
}

// Trimming makes " 123 " and "123" the same key; a document of only spaces becomes empty and so
// never matches.
QString PessoasPorDocumento::chave(const QString &documento)
{
    return documento.trimmed();
}

std::optional<qint64> PessoasPorDocumento::idAnterior(const QString &documento) const
{
    const QString k = chave(documento);
    // A blank key returns without a lookup, so persons without a document are never matched.
    if (k.isEmpty()) return std::nullopt;
    // Only m_anteriores is searched: documents noted during the pass give no id.
    const auto it = m_anteriores.constFind(k);
    if (it == m_anteriores.cend()) return std::nullopt;
    return *it;
}

bool PessoasPorDocumento::existe(const QString &documento) const
{
    const QString k = chave(documento);
    return !k.isEmpty() && (m_anteriores.contains(k) || m_escritos.contains(k));
}

void PessoasPorDocumento::anotar(const QString &documento)
{
    const QString k = chave(documento);
    // Blank documents are not recorded, so existe keeps returning false for them.
    if (!k.isEmpty()) m_escritos.insert(k);
}

QStringList colunasCom(QStringList columns, const QString &after, const QStringList &extra)
{
    const qsizetype i = columns.indexOf(after);
    // Example: columns A,B,C with after B and extra X,Y gives i=1 and at=2, X goes to 2 and Y to
    // 3, giving A,B,X,Y,C; with after missing, at=3 and X,Y are appended.
    const qsizetype at = i < 0 ? columns.size() : i + 1;
    for (qsizetype k = 0; k < extra.size(); ++k) columns.insert(at + k, extra.at(k));
    return columns;
}

QString telefone(const QString &fone)
{
    // A phone of 13 or more characters loses its first character and everything past the 13th;
    // shorter ones pass through.
    return fone.size() < 13 ? fone : fone.mid(1, 12);
}

QString pessoaComSaldoSql()
{
    QStringList cols = pessoaColumns().columns;
    // replace keeps DT_CADASTRO's position for SALDO, so the column order otherwise matches the
    // shared set.
    cols.replace(cols.indexOf(QStringLiteral("DT_CADASTRO")), QStringLiteral("SALDO"));
    cols.prepend(QStringLiteral("ID"));
    // placeholders is built from the same list as the columns, so the two counts stay equal after
    // ID is prepended.
    return QStringLiteral("insert into pessoa (%1) values (%2)").arg(cols.join(QLatin1Char(',')), placeholders(cols));
}

const QStringList &esvaziarProdutosMenosZero()
{
    static const QStringList statements = {
        QStringLiteral("DELETE FROM PRODUTO_ESTOQUE WHERE ID_PRODUTO > 0"),
        QStringLiteral("DELETE FROM PRODUTO_CODIGO WHERE ID_PRODUTO > 0"),
        QStringLiteral("DELETE FROM PRODUTO_FORNECEDOR"),
        QStringLiteral("DELETE FROM PRODUTOS WHERE ID > 0"),
    };
    return statements;
}

namespace {

// The four product deletes, the children in the given order and the products last; each
// child delete ends with filhos, the products' with produtos (a WHERE clause or nothing).
QStringList naOrdem(OrdemDosVinculos ordem, const QString &filhos, const QString &produtos)
{
    const QString fornecedores = QStringLiteral("DELETE FROM PRODUTO_FORNECEDOR") + filhos;
    const QString codigos = QStringLiteral("DELETE FROM PRODUTO_CODIGO") + filhos;
    const QString estoque = QStringLiteral("DELETE FROM PRODUTO_ESTOQUE") + filhos;
    const QString todos = QStringLiteral("DELETE FROM PRODUTOS") + produtos;
    switch (ordem) {
    case OrdemDosVinculos::EstoquePrimeiro: return {estoque, codigos, fornecedores, todos};
    case OrdemDosVinculos::CodigosPrimeiro: return {codigos, estoque, fornecedores, todos};
    // FornecedoresPrimeiro breaks out so the order after the switch serves as its result.
    case OrdemDosVinculos::FornecedoresPrimeiro: break;
    }
    return {fornecedores, codigos, estoque, todos};
}

} // namespace

QStringList esvaziarProdutosEVinculosMenosZero(OrdemDosVinculos ordem)
{
    return naOrdem(ordem, QStringLiteral(" WHERE ID_PRODUTO > 0"), QStringLiteral(" WHERE ID > 0"));
}

QStringList esvaziarTodosProdutos(OrdemDosVinculos ordem)
{
    // Empty clauses make every statement unconditional, so row 0 and all its children go too.
    return naOrdem(ordem, QString(), QString());
}

ColumnSet produtosComDevolucao()
{
    ColumnSet set = produtosColumns();
    set.columns = colunasCom(set.columns, QStringLiteral("CST"),
                             {QStringLiteral("CFOP_DEVOLUCAO_INTERNA"), QStringLiteral("CFOP_DEVOLUCAO_EXTERNA"),
                              QStringLiteral("CFOP_DEVOLUCAO_SAIDA_INTERNA"), QStringLiteral("CFOP_DEVOLUCAO_SAIDA_EXTERNA")});
    set.columns = colunasCom(set.columns, QStringLiteral("DESCONTO_VENDA"),
                             {QStringLiteral("LOJA"), QStringLiteral("TEMPORARIO")});
    return set;
}
