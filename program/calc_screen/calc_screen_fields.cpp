// frm_5cts: the entry fields, their checks and their focus handling.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTime>
#include <algorithm>
#include <optional>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/calc_screen/calc_screen.h"
#include "program/line_rules/period_check.h"
#include "program/line_rules/typed_line.h"
#include "program/line_rules/period_forms.h"
#include "typed_marks.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"
#include "program/data/readers.h"
#include "program/line_rules/revenue_rules.h"
#include "program/data/state.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string t(const QLineEdit* e) { return e->text().toStdString(); }

// Entering a date box: its accepted date in the editing form. Any other
// text, typed or put there and not yet accepted, stays as it is.
void para_digitar(QLineEdit* caixa) {
  if (!aceito(caixa)) return;
  const std::string digitar = shell::data_para_digitar(t(caixa));
  if (digitar != t(caixa)) caixa->setText(q(digitar));
}

// A revenue code has four digits.
constexpr std::size_t kDigitosCodigoReceita = 4;

bool eh_4600(const std::string& codigo) { return is_numeric_br(codigo) && leading_number(codigo) == 4600; }

// A call to a short-lived calculation object that failed: its number and
// description, then the caller goes on as after a refusal.
void mostra_erro_servico(const ErroVetrasco& e) {
  message_box(shell::estado().titulo_aplicacao, std::to_string(e.numero()) + " - " + e.descricao(),
              MsgIcon::Exclamation, MsgButtons::Ok);
}

// Last day of the PA's month (PA read as MM/AAAA); nothing for other texts.
std::optional<Serial> fim_do_mes_do_pa(const std::string& pa) {
  if (pa.size() != 7 || !shell::so_digitos(pa.substr(0, 2)) || !shell::so_digitos(pa.substr(3, 4))) return std::nullopt;
  return date_serial(static_cast<int>(leading_number(pa.substr(3, 4))),
                             static_cast<int>(leading_number(pa.substr(0, 2))) + 1, 0);
}

}  // namespace

// ---- Revenue code ------------------------------------------------------------

int TelaCalculoAutomatico::trata_codigo_receita(const std::string& codigo) {
  const auto lida = shell::le_receita(codigo);
  if (lida.falhou()) {
    shell::mostra_erro(lida.falha());
    return kFalhaNoBanco;
  }
  if (!*lida) return 99;
  // A code found with blanks around it in its box is that code: the box
  // holds the code alone from now on.
  if (t(txtreceita) != codigo) txtreceita->setText(q(codigo));
  const shell::LinhaReceita& receita = **lida;
  mostra_descricao(receita.nm_receita);
  pcd_tributo = static_cast<std::int16_t>(leading_number(receita.cd_tributo.value_or(std::string())));
  // The periodicities of a new code; the code whose periodicities the list
  // holds keeps the periodicity, the period and the due date typed for it
  // (its box read again after a blank dropped or pasted beside it).
  if (!mesma_receita(codigo)) {
    const auto codigos = shell::le_periodicidades(t(txtreceita));
    if (codigos.falhou()) {
      shell::mostra_erro(codigos.falha());
      return kFalhaNoBanco;
    }
    if (!codigos->empty()) {
      cmbtipoperiodo->clear();
      for (const std::string& item : itens_de_periodicidade(*codigos)) cmbtipoperiodo->addItem(q(item));
      if (cmbtipoperiodo->count() > 0) {
        cmbtipoperiodo->setCurrentIndex(0);
        cmbtipoperiodo_Click();
      }
      const bool varias = cmbtipoperiodo->count() != 1;
      cmbtipoperiodo->setEnabled(varias);
      lbltipo->setEnabled(varias);
      receita_listada_ = codigo;
    }
  }
  pin_Multa_Isolada = receita.in_multa_isolada ? "1" : "0";
  pin_Lcto_Oficio = receita.in_lancamento_ofic ? "1" : "0";
  return 1;
}

bool TelaCalculoAutomatico::mesma_receita(const std::string& codigo) const {
  return !receita_listada_.empty() && codigo == receita_listada_ && cmbtipoperiodo->count() > 0;
}

