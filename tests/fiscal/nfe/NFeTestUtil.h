#pragma once
// Helpers of the NF-e reading tests: the test notes, exact currency and date values, and
// the whole-note comparison through the field dump.

#include "fiscal/nfe/NFeDump.h"
#include "fiscal/nfe/NotasFiscais.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace nfetest {

inline QString Dados(const QString &Nome)
{
    return QStringLiteral(WB_SOURCE_DIR "/tests/fiscal/nfe/data/") + Nome;
}

inline QByteArray LerDados(const QString &Nome)
{
    QFile f(Dados(Nome));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing test note");
    return f.readAll();
}

// "12.3456" as an exact currency count.
inline Currency C(const char *Texto)
{
    const QString t = QString::fromLatin1(Texto);
    const qsizetype ponto = t.indexOf(u'.');
    QString digitos = ponto < 0 ? t + QStringLiteral("0000") : t.left(ponto) + (t.mid(ponto + 1) + QStringLiteral("0000")).left(4);
    return Currency::fromCount(digitos.toLongLong());
}

inline TDateTime DH(int Ano, int Mes, int Dia, int Hora = 0, int Minuto = 0, int Segundo = 0)
{
    return EncodeDataHora(Ano, Mes, Dia, Hora, Minuto, Segundo);
}

// A model as a fresh note of the note list holds it (the note defaults set), on which a
// test writes what it expects a file to give.
class NotaEsperada
{
public:
    NotaEsperada()
        : FNota(&FComponente.NotasFiscais().Add()) { }
    TNFe &operator*() { return FNota->NFe(); }
    TNFe *operator->() { return &FNota->NFe(); }

private:
    TComponenteNFe FComponente;
    NotaFiscal *FNota;
};

// Every field of both models, compared line by line; the failure lists the lines that differ.
inline ::testing::AssertionResult MesmaNota(const TNFe &Lida, const TNFe &Esperada)
{
    const QStringList a = DumpNFe(Lida);
    const QStringList b = DumpNFe(Esperada);
    QStringList diferencas;
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString la = i < a.size() ? a.at(i) : QStringLiteral("(nothing)");
        const QString lb = i < b.size() ? b.at(i) : QStringLiteral("(nothing)");
        if (la != lb) diferencas << QStringLiteral("  read:     %1\n  expected: %2").arg(la, lb);
        if (diferencas.size() >= 25 || (a.size() != b.size() && !diferencas.isEmpty())) break;
    }
    if (diferencas.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the notes differ:\n"
                                         << diferencas.join(u'\n').toStdString();
}

// Loads one file into a fresh component and returns it.
inline std::unique_ptr<TComponenteNFe> Carregar(const QString &Caminho)
{
    auto cmp = std::make_unique<TComponenteNFe>();
    cmp->NotasFiscais().LoadFromFile(Caminho);
    return cmp;
}

} // namespace nfetest
