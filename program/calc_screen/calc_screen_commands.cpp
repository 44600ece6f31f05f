// frm_5cts: the commands, the calculation of a line, the recalculation,
// the grids' mouse handling, the DARF batches and the printed report.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

#include "platform/desktop/printer.h"
#include "platform/desktop/screen_reader.h"
#include "platform/desktop/web_pages.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/calc_screen/calc_screen.h"
#include "program/line_rules/calculation_call.h"
#include "program/calc_screen/domicile_change.h"
#include "program/line_rules/line_refusals.h"
#include "program/line_rules/period_check.h"
#include "program/line_rules/typed_line.h"
#include "program/line_rules/period_forms.h"
#include "typed_marks.h"
#include "report_text.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/texts/document_names.h"
#include "program/screen_kit/printer_check.h"
#include "program/data/readers.h"
#include "program/screen_kit/revenue_lookup.h"
#include "program/data/state.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string t(const QLineEdit* e) { return e->text().toStdString(); }

// Takes what a calculation wrote (the cells and the result entries) into
// the grid's line; the line's inputs stay as they are.
void toma_resultado(Linha& l, const Linha& calculada) {
  l.celulas = calculada.celulas;
  l.tb_ident_tipo_ct = calculada.tb_ident_tipo_ct;
  l.tb_natureza_ct = calculada.tb_natureza_ct;
  l.tb_dt_pa = calculada.tb_dt_pa;
  l.tb_juros_principal = calculada.tb_juros_principal;
  l.tb_juros_multa = calculada.tb_juros_multa;
  l.tb_dt_limite = calculada.tb_dt_limite;
}

// The one calculation object of the program (created here when the
// start-up has not done so).
clsVetrasco& objeto_calculo() {
  auto& e = shell::estado();
  if (!e.obj_vetrasco) e.obj_vetrasco = std::make_shared<clsVetrasco>();
  return *e.obj_vetrasco;
}

}  // namespace

// Municipality of the installation (first personalisation row) and its
// state; empty texts when the database cannot be read.
void TelaCalculoAutomatico::municipio_e_uf(std::string& mun, std::string& uf) {
  const auto p = shell::le_personalizacao();
  if (p.falhou()) return shell::mostra_erro(p.falha());
  if (!*p) return;
  mun = (*p)->cd_mun;
  const auto m = shell::le_municipio(mun);
  if (m.falhou()) return shell::mostra_erro(m.falha());
  if (*m) uf = (*m)->uf;
}

// ---- Checks of the commands -----------------------------------------------------

bool TelaCalculoAutomatico::checagens_do_comando(bool atualizar) {
  const ChamadorPa chamador = atualizar ? ChamadorPa::Atualizar : ChamadorPa::Calcular;
  // 1. Revenue code (a database failure has said all there is to say). A
  // code changed since its check, by typing or not (a text dropped or
  // pasted beside it, put in by the screen reader), is checked as leaving
  // its box checks it; a refusal says why and the focus is on the code.
  if (!aceito(txtreceita)) {
    if (!confere_receita()) {
      if (receita_sem_resposta_) foca_inteira(txtreceita);
      return false;
    }
  } else if (const int codigo = critica_txtreceita(); codigo != 0) {
    foca_inteira(txtreceita);
    if (codigo != kFalhaNoBanco) aviso(kReceitaInvalida);
    return false;
  }
  // 2. Period of assessment, unless its box holds the edited form its
  // check wrote (a text typed, dropped or pasted in that form is still to
  // be checked); and so on for each box below.
  if (!aceito(TxtPA)) {
    const int codigo = critica_txtpa();
    if (codigo == kFalhaNoBanco) {
      foca(TxtPA, 0, shell::kSelecaoDataInteira);
      return false;
    }
    if (codigo != 0) {
      if (codigo == 8) formata_label_pa();
      foca(TxtPA, 0, shell::kSelecaoDataInteira);
      const std::string msg = mensagem_pa(codigo, chamador);
      aviso(msg.empty() ? "Período de apuração inválido." : msg);
      return false;
    }
  }
  // 3. Due date.
  if (!vencimento_do_comando(atualizar)) return false;
  // 4. Amount.
  if (!aceito(txtvalor)) {
    const int codigo = critica_txtvalor();
    if (codigo != 0) {
      foca(txtvalor, 0, static_cast<int>(txtvalor->text().size()));
      aviso(mensagem_valor(codigo, t(txtvalor)));
      return false;
    }
  }
  // 5. Fine due date.
  if (!txtdtvctomulta->text().isEmpty() && !aceito(txtdtvctomulta)) {
    const int codigo = critica_txtdtvctomulta();
    if (codigo == 3) {
      foca(txtvcto, 0, shell::kSelecaoDataInteira);
      aviso(kInformeVencimento);
      return false;
    }
    if (codigo != 0) {
      if (codigo == 4) txtdtvctomulta_GotFocus();
      foca(txtdtvctomulta, 0, shell::kSelecaoDataInteira);
      if (codigo == 1) aviso(atualizar ? "Data multa de ofício inválida." : "Data multa de ofício inválida");
      else if (codigo == 2) aviso("A data de vencimento informada não é dia útil.");
      else aviso("Data de vencimento da multa deve ser no mínimo igual a data de vencimento.");
      return false;
    }
  }
  // 6. Fine percentage: also one not checked beside no fine due date,
  // which the line would keep.
  if (txtdtvctomulta->text().size() == 10 || (!txtpermultaof->text().isEmpty() && !aceito(txtpermultaof))) {
    const int codigo = critica_txtpermultaof();
    if (codigo == 1) {
      txtpermultaof->clear();
      foca(txtdtvctomulta, 0, 5);
      aviso(atualizar ? "Data de vencimento da multa inválida." : "Data vencimento da multa inválida.");
      return false;
    }
    if (codigo != 0) {
      foca_inteira(txtpermultaof);
      aviso("Valor do percentual de Multa inválido.");
      return false;
    }
  }
  // 7. Alienation date of the lines that ask for one, against the period
  // as it is now (leaving the period for a command does not check it
  // again).
  if (FrameAlienacao->isEnabled() && !confere_dtalienacao()) return false;
  return true;
}

