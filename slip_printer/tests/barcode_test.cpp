#include "barcode.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "fixtures.h"

namespace brevant {
namespace {

TEST(DataJuliana, LastYearDigitAndDayOfYear) {
  const struct {
    std::string_view data;
    std::string_view esperado;
  } casos[] = {
      {"31/12/2016", "6366"},  // leap year
      {"01/01/2020", "0001"},
      {"31/01/2015", "5031"},
      {"27/02/2015", "5058"},
      // out-of-range days and months carry forward; Y stays as written
      {"29/02/2015", "5060"},
      {"31/02/2015", "5062"},
      {"01/13/2015", "5001"},   // January 2016, year digit still 5
      {"00/01/2015", "5365"},   // 31/12/2014
      {"99/99/9999", "9158"},   // 07/06 of year 10007, past the last supported year
      {"31-12-2016", "6366"},   // any separators
      // not 8 digits: no day number
      {"1/1/2015", ""},
      {"", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(DataJuliana(c.data), c.esperado);
  }
}

TEST(DigitoModulo10, WeightsTwoOneFromTheLeft) {
  EXPECT_EQ(DigitoModulo10("01230067896"), '3');  // the banks' published example
  EXPECT_EQ(DigitoModulo10("00000000000"), '0');  // sum 0 gives 10, written 0
  EXPECT_EQ(DigitoModulo10("9"), '1');            // 18 adds 1 + 8
  EXPECT_EQ(DigitoModulo10("5"), '9');            // 10 adds 1 + 0
}

using MudaPreto = std::function<void(CamposDarfPreto&)>;
using MudaSimples = std::function<void(CamposDarfSimples&)>;

std::optional<std::string> preto(const MudaPreto& muda) {
  CamposDarfPreto c = teste::darf_preto();
  muda(c);
  return codigo_darf_preto(c);
}

std::optional<std::string> simples(const MudaSimples& muda) {
  CamposDarfSimples c = teste::darf_simples();
  muda(c);
  return codigo_darf_simples(c);
}

TEST(CodigoDarfPreto, ComposedFromTheFields) {
  // manual slip, CPF, total 1.234,56, period 31/01/2015, due 27/02/2015
  EXPECT_EQ(preto([](auto&) {}), "85620000012345601535058012345678909001905031");
  // from a calculation, CNPJ (base and branch, no check digits)
  EXPECT_EQ(preto([](auto& c) {
              c.origem = "1";
              c.validade = "31/12/2023";
              c.cpf_cnpj = "12.345.678/0001-95";
              c.receita = "2089";
              c.total = "50,00";
              c.periodo = "30/11/2023";
              c.vencimento = "29/12/2023";
            }),
            "85610000000500000643363112345678000120893334");
}

TEST(CodigoDarfPreto, PositionsOfEachPart) {
  const std::string cpf = *preto([](auto&) {});
  EXPECT_EQ(cpf.size(), kDigitosCodigo);
  EXPECT_EQ(cpf.substr(0, 3), "856");
  EXPECT_EQ(cpf.substr(4, 11), "00000123456");   // 5-15 total
  EXPECT_EQ(cpf.substr(15, 4), "0153");          // 16-19 manual slip
  EXPECT_EQ(cpf.substr(19, 4), "5058");          // 20-23 due date
  EXPECT_EQ(cpf.substr(23, 13), "0123456789090");  // 24 CPF kind, 25-36 CPF + "0"
  EXPECT_EQ(cpf.substr(36, 4), "0190");          // 37-40 revenue code
  EXPECT_EQ(cpf.substr(40, 4), "5031");          // 41-44 period
}

TEST(CodigoDarfPreto, WithholdingRules) {
  const struct {
    const char* caso;
    MudaPreto muda;
    bool impresso;
  } casos[] = {
      // rule 1: reference, fine, interest
      {"reference of zeros only", [](auto& c) { c.referencia = "00000000000000000"; }, true},
      {"reference with a digit", [](auto& c) { c.referencia = "00000000000000001"; }, false},
      {"reference with letters only", [](auto& c) { c.referencia = "abc"; }, true},
      {"fine of one cent", [](auto& c) { c.multa = "0,01"; }, false},
      {"interest", [](auto& c) { c.juros = "1,00"; }, false},
      // rules 2 and 3: years 2014 to 2023
      {"due date in 2013", [](auto& c) { c.vencimento = "31/12/2013"; }, false},
      {"due date in 2014", [](auto& c) { c.vencimento = "01/01/2014"; }, true},
      {"due date in 2023", [](auto& c) { c.vencimento = "31/12/2023"; }, true},
      {"due date in 2024", [](auto& c) { c.vencimento = "01/01/2024"; }, false},
      {"period in 2013", [](auto& c) { c.periodo = "31/12/2013"; }, false},
      {"period in 2024", [](auto& c) { c.periodo = "01/01/2024"; }, false},
      // rule 4: a slip from a calculation is valid within the due date's year
      {"origin 1, validity same year", [](auto& c) { c.origem = "1"; c.validade = "31/12/2015"; }, true},
      {"origin 1, validity next year", [](auto& c) { c.origem = "1"; c.validade = "04/01/2016"; }, false},
      {"origin 2 ignores the validity", [](auto& c) { c.origem = "2"; c.validade = "04/01/2016"; }, true},
      // more digits than the work text holds: never a cut code
      {"reference of 40 zeros", [](auto& c) { c.referencia = "0000000000000000000000000000000000000000"; }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(preto(c.muda).has_value(), c.impresso);
  }
}

TEST(CodigoDarfSimples, ComposedFromTheFields) {
  // total, "0154", due 20/02/2015, CNPJ base, gross revenue in 9, percentage in 4
  EXPECT_EQ(simples([](auto&) {}), "85670000012345601545051123456780001234560547");
}

TEST(CodigoDarfSimples, WithholdingRules) {
  const struct {
    const char* caso;
    MudaSimples muda;
    bool impresso;
  } casos[] = {
      {"fine", [](auto& c) { c.multa = "0,10"; }, false},
      {"interest", [](auto& c) { c.juros = "2,00"; }, false},
      {"gross revenue of 9 digits", [](auto& c) { c.receita_bruta = "1.234.567,89"; }, true},
      {"gross revenue of 10 digits", [](auto& c) { c.receita_bruta = "12.345.678,90"; }, false},
      {"gross revenue beyond the work text", [](auto& c) { c.receita_bruta = "12345678901234567890"; }, false},
      {"period in 2013", [](auto& c) { c.periodo = "31/12/2013"; }, false},
      {"period in 2024", [](auto& c) { c.periodo = "31/01/2024"; }, false},
      {"due date in 2024 (no upper bound)", [](auto& c) { c.vencimento = "20/02/2024"; }, true},
      {"due date in 2001", [](auto& c) { c.vencimento = "01/01/2001"; }, true},
      {"due date in 2000", [](auto& c) { c.vencimento = "31/12/2000"; }, false},
      {"branch 0002", [](auto& c) { c.cnpj = "12.345.678/0002-76"; }, false},
      {"percentage 100,00 (5 digits)", [](auto& c) { c.percentual = "100,00"; }, false},
      {"percentage 99,99", [](auto& c) { c.percentual = "99,99"; }, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(simples(c.muda).has_value(), c.impresso);
  }
}

TEST(LinhaDigitavel, FourBlocksWithTheirCheckDigits) {
  const std::string linha = linha_digitavel("85620000012345601535058012345678909001905031");
  EXPECT_EQ(linha, "85620000012-8    34560153505-6    80123456789-0    09001905031-0");
  ASSERT_EQ(linha.size(), kTamanhoLinhaDigitavel);
  for (std::size_t pos = 1; pos <= linha.size(); ++pos) {
    const bool hifen = pos == 12 || pos == 29 || pos == 46 || pos == 63;
    EXPECT_EQ(linha[pos - 1] == '-', hifen) << "place " << pos;
  }
}

TEST(ElementosBarras, StartPairsStopAndTheirWidths) {
  const std::string codigo = "85620000012345601535058012345678909001905031";
  const std::vector<int> e = elementos_barras(codigo);
  ASSERT_EQ(e.size(), 1u + 22 * 5 + 1);
  EXPECT_EQ(e.front(), kInicio);
  EXPECT_EQ(e.back(), kFim);
  // "85": bars of 8 (10010), spaces of 5 (10100)
  const std::vector<int> primeiro_par(e.begin() + 1, e.begin() + 6);
  EXPECT_EQ(primeiro_par, (std::vector<int>{kBarraLargaEspacoLargo, kBarraEstreitaEspacoEstreito,
                                             kBarraEstreitaEspacoLargo, kBarraLargaEspacoEstreito,
                                             kBarraEstreitaEspacoEstreito}));
  const int largura = std::accumulate(e.begin(), e.end(), 0, [](int s, int n) {
    return s + kLarguraDesenhada[static_cast<std::size_t>(n)];
  });
  EXPECT_EQ(largura, 1013);  // 10 + 22 * 45 + 13
}

TEST(ElementosBarras, NothingForAnOddOrNonDigitText) {
  EXPECT_TRUE(elementos_barras("123").empty());
  EXPECT_TRUE(elementos_barras("12A4").empty());
}

TEST(PadraoDigito, TwoWideOfFiveAndAllDifferent) {
  for (std::size_t d = 0; d < kPadraoDigito.size(); ++d) {
    EXPECT_EQ(std::count(kPadraoDigito[d].begin(), kPadraoDigito[d].end(), '1'), 2) << d;
    for (std::size_t o = 0; o < d; ++o) EXPECT_NE(kPadraoDigito[d], kPadraoDigito[o]);
  }
}

}  // namespace
}  // namespace brevant
