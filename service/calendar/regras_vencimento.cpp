#include "service/calendar/regras_vencimento.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/erro_calculo.h"

namespace pelorn::servico {

namespace {

using pelorn::Serial;

// ---------------------------------------------------------------------------
// Terms: how one date of a rule is built from the period text. Y, M, Q, N,
// W and d are the numbers of the period text; D(y, m, t) carries the
// overflow both ways; L(y, m) = D(y, m + 1, 0) is the last day of month m.
// ---------------------------------------------------------------------------
enum class T : std::uint8_t {
  Vazio,          // the element is left empty
  Dia0,           // day 0 of the date scale, 30/12/1899
  MesPeriodo,     // D(Y, M + a, b)
  Trimestre,      // D(Y, 3Q + a, b)
  MesDoAno,       // D(Y, a, b)
  Fixa,           // D(a, b, c)
  DiaPeriodo,     // D(Y, M, d + a)
  Sexta,          // F(D(Y, M + a, b)): the Friday of the week after
  SegundaSemana,  // Mon(D(Y, M, 7W - 6)): the Monday after that week
  Util251,        // D(Y, M + 1, 10 - WD(R+(D(Y, M + 1, 1))))
  Mes1995,        // D(Y, M + 1, 15); for October 1995 L(1995, 11)
  TextoDoDia,     // the period's day as text, no date built
};

struct Termo {
  T tipo = T::Vazio;
  std::int16_t a = 0, b = 0, c = 0;
};

constexpr Termo D_M(std::int16_t meses, std::int16_t dia) { return {T::MesPeriodo, meses, dia}; }  // D(Y, M+k, t)
constexpr Termo L_M(std::int16_t meses) { return {T::MesPeriodo, static_cast<std::int16_t>(meses + 1), 0}; }  // L(Y, M+k)
constexpr Termo L_Q(std::int16_t k) { return {T::Trimestre, static_cast<std::int16_t>(k + 1), 0}; }  // L(Y, 3Q+k)
constexpr Termo L_A(std::int16_t mes) { return {T::MesDoAno, static_cast<std::int16_t>(mes + 1), 0}; }  // L(Y, m)
constexpr Termo Fixa(std::int16_t dia, std::int16_t mes, std::int16_t ano) { return {T::Fixa, ano, mes, dia}; }
constexpr Termo D_d(std::int16_t k) { return {T::DiaPeriodo, k}; }  // D(Y, M, d+k)
constexpr Termo F_15() { return {T::Sexta, 0, 15}; }                  // F(D(Y, M, 15))
constexpr Termo F_L() { return {T::Sexta, 1, 0}; }                    // F(L(Y, M))
constexpr Termo Mon_W() { return {T::SegundaSemana}; }
constexpr Termo B_251() { return {T::Util251}; }
constexpr Termo Out1995() { return {T::Mes1995}; }
constexpr Termo Texto_Dia() { return {T::TextoDoDia}; }
constexpr Termo Dia0() { return {T::Dia0}; }
constexpr Termo Vazio() { return {T::Vazio}; }

// How the dates fill the list.
enum class Forma : std::uint8_t {
  Datas,        // element i is term i
  SubPeriodo,   // one element: the term of sub-period N (N = 1..2 for QZ,
                // 1..3 for DC), else the term after those ("other N")
};

enum class Rolagem : char { Frente = '+', Tras = '-', Nenhuma = ' ' };

// The separator of the dates: the system's date separator or always a
// slash. The program runs with a slash as its date separator, so both
// write "dd/mm/yyyy".
enum class Sep : std::uint8_t { Sistema, Barra };
constexpr char kSeparadorDoSistema = '/';

struct Regra {
  std::string_view chave;
  std::int16_t n;        // number of dates
  Forma forma;
  Rolagem rolagem;       // direction of the one roll of each date
  std::int16_t uteis;    // k > 0: the k-th business day counted forwards (Bk) instead of the roll
  bool dia_estrito;      // the day d must be a number (else a type mismatch)
  Sep separador;
  std::array<Termo, 8> termos;
};

constexpr auto D = Forma::Datas;
constexpr auto S = Forma::SubPeriodo;
constexpr auto MAIS = Rolagem::Frente;
constexpr auto MENOS = Rolagem::Tras;
constexpr auto NADA = Rolagem::Nenhuma;
constexpr auto SYS = Sep::Sistema;
constexpr auto BAR = Sep::Barra;

// clang-format off
constexpr Regra kRegras[] = {
  // key             n  shape roll  Bk  strict sep  dates in list order
  // subgroup 0117
  {"TIVE011701AN",   1, D, MENOS, 0, false, SYS, {Fixa(0, 6, 1995)}},                         // 31/05/1995
  {"TIVE011701ME",   1, D, MENOS, 0, false, SYS, {L_M(1)}},
  {"TIVE011701QZ",   1, S, MENOS, 0, false, BAR, {F_15(), F_L(), Vazio()}},
  {"TIVE011701SM",   1, D, MAIS,  3, false, BAR, {Mon_W()}},
  {"TIVE011701TR",   3, D, MENOS, 0, false, SYS, {L_Q(1), L_Q(2), L_Q(3)}},
  {"TIVE011702AN",   1, D, MENOS, 0, false, SYS, {Fixa(31, 3, 1996)}},
  {"TIVE011702ME",   1, D, MENOS, 0, false, SYS, {L_M(0)}},
  {"TIVE011702SM",   1, D, MENOS, 0, false, BAR, {F_L()}},
  {"TIVE011702TR",   1, D, MENOS, 0, false, SYS, {L_Q(1)}},
  {"TIVE011703AN",   4, D, MENOS, 0, false, SYS, {Fixa(31, 3, 1997), Fixa(30, 4, 1997), Fixa(31, 5, 1997), Fixa(30, 6, 1997)}},
  {"TIVE011703ME",   1, D, MAIS,  0, false, SYS, {D_M(1, 20)}},
  {"TIVE011704AN",   1, D, MENOS, 0, false, SYS, {L_A(3)}},
  // subgroup 0126
  {"TIVE012601DC",   1, S, MAIS,  3, false, BAR, {D_M(0, 11), D_M(0, 21), D_M(1, 1), Dia0()}},
  {"TIVE012601DI",   1, D, MAIS,  0, false, BAR, {D_d(0)}},
  {"TIVE012601ME",   1, D, MENOS, 0, false, SYS, {L_M(1)}},
  {"TIVE012601SM",   1, D, MAIS,  3, false, SYS, {Mon_W()}},
  {"TIVE012602DC",   1, S, MENOS, 0, false, BAR, {D_M(0, 20), L_M(0), D_M(1, 10), Dia0()}},
  {"TIVE012602ME",   1, D, MENOS, 0, false, BAR, {D_M(1, 10)}},
  {"TIVE012603DC",   1, S, MENOS, 0, false, BAR, {L_M(0), D_M(1, 10), D_M(1, 20), Dia0()}},
  {"TIVE012603ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 20)}},
  // subgroup 0135
  {"TIVE013501AN",   6, D, MENOS, 0, false, SYS, {L_A(4), L_A(5), L_A(6), L_A(7), L_A(8), L_A(9)}},
  {"TIVE013501DC",   1, S, MENOS, 0, false, SYS, {D_M(0, 20), L_M(0), D_M(1, 10), Vazio()}},
  {"TIVE013501ME",   1, D, MENOS, 0, false, SYS, {L_M(1)}},
  {"TIVE013501SM",   1, D, MAIS,  3, false, SYS, {Mon_W()}},
  {"TIVE013502AN",   8, D, MENOS, 0, false, SYS, {L_A(4), L_A(5), L_A(6), L_A(7), L_A(8), L_A(9), L_A(10), L_A(11)}},
  {"TIVE013502DC",   1, S, MAIS,  3, false, SYS, {D_M(0, 11), D_M(0, 21), D_M(1, 1), Vazio()}},
  // subgroup 0144
  {"TIVE014401DC",   1, S, MENOS, 0, false, SYS, {D_M(0, 20), L_M(0), D_M(1, 10), Vazio()}},
  {"TIVE014401DI",   1, D, NADA,  0, false, BAR, {Texto_Dia()}},
  {"TIVE014401ME",   1, D, MENOS, 0, false, SYS, {L_M(1)}},
  {"TIVE014401QZ",   1, S, MENOS, 0, false, SYS, {D_M(0, 25), D_M(1, 10), Vazio()}},
  {"TIVE014402DC",   1, S, MAIS,  3, false, SYS, {D_M(0, 11), D_M(0, 21), D_M(1, 1), Vazio()}},
  {"TIVE014402ME",   1, D, MENOS, 0, false, BAR, {D_M(1, 15)}},
  {"TIVE014403ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 25)}},
  {"TIVE014404ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 10)}},
  // subgroup 0206
  {"TIVE020601AN",   3, D, MENOS, 0, false, SYS, {Fixa(31, 12, 1997), Fixa(31, 1, 1998), Fixa(28, 2, 1998)}},
  {"TIVE020602AN",   4, D, MENOS, 0, false, SYS, {Fixa(30, 11, 1998), Fixa(31, 12, 1998), Fixa(31, 1, 1999), Fixa(28, 2, 1999)}},
  {"TIVE020603AN",   4, D, MENOS, 0, false, SYS, {L_A(9), L_A(10), L_A(11), L_A(12)}},
  // subgroup 0251
  {"TIVE025101DC",   1, S, MAIS,  3, false, BAR, {D_M(0, 11), D_M(0, 21), D_M(1, 1), Dia0()}},
  {"TIVE025101ME",   1, D, MAIS,  3, false, BAR, {B_251()}},
  {"TIVE025101SM",   1, D, MAIS,  3, false, SYS, {Mon_W()}},
  {"TIVE025102ME",   1, D, MAIS,  3, false, BAR, {D_M(1, 11)}},
  // subgroup 0359
  {"TIVE035901DI",   1, D, MAIS,  0, true,  BAR, {D_d(0)}},
  {"TIVE035901ME",   1, D, MENOS, 0, false, SYS, {Out1995()}},
  {"TIVE035901QZ",   1, S, MENOS, 0, false, BAR, {F_15(), F_L(), Vazio()}},
  {"TIVE035901SM",   1, D, MAIS,  3, false, BAR, {Mon_W()}},
  {"TIVE035902ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 10)}},
  {"TIVE035902SM",   1, D, MENOS, 0, false, BAR, {F_L()}},
  {"TIVE035903ME",   1, D, MENOS, 0, false, SYS, {L_M(1)}},
  {"TIVE035904ME",   1, D, MENOS, 0, false, BAR, {D_M(1, 15)}},
  {"TIVE035905ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 20)}},
  {"TIVE035906ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 25)}},
  // subgroup 0368
  {"TIVE036801ME",   1, D, MENOS, 0, false, SYS, {Out1995()}},
  {"TIVE036802ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 10)}},
  {"TIVE036803ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 20)}},
  {"TIVE036804ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 25)}},
  // subgroup 0377
  {"TIVE037701AN",   1, D, MENOS, 0, false, SYS, {L_A(5)}},
  {"TIVE037701DI",   1, D, MAIS,  0, true,  BAR, {D_d(0)}},
  {"TIVE037701ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 10)}},
  {"TIVE037701QZ",   1, S, MENOS, 0, false, BAR, {F_15(), F_L(), Vazio()}},
  {"TIVE037701SM",   1, D, MAIS,  3, false, BAR, {Mon_W()}},
  {"TIVE037702ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 15)}},
  {"TIVE037702SM",   1, D, MENOS, 0, false, BAR, {F_L()}},
  {"TIVE037703ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 20)}},
  {"TIVE037704ME",   1, D, MENOS, 0, false, SYS, {D_M(1, 25)}},
  // subgroup 0457
  {"TIVE045701AN",   8, D, MENOS, 0, false, SYS, {Fixa(30, 4, 1995), Fixa(31, 5, 1995), Fixa(30, 6, 1995), Fixa(31, 7, 1995),
                                                  Fixa(31, 8, 1995), Fixa(30, 9, 1995), Fixa(31, 10, 1995), Fixa(30, 11, 1995)}},
  {"TIVE045701ME",   1, D, MENOS, 0, false, SYS, {L_M(1)}},
  {"TIVE045701QZ",   1, S, MENOS, 0, false, BAR, {F_15(), F_L(), Vazio()}},
  {"TIVE045701SM",   1, D, MAIS,  3, false, BAR, {Mon_W()}},
  {"TIVE045701TR",   3, D, MENOS, 0, false, SYS, {L_Q(1), L_Q(2), L_Q(3)}},
  {"TIVE045702AN",   4, D, MENOS, 0, false, SYS, {Fixa(31, 3, 1997), Fixa(30, 4, 1997), Fixa(31, 5, 1997), Fixa(30, 6, 1997)}},
  {"TIVE045702ME",   1, D, MAIS,  0, false, SYS, {D_M(1, 20)}},
  {"TIVE045702SM",   1, D, MENOS, 0, false, BAR, {F_L()}},
  {"TIVE045703AN",   2, D, MENOS, 0, false, SYS, {Fixa(30, 4, 1995), Fixa(31, 5, 1995)}},
  {"TIVE045704AN",   1, D, MENOS, 0, false, SYS, {Fixa(31, 3, 1996)}},
  {"TIVE045705AN",   1, D, MENOS, 0, false, SYS, {L_A(3)}},
  // subgroup 4274
  {"TIVE427401DC",   1, S, MAIS,  0, false, BAR, {D_M(0, 15), D_M(0, 25), D_M(1, 5), Dia0()}},
  {"TIVE427401DI",   1, D, MAIS,  2, false, BAR, {D_d(1)}},
  // subgroup 5994
  {"TIVE599401DC",   1, S, MAIS,  5, false, BAR, {D_M(0, 11), D_M(0, 21), D_M(1, 1), Dia0()}},
  // subgroup 9984
  {"TIVE998401ME",   1, D, MENOS, 0, false, BAR, {D_M(1, 15)}},
  // subgroup 9985
  {"TIVE998501DI",   1, D, MAIS,  0, false, BAR, {D_d(0)}},
  {"TIVE998501ME",   1, D, MENOS, 0, false, BAR, {D_M(1, 15)}},
  {"TIVE998502DI",   1, D, MAIS,  0, false, BAR, {D_d(10)}},
  // subgroup 9999
  {"TIVE999901DI",   1, D, MAIS,  3, false, BAR, {D_d(1)}},
  {"TIVE999901ME",   1, D, MAIS,  0, false, SYS, {D_M(1, 10)}},
  {"TIVE999901QZ",   1, S, MENOS, 0, false, BAR, {F_15(), F_L(), Vazio()}},
  {"TIVE999901SM",   1, D, MAIS,  3, false, BAR, {Mon_W()}},
  {"TIVE999902ME",   1, D, MAIS,  0, false, BAR, {D_M(1, 20)}},
  {"TIVE999902QZ",   1, S, MENOS, 0, false, BAR, {L_M(0), D_M(1, 15), Dia0()}},
  {"TIVE999902SM",   1, D, MENOS, 0, false, BAR, {F_L()}},
  {"TIVE999903ME",   1, D, MENOS, 0, false, BAR, {D_M(1, 20)}},
};
// clang-format on

static_assert(std::size(kRegras) == 90, "one rule per due-date key");

constexpr auto kChaves = [] {
  std::array<std::string_view, std::size(kRegras)> chaves{};
  for (std::size_t i = 0; i < chaves.size(); ++i) chaves[i] = kRegras[i].chave;
  return chaves;
}();

constexpr bool chaves_unicas() {
  for (std::size_t i = 0; i < kChaves.size(); ++i)
    for (std::size_t j = i + 1; j < kChaves.size(); ++j)
      if (kChaves[i] == kChaves[j]) return false;
  return true;
}
static_assert(chaves_unicas(), "due-date keys are unique");

const Regra* regra_da_chave(std::string_view chave) noexcept {
  for (const Regra& r : kRegras)
    if (r.chave == chave) return &r;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The period text, read by position. Numbers are read leniently (the number
// at the start, 0 when none) and held as 16-bit integers, as is every sum
// made from them.
// ---------------------------------------------------------------------------
std::int16_t em_16_bits(long long v) {
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    throw pelorn::OverflowError();
  return static_cast<std::int16_t>(v);
}

std::string_view trecho(std::string_view t, std::size_t inicio, std::size_t tamanho) {
  return inicio >= t.size() ? std::string_view() : t.substr(inicio, tamanho);
}

std::int16_t leitura_branda(std::string_view t) { return pelorn::to_int16_half_even(pelorn::leading_number(t)); }

std::int16_t leitura_estrita(std::string_view t, const std::string& periodo) {
  const std::string_view s = pelorn::trim_blanks(t);
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  bool ok = i < s.size();
  for (std::size_t k = i; k < s.size(); ++k) ok = ok && s[k] >= '0' && s[k] <= '9';
  if (!ok)
    throw ErroCalculo(kErroTipoIncompativel, "Tipo incompatível: o dia do período \"" + periodo + "\" não é um número");
  return pelorn::to_int16_half_even(pelorn::leading_number(s));
}

struct Periodo {
  const std::string& texto;
  bool sub_periodo;  // QZ, DC, SM, DI: sub-period first, then the month
  bool dia_estrito;

  std::int16_t primeiro() const { return leitura_branda(trecho(texto, 0, 2)); }  // N, W, d, M (ME) or Q (TR)
  std::int16_t mes() const { return sub_periodo ? leitura_branda(trecho(texto, 2, 2)) : primeiro(); }
  std::int16_t dia() const { return dia_estrito ? leitura_estrita(trecho(texto, 0, 2), texto) : primeiro(); }
  std::int16_t ano() const {
    const std::string_view t = texto;
    return leitura_branda(t.size() <= 4 ? t : t.substr(t.size() - 4));
  }
};

Serial mais_dias(Serial d, int dias) {
  const auto ymd = pelorn::ymd_of(d);
  return constroi_data(ymd.year, ymd.month, ymd.day + dias);
}

// F(x): the Friday of the week (Sunday to Saturday) after the week of x.
Serial sexta_seguinte(Serial x) { return mais_dias(x, 13 - pelorn::weekday(x)); }
// Mon(x): the Monday after the week of x.
Serial segunda_seguinte(Serial x) { return mais_dias(x, 9 - pelorn::weekday(x)); }

Serial data_do_termo(const Termo& t, const Periodo& p) {
  switch (t.tipo) {
    case T::Dia0:
      return 0;
    case T::MesPeriodo:
      return constroi_data(p.ano(), em_16_bits(p.mes() + t.a), t.b);
    case T::Trimestre:
      return constroi_data(p.ano(), em_16_bits(em_16_bits(3LL * p.primeiro()) + t.a), t.b);
    case T::MesDoAno:
      return constroi_data(p.ano(), t.a, t.b);
    case T::Fixa:
      return constroi_data(t.a, t.b, t.c);
    case T::DiaPeriodo:
      return constroi_data(p.ano(), p.mes(), em_16_bits(p.dia() + t.a));
    case T::Sexta:
      return sexta_seguinte(constroi_data(p.ano(), em_16_bits(p.mes() + t.a), t.b));
    case T::SegundaSemana:
      return segunda_seguinte(constroi_data(p.ano(), p.mes(), em_16_bits(em_16_bits(7LL * p.primeiro()) - 6)));
    case T::Util251: {
      const std::int16_t seguinte = em_16_bits(p.mes() + 1);
      const Serial primeiro_util = ajusta_dia_util(constroi_data(p.ano(), seguinte, 1), true);
      return constroi_data(p.ano(), seguinte, 10 - pelorn::weekday(primeiro_util));
    }
    case T::Mes1995:
      if (p.mes() == 10 && p.ano() == 1995) return constroi_data(1995, 12, 0);
      return constroi_data(p.ano(), em_16_bits(p.mes() + 1), 15);
    case T::Vazio:
    case T::TextoDoDia:
      break;
  }
  return 0;  // not reached: the callers handle the texts
}

std::string escreve(Serial d, Sep sep) {
  const auto ymd = pelorn::ymd_of(d);
  const char s = sep == Sep::Barra ? '/' : kSeparadorDoSistema;
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%c%02d%c%04d", ymd.day, s, ymd.month, s, ymd.year);
  return texto;
}

// The element of one term: empty, the day's text, or the date rolled.
void preenche(std::string& elemento, const Termo& t, const Regra& r, const Periodo& p) {
  if (t.tipo == T::Vazio) return;
  if (t.tipo == T::TextoDoDia) {
    const std::string_view s = p.texto;
    elemento = std::string(trecho(s, 0, 2)) + "/" + std::string(trecho(s, 2, 2)) + "/" + std::string(trecho(s, 4, 4));
    return;
  }
  Serial x = data_do_termo(t, p);
  if (r.uteis > 0)
    x = dia_util_numero(x, r.uteis);
  else if (r.rolagem != Rolagem::Nenhuma)
    x = ajusta_dia_util(x, r.rolagem == Rolagem::Frente);
  elemento = escreve(x, r.separador);
}

}  // namespace

std::span<const std::string_view> chaves_vencimento() noexcept { return kChaves; }

int quantidade_de_datas(std::string_view chave) noexcept {
  const Regra* r = regra_da_chave(chave);
  return r ? r->n : 0;
}

int executa_regra_vencimento(std::string_view chave, const std::string& periodo, Lista_Vencimentos& lista) {
  const Regra* r = regra_da_chave(chave);
  if (r == nullptr) return -1;
  const std::string_view periodicidade = chave.substr(chave.size() - 2);
  const bool sub_periodo =
      periodicidade == "QZ" || periodicidade == "DC" || periodicidade == "SM" || periodicidade == "DI";
  const Periodo p{periodo, sub_periodo, r->dia_estrito};

  lista.assign(static_cast<std::size_t>(r->n), std::string());
  if (r->forma == Forma::Datas) {
    for (int i = 0; i < r->n; ++i) preenche(lista[static_cast<std::size_t>(i)], r->termos[static_cast<std::size_t>(i)], *r, p);
  } else {
    const int listados = periodicidade == "QZ" ? 2 : 3;
    const int n = p.primeiro();
    const std::size_t termo = static_cast<std::size_t>(n >= 1 && n <= listados ? n - 1 : listados);
    preenche(lista[0], r->termos[termo], *r, p);
  }
  return r->n;
}

}  // namespace pelorn::servico
