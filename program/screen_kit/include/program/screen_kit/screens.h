// The working screens that other parts of the program provide (the
// automatic calculation screen, the manual DARF screen and the DARF screen
// filled from a calculation) reach the shell through this registry: the
// program's composition (composition.h) registers their factories at
// start-up, and the shell creates the one instance of a screen at its first
// use, as a child window of the main window. A screen that nothing has
// registered is reported as not available.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QLineEdit;
class QMdiArea;
class QWidget;

namespace pelorn::shell {

enum class Tela {
  frm_5cts,  // automatic calculation screen
  Frm_darf,  // manual DARF screen
  Frmdarlr,  // DARF screen filled from a calculation
};

// What the shell asks of the automatic calculation screen (its widget also
// derives from this).
class TelaCalculo {
 public:
  virtual ~TelaCalculo() = default;
  virtual int linha_aux() const = 0;  // calculated lines in the grid (0..30)
  virtual void refaz_calculo() = 0;   // recalculates every calculated line
  // The installation's municipality was changed from `municipio_antes`
  // (code and state): the lines and the payment date are brought under
  // the new one.
  virtual void muda_domicilio(const std::string& municipio_antes, const std::string& uf_antes) = 0;
  virtual void atualiza_limite_selic() = 0;  // reads the last payment date again (SELIC months added)
  // Arquivo, "Exportar para planilha...": the grid to a CSV or XLSX file
  // the user names.
  virtual void exporta_planilha() = 0;
  // The calculation kept as a file: "Salvar cálculo..." (asks the name the
  // first time), "Salvar cálculo como..." and "Abrir cálculo...".
  virtual void salva_calculo() = 0;
  virtual void salva_calculo_como() = 0;
  virtual void abre_calculo() = 0;
  // Lines not saved since their last change: asks whether to save them
  // first; false when the user chose to stay (or the save failed).
  virtual bool pode_descartar_linhas() = 0;
};

inline constexpr const char* kSemLinhasParaExportar = "Não há linhas calculadas para exportar.";

using FabricaTela = std::function<QWidget*()>;

void registra_tela(Tela tela, FabricaTela fabrica);
bool tela_registrada(Tela tela);

// The area in which child windows open (set by the main window).
void define_area_filhas(QMdiArea* area);
QMdiArea* area_filhas();

// The screen's instance, created at its first use; nullptr when nothing is
// registered for it (nothing is shown then).
QWidget* instancia_tela(Tela tela);
// The instance when it exists, without creating it.
QWidget* tela_existente(Tela tela);

// Enables and shows a screen as a child window of the main window. When
// nothing is registered, shows the "not available" message and answers
// false.
bool mostra_tela(Tela tela);
void esconde_tela(Tela tela);
bool tela_visivel(Tela tela);
// Activates the screen's frame and gives the focus to the control that had
// it last (see foca_janela).
void foca_tela(Tela tela);
// Gives a window's focus to the control that had it last, or else to its
// first control in the tab order: the window itself takes no keys.
void foca_janela(QWidget* janela);

// Shows any widget as a child window of the main window (the initial
// choice screen); its window frame is created once. A window shown again
// after esconde_filha has the focus where it was when it was hidden.
void mostra_filha(QWidget* janela);
void esconde_filha(QWidget* janela);

// The revenue-code field of a screen: txtreceita (automatic calculation)
// or TxtCodRec (manual DARF); nullptr when the screen does not exist.
QLineEdit* campo_receita(Tela tela);

// "Esta função ainda não está disponível nesta versão."
extern const char* const kTelaIndisponivel;

}  // namespace pelorn::shell