// The due date a line is calculated with is the one the screen shows: the
// date chosen in the list while the list is shown, the box's date once
// checked while the box is. Where the period has legal due dates it must be
// one of them, as opening a saved calculation requires. The screen may show
// none of the period's: the period changed and the command given before its
// leave filled the list again (the list or the box then still shows the
// old period's date), or a date typed in the box. The command then brings
// up the period's list with the legal dates and says why, and the user
// chooses: a wrong quota date changes the fine and the interest, so none is
// taken for him: with several dates the list brought up shows none of them
// until he chooses one (a key, the mouse, the screen reader), and every
// command meanwhile refuses the line again with the same message. An empty
// due date of a period with one legal date takes it, as leaving the period
// puts it in.
bool TelaCalculoAutomatico::vencimento_do_comando(bool atualizar) {
  const auto legais = vencimentos_do_periodo();
  if (!legais) return false;
  const bool lista = !cmbVcto->isHidden();
  if (legais->empty()) {
    // No legal dates: the box, with the date a list of another period showed.
    if (lista) {
      const QString mostrada = cmbVcto->currentText();
      cmbVcto->clear();
      cmbVcto->hide();
      txtvcto->show();
      if (!mostrada.isEmpty()) txtvcto->setText(mostrada);
    }
    return confere_caixa_vencimento(atualizar);
  }
  const auto recusa = [&](const std::string& mostrada, const std::string& texto) {
    mostra_vencimentos(*legais, mostrada);
    if (legais->size() > 1) {
      cmbVcto->setCurrentIndex(-1);
      espera_escolha_do_vencimento(mostrada);
    }
    cmbVcto->setFocus();
    aviso(texto);
    return false;
  };
  if (lista && vencimento_recusado_ && cmbVcto->currentIndex() < 0) {
    // No date chosen since the refusal: the same refusal (the list asked
    // for, should the date refused be one of this period's).
    std::string texto = confere_vencimento_da_linha(*vencimento_recusado_, *legais, {}).recusa;
    if (texto.empty()) texto = confere_vencimento_da_linha({}, *legais, {}).recusa;
    if (!texto.empty()) return recusa(*vencimento_recusado_, texto);
  }
  std::string mostrada;
  if (lista) {
    mostrada = cmbVcto->currentText().toStdString();
  } else if (!txtvcto->text().isEmpty()) {
    if (!confere_caixa_vencimento(atualizar)) return false;
    mostrada = t(txtvcto);
  }
  const auto r = confere_vencimento_da_linha(mostrada, *legais, {});
  if (!r.recusa.empty()) return recusa(mostrada, r.recusa);
  // The list shows the period's dates with the one taken.
  if (lista || mostrada.empty()) mostra_vencimentos(*legais, r.data);
  if (!aceito(txtvcto) || t(txtvcto) != r.data) {
    txtvcto->setText(q(r.data));
    marca_aceito(txtvcto);
  }
  return true;
}

