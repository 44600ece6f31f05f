#include "program/line_rules/typed_line.h"

#include "program/line_rules/calculation_call.h"
#include "program/line_rules/period_forms.h"
#include "platform/database_failures.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/period_check.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"
#include "program/data/readers.h"
#include "program/line_rules/revenue_rules.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {

// A revenue code as its field's leave check left it.
struct ContextoLinhas::Receita {
  std::optional<std::string> erro;
  std::string nome;
  std::int16_t subgrupo = 0;                           // pcd_tributo
  std::string multa_isolada = "0", lcto_oficio = "0";  // pin_Multa_Isolada, pin_Lcto_Oficio
  std::vector<std::string> periodicidades;             // items of the period-type list
};

// A period of a code as its field's leave check left it, with the legal
// due dates the screen then offers.
struct ContextoLinhas::Periodo {
  std::optional<std::string> erro;
  std::string periodicidade;  // item of the period-type list
  std::string pa;             // edited form
  int tipo_vcto = 0;
  std::vector<std::string> vencimentos;
};

namespace {

using Receita = ContextoLinhas::Receita;
using Periodo = ContextoLinhas::Periodo;

std::string texto_falha(const std::exception& e) {
  const DbFailureReport f = db_failure_report(e);
  return std::to_string(f.number) + " - " + f.description;
}

// Digits and slashes in the given shape ('9' a digit, other characters as
// they stand).
bool tem_forma(std::string_view texto, std::string_view forma) {
  if (texto.size() != forma.size()) return false;
  for (std::size_t i = 0; i < forma.size(); ++i) {
    if (forma[i] == '9' ? !(texto[i] >= '0' && texto[i] <= '9') : texto[i] != forma[i]) return false;
  }
  return true;
}

// The code's row, periodicities and use, as the code field's leave check
// reads them.
Receita le_receita(const std::string& codigo, const std::string& hoje) {
  Receita r;
  if (!is_numeric_br(codigo)) return r.erro = kReceitaInvalida, r;
  const auto lida = shell::le_receita(codigo);
  if (lida.falhou()) return r.erro = texto_falha(lida.falha()), r;
  if (!*lida) return r.erro = kReceitaInvalida, r;
  const shell::LinhaReceita& linha = **lida;
  r.nome = linha.nm_receita;
  r.subgrupo = static_cast<std::int16_t>(leading_number(linha.cd_tributo.value_or(std::string())));
  r.multa_isolada = linha.in_multa_isolada ? "1" : "0";
  r.lcto_oficio = linha.in_lancamento_ofic ? "1" : "0";
  const auto codigos = shell::le_periodicidades(codigo);
  if (codigos.falhou()) return r.erro = texto_falha(codigos.falha()), r;
  r.periodicidades = itens_de_periodicidade(*codigos);
  if (const auto dia = data_do_texto(hoje); dia && shell::receita_extinta(linha.dt_extin_receita, *dia))
    return r.erro = kReceitaExtinta, r;
  switch (shell::destino_no_calculo(linha.in_uso_pelorn_auto)) {
    case shell::DestinoReceita::NaoPermitida: return r.erro = kReceitaNaoPermitida, r;
    case shell::DestinoReceita::DarfManual: return r.erro = kReceitaDoDarfManual, r;
    case shell::DestinoReceita::CalculoAutomatico: break;
  }
  return r;
}

// Whether a day is no business day, for the period check: as the screen's
// check of the period, a day the service cannot answer for is refused, and
// the service's failure is kept to be told in place of the period's refusal.
bool dia_inutil_pa(Serial d, const ContextoLinhas& c, std::optional<std::string>& falha) {
  try {
    clsVetrasco objeto;
    objeto.STRING_CONEXAO(c.conexao);
    objeto.E_CD_IDENT_TIPO_CT = servico::kTipoCtImposto;
    Variant data = Variant::date(d);
    std::string uf = c.uf, mun = c.municipio;
    return objeto.ChamaCOTBDIASinuteis(data, uf, mun) != 0;
  } catch (const ErroVetrasco& e) {
    if (!falha) falha = std::to_string(e.numero()) + " - " + e.descricao();
    return true;
  }
}

// The period typed in the periodicity of the code that writes it in that
// form, through the period field's leave check, and the due dates offered.
Periodo le_periodo(const std::string& codigo, const Receita& receita, const std::string& texto,
                   const ContextoLinhas& c) {
  Periodo p;
  const std::string invalido = mensagem_pa_da_linha(1);
  int tamanho = 0;
  if (tem_forma(texto, "9999")) tamanho = 2;
  else if (tem_forma(texto, "99/9999")) tamanho = 4;
  else if (tem_forma(texto, "99/99/9999")) tamanho = 6;
  for (const std::string& item : receita.periodicidades) {
    const auto* per = periodicidade(item);
    if (per && per->tamanho_digitacao == tamanho && p.periodicidade.empty()) p.periodicidade = item;
  }
  if (p.periodicidade.empty()) return p.erro = invalido, p;
  CampoPa campo{shell::compacta_pa(texto), tamanho};
  std::optional<std::string> falha;
  ContextoPa ctx{p.periodicidade, codigo, static_cast<int>(leading_number(c.hoje.substr(6, 4))),
                 [&c, &falha](Serial d) { return dia_inutil_pa(d, c, falha); }};
  const auto r = critica_txtpa(campo, ctx);
  if (r.codigo == kFalhaNoBanco) return p.erro = "Falha na leitura do banco de dados.", p;
  if (falha) return p.erro = *falha, p;
  if (r.codigo != 0) return p.erro = mensagem_pa_da_linha(r.codigo), p;
  // A year the typing form cannot carry (two digits) comes back another.
  if (campo.texto != texto) return p.erro = invalido, p;
  p.pa = campo.texto;
  p.tipo_vcto = r.tipo_vcto;
  try {
    p.vencimentos = vencimentos_legais({codigo, p.periodicidade, p.pa, receita.subgrupo, p.tipo_vcto, c.municipio,
                                        c.uf, servico::kTipoCtImposto},
                                       c.conexao);
  } catch (const ErroVetrasco&) {
    p.vencimentos.clear();  // the date is then checked as typed
  }
  return p;
}

template <class T, class F>
const T& guardado(std::map<std::string, std::shared_ptr<const T>>& guarda, const std::string& chave, F&& le) {
  auto it = guarda.find(chave);
  if (it == guarda.end()) it = guarda.emplace(chave, std::make_shared<const T>(le())).first;
  return *it->second;
}

ResultadoDigitada recusa(std::string erro) {
  ResultadoDigitada r;
  r.erro = std::move(erro);
  return r;
}

// A capital gain's date of sale and art. 39 answer, as the screen's
// alienation box and options take them: only for revenue 4600 without ex
// officio fine, where the date is required; "sim" not before the law's
// start (14/10/2005), and not asked for a period before 10/2005; the date
// not after the period's month.
struct Alienacao {
  std::string data;  // dd/mm/yyyy, or empty where not asked
  bool art39 = false;
  std::string recusa;
};

Alienacao le_alienacao(const LinhaDigitada& d, const std::string& codigo, const Receita& receita,
                       const Periodo& periodo) {
  Alienacao a;
  const std::string data(trim_white_space(d.alienacao_data));
  const std::string resposta(trim_white_space(d.alienacao_art39));
  const bool multa_de_oficio = receita.lcto_oficio != "0" && receita.multa_isolada != "1";
  if (codigo != "4600" || multa_de_oficio) {
    if (!data.empty() || !resposta.empty())
      a.recusa = "A data de alienação e a resposta do art. 39 só se informam para a receita 4600 sem multa de ofício.";
    return a;
  }
  if (equals_no_case(resposta, "sim") || equals_no_case(resposta, "s")) {
    a.art39 = true;
  } else if (!resposta.empty() && !equals_no_case(resposta, "não") && !equals_no_case(resposta, "nao") &&
             !equals_no_case(resposta, "n") && !equals_no_case(resposta, "NÃO")) {
    a.recusa = "Resposta do art. 39 inválida: " + citacao_da_linha(resposta) + ". Escreva sim ou não.";
    return a;
  }
  // The list's column named: a list that has no such column is told where
  // the date goes.
  if (data.empty()) return a.recusa = "Informe a data de alienação (coluna alienacao_data).", a;
  const auto lida = shell::formata_data(data);
  const auto dia = lida ? data_do_texto(*lida) : std::nullopt;
  if (!dia) return a.recusa = "Data de alienação inválida.", a;
  a.data = *lida;
  std::optional<Serial> fim_do_pa;
  if (periodo.pa.size() == 7)
    fim_do_pa = date_serial(static_cast<int>(leading_number(periodo.pa.substr(3, 4))),
                            static_cast<int>(leading_number(periodo.pa.substr(0, 2))) + 1, 0);
  // Before 10/2005 the screen fixes the answer at "Não".
  if (a.art39 && fim_do_pa && *fim_do_pa < *date_serial(2005, 10, 1))
    return a.recusa = "A pergunta do art. 39 da Lei 11.196/2005 não se aplica a período de apuração anterior a 10/2005.",
           a;
  if (a.art39 && *dia < *date_serial(2005, 10, 14))
    return a.recusa = "A vigência inicial do art. 39 da Lei 11.196/2005 é 14/10/2005.", a;
  if (fim_do_pa && *dia > *fim_do_pa) return a.recusa = "A Data de alienação é maior que o Período de apuração.", a;
  return a;
}

}  // namespace