int TelaCalculoAutomatico::critica_txtreceita() {
  receita_sem_resposta_ = false;
  // Read without the blanks around it (a code pasted from a spreadsheet's
  // cell). The box cuts nothing pasted into it: a longer text is no code,
  // and it stays in the box as it was given.
  const std::string codigo(trim_white_space(t(txtreceita)));
  if (codigo.size() > kDigitosCodigoReceita || !is_numeric_br(codigo)) return 1;
  const int lida = trata_codigo_receita(codigo);
  receita_sem_resposta_ = lida == kFalhaNoBanco;
  if (lida == kFalhaNoBanco) return kFalhaNoBanco;
  if (lida != 1) return 1;
  const bool multa = pin_Lcto_Oficio != "0" && pin_Multa_Isolada != "1";
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label4, txtpermultaof, txtdtvctomulta, Frame3})
    w->setEnabled(multa);
  if (multa) {
    FrameAlienacao->hide();
    FrameAlienacao->setEnabled(false);
  } else {
    txtdtvctomulta->clear();
    txtpermultaof->clear();
    const bool alienacao = eh_4600(t(txtreceita));
    FrameAlienacao->setVisible(alienacao);
    FrameAlienacao->setEnabled(alienacao);
  }
  return 0;
}

void TelaCalculoAutomatico::txtreceita_Change() {
  txtdescricao->clear();
  habilita();
}

void TelaCalculoAutomatico::txtreceita_LostFocus(QWidget* destino) {
  if (eh_botao(destino)) {
    if (destino != cmddesfazer && destino != cmdexcluir) return;
  } else if (outra_janela_ativa()) {
    return;
  }
  if (destino == txtdtconsolidacao || qobject_cast<QRadioButton*>(destino) || txtreceita->text().isEmpty()) return;
  confere_receita();
}

bool TelaCalculoAutomatico::confere_receita() {
  // After a database failure nothing more is said or done: the code stays
  // as typed and the focus where it went (sent back, the field it went to
  // would run its own check against the same failing database). That
  // field checks the code again before its own check.
  const bool mesma = mesma_receita(std::string(trim_white_space(t(txtreceita))));
  const int critica = critica_txtreceita();
  if (critica == kFalhaNoBanco) return false;
  if (critica == 1) {
    foca_inteira(txtreceita);
    aviso(kReceitaInvalida);
    return false;
  } else {
    // Second reading: extinction and where the code may be paid.
    const auto lida = shell::le_receita(t(txtreceita));
    if (lida.falhou()) {
      receita_sem_resposta_ = true;
      shell::mostra_erro(lida.falha());
      return false;
    }
    const auto recusa = [&](const char* texto) {
      foca_inteira(txtreceita);
      aviso(texto);
      return false;
    };
    if (!*lida) return recusa(kReceitaInexistente);
    const QDate hoje = QDate::currentDate();
    if (shell::receita_extinta((*lida)->dt_extin_receita, *date_serial(hoje.year(), hoje.month(), hoje.day())))
      return recusa(kReceitaExtinta);
    switch (shell::destino_no_calculo((*lida)->in_uso_pelorn_auto)) {
      case shell::DestinoReceita::NaoPermitida:
        recusa(kReceitaNaoPermitida);
        limpa_variaveis_frm();
        if (linhas_.linha_aux() == 0) {
          linhas_.limpa();
          zera_totais(totais_);
          mostra_totais();
        } else {
          monta_valores_no_gridmostra(0);
        }
        mostra_linhas();
        cmdnovo_Click();
        return false;
      case shell::DestinoReceita::DarfManual:
        entrega_ao_darf_manual((*lida)->cd_receita);
        return false;
      case shell::DestinoReceita::CalculoAutomatico:
        break;
    }
  }
  // A new line of 4600 starts with "Não"; the same code keeps its answer.
  if (eh_4600(t(txtreceita)) && !mesma) optalienao->setChecked(true);
  marca_aceito(txtreceita);
  return true;
}

void TelaCalculoAutomatico::entrega_ao_darf_manual(const std::string& codigo) {
  txtreceita->clear();
  auto& e = shell::estado();
  QWidget* darf = shell::instancia_tela(shell::Tela::Frm_darf);
  if (!darf) {
    aviso(shell::kTelaIndisponivel);
    return;
  }
  darf->setEnabled(true);
  if (QLineEdit* campo = shell::campo_receita(shell::Tela::Frm_darf)) campo->setText(q(codigo));
  e.tela_atual = 1;
  if (e.calculo_aberto) shell::esconde_tela(shell::Tela::frm_5cts);
  shell::mostra_tela(shell::Tela::Frm_darf);
}

// ---- Periodicity and PA --------------------------------------------------------

void TelaCalculoAutomatico::formata_label_pa() {
  if (const auto* p = periodicidade(cmbtipoperiodo->currentText().toStdString())) {
    lblpa->setText(QString::fromLatin1(p->mascara));
    // A screen reader says the form to type after the box's name.
    TxtPA->setAccessibleDescription(lblpa->text());
  }
}

void TelaCalculoAutomatico::cmbtipoperiodo_Click() {
  formata_label_pa();
  txtvcto->clear();
  TxtPA->clear();
}

