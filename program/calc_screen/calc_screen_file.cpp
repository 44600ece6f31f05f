// frm_5cts: the calculation kept as a file: saving it, opening it (each
// line checked and calculated again with the database of the day), the
// question about lines not saved, and the window title.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "program/line_rules/calculation_call.h"
#include "program/line_rules/period_forms.h"
#include "typed_marks.h"
#include "platform/files.h"
#include "platform/desktop/file_dialogs.h"
#include "platform/desktop/qt_texts.h"
#include "platform/desktop/save_wait_box.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/calc_screen/calc_screen.h"
#include "program/line_rules/line_refusals.h"
#include "program/line_rules/period_check.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/screen_kit/help_topics.h"
#include "program/texts/money_texts.h"
#include "program/data/readers.h"
#include "program/line_rules/revenue_rules.h"
#include "program/data/state.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kFiltro = "Cálculo Pelorn Vesto Dabril (*.pvdcalc)";
constexpr const char* kPerguntaNaoSalvas =
    "Há linhas neste cálculo que não foram salvas. Deseja salvá-las antes de continuar?";

// The folder the file dialogs start in: the last one used in this run,
// else the user's documents.
QString& ultima_pasta() {
  static QString pasta;
  return pasta;
}
QString pasta_sugerida() { return dialog_start_folder(ultima_pasta()); }

std::filesystem::path caminho_de(const QString& texto) { return std::filesystem::path(texto.toStdString()); }
std::string nome_de(const std::filesystem::path& p) { return p.filename().string(); }

// The version the program shows ("Versão 5.70.72"), without the word.
std::string versao_do_programa() {
  std::string v = shell::estado().versao_aplicacao;
  const std::string palavra = "Versão ";
  if (v.rfind(palavra, 0) == 0) v.erase(0, palavra.size());
  return v;
}

bool eh_4600(const std::string& codigo) { return is_numeric_br(codigo) && leading_number(codigo) == 4600; }
bool data_completa(const std::string& texto) { return parse_ddmmyyyy(texto).has_value(); }

}  // namespace

// ---- Saving ---------------------------------------------------------------------

ArquivoCalculo TelaCalculoAutomatico::arquivo_da_tela() const {
  ArquivoCalculo a;
  // The date the lines were calculated for: not one being typed, nor one
  // put in the box and not checked.
  a.data_pagamento = dt_consolidacao_linhas;
  a.versao_programa = versao_do_programa();
  for (int i = 0; i < linhas_.linha_aux(); ++i) a.linhas.push_back(linha_do_arquivo(linhas_[i]));
  return a;
}

bool TelaCalculoAutomatico::salva_em(const std::filesystem::path& caminho) {
  const ArquivoCalculo arquivo = arquivo_da_tela();
  // Each line is read back as opening the file reads it: a line it would
  // refuse is not written, or the calculation would reopen without it.
  // Nothing is written and the old file stays.
  for (std::size_t i = 0; i < arquivo.linhas.size(); ++i) {
    const LinhaArquivo& a = arquivo.linhas[i];
    const auto aberta = abre_linha(a, arquivo.data_pagamento);
    if (!aberta) return false;  // the database failed and said so
    if (!aberta->linha) {
      aviso("O cálculo não foi salvo em \"" + caminho.string() + "\": a linha " + std::to_string(i + 1) +
            " (receita " + citacao_da_linha(a.receita) + ", PA " + citacao_da_linha(a.periodo) + ", vencimento " +
            citacao_da_linha(a.vencimento) + ", valor " + citacao_da_linha(a.valor) +
            ") não seria aberta com o arquivo: " + aberta->recusa + " Corrija a linha e salve outra vez.");
      return false;
    }
  }
  const std::string motivo = grava_arquivo_calculo(caminho, arquivo);
  if (!motivo.empty()) {
    aviso("O cálculo não foi salvo em \"" + caminho.string() + "\": " + motivo + ".");
    // A file left empty: its kept copy was named to the user.
    save_failure_told();
    return false;
  }
  arquivo_ = caminho;
  alterado_ = false;
  linhas_omitidas_ = false;
  atualiza_titulo();
  return true;
}

