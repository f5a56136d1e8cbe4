/*
 * Builds the SQL console window: fifteen slots, each a group with host, database and SQL fields, a
 * run button and a result grid, placed by hand inside a scroll area and scaled to the window's
 * font. On each non-spontaneous show the store is prepared and every slot is loaded from it.
 * Running a slot first saves its texts, then connects, gives the grid the new run's model and
 * executes. While a field holds its placeholder it is drawn in gray italics; an event filter sends
 * focus changes to the enter and leave helpers, and text changes drop that look.
 */
#include "tools/console/UfrmConsultasSQL.h"

#include "core/db/Connection.h"
#include "core/ui/FontScale.h"
#include "core/ui/Messages.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Only QLineEdit and QPlainTextEdit are read; any other widget reads as an empty string.
QString fieldText(const QWidget *field)
{
    if (auto *e = qobject_cast<const QLineEdit *>(field)) return e->text();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(field)) return m->toPlainText();
    return QString();
}

void setFieldText(QWidget *field, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(field)) e->setText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(field)) m->setPlainText(text);
}

// Each column as wide as its title and the values it shows (a 13-digit code whole), up
// to fifty characters so that one long text leaves room for the others; the user can
// still widen a column by its title.
void sizeColumnsToContents(QTableView *grid)
{
    if (!grid->model()) return;
    grid->resizeColumnsToContents();
    // Example: with an average character width of 7 pixels the cap is 350; a column sized to 420
    // is cut to 350, and one of 120 stays as it is.
    const int widest = 50 * grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->columnWidth(c) > widest) grid->setColumnWidth(c, widest);
}

// Gray italics while a field shows its placeholder, black without style otherwise.
void setPlaceholderLook(QWidget *field, bool placeholder)
{
    QFont f = field->font();
    f.setItalic(placeholder);
    field->setFont(f);
    QPalette p = field->palette();
    p.setColor(QPalette::Text, placeholder ? Qt::gray : Qt::black);
    field->setPalette(p);
}

bool showsPlaceholderLook(const QWidget *field)
{
    // The italic flag alone stands for the placeholder look; the color is not checked.
    return field->font().italic();
}

void enter(QWidget *field, bool matches)
{
    // A field is cleared on focus only while it holds the placeholder; typed text is left alone.
    if (!field || !matches) return;
    setPlaceholderLook(field, false);
    setFieldText(field, QString());
}

void leave(QWidget *field, const QString &placeholder)
{
    // The placeholder comes back only on an empty field. Setting it fires the change handler,
    // which keeps the gray look because the text equals the placeholder.
    if (!field || !fieldText(field).isEmpty()) return;
    setPlaceholderLook(field, true);
    setFieldText(field, placeholder);
}

void change(QWidget *field, const QString &placeholder)
{
    // Runs on every text change. A field still in the placeholder look loses it once its text
    // differs from the placeholder, for example when FormShow loads a stored host.
    if (field && fieldText(field) != placeholder && showsPlaceholderLook(field)) setPlaceholderLook(field, false);
}

} // namespace