void TelaCalculoAutomatico::TxtPA_Change() {
  if (editando_linha != 1) {
    txtvcto->clear();
    cmbVcto->clear();
  }
  // A due date was accepted for the period it was checked with: a loaded
  // line's period changed keeps its date, to be checked again for the new
  // one (a period written back with the line's date marks it again).
  desmarca_aceito(txtvcto);
  habilita_botao_desfazer();
  habilita_botao_darf();
  habilita_grids();
  habilita_frmdarf();
}

void TelaCalculoAutomatico::TxtPA_GotFocus() {
  limpa_frmdarf();
  std::string pa = t(TxtPA);
  // Only the accepted period turns into its typing form: a text typed or
  // put there and not checked yet is left as it is.
  if (!pa.empty() && aceito(TxtPA) && !em_digitacao(cmbtipoperiodo->currentText().toStdString(), pa)) {
    const std::string compacto = shell::compacta_pa(pa);
    // The same period in its typing form is no change of the period: the
    // due date chosen for it stays (an edit of the period clears it).
    const QSignalBlocker mesmo_periodo(TxtPA);
    TxtPA->setText(q(compacto));
  }
  TxtPA->setSelection(0, shell::kSelecaoDataInteira);
}

bool TelaCalculoAutomatico::dia_inutil_pa(Serial d) {
  auto& e = shell::estado();
  try {
    clsVetrasco objeto;
    objeto.STRING_CONEXAO(shell::texto_conexao());
    objeto.E_CD_IDENT_TIPO_CT = e.ident_tipo_ct;
    Variant data = Variant::date(d);
    std::string uf = e.sg_uf_fixo, mun = e.cd_municipio_fixo;
    const auto r = objeto.ChamaCOTBDIASinuteis(data, uf, mun);
    e.sg_uf_fixo = fixed_text(uf, 2);
    e.cd_municipio_fixo = fixed_text(mun, 4);
    return r != 0;
  } catch (const ErroVetrasco& erro) {
    mostra_erro_servico(erro);
    return true;
  }
}

int TelaCalculoAutomatico::critica_txtpa() {
  CampoPa campo{t(TxtPA), TxtPA->maxLength()};
  ContextoPa ctx{cmbtipoperiodo->currentText().toStdString(), t(txtreceita),
                 static_cast<int>(leading_number(PHOJE.substr(0, 4))), [this](Serial d) { return dia_inutil_pa(d); }};
  const auto r = calc::critica_txtpa(campo, ctx);
  {
    // The check writes the period typed in another form: no change of the
    // period, so the due date chosen for it stays (typing cleared it).
    const QSignalBlocker mesmo_periodo(TxtPA);
    if (campo.texto != t(TxtPA)) TxtPA->setText(q(campo.texto));
  }
  if (r.codigo == 0) {
    TipoVcto = r.tipo_vcto;
    marca_aceito(TxtPA);
  } else {
    desmarca_aceito(TxtPA);
  }
  return r.codigo;
}

void TelaCalculoAutomatico::TxtPA_LostFocus(QWidget* destino) {
  if (eh_botao(destino) || outra_janela_ativa()) return;
  if (TxtPA->text().isEmpty()) {
    if (destino == txtAuxiliar) txtAuxiliar_Change();
    return;
  }
  const int codigo = critica_txtpa();
  if (codigo == kFalhaNoBanco) {  // as after the revenue code's
    fim_saida_pa();
    return;
  }
  if (codigo != 0) {
    const std::string msg = mensagem_pa(codigo, ChamadorPa::SaidaDoCampo);
    if (!msg.empty()) {
      foca(TxtPA, 0, shell::kSelecaoDataInteira);
      aviso(msg);
      if (codigo == 8) formata_label_pa();
    }
    fim_saida_pa();
    return;
  }
  preenche_vencimentos();
  const std::string vencimento = vencimento_exibido();
  const int igual = cmbVcto->findText(q(vencimento), Qt::MatchExactly);
  // After a refusal that brought up the legal dates, none is chosen for
  // the user until he chooses one.
  if (cmbVcto->count() > 0)
    cmbVcto->setCurrentIndex(vencimento_recusado_ && cmbVcto->count() > 1 ? -1 : std::max(igual, 0));
  // The due date of the line being edited, in none of its period's legal
  // dates (typed in the box), stays in the box as where the period has no
  // list: only the user changes it.
  if (igual < 0 && editando_linha == 1 && linha_clicada >= 0 && linha_clicada < linhas_.linha_aux() &&
      linhas_[linha_clicada].tb_pa == t(TxtPA) && linhas_[linha_clicada].celulas[kColVencimento] == vencimento)
    cmbVcto->clear();
  if (destino == txtAuxiliar) {
    txtAuxiliar_Change();
  } else if (cmbVcto->count() >= 1) {
    cmbVcto->show();
    txtvcto->hide();
    if (cmbVcto->count() == 1) cmbVcto_LostFocus();
  } else {
    txtvcto->show();
    cmbVcto->hide();
  }
  fim_saida_pa();
}

