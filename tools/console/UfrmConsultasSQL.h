#pragma once
// "Consultas SQL": fifteen query slots, each with its server, database and SQL, kept in
// the slot store and run one by one or all at once ("Executar Todos", F12).
#include "core/ui/ToolWindow.h"
#include "tools/console/ConsultasSQLJob.h"

#include <array>
#include <memory>

class FontScale;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableView;

class TfrmConsultasSQL : public ToolWindow
{
    Q_OBJECT
public:
    // storeFolder: where configuracao.db3 lives (empty: ConsultaStore::defaultFolder()).
    explicit TfrmConsultasSQL(QWidget *parent = nullptr, const QString &storeFolder = QString());
    ~TfrmConsultasSQL() override;

    TRetorno CarregarConsulta(const QString &id);
    void GravarConsulta(const QString &id, const QString &host, const QString &banco, const QString &sql);
    QString storePath() const;

public slots:
    void FormShow();
    void btnExecutarClick(int slot); // btnExecutar1Click ... btnExecutar15Click
    void mniExecutarTodos1Click();

    // Placeholder look, shared by the fields of each kind.
    void edtHost1Enter(QWidget *field);
    void edtHost1Exit(QWidget *field);
    void edtHost1Change(QWidget *field);
    void edtBanco1Enter(QWidget *field);
    void edtBanco1Exit(QWidget *field);
    void edtBanco1Change(QWidget *field);
    void edtSQL1Enter(QWidget *field);
    void edtSQL1Exit(QWidget *field);
    void edtSQL1Change(QWidget *field);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot
    {
        QGroupBox *grp = nullptr;
        QLineEdit *edtHost = nullptr;
        QLineEdit *edtBanco = nullptr;
        QPlainTextEdit *edtSQL = nullptr;
        QPushButton *btnExecutar = nullptr;
        QTableView *dbgrdResultado = nullptr;
        std::unique_ptr<ConsultaRun> run; // the last run; replaced by the next
    };
    void executarSlot(int slot);
    void popup(QWidget *widget, const QPoint &pos);
    void layoutSlots(QWidget *inner, const FontScale &scale);

    std::unique_ptr<ConsultaStore> m_store;
    std::array<Slot, kConsultaSlots> m_slots;
    QScrollArea *m_scrlbx1 = nullptr;
    QMenu *m_pm1 = nullptr;
    QAction *m_mniExecutarTodos1 = nullptr;
};