TfrmConsultasSQL::TfrmConsultasSQL(QWidget *parent, const QString &storeFolder)
    : ToolWindow(parent),
      m_store(std::make_unique<ConsultaStore>(storeFolder.isEmpty() ? ConsultaStore::defaultFolder() : storeFolder))
{
    setObjectName(QStringLiteral("frmConsultasSQL"));
    setWindowTitle(QStringLiteral("Consultas SQL"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);

    m_pm1 = new QMenu(this);
    m_pm1->setObjectName(QStringLiteral("pm1"));
    m_mniExecutarTodos1 = m_pm1->addAction(QStringLiteral("Executar Todos"));
    m_mniExecutarTodos1->setObjectName(QStringLiteral("mniExecutarTodos1"));
    m_mniExecutarTodos1->setShortcut(QKeySequence(Qt::Key_F12));
    m_mniExecutarTodos1->setShortcutContext(Qt::WindowShortcut);
    addAction(m_mniExecutarTodos1); // F12 anywhere in the window
    connect(m_mniExecutarTodos1, &QAction::triggered, this, &TfrmConsultasSQL::mniExecutarTodos1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrlbx1 = new QScrollArea(this);
    m_scrlbx1->setObjectName(QStringLiteral("scrlbx1"));
    layout->addWidget(m_scrlbx1);
    auto *inner = new QWidget;
    inner->setFont(font);

    // The slots as drawn (groups of 811 x 123 every 129 pixels), scaled to the font here;
    // each grid keeps room for its title row and two whole rows.
    const FontScale scale(font, kUiFont9Cell);
    for (int i = 0; i < kConsultaSlots; ++i) {
        const QString n = QString::number(i + 1);
        Slot &s = m_slots[i];
        s.grp = new QGroupBox(QStringLiteral("Consulta ") + n, inner);
        s.grp->setObjectName(QStringLiteral("grp") + n);
        s.edtHost = new QLineEdit(Placeholder::Host, s.grp);
        s.edtHost->setObjectName(QStringLiteral("edtHost") + n);
        s.edtBanco = new QLineEdit(Placeholder::Banco, s.grp);
        s.edtBanco->setObjectName(QStringLiteral("edtBanco") + n);
        s.edtSQL = new QPlainTextEdit(Placeholder::SQL, s.grp);
        s.edtSQL->setObjectName(QStringLiteral("edtSQL") + n);
        s.btnExecutar = new QPushButton(QStringLiteral("Executar"), s.grp);
        s.btnExecutar->setObjectName(QStringLiteral("btnExecutar") + n);
        s.dbgrdResultado = new QTableView(s.grp);
        s.dbgrdResultado->setObjectName(QStringLiteral("dbgrdResultado") + n);
        s.dbgrdResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);

        // Each field starts in the placeholder look, showing its placeholder text, and the window
        // filters its focus events.
        for (QWidget *f : {static_cast<QWidget *>(s.edtHost), static_cast<QWidget *>(s.edtBanco), static_cast<QWidget *>(s.edtSQL)}) {
            setPlaceholderLook(f, true);
            f->installEventFilter(this);
        }
        // s refers into m_slots, an array member, so it stays valid while these connections live;
        // they end with the window.
        connect(s.edtHost, &QLineEdit::textChanged, this, [this, &s] { edtHost1Change(s.edtHost); });
        connect(s.edtBanco, &QLineEdit::textChanged, this, [this, &s] { edtBanco1Change(s.edtBanco); });
        connect(s.edtSQL, &QPlainTextEdit::textChanged, this, [this, &s] { edtSQL1Change(s.edtSQL); });
        // i is captured by value; the slot number passed is 1-based, like the group captions.
        connect(s.btnExecutar, &QPushButton::clicked, this, [this, i] { btnExecutarClick(i + 1); });
    }

    layoutSlots(inner, scale);
    m_scrlbx1->setWidget(inner);

    // A right click on the window, the scroll box or the first button offers "Executar Todos".
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_scrlbx1), static_cast<QWidget *>(m_slots[0].btnExecutar)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // w is captured so that the click position is mapped from the widget that was clicked.
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) { popup(w, pos); });
    }
}

