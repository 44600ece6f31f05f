// The main window MDIpelorn: the frame in which the working screens open as
// child windows, with the menu bar, the toolbar, the status bar with the
// program folder and the clock. Each time it becomes the active window it
// publishes the personalisation row in the program-wide state; on the
// first run (no row) it forces the personalisation dialog.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QTimer;
class QToolButton;

namespace pelorn::shell {

class Telainic;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Load: registers the help folder and test-opens the database (ends the
  // program when it cannot be opened).
  void carrega();

  // One activation: reads the personalisation row into the program-wide
  // state, or on the first run shows the personalisation dialog.
  void ativacao();

  // The toolbar's command buttons, disabled while the splash is up.
  void habilita_botoes(bool habilitar);
  void define_pasta(const QString& pasta);  // lblPath

  enum class ItemInicio { TelaInic, PersCalcAut, PersDarfManual };
  void marca_inicio(ItemInicio item);

  // The initial choice screen, created at its first use.
  Telainic* telainic();

  QAction* acao(const char* nome) const;
  QMdiArea* area() const { return area_; }
  QLabel* relogio() const { return relogio_; }

  // Commands of the menu bar and the toolbar.
  void bmCalcAuto_Click();
  void bmdarfmanual_Click();
  void edita_menu(int comando);     // 0 cut, 1 copy, 2 paste
  void edita_toolbar(int comando);  // 0 cut, 1 copy, 2 paste
  void calculadora();
  void atualiza_selic();
  void exporta_planilha();
  void abre_calculo();
  void salva_calculo(bool como);
  void ajuda_conteudo();
  void ajuda_localizar();
  void ajuda_toolbar();
  void pagina_contato();
  void configura_impressora();
  void personaliza_municipio();
  void impressao_barras(bool com_barras);
  void marca_inicializacao(QAction* escolhida);
  void consulta_indice();
  void consulta_receitas();
  void consulta_municipios();
  void sobre();
  void sair();

  void atualiza_relogio();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void monta_menus();
  void monta_barra();
  void ativacao_agendada();
  void devolve_ativacao(const QPointer<QWidget>& fechada);

  QMdiArea* area_ = nullptr;
  QLabel* lblPath_ = nullptr;
  QLabel* relogio_ = nullptr;
  QTimer* timer1_ = nullptr;
  QList<QToolButton*> botoes_;
  QPointer<Telainic> telainic_;
  bool em_ativacao_ = false;
  bool ativacao_pendente_ = false;
  bool volta_de_mensagem_ = false;  // the activation went to a message box
  QPointer<QWidget> ultima_desativada_;  // the window of the program that lost the activation last
};

// The one main window of the run (nullptr before it exists).
MainWindow* janela_principal();

// The address of the tax authority's contact page.
extern const char* const kPaginaContato;

}  // namespace pelorn::shell