// The box's date, checked unless it holds the one its check accepted.
bool TelaCalculoAutomatico::confere_caixa_vencimento(bool atualizar) {
  if (aceito(txtvcto)) return true;
  const int codigo = critica_txtvcto();
  const auto volta = [&](const char* texto) {
    if (codigo != 1) txtvcto_GotFocus();
    foca(txtvcto, 0, shell::kSelecaoDataInteira);
    aviso(texto);
    return false;
  };
  switch (codigo) {
    case 0: case 6: return true;
    case 1: return volta("Data de vencimento inválida.");
    case 2:
      return volta(atualizar ? "Este módulo só permite PA a partir de 01/01/95 e Exercício a partir de 1996."
                             : "Este módulo só permite PA a partir de 01/01/1995 e Exercício a partir de 1996.");
    case 3: return volta("A data de vencimento informada não é dia útil.");
    case 4:
      TxtPA->setFocus();
      aviso("Informe o Período de apuração.");
      return false;
    default: return volta("Data de vencimento incompatível com período de apuração.");
  }
}

// ---- Calculation of a line ---------------------------------------------------------

std::optional<EntradaLinha> TelaCalculoAutomatico::entrada_aceita() const {
  // What the checks accepted, never a box's text as it stands: a box that
  // holds another text gives no line.
  const auto vcto = texto_aceito(txtvcto), valor = texto_aceito(txtvalor), pa = texto_aceito(TxtPA),
             dtvctomulta = texto_aceito(txtdtvctomulta), permultaof = texto_aceito(txtpermultaof);
  if (!vcto || !valor || valor->empty() || !pa || !dtvctomulta) return std::nullopt;
  EntradaLinha e;
  e.receita = t(txtreceita);
  e.vcto = *vcto;
  e.dtvctomulta = *dtvctomulta;
  // A percentage counts only with its fine's due date.
  if (!dtvctomulta->empty()) {
    if (!permultaof) return std::nullopt;
    e.permultaof = *permultaof;
  }
  e.valor = *valor;
  e.pa = *pa;
  e.tipo_periodo = cmbtipoperiodo->currentText().toStdString();
  // The alienation entries belong to the lines that ask for them (revenue
  // 4600 without ex officio fine).
  const bool alienacao = FrameAlienacao->isEnabled();
  if (alienacao) {
    const auto dtalienacao = texto_aceito(txtdtalienacao);
    if (!dtalienacao) return std::nullopt;
    e.dtalienacao = *dtalienacao;
  }
  e.alienacao_nao = !alienacao || optalienao->isChecked();
  // The date the lines are calculated for, which the commands checked.
  e.dtconsolidacao = dt_consolidacao_linhas;
  return e;
}

bool TelaCalculoAutomatico::chama_calculo(int indice, bool atualizar) {
  const auto aceita = entrada_aceita();
  if (!aceita) return false;
  EntradaLinha e = *aceita;
  e.condicao_pagamento = static_cast<std::int16_t>(cmbCondPagto->currentData().toInt());
  e.pcd_tributo = pcd_tributo;
  e.pin_multa_isolada = pin_Multa_Isolada;
  e.pin_lcto_oficio = pin_Lcto_Oficio;
  municipio_e_uf(e.cd_municipio, e.sg_uf);
  const auto r = calcula_linha(objeto_calculo(), e, shell::texto_conexao(), Modo::Calculo,
                               atualizar ? linhas_[indice] : Linha{});
  if (!r.ok) {
    message_box("Cálculo", r.erro, MsgIcon::None, MsgButtons::Ok);
    return false;
  }
  if (r.aviso_condicao_32) message_box(shell::estado().titulo_aplicacao, kAvisoCondicao32);
  Linha l = atualizar ? linhas_[indice] : Linha{};
  toma_resultado(l, r.linha);
  l.tb_ind_cond_pagto = std::to_string(std::max(0, cmbCondPagto->currentIndex()));
  guarda_entradas(l, e);
  if (atualizar) linhas_[indice] = l;
  else linhas_.acrescenta(l);
  marca_alterado();
  return true;
}

void TelaCalculoAutomatico::guarda_entradas(Linha& l, const EntradaLinha& e) const {
  l.tb_percentual_multa = e.permultaof;
  l.tb_dt_consolidacao = e.dtconsolidacao;
  l.tb_dt_alienacao = e.dtalienacao;
  l.tb_alienacao = !e.alienacao_nao;
  l.tb_dt_vcto_multa = e.dtvctomulta;
  l.tb_descricao = t(txtdescricao);
  l.tb_tributo = std::to_string(pcd_tributo);
  l.tb_tipo_periodo = e.tipo_periodo;
  l.tb_pa = e.pa;
  l.tb_valor = e.valor;
}