void TelaCalculoAutomatico::salva_calculo() {
  if (arquivo_.empty() || linhas_omitidas_) return salva_calculo_como();
  salva_em(arquivo_);
}

void TelaCalculoAutomatico::salva_calculo_como() {
  if (linhas_.linha_aux() == 0) {
    aviso("Não há linhas calculadas para salvar.");
    return;
  }
  QFileDialog dialogo(this, QString::fromUtf8("Salvar cálculo"), pasta_sugerida(), QString::fromUtf8(kFiltro));
  dialogo.setObjectName(QStringLiteral("dlgSalvarCalculo"));
  dialogo.setProperty("help_topic", shell::ajuda::kSalvarAbrirCalculo);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setFileMode(QFileDialog::AnyFile);
  dialogo.setDefaultSuffix(QStringLiteral("pvdcalc"));
  dialogo.setOption(QFileDialog::DontConfirmOverwrite);
  set_portuguese_labels(&dialogo);
  dialogo.selectFile(arquivo_.empty() ? QStringLiteral("calculo.pvdcalc") : q(nome_de(arquivo_)));
  std::filesystem::path caminho;
  for (;;) {
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    caminho = com_extensao(caminho_de(dialogo.selectedFiles().first()));
    const QString escolhido = q(caminho.string());
    if (!QFileInfo::exists(escolhido) || ask_replace_file(shell::estado().titulo_aplicacao, escolhido)) break;
    dialogo.selectFile(escolhido);
  }
  ultima_pasta() = QFileInfo(q(caminho.string())).absolutePath();
  salva_em(caminho);
}

// ---- Unsaved lines ------------------------------------------------------------------