// The legal due dates of the code, periodicity and period on the screen
// (of the due-date kind `TipoVcto`), from a calculation object of their
// own, into the list; none when the service has none or fails.
void TelaCalculoAutomatico::preenche_vencimentos() {
  cmbVcto->clear();
  for (const auto& d : datas_legais(t(txtreceita), cmbtipoperiodo->currentText().toStdString(), t(TxtPA), pcd_tributo,
                                    TipoVcto))
    cmbVcto->addItem(q(d));
}

// The legal due dates of a code and period in the personalisation's
// municipality; none when the service has none or fails (its message said).
std::vector<std::string> TelaCalculoAutomatico::datas_legais(const std::string& receita,
                                                              const std::string& periodicidade, const std::string& pa,
                                                              std::int16_t tributo, int tipo_vcto) {
  return consulta_vencimentos(receita, periodicidade, pa, tributo, tipo_vcto).value_or(std::vector<std::string>{});
}

std::optional<std::vector<std::string>> TelaCalculoAutomatico::consulta_vencimentos(
    const std::string& receita, const std::string& periodicidade, const std::string& pa, std::int16_t tributo,
    int tipo_vcto) {
  const auto& e = shell::estado();
  try {
    return vencimentos_legais(
        {receita, periodicidade, pa, tributo, tipo_vcto, e.cd_municipio_fixo, e.sg_uf_fixo, e.ident_tipo_ct},
        shell::texto_conexao());
  } catch (const ErroVetrasco& erro) {
    mostra_erro_servico(erro);
    return std::nullopt;
  }
}

std::optional<std::vector<std::string>> TelaCalculoAutomatico::vencimentos_do_periodo() {
  return consulta_vencimentos(t(txtreceita), cmbtipoperiodo->currentText().toStdString(), t(TxtPA), pcd_tributo,
                              TipoVcto);
}

void TelaCalculoAutomatico::mostra_vencimentos(const std::vector<std::string>& datas, const std::string& escolhida) {
  cmbVcto->clear();
  for (const auto& d : datas) cmbVcto->addItem(q(d));
  cmbVcto->setCurrentIndex(std::max(0, cmbVcto->findText(q(escolhida), Qt::MatchExactly)));
  txtvcto->hide();
  cmbVcto->show();
  cmbVcto->setEnabled(true);
}

void TelaCalculoAutomatico::espera_escolha_do_vencimento(std::optional<std::string> recusado) {
  vencimento_recusado_ = std::move(recusado);
  // The empty list says what it waits for.
  cmbVcto->setPlaceholderText(vencimento_recusado_ ? QStringLiteral("Escolha…") : QString());
}

// A loaded line's own legal due dates: those of its code and period, not
// of the entry that was on the screen. Its period was accepted when it was
// calculated; its check gives the due-date kind again, the box untouched.
void TelaCalculoAutomatico::vencimentos_da_linha(const Linha& l) {
  CampoPa campo{shell::compacta_pa(l.tb_pa), 8};
  ContextoPa ctx{cmbtipoperiodo->currentText().toStdString(), t(txtreceita),
                 static_cast<int>(leading_number(PHOJE.substr(0, 4))), [this](Serial d) { return dia_inutil_pa(d); }};
  const auto r = calc::critica_txtpa(campo, ctx);
  if (r.codigo != 0) {
    cmbVcto->clear();
    return;
  }
  TipoVcto = r.tipo_vcto;
  preenche_vencimentos();
}

// A calculated line's legal due dates in a municipality: the list a line of
// its code and period typed there is offered; none where the period has
// none, or when the service fails (its message said).
std::vector<std::string> TelaCalculoAutomatico::vencimentos_legais_da_linha(const Linha& l, const std::string& municipio,
                                                                           const std::string& uf) {
  const auto& e = shell::estado();
  const std::string receita = l.celulas[kColReceita];
  const auto dia_inutil = [&](Serial d) {
    try {
      clsVetrasco objeto;
      objeto.STRING_CONEXAO(shell::texto_conexao());
      objeto.E_CD_IDENT_TIPO_CT = e.ident_tipo_ct;
      Variant data = Variant::date(d);
      std::string u = uf, m = municipio;
      return objeto.ChamaCOTBDIASinuteis(data, u, m) != 0;
    } catch (const ErroVetrasco& erro) {
      mostra_erro_servico(erro);
      return true;
    }
  };
  CampoPa campo{shell::compacta_pa(l.tb_pa), 8};
  ContextoPa ctx{l.tb_tipo_periodo, receita, static_cast<int>(leading_number(PHOJE.substr(0, 4))), dia_inutil};
  const auto r = calc::critica_txtpa(campo, ctx);
  if (r.codigo != 0) return {};
  try {
    return vencimentos_legais({receita, l.tb_tipo_periodo, l.tb_pa,
                               static_cast<std::int16_t>(leading_number(l.tb_tributo)), r.tipo_vcto, municipio, uf,
                               e.ident_tipo_ct},
                              shell::texto_conexao());
  } catch (const ErroVetrasco& erro) {
    mostra_erro_servico(erro);
    return {};
  }
}