void TelaCalculoAutomatico::refaz_calculo(bool prepara_nova_linha, const std::vector<std::string>* vencimentos) {
  auto& estado = shell::estado();
  // The accepted payment date: the box may hold it in its typing form (it
  // has the focus), or a date being typed, when the main window asks.
  const std::string pagamento = dt_consolidacao_linhas.empty() ? t(txtdtconsolidacao) : dt_consolidacao_linhas;
  EntradaLinha base;
  municipio_e_uf(base.cd_municipio, base.sg_uf);
  for (int i = 0; i < linhas_.linha_aux(); ++i) {
    Linha& l = linhas_[i];
    pin_Multa_Isolada = l.tb_ident_tipo_ct == servico::kTipoCtMultaIsolada ? "1" : "0";
    pin_Lcto_Oficio = l.tb_natureza_ct != 0 ? "1" : "0";
    pcd_tributo = static_cast<std::int16_t>(leading_number(l.tb_tributo));
    // Before the calculation, so that a line that fails loses the special
    // condition all the same when it no longer applies.
    if (const auto condicao = condicao_da_linha(l, pagamento)) estado.condicao_pagamento = *condicao;
    EntradaLinha e = base;
    e.receita = l.celulas[kColReceita];
    e.valor = l.celulas[kColValorOriginal];
    e.vcto = vencimentos && i < static_cast<int>(vencimentos->size()) ? (*vencimentos)[static_cast<std::size_t>(i)]
                                                                      : l.celulas[kColVencimento];
    e.dtvctomulta = l.tb_dt_vcto_multa;
    e.permultaof = l.tb_percentual_multa;
    e.pa = l.tb_pa;
    e.tipo_periodo = l.tb_tipo_periodo;
    e.dtalienacao = l.tb_dt_alienacao;
    e.alienacao_nao = !l.tb_alienacao;
    e.dtconsolidacao = pagamento;
    e.condicao_pagamento = estado.condicao_pagamento;
    e.pcd_tributo = pcd_tributo;
    e.pin_multa_isolada = pin_Multa_Isolada;
    e.pin_lcto_oficio = pin_Lcto_Oficio;
    const auto r = calcula_linha(objeto_calculo(), e, shell::texto_conexao(), Modo::Recalculo, l);
    if (!r.ok) {
      message_box("Cálculo", r.erro, MsgIcon::None, MsgButtons::Ok);
      continue;
    }
    toma_resultado(l, r.linha);
  }
  soma_totais(linhas_, linhas_.linha_aux() - 1, totais_);
  mostra_linhas();
  mostra_totais();
  if (prepara_nova_linha) {
    cmdincluir->setEnabled(false);
    if (!linhas_.cheia()) cmdnovo_Click();
  } else {
    // The entry stays as typed; "Calcular" as it allows (it may hold the
    // focus, which a disabled command would pass on).
    habilita_botao_incluir();
  }
}

// A new municipality: each line's due date as a line typed there gets it,
// every line calculated again with it, the lines that changed named; then
// the payment date against the new calendar.
void TelaCalculoAutomatico::muda_domicilio(const std::string& municipio_antes, const std::string& uf_antes) {
  // Hidden (another screen is current): when it is shown again, from the
  // municipality its lines were calculated in.
  if (!isVisible()) {
    if (!domicilio_pendente_) domicilio_pendente_.emplace(municipio_antes, uf_antes);
    return;
  }
  std::string municipio, uf;
  municipio_e_uf(municipio, uf);
  if (municipio.empty() || fixed_text(municipio, 4) == fixed_text(municipio_antes, 4)) return;
  std::string nome;
  if (const auto m = shell::le_municipio(municipio); !m.falhou() && *m) nome = (*m)->nome + " - " + (*m)->uf;
  // An entry with a due date (or a list of them) from the old calendar, or
  // a line loaded for editing, goes; a code typed alone stays.
  const bool entrada_antiga = !txtvcto->text().isEmpty() || cmbVcto->count() > 0 || !txtreceita->isEnabled();
  const std::string descartada =
      entrada_antiga
          ? aviso_entrada_descartada(std::string(trim_white_space(t(txtreceita))), !txtreceita->isEnabled())
          : std::string();
  if (linhas_.linha_aux() > 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<Linha> antes;
    std::vector<std::string> vencimentos;
    for (int i = 0; i < linhas_.linha_aux(); ++i) {
      const Linha& l = linhas_[i];
      antes.push_back(l);
      vencimentos.push_back(vencimento_no_novo_domicilio(l.celulas[kColVencimento],
                                                         vencimentos_legais_da_linha(l, municipio_antes, uf_antes),
                                                         vencimentos_legais_da_linha(l, municipio, uf)));
    }
    refaz_calculo(entrada_antiga, &vencimentos);
    QApplication::restoreOverrideCursor();
    marca_alterado();
    std::string texto = mensagem_novo_domicilio(nome, antes, linhas_);
    if (!descartada.empty()) texto += "\n\n" + descartada;
    message_box(shell::estado().titulo_aplicacao, texto, MsgIcon::Information);
  } else if (entrada_antiga) {
    cmdnovo_Click();
    message_box(shell::estado().titulo_aplicacao, descartada, MsgIcon::Information);
  }
  // The last payment date the SELIC series allows is a business day of the
  // new calendar too.
  ultima_data_selic();
  if (txtdtconsolidacao->text().isEmpty()) return;
  const auto r = critica_dtconsolidacao(t(txtdtconsolidacao), limite_.amd(), ChamadorData::SaidaDoCampo,
                                        [this](Serial d) { return dia_inutil_instalacao(d); });
  if (r.codigo == 0) return;
  foca(txtdtconsolidacao, 0, shell::kSelecaoDataInteira);
  aviso(r.codigo == 5 && !nome.empty()
            ? "A data de pagamento não é dia útil no novo município de domicílio tributário, " + nome +
                  ". Informe outra data."
            : mensagem_dtconsolidacao(r.codigo, ChamadorData::SaidaDoCampo));
}

