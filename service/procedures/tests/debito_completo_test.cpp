// A whole debt after 1997 through the service's sequence on the full
// reference database.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/database.h"
#include "service/calendar/conexao.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::Debito;
using teste::Servico_Simulado;

// The monthly SELIC percentages of the reference database, summed over the
// months from `de` to `ate` (yyyy-mm-01 texts).
double soma_selic(const char* de, const char* ate, int meses) {
  pelorn::Recordset rs(Conexao_BD(),
                       "SELECT SUM((VL_INDICE_SER_HIST - 1) * 100) AS soma, COUNT(*) AS meses FROM Historico_Indices "
                       "WHERE SG_INDICE = 'SELIC' AND DT_INDICE BETWEEN ? AND ?",
                       {Variant(std::string(de)), Variant(std::string(ate))});
  EXPECT_EQ(rs.number("meses"), meses);
  return rs.number("soma");
}

TEST(DebitoCompleto, MonthlyTaxOf2019PaidIn2021) {
  Servico_Simulado servico = Servico_Simulado::banco_completo();
  Debito d;
  d.tipo = 1;
  d.receita = 1708;
  d.periodicidade = 4;
  d.da_pa = data(31, 12, 2019);
  d.da_fim_pa = data(1, 12, 2019);
  d.vencimento_imposto = data(20, 1, 2020);
  d.pagamento = data(15, 3, 2021);
  d.saldo_imposto = 1000.00;

  const auto r = servico.calcula(d);
  ASSERT_FALSE(r.erro) << *r.erro << " " << r.mensagem;

  EXPECT_EQ(r.receita_calculada, 1000.00);
  EXPECT_EQ(r.pe_multa_mora, 0.20);  // 0.33 % a day, capped at 20 %
  EXPECT_EQ(r.multa_mora, 200.00);

  // Interest: the SELIC of February 2020 to February 2021 plus 1 % for the
  // month of payment.
  const double selic = soma_selic("2020-02-01", "2021-02-01", 13);
  EXPECT_NEAR(selic + 1, 3.62, 1e-9);
  EXPECT_NEAR(r.pe_juros_imposto, 0.0362, 1e-12);
  EXPECT_NEAR(r.juros_imposto, 36.20, 1e-9);

  // A tax record has no fine of its own: no interest on it.
  EXPECT_EQ(r.multa_calculada, 0);
  EXPECT_EQ(r.juros_multa, 0);
}

TEST(DebitoCompleto, MonthlyTaxOf1995PaidIn1998) {
  // The SELIC runs from the month after the due date (July 1995) to the
  // month before the payment (May 1998), plus 1 %.
  Servico_Simulado servico = Servico_Simulado::banco_completo();
  Debito d;
  d.da_pa = data(31, 5, 1995);
  d.da_fim_pa = data(1, 5, 1995);
  d.vencimento_imposto = data(20, 6, 1995);
  d.pagamento = data(10, 6, 1998);
  d.saldo_imposto = 1000.00;

  const auto r = servico.calcula(d);
  ASSERT_FALSE(r.erro) << *r.erro << " " << r.mensagem;
  EXPECT_EQ(r.receita_calculada, 1000.00);
  EXPECT_EQ(r.pe_multa_mora, 0.20);
  const double selic = soma_selic("1995-07-01", "1998-05-01", 35);
  EXPECT_NEAR(r.pe_juros_imposto, std::round((selic + 1) * 100) / 10000, 1e-12);
  EXPECT_NEAR(r.pe_juros_imposto, 0.7809, 1e-12);
}

TEST(DebitoCompleto, TaxWithAnExOfficioFineGivenAsAPercentage) {
  // The fine of 75 % is computed by P1 on the tax balance, converted by P2
  // as the fine part, and earns the same SELIC interest from its due date.
  Servico_Simulado servico = Servico_Simulado::banco_completo();
  Debito d;
  d.tipo = 2;
  d.da_pa = data(31, 12, 2019);
  d.da_fim_pa = data(1, 12, 2019);
  d.vencimento_imposto = data(20, 1, 2020);
  d.vencimento_multa = data(20, 1, 2020);
  d.pagamento = data(15, 3, 2021);
  d.saldo_imposto = 1000.00;
  d.percentual_multa = 75;

  const auto r = servico.calcula(d);
  ASSERT_FALSE(r.erro) << *r.erro << " " << r.mensagem;
  EXPECT_EQ(r.receita_calculada, 1000.00);
  EXPECT_EQ(r.multa_calculada, 750.00);
  EXPECT_NEAR(r.pe_juros_imposto, 0.0362, 1e-12);
  EXPECT_NEAR(r.pe_juros_multa, 0.0362, 1e-12);
  EXPECT_NEAR(r.juros_multa, 27.15, 1e-9);
}

}  // namespace
}  // namespace pelorn::servico