void TelaCalculoAutomatico::opcoes_alienacao_pelo_pa() {
  const auto fim = fim_do_mes_do_pa(t(TxtPA));
  if (eh_4600(t(txtreceita)) && fim && *fim < *date_serial(2005, 10, 1)) {
    optalienao->setChecked(true);
    optaliesim->setEnabled(false);
    optalienao->setEnabled(false);
  } else {
    optaliesim->setEnabled(true);
    optalienao->setEnabled(true);
  }
}

void TelaCalculoAutomatico::fim_saida_pa() {
  if (cmdexcluir->isEnabled()) cmdatualizar->setEnabled(true);
  opcoes_alienacao_pelo_pa();
  const auto fim = fim_do_mes_do_pa(t(TxtPA));
  const auto alienacao = data_do_texto(t(txtdtalienacao));
  if (alienacao && fim && *alienacao > *fim) {
    aviso("Data de alienação maior que o Período de apuração.");
    txtdtalienacao->clear();
  }
  editando_linha = 0;
}

void TelaCalculoAutomatico::cmbVcto_LostFocus() {
  txtAuxiliar->setEnabled(true);
  txtAuxiliar2->setEnabled(true);
  // A legal due date of the period, as the list gives it.
  txtvcto->setText(cmbVcto->currentText());
  if (!txtvcto->text().isEmpty()) marca_aceito(txtvcto);
}

void TelaCalculoAutomatico::txtAuxiliar_Change() {
  if (!carregada_) return;
  if (cmbVcto->count() >= 1) {
    cmbVcto->show();
    txtvcto->hide();
    if (cmbVcto->count() == 1) {
      cmbVcto_LostFocus();
      txtvalor->setFocus();
    } else {
      cmbVcto->setFocus();
    }
  } else {
    txtvcto->show();
    cmbVcto->hide();
    txtvcto->setFocus();
  }
}

void TelaCalculoAutomatico::txtAuxiliar2_Change() {
  if (!carregada_) return;
  if (cmbVcto->count() >= 1) {
    cmbVcto->show();
    txtvcto->hide();
    cmbVcto->setFocus();
  } else {
    txtvcto->show();
    cmbVcto->hide();
    txtvcto->setFocus();
  }
}

// ---- Due date ----------------------------------------------------------------

void TelaCalculoAutomatico::aplica_estado_multa(const ResultadoVencimento& r) {
  switch (r.multa) {
    case EstadoMulta::Inalterado: break;
    case EstadoMulta::SoDesabilitaMulta:
      txtdtvctomulta->setEnabled(false);
      txtpermultaof->setEnabled(false);
      break;
    case EstadoMulta::HabilitaMulta:
      for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label4, txtpermultaof, txtdtvctomulta, Frame3})
        w->setEnabled(true);
      FrameAlienacao->hide();
      FrameAlienacao->setEnabled(false);
      break;
    case EstadoMulta::DesabilitaMulta:
      for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label4, txtpermultaof, txtdtvctomulta, Frame3})
        w->setEnabled(false);
      FrameAlienacao->setVisible(r.mostra_alienacao);
      FrameAlienacao->setEnabled(r.mostra_alienacao);
      break;
  }
}

int TelaCalculoAutomatico::critica_txtvcto() {
  const std::string vcto = t(txtvcto), receita = t(txtreceita), per = cmbtipoperiodo->currentText().toStdString();
  // The period as the user entered it: entering the period box writes it
  // for typing, and the due date's leave handling runs after that when the
  // user goes back to the period.
  std::string pa = t(TxtPA);
  if (const auto expandido = expande_digitado(per, pa)) pa = edita_pa(*expandido);
  const auto r = calc::critica_txtvcto(
      {vcto, receita, pa, per, strDate, pin_Multa_Isolada == "1", pin_Lcto_Oficio != "0"});
  aplica_estado_multa(r);
  // A refused date stays as it was typed.
  if (r.codigo == 0) {
    txtvcto->setText(q(r.texto));
    marca_aceito(txtvcto);
  }
  if (r.trimestre_incompativel) message_box(shell::estado().titulo_aplicacao, "Trimestre Incompatível");
  return r.codigo;
}

