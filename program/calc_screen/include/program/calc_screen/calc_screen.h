// The automatic calculation screen frm_5cts: debt lines entered field by
// field, each checked when it is left, calculated by the program's
// calculation object, shown in three grids with their totals, printed as a
// report and turned into DARF slips.
//
// The widgets only wire events: the checks, the line store, the totals,
// the slips and the report text are the plain rules beside this class.
// Leave-field checks run posted to the event loop once the focus has
// moved, so that they know which control received it and so that their
// message boxes never run inside a focus change.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/calc_screen/calc_file.h"
#include "program/calc_screen/darf_batches.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/line_store.h"
#include "program/line_rules/period_check.h"
#include "program/screen_kit/focus_tracker.h"
#include "program/screen_kit/screens.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace pelorn::calc {

using shell::EntregaDarf;
struct EntradaLinha;

class TelaCalculoAutomatico : public QWidget, public shell::TelaCalculo {
 public:
  // `entrega` shows each slip of a DARF batch on the calculated DARF screen;
  // without it a batch stops at its first slip with the "not available"
  // message. `calculo_na_escolha` marks the automatic calculation on the
  // initial choice screen, where the installation starts with it.
  explicit TelaCalculoAutomatico(EntregaDarf entrega = {}, std::function<void()> calculo_na_escolha = {},
                                 QWidget* parent = nullptr);
  ~TelaCalculoAutomatico() override;

  // Read by the main window.
  int linha_aux() const override { return linhas_.linha_aux(); }
  void refaz_calculo() override { refaz_calculo(true); }
  void muda_domicilio(const std::string& municipio_antes, const std::string& uf_antes) override;
  void atualiza_limite_selic() override { ultima_data_selic(); }
  // A revenue code handed over by the manual DARF screen.
  void recebe_receita(const QString& codigo);
  // The export: the dialog, then the file; exporta_para answers the
  // message of a failure (nothing when written).
  void exporta_planilha() override;
  std::optional<std::string> exporta_para(const QString& arquivo) const;

  // The calculation kept as a file (menu Arquivo).
  void salva_calculo() override;
  void salva_calculo_como() override;
  void abre_calculo() override;
  bool pode_descartar_linhas() override;
  // The same without the file dialog: true when the file was written, or
  // read (its refused lines named and left out).
  bool salva_em(const std::filesystem::path& caminho);
  bool abre_de(const std::filesystem::path& caminho);
  // The file the lines came from or went to last; empty for a new
  // calculation.
  const std::filesystem::path& arquivo_calculo() const { return arquivo_; }
  // Lines changed since they were last saved or opened; also every line of
  // a file deleted, the file still holding them (unless it was opened with
  // lines left out: the screen is then never written over it).
  bool linhas_nao_salvas() const {
    return alterado_ && (linhas_.linha_aux() > 0 || (!arquivo_.empty() && !linhas_omitidas_));
  }

  const LinhasCalculadas& linhas() const { return linhas_; }
  const Totais& totais() const { return totais_; }
  VariaveisDarf& variaveis_darf() { return darf_; }

  // Controls (objectName = member name).
  QGroupBox *Frame1, *Frame2, *Frame3, *FrameAlienacao, *frmdarf;
  QLabel *Label1, *lbltipo, *lblpa, *lblvcto, *Label3, *Label4, *Label5, *Label9, *Label10, *Label7, *Image3;
  QLineEdit *txtreceita, *txtdescricao, *TxtPA, *txtAuxiliar, *txtAuxiliar2, *txtvcto, *txtvalor, *txtpermultaof,
      *txtdtvctomulta, *txtdtalienacao, *txtdtconsolidacao;
  QComboBox *cmbtipoperiodo, *cmbVcto, *cmbCondPagto, *cmbnct, *cmbreceita;
  QRadioButton *optaliesim, *optalienao, *opttodasrec, *opttodoscts, *optctn, *optrec;
  QPushButton *Command2, *cmdincluir, *cmdatualizar, *cmdnovo, *cmddesfazer, *cmdexcluir, *CmdLimpar, *cmdRel,
      *cmddarf, *CmdCancelar;
  QTableWidget *gridmostra, *Gridtotal;
  QHeaderView* gridcabec;  // the result grid's column headings

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void monta_controles();
  void nomeia_controles();
  void liga_eventos();
  void Form_Load();