// ---- Calcular and Atualizar ----------------------------------------------------------

void TelaCalculoAutomatico::cmdincluir_Click() {
  if (!toma_foco(cmdincluir)) return;
  if (linhas_.cheia()) {
    aviso("Total de linhas ultrapassado.");
    return;
  }
  if (!bloco_data_pagamento()) return;
  if (!checagens_do_comando(false)) return;
  const int indice = linhas_.linha_aux();
  ultima_linha = indice;
  if (!chama_calculo(indice, false)) return;
  soma_totais(linhas_, ultima_linha, totais_);
  mostra_linhas();
  mostra_totais();
  cmbCondPagto->setCurrentIndex(0);
  habilita();
  if (linhas_.cheia()) {
    cmdincluir->setDefault(false);
    cmdincluir->setEnabled(false);
    cmdatualizar->setDefault(true);
    cmddesfazer->setEnabled(false);
    cmdatualizar->setEnabled(false);
    limpa_variaveis_frm();
    CmdLimpar->setFocus();
    habilita_entrada(false);
    return;
  }
  limpa_variaveis_frm();
  txtreceita->setFocus();
}

void TelaCalculoAutomatico::cmdatualizar_Click() {
  if (!toma_foco(cmdatualizar)) return;
  if (!data_pagamento_aceita()) return;
  if (!checagens_do_comando(true)) return;
  ultima_linha = linhas_.linha_aux();
  if (linha_clicada < 0 || linha_clicada >= linhas_.linha_aux()) return;
  if (!chama_calculo(linha_clicada, true)) return;
  soma_totais(linhas_, linhas_.linha_aux() - 1, totais_);
  mostra_linhas();
  mostra_totais();
  if (linhas_.cheia()) {
    cmdnovo->setEnabled(false);
  } else {
    cmdnovo_Click();
  }
}

// ---- Grid: loading a line ---------------------------------------------------------------

void TelaCalculoAutomatico::gridmostra_MouseDown(int linha) {
  QCoreApplication::processEvents();
  limpa_frmdarf();
  linha_grid = linha;
  linha_clicada = linha;
  if (linha < 0 || linha >= linhas_.linha_aux()) {
    for (QPushButton* b : {cmdatualizar, cmddesfazer, cmdexcluir, cmdincluir}) b->setEnabled(false);
    cmdnovo->setEnabled(true);
    return;
  }
  monta_valores_no_gridmostra(linha);
  // The screen reader hears which line is now in the boxes (the focus goes
  // on to the period).
  const Linha& l = linhas_[linha];
  tell_screen_reader(gridmostra, q("Linha " + std::to_string(linha + 1) + " carregada para alteração: receita " +
                                   l.celulas[kColReceita] + ", vencimento " + l.celulas[kColVencimento] +
                                   ", valor " + l.celulas[kColValorOriginal] + "."));
  txtreceita->setEnabled(false);
  Label1->setEnabled(false);
  Command2->setEnabled(false);
  cmdatualizar->setEnabled(true);
  cmdincluir->setDefault(false);
  cmdatualizar->setDefault(true);
  cmddesfazer->setEnabled(false);
  if (!cmbtipoperiodo->isEnabled()) {
    TxtPA->setFocus();
    TxtPA->selectAll();
  } else {
    cmbtipoperiodo->setFocus();
  }
  if (linhas_.cheia()) cmdnovo->setEnabled(false);
}

