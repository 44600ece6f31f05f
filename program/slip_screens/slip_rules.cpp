#include "program/slip_screens/slip_rules.h"

#include <algorithm>
#include <iterator>

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/line_rules/revenue_codes.h"
#include "program/slip_screens/money_fields.h"

namespace pelorn::slip {
namespace {

template <std::size_t N>
bool na_lista(std::string_view v, const std::string_view (&lista)[N]) {
  return std::find(std::begin(lista), std::end(lista), v) != std::end(lista);
}

std::string observacoes(const TelaGuia& t) { return t.obs1 + " " + t.obs2; }

}  // namespace

bool so_sem_codigo_barras(std::string_view codigo) {
  static constexpr std::string_view kCodigos[] = {"5775", "5762", "4570", "2593"};
  return na_lista(codigo, kCodigos);
}

bool periodo_antes_do_simples(std::string_view codigo, std::string_view pa) {
  if (!is_numeric_br(codigo) || leading_number(codigo) != shell::kReceitaDarfSimples) return false;
  const auto d = parse_ddmmyyyy(pa);
  return d && *d < *date_serial(1997, 1, 1);
}

int ano_do_texto(std::string_view data) {
  return data.size() > 6 ? static_cast<int>(leading_number(data.substr(6, 4))) : 0;
}

std::string referencia_17(std::string_view referencia) {
  const std::string t = std::string(17, '0') + std::string(referencia);
  return t.substr(t.size() - 17);
}

bool pergunta_matriz(std::optional<std::string> tributo, std::string_view codigo, int ano) {
  // Exemption A: these tax groups and codes until 1998.
  static constexpr std::string_view kTributosA[] = {"0126", "0359", "0368", "0377"};
  static constexpr std::string_view kCodigosA[] = {"8143", "8237", "8156", "8240"};
  // Exemption B: these tax groups and codes until 1996.
  static constexpr std::string_view kTributosB[] = {"0251", "0100"};
  static constexpr std::string_view kCodigosB[] = {"1142", "5869", "5871", "5884", "5978", "6420", "6651", "7213"};
  if (!tributo) return ano > 1998;
  if ((na_lista(*tributo, kTributosA) || na_lista(codigo, kCodigosA)) && ano <= 1998) return false;
  if ((na_lista(*tributo, kTributosB) || na_lista(codigo, kCodigosB)) && ano <= 1996) return false;
  return true;
}

bool exige_referencia_para_imprimir(std::string_view codigo) {
  static constexpr int kCodigos[] = {86,   94,   107,  131,  1038, 1070, 1089, 1962, 2050, 2185,
                                     2892, 3005, 3345, 3358, 3527, 4028, 5503, 5516, 6250, 6525};
  const int n = static_cast<int>(leading_number(codigo));
  return std::find(std::begin(kCodigos), std::end(kCodigos), n) != std::end(kCodigos);
}

bool pode_imprimir_calculado(std::string_view pa, std::string_view codigo, std::string_view identificador,
                             std::string_view nome, std::string_view principal, std::string_view referencia) {
  if (pa.empty() || codigo.empty() || identificador.empty() || nome.empty() || principal.empty()) return false;
  if (principal == "0,00") return false;
  return !exige_referencia_para_imprimir(codigo) || !referencia.empty();
}

bool previsao_codigo_barras(std::string_view referencia, std::string_view multa, std::string_view juros,
                            std::string_view periodo, std::string_view vencimento) {
  const int a1 = ano_do_texto(periodo), a2 = ano_do_texto(vencimento);
  return referencia.empty() && multa == "0,00" && juros == "0,00" && a1 >= 2014 && a1 <= 2023 && a2 >= 2014 &&
         a2 <= 2023;
}

bool total_cabe_no_codigo_barras(std::string_view total) {
  return std::count_if(total.begin(), total.end(), [](char c) { return c >= '0' && c <= '9'; }) <=
         kDigitosValorCodigoBarras;
}

std::string texto_aplicativo(std::string_view versao, std::string_view municipio, int opcao) {
  return "Vesto Dabril " + std::string(versao) + "." + std::string(municipio) + " - opção " + std::to_string(opcao);
}

std::string linha_condicao(bool mostra, int condicao) {
  return mostra ? "CondPag = " + std::to_string(condicao) : std::string();
}

GuiaPreta guia_preta_manual(const TelaGuia& t, const std::string& aplicativo, const std::string& domicilio,
                            const std::string& condicao1) {
  const std::string referencia = trim_blanks(t.referencia).empty() ? std::string() : t.referencia;
  return {t.nome,
          t.telefone,
          t.periodo,
          t.identificador,
          t.receita,
          referencia,
          t.vencimento,
          texto_valor_guia(t.principal),
          texto_valor_guia(t.multa),
          texto_valor_guia(t.juros),
          texto_total_guia(t.total),
          aplicativo,
          observacoes(t),
          t.vencimento,
          "As informações consignadas no DARF são de responsabilidade do contribuinte.",
          domicilio,
          "2",
          condicao1,
          ""};
}

GuiaPreta guia_preta_calculada(const TelaGuia& t, const std::string& aplicativo, const std::string& domicilio,
                               const std::string& validade, const std::string& condicao1,
                               const std::string& condicao2) {
  const std::string referencia = trim_blanks(t.referencia).empty() ? std::string() : t.referencia;
  return {t.nome,      t.telefone, t.periodo,      t.identificador, t.receita, referencia, t.vencimento,
          t.principal, t.multa,    t.juros,        t.total,         aplicativo, observacoes(t), validade,
          "",          domicilio,  "1",            condicao1,       condicao2};
}

GuiaSimples guia_simples_calculada(const TelaGuia& t, const std::string& aplicativo, const std::string& domicilio,
                                   const std::string& validade, const std::string& condicao1,
                                   const std::string& condicao2) {
  const std::string referencia = trim_blanks(t.referencia).empty() ? std::string() : t.referencia;
  return {t.nome,  t.telefone, t.periodo, t.identificador, t.receita,  referencia,     t.vencimento,
          t.principal, t.multa, t.juros,  t.total,         aplicativo, observacoes(t), validade,
          "",      domicilio,  condicao1, condicao2};
}

LinhasCondicao condicoes_calculadas(int receita, bool mostra, int condicao, bool alienacao) {
  LinhasCondicao l;
  l.linha1 = linha_condicao(mostra, condicao);
  if (receita == 4600) {
    l.linha1 = "VRNT de imóvel";
    l.linha2 = alienacao ? "residencial = Sim" : "residencial = Não";
  }
  return l;
}

}  // namespace pelorn::slip
