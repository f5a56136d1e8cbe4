/*
 * Builds the import window: a group for the BM Firebird source, a group for the Quindarel product
 * database, a progress bar and a start button. The first three slots forward to the groups' file
 * chooser and connect actions. btn4Click passes both groups to startGuard and returns at once if
 * it fails. Otherwise it runs ImpFornBm::importar between the two databases through runGuarded,
 * reporting progress on m_pb1.
 */
#include "converters/bm/UfrmImpFornBmQuindarel.h"

#include "converters/bm/ImpFornBmQuindarelJob.h"
#include "core/ui/ConnectionGroup.h"
#include "core/ui/FixedWindow.h"
#include "core/ui/Messages.h"
#include "core/ui/WidgetProgress.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window names its edits edtDirBanco/edtHost/edtUser/edtSenha + role.
void renomear(ConnectionGroup *g, const QString &role)
{
    // Only the user edit is renamed here, giving edtUserBm or edtUserQuindarel. The BM database
    // edit is named separately after its group is built.
    g->edtUsuario()->setObjectName(QStringLiteral("edtUser") + role);
}

} // namespace

TfrmImpFornBmQuindarel::TfrmImpFornBmQuindarel(QWidget *parent)
    : ToolWindow(parent)
{
    setObjectName(QStringLiteral("frmImpFornBmQuindarel"));
    setWindowTitle(QStringLiteral("Importação"));

    ConnectionGroupOptions bm;
    bm.title = QStringLiteral("Banco BM");
    bm.role = QStringLiteral("Bm");
    bm.connectionName = QStringLiteral("conBM");
    bm.defaults = Defaults::Role::FirebirdSource;
    bm.databaseDefault = QStringLiteral("C:\\Datacash\\dados\\bm.fdb");
    bm.databaseReadOnly = true;
    bm.fileButton = ConnectionGroupOptions::FileButton::Browse;
    bm.fileFilter = QStringLiteral("Firebird (*.fdb *.FDB *.gdb *.GDB);;*.*");
    bm.onError = ConnectionGroupOptions::OnError::ShowFixed;
    bm.errorText = QStringLiteral("Erro ao conectar na base de dados");
    bm.statusName = QStringLiteral("lblStatusBm");
    m_bm = new ConnectionGroup(bm, this);
    m_bm->edtBanco()->setObjectName(QStringLiteral("edtDirBancoBm"));
    renomear(m_bm, QStringLiteral("Bm"));
    // The buttons take the numbered names btn1 to btn4, matching the numbers in this class's slot
    // names.
    m_bm->btnArquivo()->setObjectName(QStringLiteral("btn1"));
    m_bm->btnConectar()->setObjectName(QStringLiteral("btn2"));

    ConnectionGroupOptions q;
    q.title = QStringLiteral("Banco Quindarel");
    q.role = QStringLiteral("Quindarel");
    q.connectionName = QStringLiteral("conQuindarel");
    q.defaults = Defaults::Role::ProductDb;
    q.onError = ConnectionGroupOptions::OnError::ShowFixed;
    q.errorText = QStringLiteral("Erro ao conectar na base de dados");
    q.statusName = QStringLiteral("lblStatusQuindarel");
    m_quindarel = new ConnectionGroup(q, this);
    renomear(m_quindarel, QStringLiteral("Quindarel"));
    m_quindarel->btnConectar()->setObjectName(QStringLiteral("btn3"));

    m_pb1 = new QProgressBar(this);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setValue(0);
    // autoDefault is turned off, so this button does not become the window's default button when
    // it gets focus.
    auto *comecar = new QPushButton(QStringLiteral("Começar"), this);
    comecar->setObjectName(QStringLiteral("btn4"));
    comecar->setAutoDefault(false);
    connect(comecar, &QPushButton::clicked, this, &TfrmImpFornBmQuindarel::btn4Click);

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_bm);
    groups->addWidget(m_quindarel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(m_pb1);
    main->addWidget(comecar);
    // The window is fixed at 446 by 255; the title bar is left as it is.
    fixWindow(this, QSize(446, 255), FixedTitleBar::Unchanged);
}

void TfrmImpFornBmQuindarel::btn1Click()
{
    m_bm->escolherArquivo();
}
void TfrmImpFornBmQuindarel::btn2Click()
{
    m_bm->conectar();
}
void TfrmImpFornBmQuindarel::btn3Click()
{
    m_quindarel->conectar();
}

void TfrmImpFornBmQuindarel::btn4Click()
{
    // Each group is paired with an empty string.
    if (!startGuard({{m_bm, QString()}, {m_quindarel, QString()}})) return;
    WidgetProgress progress(nullptr, m_pb1);
    qint64 lidos = 0;
    // "fim" appears only when runGuarded reports success and importar read at least one row. A
    // successful run that read 0 rows ends silently.
    if (runGuarded([&] { lidos = ImpFornBm::importar(m_bm->database(), m_quindarel->database(), progress); })
        && lidos > 0)
        Messages::show(QStringLiteral("fim"), this);
}