std::vector<std::string> vencimentos_legais(const PedidoVencimentos& p, const std::string& conexao) {
  PartesPeriodo partes;
  const bool tem_partes = partes_por_periodicidade(p.periodicidade, p.pa, partes);
  clsVetrasco objeto;
  objeto.STRING_CONEXAO(conexao);
  if (tem_partes) {
    objeto.E_AN_PERIODO = partes.ano;
    objeto.E_ME_PERIODO = partes.mes;
    objeto.E_DI_PERIODO = partes.dia;
  }
  objeto.E_CD_SUBGRUPO_TRIBUTO = p.subgrupo;
  objeto.E_IN_TIPO_PERIODO = codigo_periodicidade(p.periodicidade);
  objeto.E_CD_RECEITA = static_cast<std::int16_t>(leading_number(p.receita));
  objeto.E_CD_MUNICIPIO = p.municipio;
  objeto.E_CD_UF = p.uf;
  objeto.E_CD_IDENT_TIPO_CT = p.ident_tipo_ct;
  Variant lista;
  auto tipo = static_cast<std::int16_t>(p.tipo_vcto);
  std::vector<std::string> datas;
  if (objeto.ApresentaVencimentos(lista, tipo))
    if (const auto* textos = lista.as_text_array()) datas = *textos;
  return datas;
}