void TfrmConsultasSQL::layoutSlots(QWidget *inner, const FontScale &scale)
{
    const QTableView *grid = m_slots[0].dbgrdResultado;
    // Design sizes grow to the widgets' size hints when those are bigger: if scale.y(23) gives 23
    // but the line edit wants 26, the edits are 26 high and the grid starts 3 pixels lower.
    const int editHeight = qMax(scale.y(23), m_slots[0].edtHost->sizeHint().height());
    const int gridTop = scale.y(17) + editHeight + scale.y(7);
    // The grid height fits the header, two rows, a horizontal scroll bar and the frame, and is
    // never below the scaled 68.
    const int gridHeight = qMax(scale.y(68), grid->horizontalHeader()->sizeHint().height()
                                                 + 2 * grid->verticalHeader()->defaultSectionSize()
                                                 + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                                                 + 2 * grid->frameWidth());
    const int groupHeight = gridTop + gridHeight + scale.y(8);
    const int pitch = groupHeight + scale.y(6);
    const int button = qMax(scale.x(67), m_slots[0].btnExecutar->sizeHint().width());
    // A button wider than the scaled 67 widens the group by the difference, so the button keeps
    // its right margin.
    const int groupWidth = scale.x(811) + (button - scale.x(67));
    for (int i = 0; i < kConsultaSlots; ++i) {
        Slot &s = m_slots[i];
        s.grp->setGeometry(scale.x(8), scale.y(8) + pitch * i, groupWidth, groupHeight);
        s.edtHost->setGeometry(scale.x(15), scale.y(17), scale.x(121), editHeight);
        s.edtBanco->setGeometry(scale.x(142), scale.y(17), scale.x(121), editHeight);
        s.edtSQL->setGeometry(scale.x(269), scale.y(17), scale.x(457), editHeight);
        s.btnExecutar->setGeometry(scale.x(732), scale.y(16), button, editHeight + 2);
        // The grid spans the group's width, less a scaled 15 on the left and 12 on the right.
        s.dbgrdResultado->setGeometry(scale.x(15), gridTop, groupWidth - scale.x(15) - scale.x(12), gridHeight);
    }
    // The inner widget holds all fifteen groups, stacked one pitch apart, with a scaled margin of
    // 8 on each side.
    inner->setFixedSize(scale.x(8) + groupWidth + scale.x(8), scale.y(8) + pitch * (kConsultaSlots - 1) + groupHeight + scale.y(8));
    // The window as drawn (831 x 651), and wide enough that the slots never scroll sideways.
    const int frame = 2 * m_scrlbx1->frameWidth();
    // The height is the larger of the scaled 651 and at most three pitches plus the frame, so the
    // initial height never exceeds three slots beyond that minimum.
    resize(qMax(scale.x(831), inner->width() + frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
           qMax(scale.y(651), qMin(inner->height(), 3 * pitch) + frame));
}

TfrmConsultasSQL::~TfrmConsultasSQL()
{
    // Grids let go of the models before the runs close them with their connections.
    for (Slot &s : m_slots) {
        s.dbgrdResultado->setModel(nullptr);
        s.run.reset();
    }
}

QString TfrmConsultasSQL::storePath() const
{
    return m_store->path();
}

void TfrmConsultasSQL::popup(QWidget *widget, const QPoint &pos)
{
    m_pm1->popup(widget->mapToGlobal(pos));
}

void TfrmConsultasSQL::showEvent(QShowEvent *event)
{
    ToolWindow::showEvent(event);
    // Every non-spontaneous show, such as each call to show(), runs FormShow and reloads all texts
    // from the store, replacing unsaved edits. Restoring from the system does not.
    if (!event->spontaneous()) FormShow();
}

void TfrmConsultasSQL::FormShow()
{
    try {
        m_store->prepare();
    } catch (...) {
        // Without a store no slot is loaded.
        Messages::error(currentExceptionText(), this);
        return;
    }
    for (int i = 0; i < kConsultaSlots; ++i) {
        // Slot ids 1 to 15 are passed as text; CarregarConsulta turns them back into ints.
        const TRetorno r = CarregarConsulta(QString::number(i + 1));
        m_slots[i].edtHost->setText(r.Host);
        m_slots[i].edtBanco->setText(r.Banco);
        m_slots[i].edtSQL->setPlainText(r.SQL);
    }
}

TRetorno TfrmConsultasSQL::CarregarConsulta(const QString &id)
{
    try {
        // toInt gives 0 for text that is not a number.
        return m_store->carregar(id.toInt());
    } catch (...) {
        Messages::error(currentExceptionText(), this);
        // A slot that cannot be read shows its placeholders, never another slot's texts.
        return TRetorno{Placeholder::Banco, Placeholder::Host, Placeholder::SQL};
    }
}

void TfrmConsultasSQL::GravarConsulta(const QString &id, const QString &host, const QString &banco, const QString &sql)
{
    try {
        // A failed save is reported but does not stop the caller; executarSlot goes on to connect
        // and run anyway.
        m_store->gravar(id.toInt(), host, banco, sql);
    } catch (...) {
        Messages::error(currentExceptionText(), this);
    }
}

void TfrmConsultasSQL::executarSlot(int slot)
{
    // slot is 1-based and not checked here; btnExecutarClick and mniExecutarTodos1Click keep it
    // within 1 to 15.
    Slot &s = m_slots[slot - 1];
    const QString host = s.edtHost->text();
    // A slot whose host still reads the placeholder is skipped entirely: not saved, not run, its
    // grid unchanged. A host the user typed as "Host" is skipped too.
    if (host == Placeholder::Host) return;
    const QString banco = s.edtBanco->text();
    const QString sql = s.edtSQL->toPlainText();
    // The texts are saved before connecting, so they are stored even when the connection or the
    // query fails. A database or SQL still showing its placeholder is saved as that text.
    GravarConsulta(QString::number(slot), host, banco, sql);
    std::unique_ptr<ConsultaRun> run;
    try {
        run = ConsultaRun::connect(consultaSettings(host, banco));
    } catch (...) {
        // A failed connection leaves the grid with what it showed.
        Messages::error(currentExceptionText(), this);
        return;
    }
    // The new run replaces the earlier one: its rows, query and connection go now.
    s.dbgrdResultado->setModel(run->model());
    // The grid already points at the new model when this assignment destroys the earlier run with
    // its model and connection.
    s.run = std::move(run);
    try {
        s.run->execute(sql);
        // Columns are sized only after a successful execute.
        sizeColumnsToContents(s.dbgrdResultado);
    } catch (...) {
        // A failed query keeps nothing open; the grid shows nothing.
        s.dbgrdResultado->setModel(nullptr);
        s.run.reset();
        Messages::error(currentExceptionText(), this);
    }
}

void TfrmConsultasSQL::btnExecutarClick(int slot)
{
    // Out-of-range numbers are ignored, because executarSlot indexes m_slots without a check.
    if (slot < 1 || slot > kConsultaSlots) return;
    runGuarded([this, slot] { executarSlot(slot); });
}

void TfrmConsultasSQL::mniExecutarTodos1Click()
{
    // Each slot shows its own failure; the next slot runs all the same.
    runGuarded([this] {
        // Slots run in order from 1 to 15, each one's connection and query finishing before the
        // next.
        for (int i = 1; i <= kConsultaSlots; ++i) executarSlot(i);
    });
}

bool TfrmConsultasSQL::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus changes are handled here; every event still goes on to ToolWindow::eventFilter.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto *field = qobject_cast<QWidget *>(watched);
        const bool in = event->type() == QEvent::FocusIn;
        // The loop finds which kind of field this is so the matching placeholder is used; any
        // other watched widget is left untouched.
        for (const Slot &s : m_slots) {
            if (field == s.edtHost) in ? edtHost1Enter(field) : edtHost1Exit(field);
            else if (field == s.edtBanco) in ? edtBanco1Enter(field) : edtBanco1Exit(field);
            else if (field == s.edtSQL) in ? edtSQL1Enter(field) : edtSQL1Exit(field);
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void TfrmConsultasSQL::edtHost1Enter(QWidget *f)
{
    // The host field is cleared on focus only when its text is exactly the placeholder.
    enter(f, fieldText(f) == Placeholder::Host);
}
void TfrmConsultasSQL::edtHost1Exit(QWidget *f)
{
    leave(f, Placeholder::Host);
}
void TfrmConsultasSQL::edtHost1Change(QWidget *f)
{
    change(f, Placeholder::Host);
}
void TfrmConsultasSQL::edtBanco1Enter(QWidget *f)
{
    enter(f, fieldText(f) == Placeholder::Banco);
}
void TfrmConsultasSQL::edtBanco1Exit(QWidget *f)
{
    leave(f, Placeholder::Banco);
}
void TfrmConsultasSQL::edtBanco1Change(QWidget *f)
{
    change(f, Placeholder::Banco);
}
// The placeholder may come back from the store with line breaks around it; a query the
// user typed is never emptied.
void TfrmConsultasSQL::edtSQL1Enter(QWidget *f)
{
    enter(f, fieldText(f).trimmed() == Placeholder::SQL);
}
void TfrmConsultasSQL::edtSQL1Exit(QWidget *f)
{
    leave(f, Placeholder::SQL);
}
void TfrmConsultasSQL::edtSQL1Change(QWidget *f)
{
    change(f, Placeholder::SQL);
}
