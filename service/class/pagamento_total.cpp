// Whole-payment test: whether the payment given for the debt line covers the
// whole debt as the last calculation on the thread worked it out.
//
// Arithmetic: every amount becomes a fixed-point value with four decimals
// (rounded half to even) and all sums, differences and comparisons are exact
// on those values. A value beyond the fixed-point range (about 9.2e14) is the
// runtime's overflow error. The tolerance is one unit of currency.
#include <cmath>
#include <cstdint>

#include "platform/numbers.h"
#include "service/calendar/tipos_ct.h"
#include "servico.h"

namespace pelorn::servico {
namespace {

// A money amount in ten-thousandths.
class Moeda {
 public:
  static constexpr std::int64_t kEscala = 10000;

  explicit Moeda(double valor) {
    const double escalado = pelorn::round_half_even(valor, 4) * kEscala;
    if (!std::isfinite(escalado) || std::fabs(escalado) > 9.2e18) throw pelorn::OverflowError();
    v_ = std::llround(escalado);
  }
  friend Moeda operator+(Moeda a, Moeda b) { return Moeda(soma(a.v_, b.v_)); }
  friend Moeda operator-(Moeda a, Moeda b) { return Moeda(soma(a.v_, -b.v_)); }
  friend auto operator<=>(Moeda a, Moeda b) = default;

 private:
  explicit Moeda(std::int64_t v) : v_(v) {}
  static std::int64_t soma(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw pelorn::OverflowError();
    return r;
  }
  std::int64_t v_;
};

}  // namespace

bool Verifica_Pagamento_Total(const Dados_Calculo& d) {
  const Moeda TOL(1.0);
  const Moeda receita(d.VA_RECEITA_CALCULADA), multa_mora(d.VA_MUL_MORA_PRI_CALC), multa(d.VA_MULTA_CALCULADA),
      multa_isolada(d.VA_MULTA_ISOL_ENTRADA_REDUZIDA), juros_total(d.VA_JUROS_MORA_SOMATORIA);
  const Moeda juros = Moeda(d.VA_JUR_MORA_PRI_CALC) + Moeda(d.VA_JUROS_MULTA_CALCULADA) +
                      Moeda(d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO) + Moeda(d.VA_JUROS_ISOL_MULTA_REDUZIDO);
  const Moeda pago(d.E_VA_SALDO_PAGTO), receita_paga(d.E_VA_RECEITA_PAGTO), multa_paga(d.E_VA_MULTA_PAGTO),
      juros_pagos(d.E_VA_JUROS_PAGTO);
  const std::int32_t V = d.E_IN_VINCULA_LINHAS, R = d.E_IN_TP_REDISTRIBUICAO, K = d.E_CD_IDENT_TIPO_CT;

  // 1. The payment is one amount.
  if (V == 0) return pago >= receita + multa_mora + multa + juros_total - TOL;
  // 2. A surplus on one part may pay another.
  if (R == 1 || (R == 0 && K != kTipoCtImpostoComMulta && K != kTipoCtMultaIsolada)) {
    if (receita_paga < receita - TOL) return false;
    Moeda sobra = receita_paga - receita;
    const Moeda multa_devida = multa + multa_mora - multa_paga;
    if (sobra + TOL < multa_devida) return false;
    // What pays a fine shortfall is spent; a fine overpaid adds to the surplus.
    sobra = sobra - multa_devida;
    return juros_pagos + sobra >= juros - TOL;
  }
  // 3. Each part must be paid by its own amount.
  if (receita_paga < receita - TOL) return false;
  const Moeda multa_devida = multa_isolada + multa + multa_mora - multa_paga;
  if (multa_devida > TOL) return false;
  return juros_pagos >= juros - TOL;
}

}  // namespace pelorn::servico

pelorn::Variant clsVetrasco::Verifica_Pagamento_Total() {
  try {
    return pelorn::Variant(pelorn::servico::Verifica_Pagamento_Total(pelorn::servico::dados()));
  } catch (const pelorn::OverflowError& e) {
    throw ErroVetrasco(pelorn::OverflowError::kNumber, e.what());
  }
}