void TelaCalculoAutomatico::monta_valores_no_gridmostra(int linha) {
  if (linha < 0 || linha >= linhas_.linha_aux()) return;
  editando_linha = 1;
  linha_grid = linha;
  linha_clicada = linha;
  const Linha l = linhas_[linha];
  mostra_receita_da_linha(l);
  if (cmbtipoperiodo->count() > 1) {
    cmbtipoperiodo->setEnabled(true);
    lbltipo->setEnabled(true);
  }
  lblpa->setEnabled(true);
  TxtPA->setEnabled(true);
  // The line's entries count as checked: they were, when it was calculated.
  TxtPA->setText(q(l.tb_pa));
  marca_aceito(TxtPA);
  Label3->setEnabled(true);
  txtvalor->setEnabled(true);
  txtvalor->setText(q(l.celulas[kColValorOriginal]));
  marca_aceito(txtvalor);
  lblvcto->setEnabled(true);
  txtvcto->setEnabled(true);
  mostra_vencimento_da_linha(l);
  mostra_multa_da_linha(l);
  if (l.tb_dt_alienacao.empty()) txtdtalienacao->clear();
  else mostra_alienacao_da_linha(l);
  opcoes_alienacao_pelo_pa();
  if (l.tb_ind_cond_pagto == "0") {
    cmbCondPagto->setCurrentIndex(0);
  } else if (l.tb_ind_cond_pagto == "1") {
    if (condicao_especial_vale(t(txtdtconsolidacao))) {
      cmbCondPagto->setCurrentIndex(1);
    } else {
      cmbCondPagto->setCurrentIndex(0);
      linhas_[linha].tb_ind_cond_pagto = "0";
    }
  }
}

// The undo reload: the edited line's own entries go back into the fields,
// checked as they were, its due date among its own period's legal dates
// (a command may have brought up another period's); the labels and enabled
// states, the alienation options, the payment condition and the editing
// state stay as they are.
void TelaCalculoAutomatico::mostra_linha_clicada_no_grid() {
  linha_clicada = linha_grid;
  if (linha_grid < 0 || linha_grid >= linhas_.linha_aux()) return;
  const Linha l = linhas_[linha_grid];
  mostra_receita_da_linha(l);
  TxtPA->setText(q(l.tb_pa));
  marca_aceito(TxtPA);
  txtvalor->setText(q(l.celulas[kColValorOriginal]));
  marca_aceito(txtvalor);
  mostra_vencimento_da_linha(l);
  if (!l.tb_dt_alienacao.empty()) mostra_alienacao_da_linha(l);
  mostra_multa_da_linha(l);
}

// The line's revenue code, with the code's whole leave handling judged by
// the control that has the focus (name, periodicities, due-date data,
// extinction and use), its description and its periodicity; the commands
// of an edited line.
void TelaCalculoAutomatico::mostra_receita_da_linha(const Linha& l) {
  cmdincluir->setEnabled(false);
  for (QPushButton* b : {cmdatualizar, cmdexcluir, cmdnovo}) b->setEnabled(true);
  txtreceita->setText(q(l.celulas[kColReceita]));
  txtreceita_LostFocus(controle_ativo());
  mostra_descricao(l.tb_descricao);
  // Choosing the line's periodicity runs the list's own click handling, as
  // the revenue code's first item did: the PA's mask follows the line.
  const int item = cmbtipoperiodo->findText(q(l.tb_tipo_periodo), Qt::MatchExactly);
  if (item >= 0) {
    cmbtipoperiodo->setCurrentIndex(item);
    cmbtipoperiodo_Click();
  }
}

// The line's due date, accepted. The list shows it among its period's
// legal dates; a date in none of them (one typed in the box) stays in the
// box, as where the period has no list.
void TelaCalculoAutomatico::mostra_vencimento_da_linha(const Linha& l) {
  espera_escolha_do_vencimento({});
  txtvcto->setText(q(l.celulas[kColVencimento]));
  marca_aceito(txtvcto);
  vencimentos_da_linha(l);
  const int igual = cmbVcto->findText(txtvcto->text(), Qt::MatchExactly);
  if (igual >= 0) {
    txtvcto->hide();
    cmbVcto->show();
    cmbVcto->setEnabled(true);
    cmbVcto->setCurrentIndex(igual);
  } else {
    cmbVcto->clear();
    cmbVcto->hide();
    txtvcto->show();
  }
}