std::optional<std::vector<std::string>> periodicidades_da_receita(const std::string& codigo) {
  const auto codigos = shell::le_periodicidades(codigo);
  if (codigos.falhou()) return std::nullopt;
  return itens_de_periodicidade(*codigos);
}

ResultadoDigitada calcula_linha_digitada(const LinhaDigitada& d, ContextoLinhas& c) {
  // Revenue code: a spreadsheet drops the leading zeros of 0561.
  std::string codigo(trim_blanks(d.receita));
  if (!codigo.empty() && codigo.size() < 4 && shell::so_digitos(codigo)) codigo.insert(0, 4 - codigo.size(), '0');
  const Receita& receita = guardado(c.receitas, codigo, [&] { return le_receita(codigo, c.hoje); });
  if (receita.erro) return recusa(*receita.erro);

  const std::string texto_pa(trim_blanks(d.periodo));
  const Periodo& periodo =
      guardado(c.periodos, codigo + "|" + texto_pa, [&] { return le_periodo(codigo, receita, texto_pa, c); });
  if (periodo.erro) return recusa(*periodo.erro);

  const auto vcto = confere_vencimento_da_linha(d.vencimento, periodo.vencimentos,
                                               {{}, codigo, periodo.pa, periodo.periodicidade, c.hoje,
                                                receita.multa_isolada == "1", receita.lcto_oficio != "0"});
  if (!vcto.recusa.empty()) return recusa(vcto.recusa);

  const auto valor = critica_txtvalor(d.valor);
  if (valor.codigo != 0) return recusa(mensagem_valor_da_linha(valor.codigo, trim_blanks(d.valor)));

  const Alienacao alienacao = le_alienacao(d, codigo, receita, periodo);
  if (!alienacao.recusa.empty()) return recusa(alienacao.recusa);

  EntradaLinha e;
  e.receita = codigo;
  e.vcto = vcto.data;
  e.valor = valor.texto;
  e.pa = periodo.pa;
  e.tipo_periodo = periodo.periodicidade;
  e.dtconsolidacao = c.dt_pagamento;
  e.dtalienacao = alienacao.data;
  e.alienacao_nao = !alienacao.art39;
  e.condicao_pagamento = 7;
  e.pcd_tributo = receita.subgrupo;
  e.pin_multa_isolada = receita.multa_isolada;
  e.pin_lcto_oficio = receita.lcto_oficio;
  e.cd_municipio = c.municipio;
  e.sg_uf = c.uf;
  auto calculada = calcula_linha(*c.objeto, e, c.conexao, Modo::Calculo);
  if (!calculada.ok) return recusa(calculada.erro);
  ResultadoDigitada r;
  r.ok = true;
  r.linha = std::move(calculada.linha);
  Linha& l = r.linha;
  l.tb_ind_cond_pagto = "0";
  l.tb_dt_consolidacao = c.dt_pagamento;
  l.tb_descricao = receita.nome;
  l.tb_tributo = std::to_string(receita.subgrupo);
  l.tb_tipo_periodo = periodo.periodicidade;
  l.tb_pa = periodo.pa;
  l.tb_dt_alienacao = alienacao.data;
  l.tb_alienacao = alienacao.art39;
  return r;
}

}  // namespace pelorn::calc