  // Where the focus is, and whether another window of the program is active.
  QWidget* controle_ativo() const;
  bool outra_janela_ativa() const;
  static bool eh_botao(QWidget* w);
  bool toma_foco(QPushButton* botao);
  void foca(QLineEdit* campo, int inicio, int tamanho);
  void foca_inteira(QLineEdit* campo);
  // Entering and leaving the fields (their GotFocus and LostFocus).
  void entra(QWidget* campo);
  void sai(QWidget* campo);
  void aviso(const std::string& texto);

  // Revenue code.
  int critica_txtreceita();
  int trata_codigo_receita(const std::string& codigo);
  void txtreceita_Change();
  void mostra_descricao(const std::string& nome);
  void txtreceita_LostFocus(QWidget* destino);
  // The code's check (after the tests of where the focus went); true when
  // the code is accepted for this screen, and its box marked so.
  bool confere_receita();
  // The code is the one whose periodicities the list holds.
  bool mesma_receita(const std::string& codigo) const;
  void entrega_ao_darf_manual(const std::string& codigo);
  // Periodicity, PA and due dates.
  void cmbtipoperiodo_Click();
  void formata_label_pa();
  int critica_txtpa();
  void TxtPA_GotFocus();
  void TxtPA_Change();
  void TxtPA_LostFocus(QWidget* destino);
  void fim_saida_pa();
  void preenche_vencimentos();
  // The legal due dates of the code and period on the screen; nothing when
  // the service failed (its message said).
  std::optional<std::vector<std::string>> vencimentos_do_periodo();
  // The list shows `datas` in place of the box, `escolhida` chosen (the
  // first when it is none of them).
  void mostra_vencimentos(const std::vector<std::string>& datas, const std::string& escolhida);
  void vencimentos_da_linha(const Linha& l);
  // A choice of the due date owed by the user since the date `recusado`
  // was refused (nothing: none owed).
  void espera_escolha_do_vencimento(std::optional<std::string> recusado);
  std::vector<std::string> vencimentos_legais_da_linha(const Linha& l, const std::string& municipio,
                                                       const std::string& uf);
  void cmbVcto_LostFocus();
  void txtAuxiliar_Change();
  void txtAuxiliar2_Change();
  std::string vencimento_exibido() const;
  int critica_txtvcto();
  void txtvcto_GotFocus();
  void txtvcto_LostFocus(QWidget* destino);
  void aplica_estado_multa(const ResultadoVencimento& r);
  // Amount, ex officio fine.
  int critica_txtvalor();
  void txtvalor_GotFocus();
  void txtvalor_LostFocus(QWidget* destino);
  int critica_txtpermultaof();
  void txtpermultaof_LostFocus(QWidget* destino);
  int critica_txtdtvctomulta();
  void txtdtvctomulta_GotFocus();
  void txtdtvctomulta_LostFocus(QWidget* destino);
  // Alienation (revenue 4600).
  void optaliesim_Click();
  void txtdtalienacao_GotFocus();
  void txtdtalienacao_LostFocus();
  // The alienation date's check; false after its refusal (said, the focus
  // back in the box).
  bool confere_dtalienacao();
  void opcoes_alienacao_pelo_pa();
  // Payment date.
  void ultima_data_selic();
  bool dia_inutil_instalacao(Serial d);
  bool dia_inutil_pa(Serial d);
  void txtdtconsolidacao_GotFocus();
  void txtdtconsolidacao_LostFocus(QWidget* destino);
  // The payment date's check as leaving its box makes it, the lines
  // calculated again for a new date; false after its refusal.
  bool confere_dtconsolidacao();
  // The commands that read only the payment date (Atualizar, Relatório,
  // DARF): a date that did not pass its check is checked first.
  bool data_pagamento_aceita();
  bool bloco_data_pagamento();
  // Commands.
  bool checagens_do_comando(bool atualizar);
  // The due date the commands calculate with, the one the screen shows;
  // false after its refusal (said, the focus where it is corrected).
  bool vencimento_do_comando(bool atualizar);
  bool confere_caixa_vencimento(bool atualizar);
  void cmdincluir_Click();
  void cmdatualizar_Click();
  void cmdnovo_Click();
  void cmdexcluir_Click();
  void cmddesfazer_Click();
  void CmdLimpar_Click();
  void CmdCancelar_Click();
  void Command2_Click();
  void abre_pagina();
  void cmdRel_Click();
  void cmddarf_Click();
  bool chama_calculo(int indice, bool atualizar);
  // Every line calculated again for the payment date on the screen; with
  // `vencimentos`, line i with due date i in place of its own.
  void refaz_calculo(bool prepara_nova_linha, const std::vector<std::string>* vencimentos = nullptr);
  // The entries of the line the commands checked, as accepted.
  std::optional<EntradaLinha> entrada_aceita() const;
  void guarda_entradas(Linha& l, const EntradaLinha& e) const;
  // Grids.
  void montagrids();
  void mostra_linhas();
  void mostra_totais();
  void ajusta_linhas_grid();
  static int largura_grades();
  int largura_barra() const;
  void gridmostra_MouseDown(int linha);
  void monta_valores_no_gridmostra(int linha);
  void mostra_linha_clicada_no_grid();
  void mostra_receita_da_linha(const Linha& l);
  void mostra_vencimento_da_linha(const Linha& l);
  void mostra_alienacao_da_linha(const Linha& l);
  void mostra_multa_da_linha(const Linha& l);
  // Enable rules and clearing.
  void habilita();
  void habilita_botao_incluir();
  void habilita_botao_desfazer();
  void habilita_botao_darf();
  void habilita_grids();
  void habilita_frmdarf();
  void limpa_frmdarf();
  void limpa_variaveis_frm();
  void habilita_entrada(bool sim);
  // The calculation file.
  ArquivoCalculo arquivo_da_tela() const;
  // One line of a file checked and calculated for the payment date as the
  // commands do a new line: the line, or the message that refuses it.
  // Nothing at all after a database failure (shown already).
  struct LinhaAberta {
    std::optional<Linha> linha;
    std::string recusa;
    bool aviso_condicao_32 = false;  // calculated with payment condition 32
  };
  std::optional<LinhaAberta> abre_linha(const LinhaArquivo& a, const std::string& pagamento);
  // The legal due dates of a code and period. When the service fails (its
  // message said), datas_legais gives none and consulta_vencimentos nothing.
  std::vector<std::string> datas_legais(const std::string& receita, const std::string& periodicidade,
                                        const std::string& pa, std::int16_t tributo, int tipo_vcto);
  std::optional<std::vector<std::string>> consulta_vencimentos(const std::string& receita,
                                                               const std::string& periodicidade,
                                                               const std::string& pa, std::int16_t tributo,
                                                               int tipo_vcto);
  static void municipio_e_uf(std::string& mun, std::string& uf);
  void marca_alterado();
  void atualiza_titulo();