// The line's answer to the alienation question, chosen without asking it
// again, and its alienation date.
void TelaCalculoAutomatico::mostra_alienacao_da_linha(const Linha& l) {
  pergunta_alienacao = false;
  if (l.tb_alienacao) optaliesim->setChecked(true);
  else optalienao->setChecked(true);
  pergunta_alienacao = true;
  txtdtalienacao->setText(q(l.tb_dt_alienacao));
  marca_aceito(txtdtalienacao);
}

// The line's ex officio fine: percentage and due date.
void TelaCalculoAutomatico::mostra_multa_da_linha(const Linha& l) {
  txtpermultaof->setText(q(l.tb_percentual_multa));
  marca_aceito(txtpermultaof);
  txtdtvctomulta->setText(q(l.tb_dt_vcto_multa));
  marca_aceito(txtdtvctomulta);
}

// ---- Delete, undo, clear ---------------------------------------------------------------------

void TelaCalculoAutomatico::cmdexcluir_Click() {
  if (message_box(shell::estado().titulo_aplicacao, "Confirma a Exclusão?", MsgIcon::Exclamation,
                  MsgButtons::OkCancel, 1) != MsgAnswer::Ok)
    return;
  linhas_.exclui(linha_clicada);
  marca_alterado();
  ultima_linha = linhas_.linha_aux() - 1;
  if (linhas_.linha_aux() == 0) zera_totais(totais_);
  else soma_totais(linhas_, ultima_linha, totais_);
  mostra_linhas();
  mostra_totais();
  limpa_variaveis_frm();
  habilita_entrada(true);
  txtreceita->setEnabled(true);
  Label1->setEnabled(true);
  Command2->setEnabled(true);
  limpa_variaveis_frm();
  for (QPushButton* b : {cmdatualizar, cmdincluir, cmddesfazer, cmdnovo}) b->setEnabled(false);
  editando_linha = 0;
  txtdtvctomulta->setEnabled(false);
  txtpermultaof->setEnabled(false);
  cmdatualizar->setDefault(false);
  cmdincluir->setDefault(true);
  txtreceita->setFocus();
  cmdexcluir->setEnabled(false);
  habilita();
}

void TelaCalculoAutomatico::cmddesfazer_Click() {
  if (editando_linha == 1) {
    if (linhas_.linha_aux() > 0) mostra_linha_clicada_no_grid();
  } else {
    limpa_variaveis_frm();
  }
  if (txtreceita->isEnabled()) {
    txtreceita->setFocus();
    return;
  }
  limpa_variaveis_frm();
  habilita_entrada(true);
  txtreceita->setFocus();
  cmdexcluir->setEnabled(false);
  cmddesfazer->setEnabled(false);
  cmdnovo_Click();
}

void TelaCalculoAutomatico::CmdLimpar_Click() {
  // One question: lines not saved may be saved first (or kept); with none,
  // the warning that what was typed goes.
  if (linhas_nao_salvas()) {
    if (!pode_descartar_linhas()) return;
  } else if (message_box(shell::estado().titulo_aplicacao,
                         "Atenção! Todas as informações digitadas serão perdidas! Deseja continuar?",
                         MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes) {
    return;
  }
  zera_totais(totais_);
  limpa_variaveis_frm();
  linhas_.limpa();
  mostra_linhas();
  mostra_totais();
  habilita_frmdarf();
  cmdRel->setEnabled(false);
  cmddarf->setEnabled(false);
  cmbCondPagto->setCurrentIndex(0);
  if (!txtreceita->isEnabled()) {
    habilita_entrada(true);
    cmdatualizar->setDefault(false);
    cmdincluir->setDefault(true);
  }
  txtreceita->setFocus();
  cmdnovo_Click();
  // A new calculation, of no file.
  arquivo_.clear();
  alterado_ = false;
  atualiza_titulo();
}

void TelaCalculoAutomatico::CmdCancelar_Click() {
  if (message_box(shell::estado().titulo_aplicacao, "Deseja encerrar o Pelorn Vesto Dabril?", MsgIcon::Exclamation,
                  MsgButtons::YesNo) == MsgAnswer::Yes &&
      pode_descartar_linhas())
    shell::encerra_programa(0);
}

void TelaCalculoAutomatico::Command2_Click() {
  shell::estado().chamador_consulta_receita = 1;
  shell::mostra_consulta_receitas(this, 1);
  txtreceita->setFocus();
}

void TelaCalculoAutomatico::abre_pagina() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool aberta = open_web_page(Label7->text());
  QApplication::restoreOverrideCursor();
  if (!aberta) message_box(shell::estado().titulo_aplicacao, "Não é possível abrir a página da TZV.");
}

// ---- Report ---------------------------------------------------------------------