// The due date in the list's form, whichever form the box holds: entering
// the box writes a loaded line's date for typing, and the period's leave
// handling may refill the list after that.
std::string TelaCalculoAutomatico::vencimento_exibido() const {
  const std::string vcto = t(txtvcto);
  return shell::formata_data(vcto).value_or(vcto);
}

void TelaCalculoAutomatico::txtvcto_GotFocus() {
  txtAuxiliar->setEnabled(false);
  txtAuxiliar2->setEnabled(false);
  limpa_frmdarf();
  QWidget* ativo = controle_ativo();
  if (eh_botao(ativo) ? (ativo != cmdincluir && ativo != cmdatualizar) : outra_janela_ativa()) return;
  para_digitar(txtvcto);
  txtvcto->setSelection(0, shell::kSelecaoDataInteira);
}

void TelaCalculoAutomatico::txtvcto_LostFocus(QWidget* destino) {
  if (editando_linha == 1) return;
  txtAuxiliar->setEnabled(true);
  txtAuxiliar2->setEnabled(true);
  if (eh_botao(destino) || outra_janela_ativa() || txtvcto->text().isEmpty()) return;
  if (destino == txtdtconsolidacao) {
    txtvcto->setFocus();
    return;
  }
  // A date accepted already is not checked as typing: the one legal due
  // date copied in while the box had the focus (the period's leave
  // handling runs after the box was entered).
  if (aceito(txtvcto)) return;
  switch (critica_txtvcto()) {
    case 0: break;
    case 1:
      aviso(mensagem_vcto(1));
      foca(txtvcto, 0, shell::kSelecaoDataInteira);
      break;
    case 2:
      aviso(mensagem_vcto(2));
      foca(txtvcto, 0, shell::kSelecaoDataInteira);
      break;
    case 3:
      aviso(mensagem_vcto(3));
      foca(txtvcto, 0, shell::kSelecaoDataInteira);
      break;
    case 4:
      TxtPA->setFocus();
      aviso(mensagem_vcto(4));
      break;
    case 5:
      aviso(mensagem_vcto(5));
      foca(txtvcto, 0, shell::kSelecaoDataInteira);
      break;
    case 6:
      txtvcto->clear();
      txtreceita->setFocus();
      aviso(mensagem_vcto(6));
      break;
  }
}

// ---- Amount and ex officio fine ------------------------------------------------------

int TelaCalculoAutomatico::critica_txtvalor() {
  const auto r = calc::critica_txtvalor(t(txtvalor));
  if (r.codigo == 0) {
    txtvalor->setText(q(r.texto));
    marca_aceito(txtvalor);
  }
  return r.codigo;
}

// The box has no length limit: a limit would cut a pasted text (blanks
// around it, a longer form) into another amount, accepted without a word.
// An over-long text is refused by the reading and kept.
void TelaCalculoAutomatico::txtvalor_GotFocus() {
  limpa_frmdarf();
  if (!txtvalor->text().isEmpty()) {
    // Only the accepted amount turns into its typing form; any other text,
    // refused or not checked yet, stays as it is.
    if (aceito(txtvalor)) {
      const std::string v = t(txtvalor);
      if (const std::string digitar = shell::valor_para_digitar(v); digitar != v) txtvalor->setText(q(digitar));
    }
    txtvalor->selectAll();
  }
}

void TelaCalculoAutomatico::txtvalor_LostFocus(QWidget* destino) {
  if (eh_botao(destino)) {
    if (destino != cmdincluir && destino != cmdatualizar) return;
  } else if (outra_janela_ativa()) {
    return;
  }
  if (!txtvalor->text().isEmpty()) {
    if (const int codigo = critica_txtvalor(); codigo != 0) {
      aviso(mensagem_valor(codigo, t(txtvalor)));
      foca(txtvalor, 0, static_cast<int>(txtvalor->text().size()));
    }
  }
  if (destino == txtAuxiliar2) txtAuxiliar2_Change();
}

int TelaCalculoAutomatico::critica_txtpermultaof() {
  QCoreApplication::processEvents();
  const auto r = calc::critica_txtpermultaof(t(txtpermultaof), t(txtdtvctomulta));
  if (r.codigo == 0) {
    txtpermultaof->setText(q(r.texto));
    marca_aceito(txtpermultaof);
  }
  return r.codigo;
}

