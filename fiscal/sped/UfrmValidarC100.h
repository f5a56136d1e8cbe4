#pragma once
// "Validador": sorts a folder of NF-e XML files against the SPED fiscal files of a period
// (see ValidarC100Job.h). Uses no database.
#include "core/ui/ToolWindow.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TComponenteNFe;
class ValidadorC100;
struct ResultadoValidacao;

class TfrmValidarC100 : public ToolWindow
{
    Q_OBJECT
public:
    // pastaResultados: where the results go (empty: beside the executable when writable,
    // else the user's data folder).
    explicit TfrmValidarC100(QWidget *parent = nullptr, const QString &pastaResultados = QString());
    ~TfrmValidarC100() override;

    ValidadorC100 &validador() { return *m_validador; }

public slots:
    void FormCreate();
    void btnArqFiscaisClick();
    void Button1Click();
    void Button2Click();
    void btn1Click();
    void btn2Click();
    void btn3Click();

private:
    void mostrar(const ResultadoValidacao &r);
    void mostrarFim(const QString &onde);

    QString m_pastaResultados;
    std::unique_ptr<ValidadorC100> m_validador;
    TComponenteNFe *m_cmpnfe = nullptr;
    QLabel *lblStatus = nullptr;
    QLineEdit *edtArqFiscais = nullptr, *edtArqXmls = nullptr, *edtCnpj = nullptr, *edtDirTxt = nullptr;
    QPushButton *btnArqFiscais = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QPushButton *btn1 = nullptr, *btn2 = nullptr, *btn3 = nullptr;
};