  shell::RastreadorFoco* foco_ = nullptr;

  LinhasCalculadas linhas_;
  Totais totais_;
  EntregaDarf entrega_;
  std::function<void()> calculo_na_escolha_;
  VariaveisDarf darf_;
  LimiteSelic limite_;
  std::string strDate, PHOJE, dt_consolidacao_linhas;
  std::int16_t pcd_tributo = 0;
  std::string pin_Multa_Isolada = "0", pin_Lcto_Oficio = "0";
  int TipoVcto = 0;
  int ultima_linha = -1, linha_clicada = 0, linha_grid = 0, editando_linha = 0;
  int opcao_darf = kTodas, linha_darf = 0;
  bool pergunta_alienacao = true;
  // The code's last check ended on a database failure: the periodicity and
  // the period's form were never set from it.
  bool receita_sem_resposta_ = false;
  // The code whose periodicities the list holds (empty: none).
  std::string receita_listada_;
  // The due date the screen showed when a command refused it and brought
  // up the period's legal dates (several): until the user chooses one of
  // them, the list shows none and the commands refuse the line again.
  std::optional<std::string> vencimento_recusado_;
  bool carregada_ = false;
  bool posicionada_ = false;
  QString pasta_exportacao_;  // the folder of the last export
  // The calculation file and whether the lines changed since it was
  // written or read.
  std::filesystem::path arquivo_;
  bool alterado_ = false;
  // Opened with lines left out: the file still holds them, and is written
  // again only under a name the user confirms.
  bool linhas_omitidas_ = false;
  // The municipality (code, state) the lines were calculated in, when it
  // changed while the screen was hidden.
  std::optional<std::pair<std::string, std::string>> domicilio_pendente_;
};

}  // namespace pelorn::calc