void TelaCalculoAutomatico::txtpermultaof_LostFocus(QWidget* destino) {
  if (eh_botao(destino)) {
    if (destino != cmdincluir) return;
  } else if (outra_janela_ativa()) {
    return;
  }
  if (txtpermultaof->text().isEmpty()) return;
  const int codigo = critica_txtpermultaof();
  if (codigo == 1) {
    txtpermultaof->clear();
    foca(txtdtvctomulta, 0, 5);
    aviso("Data multa vcto inválida.");
  } else if (codigo >= 2 && codigo <= 4) {
    foca_inteira(txtpermultaof);
    aviso("Valor do percentual de Multa inválido.");
  }
}

int TelaCalculoAutomatico::critica_txtdtvctomulta() {
  const auto r = calc::critica_txtdtvctomulta(t(txtdtvctomulta), t(txtvcto));
  // A refused date stays as it was typed.
  if (r.codigo == 0) {
    txtdtvctomulta->setText(q(r.texto));
    marca_aceito(txtdtvctomulta);
  }
  return r.codigo;
}

void TelaCalculoAutomatico::txtdtvctomulta_GotFocus() {
  limpa_frmdarf();
  para_digitar(txtdtvctomulta);
  txtdtvctomulta->setSelection(0, shell::kSelecaoDataInteira);
}

void TelaCalculoAutomatico::txtdtvctomulta_LostFocus(QWidget* destino) {
  if (eh_botao(destino) || outra_janela_ativa()) return;
  if (txtdtvctomulta->text().isEmpty()) {
    txtpermultaof->clear();
    return;
  }
  const int codigo = critica_txtdtvctomulta();
  if (codigo == 0) return;
  if (codigo == 3) {
    foca(txtvcto, 0, shell::kSelecaoDataInteira);
    aviso("Informe a data de vencimento.");
    return;
  }
  txtdtvctomulta_GotFocus();
  txtdtvctomulta->setFocus();
  txtdtvctomulta->setSelection(0, shell::kSelecaoDataInteira);
  if (codigo == 1) aviso("Data multa de ofício inválida");
  else if (codigo == 2) aviso("A data de vencimento informada não é dia útil.");
  else aviso("Data de vencimento da multa deve ser no mínimo igual a data de vencimento da Receita.");
}

// ---- Alienation (revenue 4600) --------------------------------------------------

void TelaCalculoAutomatico::optaliesim_Click() {
  if (pergunta_alienacao) {
    const auto data = data_do_texto(t(txtdtalienacao));
    if (!txtdtalienacao->text().isEmpty() && data && *data < *date_serial(2005, 10, 14)) {
      aviso("A vigência inicial do art. 39 da Lei 11.196/2005 é 14/10/2005.");
      optalienao->setChecked(true);
    } else {
      const auto resposta = message_box(
          shell::estado().titulo_aplicacao,
          "Trata-se de imposto sobre ganho auferido por pessoa física residente no País decorrente da venda de "
          "imóvel residencial cujo produto não foi aplicado na aquisição de imóveis residenciais dentro do prazo "
          "de 180 dias, nos termos do Art. 39 da Lei nº 11.196/2005?",
          MsgIcon::Question, MsgButtons::YesNo);
      if (resposta != MsgAnswer::Yes) optalienao->setChecked(true);
    }
  }
  pergunta_alienacao = true;
}

void TelaCalculoAutomatico::txtdtalienacao_GotFocus() {
  para_digitar(txtdtalienacao);
  txtdtalienacao->selectAll();
}

void TelaCalculoAutomatico::txtdtalienacao_LostFocus() {
  if (!txtdtalienacao->text().isEmpty()) confere_dtalienacao();
}

bool TelaCalculoAutomatico::confere_dtalienacao() {
  const auto recusa = [&](const char* texto) {
    foca(txtdtalienacao, 0, shell::kSelecaoDataInteira);
    aviso(texto);
    return false;
  };
  const auto dt = shell::formata_data(t(txtdtalienacao));
  const auto data = dt ? data_do_texto(*dt) : std::nullopt;
  if (!data) return recusa("Data de alienação inválida.");
  if (*data < *date_serial(2005, 10, 14) && optaliesim->isChecked()) {
    optalienao->setChecked(true);
    return recusa("A vigência inicial do art. 39 da Lei 11.196/2005 é 14/10/2005.");
  }
  const auto fim = fim_do_mes_do_pa(t(TxtPA));
  if (TxtPA->text().size() == 7 && fim && *data > *fim) return recusa("A Data de alienação é maior que o Período de apuração.");
  txtdtalienacao->setText(q(*dt));
  marca_aceito(txtdtalienacao);
  return true;
}

// ---- Payment date ------------------------------------------------------------