bool TelaCalculoAutomatico::pode_descartar_linhas() {
  if (!linhas_nao_salvas()) return true;
  switch (message_box(shell::estado().titulo_aplicacao, kPerguntaNaoSalvas, MsgIcon::Exclamation,
                      MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
      salva_calculo();
      return !linhas_nao_salvas();
    case MsgAnswer::No: return true;
    default: return false;
  }
}

void TelaCalculoAutomatico::closeEvent(QCloseEvent* evento) {
  // A save waits under its box: the screen stays, and its lines are not
  // asked about (a save from the question would run inside the waiting one).
  if (save_waits() || !pode_descartar_linhas()) {
    evento->ignore();
    return;
  }
  QWidget::closeEvent(evento);
}

void TelaCalculoAutomatico::marca_alterado() {
  alterado_ = true;
  atualiza_titulo();
}

// "Vesto Dabril", then the file's name; an asterisk while its lines are not
// saved.
void TelaCalculoAutomatico::atualiza_titulo() {
  QString titulo = QStringLiteral("Vesto Dabril");
  if (!arquivo_.empty()) titulo += QStringLiteral(" - ") + q(nome_de(arquivo_));
  if (!arquivo_.empty() && linhas_nao_salvas()) titulo += QLatin1Char('*');
  setWindowTitle(titulo);
}

// ---- Opening ------------------------------------------------------------------------

void TelaCalculoAutomatico::abre_calculo() {
  if (!pode_descartar_linhas()) return;
  QFileDialog dialogo(this, QString::fromUtf8("Abrir cálculo"), pasta_sugerida(),
                      QString::fromUtf8(kFiltro) + QStringLiteral(";;") + QString::fromUtf8("Todos os arquivos (*)"));
  dialogo.setObjectName(QStringLiteral("dlgAbrirCalculo"));
  dialogo.setProperty("help_topic", shell::ajuda::kSalvarAbrirCalculo);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.setFileMode(QFileDialog::ExistingFile);
  set_portuguese_labels(&dialogo);
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
  const QString escolhido = dialogo.selectedFiles().first();
  ultima_pasta() = QFileInfo(escolhido).absolutePath();
  abre_de(caminho_de(escolhido));
}

bool TelaCalculoAutomatico::abre_de(const std::filesystem::path& caminho) {
  const Leitura leitura = le_arquivo_calculo(caminho);
  if (leitura.situacao != SituacaoLeitura::Lido) {
    aviso(mensagem_leitura(leitura, nome_de(caminho)));
    return false;
  }
  std::vector<std::string> avisos;
  // The file's payment date, when the database of the day accepts it;
  // else the one on the screen.
  std::string pagamento = leitura.arquivo.data_pagamento;
  const auto data = critica_dtconsolidacao(shell::edita_data(pagamento), limite_.amd(), ChamadorData::SaidaDoCampo,
                                           [this](Serial d) { return dia_inutil_instalacao(d); });
  if (data.codigo != 0) {
    const std::string atual = data_completa(txtdtconsolidacao->text().toStdString())
                                  ? txtdtconsolidacao->text().toStdString()
                                  : dt_consolidacao_linhas;
    avisos.push_back("A data de pagamento do arquivo, " + pagamento + ", não foi aceita (" +
                     mensagem_dtconsolidacao(data.codigo, ChamadorData::SaidaDoCampo) +
                     "); as linhas foram calculadas para " + atual + ".");
    pagamento = atual;
  } else {
    pagamento = data.texto;
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  LinhasCalculadas novas;
  bool falhou = false;
  bool condicao_32 = false;
  for (std::size_t i = 0; i < leitura.arquivo.linhas.size(); ++i) {
    const LinhaArquivo& a = leitura.arquivo.linhas[i];
    const auto aberta = abre_linha(a, pagamento);
    if (!aberta) {
      falhou = true;
      break;
    }
    if (aberta->linha) {
      novas.acrescenta(*aberta->linha);
      condicao_32 = condicao_32 || aberta->aviso_condicao_32;
    } else {
      avisos.push_back("Linha " + std::to_string(i + 1) + " (receita " + citacao_da_linha(a.receita) + ", PA " +
                       citacao_da_linha(a.periodo) + ", vencimento " + citacao_da_linha(a.vencimento) +
                       ", valor " + citacao_da_linha(a.valor) + "): " + aberta->recusa);
    }
  }
  QApplication::restoreOverrideCursor();
  if (falhou) return false;  // the database failed and said so: the screen stays as it was

  // The grid is replaced, as after "Limpar Tela" and the lines entered.
  linhas_ = novas;
  limpa_variaveis_frm();
  if (!txtreceita->isEnabled()) {
    // Coming from a full screen, the entry fields take lines again.
    habilita_entrada(true);
    cmdatualizar->setDefault(false);
    cmdincluir->setDefault(true);
  }
  cmbCondPagto->setCurrentIndex(0);
  txtdtconsolidacao->setText(q(pagamento));
  marca_aceito(txtdtconsolidacao);
  dt_consolidacao_linhas = pagamento;
  ultima_linha = linhas_.linha_aux() - 1;
  totais_ = totais_vazios();
  if (linhas_.linha_aux() > 0) soma_totais(linhas_, ultima_linha, totais_);
  mostra_linhas();
  mostra_totais();
  limpa_frmdarf();
  cmdnovo_Click();
  habilita();
  if (linhas_.cheia()) {
    // The full screen of the commands: no new line.
    cmdincluir->setDefault(false);
    cmdincluir->setEnabled(false);
    cmdatualizar->setDefault(true);
    habilita_entrada(false);
    CmdLimpar->setFocus();
  }
  arquivo_ = caminho;
  // What the screen shows is not the file when something was left out.
  alterado_ = !avisos.empty();
  linhas_omitidas_ = linhas_.linha_aux() < static_cast<int>(leitura.arquivo.linhas.size());
  atualiza_titulo();
  if (!avisos.empty()) {
    std::string texto = "O cálculo \"" + nome_de(caminho) + "\" foi aberto com " + std::to_string(linhas_.linha_aux()) +
                        " de " + std::to_string(leitura.arquivo.linhas.size()) + " linhas.";
    for (const auto& a : avisos) texto += "\n\n" + a;
    aviso(texto);
  }
  // As after a line calculated on the screen with that condition, once.
  if (condicao_32) message_box(shell::estado().titulo_aplicacao, kAvisoCondicao32);
  return true;
}

std::optional<TelaCalculoAutomatico::LinhaAberta> TelaCalculoAutomatico::abre_linha(const LinhaArquivo& a,
                                                                                     const std::string& pagamento) {
  LinhaAberta recusada;
  const auto recusa = [&](std::string texto) {
    recusada.recusa = std::move(texto);
    return std::optional<LinhaAberta>(recusada);
  };
  // 1. Revenue code: known, in force and paid through this screen.
  if (a.receita.size() != 4 || !shell::so_digitos(a.receita)) return recusa(kReceitaInvalida);
  const auto lida = shell::le_receita(a.receita);
  if (lida.falhou()) {
    shell::mostra_erro(lida.falha());
    return std::nullopt;
  }
  // As the code's field says it: a code the database does not have is
  // no code.
  if (!*lida) return recusa(kReceitaInvalida);
  const shell::LinhaReceita& receita = **lida;
  const QDate hoje = QDate::currentDate();
  if (shell::receita_extinta(receita.dt_extin_receita, *date_serial(hoje.year(), hoje.month(), hoje.day())))
    return recusa(kReceitaExtinta);
  switch (shell::destino_no_calculo(receita.in_uso_pelorn_auto)) {
    case shell::DestinoReceita::NaoPermitida: return recusa(kReceitaNaoPermitida);
    case shell::DestinoReceita::DarfManual: return recusa(kReceitaDoDarfManual);
    case shell::DestinoReceita::CalculoAutomatico: break;
  }
  const auto tributo = static_cast<std::int16_t>(leading_number(receita.cd_tributo.value_or(std::string())));
  const bool multa_isolada = receita.in_multa_isolada;
  const bool lancamento_oficio = receita.in_lancamento_ofic;

  // 2. Periodicity: one of the code's.
  const auto codigos = shell::le_periodicidades(a.receita);
  if (codigos.falhou()) {
    shell::mostra_erro(codigos.falha());
    return std::nullopt;
  }
  const auto itens = itens_de_periodicidade(*codigos);
  if (std::find(itens.begin(), itens.end(), a.tipo_periodo) == itens.end())
    return recusa("Tipo de período \"" + a.tipo_periodo + "\" inválido para a receita.");

  // 3. Period of assessment, against the code's rules of the day.
  CampoPa campo{shell::compacta_pa(a.periodo), 8};
  ContextoPa contexto{a.tipo_periodo, a.receita, static_cast<int>(leading_number(PHOJE.substr(0, 4))),
                      [this](Serial d) { return dia_inutil_pa(d); }};
  const auto pa = calc::critica_txtpa(campo, contexto);
  if (pa.codigo == kFalhaNoBanco) return std::nullopt;
  if (pa.codigo != 0 || campo.texto != a.periodo) return recusa(mensagem_pa_da_linha(pa.codigo != 0 ? pa.codigo : 1));

  // 4. Due date: one of the period's legal dates where it has a list (an
  // empty one is the only legal date, when there is just one), else the
  // date checked as typed.
  const auto vencimento = confere_vencimento_da_linha(
      a.vencimento, datas_legais(a.receita, a.tipo_periodo, a.periodo, tributo, pa.tipo_vcto),
      {{}, a.receita, a.periodo, a.tipo_periodo, strDate, multa_isolada, lancamento_oficio});
  if (!vencimento.recusa.empty()) return recusa(vencimento.recusa);
  const std::string& vcto = vencimento.data;

  // 5. Amount, read as the amount box reads it.
  const auto valor = calc::critica_txtvalor(a.valor);
  if (valor.codigo != 0) return recusa(mensagem_valor_da_linha(valor.codigo, trim_blanks(a.valor)));

  // 6. Ex officio fine: only where the code has one, due date first.
  std::string permulta;
  if (!a.multa_oficio_vencimento.empty() || !a.multa_oficio_percentual.empty()) {
    if (!lancamento_oficio || multa_isolada) return recusa("Esta receita não tem multa de ofício.");
    if (!data_completa(a.multa_oficio_vencimento)) return recusa("Data multa de ofício inválida");
    const auto dt = calc::critica_txtdtvctomulta(shell::edita_data(a.multa_oficio_vencimento), vcto);
    if (dt.codigo == 2) return recusa("A data de vencimento informada não é dia útil.");
    if (dt.codigo != 0)
      return recusa("Data de vencimento da multa deve ser no mínimo igual a data de vencimento da Receita.");
    const auto perc = calc::critica_txtpermultaof(a.multa_oficio_percentual, a.multa_oficio_vencimento);
    if (perc.codigo != 0) return recusa("Valor do percentual de Multa inválido.");
    permulta = perc.texto;
  }

  // 7. Alienation (revenue 4600 without ex officio fine): its date, not
  // later than the period, and the art. 39 answer only from 14/10/2005.
  const bool alienacao = eh_4600(a.receita) && !(lancamento_oficio && !multa_isolada);
  if (!alienacao && (!a.alienacao_data.empty() || a.alienacao_art39))
    return recusa("Data de alienação inválida.");
  if (alienacao) {
    const auto data = parse_ddmmyyyy(a.alienacao_data);
    if (!data) return recusa("Data de alienação inválida.");
    if (a.alienacao_art39 && *data < *date_serial(2005, 10, 14))
      return recusa("A vigência inicial do art. 39 da Lei 11.196/2005 é 14/10/2005.");
    if (a.periodo.size() == 7) {
      const auto fim = date_serial(static_cast<int>(leading_number(a.periodo.substr(3, 4))),
                                   static_cast<int>(leading_number(a.periodo.substr(0, 2))) + 1, 0);
      if (fim && *data > *fim) return recusa("A Data de alienação é maior que o Período de apuração.");
    }
  }

  // 8. The calculation, as a new line of the screen.
  const bool especial = a.condicao_pagamento == kCondicaoEspecial && condicao_especial_vale(pagamento);
  EntradaLinha e;
  e.receita = a.receita;
  e.vcto = vcto;
  e.dtvctomulta = a.multa_oficio_vencimento;
  e.permultaof = permulta;
  e.valor = valor.texto;
  e.pa = a.periodo;
  e.tipo_periodo = a.tipo_periodo;
  e.dtalienacao = a.alienacao_data;
  e.alienacao_nao = !a.alienacao_art39;
  e.dtconsolidacao = pagamento;
  e.condicao_pagamento = static_cast<std::int16_t>(especial ? kCondicaoEspecial : kCondicaoNormal);
  e.pcd_tributo = tributo;
  e.pin_multa_isolada = multa_isolada ? "1" : "0";
  e.pin_lcto_oficio = lancamento_oficio ? "1" : "0";
  municipio_e_uf(e.cd_municipio, e.sg_uf);
  auto& objeto = shell::estado().obj_vetrasco;
  if (!objeto) objeto = std::make_shared<clsVetrasco>();
  const auto r = calcula_linha(*objeto, e, shell::texto_conexao(), Modo::Calculo);
  if (!r.ok) return recusa(r.erro);

  Linha l = r.linha;
  l.tb_percentual_multa = permulta;
  l.tb_dt_consolidacao = pagamento;
  l.tb_dt_vcto_multa = a.multa_oficio_vencimento;
  l.tb_descricao = receita.nm_receita;
  l.tb_tributo = std::to_string(tributo);
  l.tb_tipo_periodo = a.tipo_periodo;
  l.tb_pa = a.periodo;
  l.tb_dt_alienacao = a.alienacao_data;
  l.tb_alienacao = a.alienacao_art39;
  l.tb_valor = valor.texto;
  l.tb_ind_cond_pagto = especial ? "1" : "0";
  LinhaAberta aberta;
  aberta.linha = l;
  aberta.aviso_condicao_32 = r.aviso_condicao_32;
  return aberta;
}

}  // namespace pelorn::calc
