#include "converters/SaidaWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}

SaidaOptionsWidgets addSaidaOptions(QWidget *window)
{
    SaidaOptionsWidgets w;
    w.chkImportarSomenteSaida = new QCheckBox(QStringLiteral("Importar somente Saída"), window);
    w.chkImportarSomenteSaida->setObjectName(QStringLiteral("chkImportarSomenteSaida"));
    w.chkImportarSaida = new QCheckBox(QStringLiteral("Importar Saida"), window);
    w.chkImportarSaida->setObjectName(QStringLiteral("chkImportarSaida"));
    auto *label = new QLabel(QStringLiteral("A partir de"), window);
    w.dtpApartir = new QLineEdit(window);
    w.dtpApartir->setObjectName(QStringLiteral("dtpApartir"));
    w.dtpApartir->setInputMask(QStringLiteral("99/99/9999"));
    w.dtpApartir->setText(QDate(2000, 1, 1).toString(kFormato));
    label->setBuddy(w.dtpApartir);

    auto *row = new QHBoxLayout;
    row->addWidget(w.chkImportarSomenteSaida);
    row->addWidget(w.chkImportarSaida);
    row->addStretch();
    row->addWidget(label);
    row->addWidget(w.dtpApartir);
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout())) box->insertLayout(1, row);
    return w;
}

QDate dataDigitada(const QLineEdit *dtpApartir) { return QDate::fromString(dtpApartir->text(), kFormato); }

QString dataInvalidaMensagem() { return QStringLiteral("Data \"A partir de\" inválida!"); }