void TelaCalculoAutomatico::ultima_data_selic() {
  const auto limites = shell::le_limites_serie("SELIC");
  if (limites.falhou()) return shell::mostra_erro(limites.falha());
  const std::optional<Serial> ultima = limites->ultima;
  if (!ultima) {
    // Without SELIC no payment date passes the limit.
    aviso("Não existe SELIC no Banco de Dados.");
    return;
  }
  limite_ = calc::ultima_data_selic(*ultima, [this](Serial d) { return dia_inutil_instalacao(d); });
}

bool TelaCalculoAutomatico::dia_inutil_instalacao(Serial d) {
  auto& e = shell::estado();
  if (e.ident_tipo_ct == 0) e.ident_tipo_ct = servico::kTipoCtImposto;
  // Municipality of the personalisation and its state.
  std::string mun, uf;
  const auto p = shell::le_personalizacao();
  // The database failed and said so; the service would fail on it again.
  if (p.falhou()) {
    shell::mostra_erro(p.falha());
    return false;
  }
  if (*p) {
    mun = (*p)->cd_mun;
    const auto m = shell::le_municipio(mun);
    if (m.falhou()) shell::mostra_erro(m.falha());
    else if (*m) uf = (*m)->uf;
  }
  try {
    clsVetrasco objeto;
    objeto.STRING_CONEXAO(shell::texto_conexao());
    objeto.E_CD_IDENT_TIPO_CT = e.ident_tipo_ct;
    Variant data = Variant::date(d);
    return objeto.ChamaCOTBDIASinuteis(data, uf, mun) == 1;
  } catch (const ErroVetrasco& erro) {
    mostra_erro_servico(erro);
    return false;
  }
}

void TelaCalculoAutomatico::txtdtconsolidacao_GotFocus() {
  para_digitar(txtdtconsolidacao);
  txtdtconsolidacao->setSelection(0, shell::kSelecaoDataInteira);
}

void TelaCalculoAutomatico::txtdtconsolidacao_LostFocus(QWidget* destino) {
  if (!eh_botao(destino) && outra_janela_ativa()) return;
  if (txtdtconsolidacao->text().isEmpty()) return;
  confere_dtconsolidacao();
}

bool TelaCalculoAutomatico::confere_dtconsolidacao() {
  const auto r = critica_dtconsolidacao(t(txtdtconsolidacao), limite_.amd(), ChamadorData::SaidaDoCampo,
                                        [this](Serial d) { return dia_inutil_instalacao(d); });
  if (r.codigo != 0) {
    if (r.codigo == 3 || r.codigo == 5) {
      txtdtconsolidacao_GotFocus();
      txtdtconsolidacao->setFocus();
    } else {
      foca(txtdtconsolidacao, 0, shell::kSelecaoDataInteira);
    }
    aviso(mensagem_dtconsolidacao(r.codigo, ChamadorData::SaidaDoCampo));
    return false;
  }
  txtdtconsolidacao->setText(q(r.texto));
  marca_aceito(txtdtconsolidacao);
  if (linhas_.linha_aux() > 0 && r.texto != dt_consolidacao_linhas) {
    dt_consolidacao_linhas = r.texto;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // What is being typed, a new line or the edit of a line, stays, and so
    // does the focus: the command clicked goes on with it.
    refaz_calculo(false);
    QApplication::restoreOverrideCursor();
    marca_alterado();  // the file keeps the payment date
  } else {
    dt_consolidacao_linhas = r.texto;
  }
  return true;
}

bool TelaCalculoAutomatico::data_pagamento_aceita() {
  // An empty box is left as leaving it leaves it: the lines keep their date.
  if (txtdtconsolidacao->text().isEmpty() || aceito(txtdtconsolidacao)) return true;
  return confere_dtconsolidacao();
}

bool TelaCalculoAutomatico::bloco_data_pagamento() {
  // Read in whatever form it is: a refused date stays as it was typed.
  const auto r = critica_dtconsolidacao(t(txtdtconsolidacao), limite_.amd(), ChamadorData::Comando, {});
  if (r.codigo != 0) {
    if (r.codigo == 3) {
      txtdtconsolidacao_GotFocus();
      txtdtconsolidacao->setFocus();
    } else {
      foca(txtdtconsolidacao, 0, shell::kSelecaoDataInteira);
    }
    aviso(mensagem_dtconsolidacao(r.codigo, ChamadorData::Comando));
    return false;
  }
  txtdtconsolidacao->setText(q(r.texto));
  marca_aceito(txtdtconsolidacao);
  if (linhas_.linha_aux() > 0 && r.texto != dt_consolidacao_linhas) {
    dt_consolidacao_linhas = r.texto;
    refaz_calculo(false);
    marca_alterado();
  } else {
    dt_consolidacao_linhas = r.texto;
  }
  return true;
}

}  // namespace pelorn::calc
