/*
 * Builds the sales-options row that sales converter windows share and the window base class that
 * carries it. addSaidaOptions creates the two check boxes and the date field and slots them into
 * the window's existing box layout. The SaidaConverterWindow constructor fixes the layout options,
 * builds the layout, then adds the sales row and wires btn3. On a click, btn3Click checks the
 * connection groups, gathers the user's choices into a SaidaEscolhida and hands them to the
 * subclass's converter through iniciar.
 */
#include "converters/SaidaWindow.h"

#include "core/ui/DateEdit.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The widgets are parented to window, so they live as long as it does; the returned struct only
// holds pointers to them.
SaidaOptionsWidgets addSaidaOptions(QWidget *window)
{
    SaidaOptionsWidgets w;
    w.chkImportarSomenteSaida = new QCheckBox(QStringLiteral("Importar somente Saída"), window);
    w.chkImportarSomenteSaida->setObjectName(QStringLiteral("chkImportarSomenteSaida"));
    w.chkImportarSaida = new QCheckBox(QStringLiteral("Importar Saida"), window);
    w.chkImportarSaida->setObjectName(QStringLiteral("chkImportarSaida"));
    auto *label = new QLabel(QStringLiteral("A partir de"), window);
    w.dtpApartir = new DateEdit(QDate(2000, 1, 1), window);
    w.dtpApartir->setObjectName(QStringLiteral("dtpApartir"));
    w.dtpApartir->setCalendarPopup(true);
    label->setBuddy(w.dtpApartir);

    auto *row = new QHBoxLayout;
    row->addWidget(w.chkImportarSomenteSaida);
    row->addWidget(w.chkImportarSaida);
    row->addStretch();
    row->addWidget(label);
    row->addWidget(w.dtpApartir);
    // The row becomes the layout's second item. When the window's layout is not a QBoxLayout, the
    // widgets are created but placed in no layout.
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout())) box->insertLayout(1, row);
    return w;
}

SaidaConverterWindow::SaidaConverterWindow(QWidget *parent, const QString &objectName, ConverterLayoutOptions o)
    : ConverterWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Importador BM"));

    // These overwrite whatever the caller passed in o, so every subclass gets the same read-only
    // source, product database, status label and single button.
    o.sourceReadOnly = true;
    o.productDatabase = QStringLiteral("norvadeck");
    o.statusName = QStringLiteral("lbl11");
    o.buttons = {{QStringLiteral("btn3"), QStringLiteral("Iniciar")}};
    // Only one button is requested, so buttons[0] is btn3.
    const QList<QPushButton *> buttons = buildLayout(o);
    m_origem->setObjectName(QStringLiteral("grp1"));
    m_norvadeck->setObjectName(QStringLiteral("grp2"));
    m_opcoes = addSaidaOptions(this);
    connect(buttons[0], &QPushButton::clicked, this, &SaidaConverterWindow::btn3Click);

    fixWindow(this, QSize(505, 330), FixedTitleBar::Unchanged);
}

void SaidaConverterWindow::btn3Click()
{
    // A false from startGuard ends the click before any option is read.
    if (!startGuard({{m_origem, QString()}, {m_norvadeck, QString()}})) return;
    SaidaEscolhida e;
    e.somenteSaida = m_opcoes.chkImportarSomenteSaida->isChecked();
    e.importarSaida = m_opcoes.chkImportarSaida->isChecked();
    // The sales start at the date the field shows: a typed text that is no date stops the
    // run rather than let it start from the date the field held before.
    if (e.importarSaida && !m_opcoes.dtpApartir->finishTyping()) {
        Messages::error(QStringLiteral("Data inválida em \"A partir de\": %1").arg(m_opcoes.dtpApartir->unacceptedText()), this);
        m_opcoes.dtpApartir->setFocus();
        return;
    }
    // When importarSaida is off the date is read without finishing the typed text; the value is
    // then carried along but unused by the sales passes.
    e.aPartirDe = m_opcoes.dtpApartir->date();
    // e is captured by reference, so converter sees the choices taken by this click.
    iniciar([&](Progress &progress) { converter(e, progress); }, EndMessage::FimHora);
}