namespace {
// The report's type before any scaling to the sheet.
constexpr qreal kPontosRelatorio = 10;
}  // namespace

void TelaCalculoAutomatico::cmdRel_Click() {
  auto& e = shell::estado();
  if (!data_pagamento_aceita()) return;
  if (!shell::confere_impressora()) return;
  const auto paginas = texto_relatorio({&linhas_, &totais_, dt_consolidacao_linhas, strDate});
  const auto desenha = [&paginas](QPrinter& impressora) {
    QPainter p;
    if (!p.begin(&impressora)) return false;
    // A line printer: fixed pitch, the lines one below the other, each text
    // page on one sheet of whatever paper and orientation the set-up chose.
    // Where the widest line (the remarks at column 86) or the longest page
    // would pass the edge of the sheet, every page is scaled down alike.
    const QRect area = p.viewport();
    qsizetype colunas = 1, linhas = 1;
    for (const auto& pagina : paginas) {
      linhas = std::max(linhas, static_cast<qsizetype>(pagina.size()));
      for (const auto& linha : pagina) colunas = std::max(colunas, QString::fromStdString(linha).size());
    }
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(kPontosRelatorio);
    p.setFont(fonte);
    const QFontMetricsF m(p.font(), p.device());
    const qreal largura = m.horizontalAdvance(QString(colunas, QLatin1Char('M')));
    const qreal altura = static_cast<qreal>(linhas - 1) * m.lineSpacing() + m.ascent() + m.descent();
    const qreal escala = shrink_to_fit({largura, altura}, area.size());
    p.scale(escala, escala);
    bool primeira = true;
    for (const auto& pagina : paginas) {
      if (!primeira) impressora.newPage();
      primeira = false;
      qreal y = m.ascent();
      for (const auto& linha : pagina) {
        p.drawText(QPointF(0, y), q(linha));
        y += m.lineSpacing();
      }
    }
    return p.end();
  };
  const PrintRequest pedido{QStringLiteral("Relatório"), q(shell::nome_arquivo_relatorio(dt_consolidacao_linhas)), this};
  const PrintOutcome resultado = print_document(pedido, desenha);
  // Printed, the focus goes on to the payment date; a report not printed
  // (refused, cancelled) leaves it where the user was, on the command he
  // used, to try again.
  if (resultado == PrintOutcome::Printed) {
    const QString arquivo = saved_pdf_file();
    message_box(shell::titulo_mensagens(), arquivo.isEmpty() ? std::string("Relatório enviado à impressora.")
                                                             : "Relatório salvo em \"" + arquivo.toStdString() + "\".");
    txtdtconsolidacao->setFocus();
  } else if (!nothing_more_to_say(resultado)) {
    message_box(e.titulo_aplicacao, "Verifique se a impressora está ligada e corretamente conectada.",
                MsgIcon::Exclamation);
  }
}

// ---- DARF batches ---------------------------------------------------------------------

void TelaCalculoAutomatico::cmddarf_Click() {
  auto& e = shell::estado();
  if (!data_pagamento_aceita()) return;
  if (!shell::confere_impressora()) return;
  const int indicador = indicador_relatorio(opcao_darf);
  zera_ct_darfs(darf_);
  if (indicador == 2 && (linhas_.linha_aux() == 0 || linhas_[0].celulas[kColReceita].empty())) {
    message_box(shell::titulo_mensagens(), "Não existe CT para impressão.", MsgIcon::Exclamation);
    return;
  }
  const auto plano = plano_do_lote(indicador, linhas_, linha_darf, cmbreceita->currentText().toStdString());
  // "Salvar como PDF" asks once for the batch's folder (printer.h).
  const PdfBatch lote;
  const std::string& pagamento = dt_consolidacao_linhas;
  for (const auto& passo : plano) {
    const Darf darf = passo.linha >= 0 ? darf_da_linha(linhas_, passo.linha, pagamento)
                                       : darf_da_receita(linhas_, passo.receita);
    if (darf.condicao_pagamento) e.condicao_pagamento = *darf.condicao_pagamento;
    darf_.pdtvaldarf = darf.pdtvaldarf;
    linha_grid = 0;
    const TelaDarf tela = tela_do_darf(darf, linhas_, darf_, passo.proximo);
    darf_.pcancel_darf.clear();
    if (entrega_) {
      entrega_(tela, darf_);
    } else {
      // No calculated DARF screen to show the slip on: the batch stops here.
      aviso(shell::kTelaIndisponivel);
      darf_.pcancel_darf = "1";
    }
    if (darf_.pcancel_darf == "1") {
      darf_.pcancel_darf.clear();
      break;
    }
  }
}

}  // namespace pelorn::calc
