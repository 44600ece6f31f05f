#include "checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"

namespace brevant {
namespace {

TEST(CriticaDarfPreto, AcceptsOrRefusesTheFieldSet) {
  using Muda = std::function<void(CamposDarfPreto&)>;
  const struct {
    const char* caso;
    Muda muda;
    bool aceito;
  } casos[] = {
      {"the valid fixture", [](auto&) {}, true},
      // amounts: 1 to 11 digits
      {"fine and interest 0,00", [](auto& c) { c.multa = "0,00"; c.juros = "0,00"; }, true},
      {"empty fine", [](auto& c) { c.multa = ""; }, false},
      {"empty interest", [](auto& c) { c.juros = ""; }, false},
      {"total of 11 digits", [](auto& c) { c.total = "123.456.789,01"; }, true},
      {"total of 12 digits", [](auto& c) { c.total = "1.234.567.890,12"; }, false},
      {"principal with a letter", [](auto& c) { c.principal = "12,3O"; }, false},
      // a minus sign in an amount: never printed, whatever the bar code would carry
      {"negative principal and total", [](auto& c) { c.principal = c.total = "-1.234,56"; }, false},
      {"negative fine", [](auto& c) { c.multa = "-0,01"; }, false},
      {"interest with a trailing minus", [](auto& c) { c.juros = "1,00-"; }, false},
      {"total of minus zero", [](auto& c) { c.total = "-0,00"; }, false},
      // identifier: 11 or 14 digits
      {"CNPJ", [](auto& c) { c.cpf_cnpj = "12.345.678/0001-95"; }, true},
      {"CPF with a space", [](auto& c) { c.cpf_cnpj = "123 456 789 09"; }, false},
      {"12-digit identifier", [](auto& c) { c.cpf_cnpj = "123456789012"; }, false},
      // dates and revenue code
      {"period of 7 digits", [](auto& c) { c.periodo = "1/01/2015"; }, false},
      {"due date with a letter", [](auto& c) { c.vencimento = "27/O2/2015"; }, false},
      {"revenue code of 3 digits", [](auto& c) { c.receita = "190"; }, false},
      // slip origin
      {"origin 3", [](auto& c) { c.origem = "3"; }, false},
      {"origin 12", [](auto& c) { c.origem = "12"; }, false},
      {"origin 01", [](auto& c) { c.origem = "01"; }, false},
      {"empty origin", [](auto& c) { c.origem = ""; }, false},
      {"origin 2, empty validity", [](auto& c) { c.origem = "2"; c.validade = ""; }, true},
      {"origin 1, empty validity", [](auto& c) { c.origem = "1"; c.validade = ""; }, false},
      {"origin 1 with validity", [](auto& c) { c.origem = "1"; c.validade = "27/02/2015"; }, true},
      // free texts are never checked
      {"name with accents", [](auto& c) { c.nome = "JO\xC3O"; c.referencia = "abc"; }, true},
      {"several faults at once", [](auto& c) { c.multa = ""; c.origem = "9"; c.receita = ""; }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    CamposDarfPreto campos = teste::darf_preto();
    c.muda(campos);
    EXPECT_EQ(critica_darf_preto(campos), c.aceito);
  }
}

TEST(CriticaDarfSimples, AcceptsOrRefusesTheFieldSet) {
  using Muda = std::function<void(CamposDarfSimples&)>;
  const struct {
    const char* caso;
    Muda muda;
    bool aceito;
  } casos[] = {
      {"the valid fixture", [](auto&) {}, true},
      {"an 11-digit CPF", [](auto& c) { c.cnpj = "123.456.789-09"; }, false},
      {"percentage 0,00", [](auto& c) { c.percentual = "0,00"; }, true},
      {"empty percentage", [](auto& c) { c.percentual = ""; }, false},
      {"empty gross revenue", [](auto& c) { c.receita_bruta = ""; }, false},
      {"gross revenue of 15 digits", [](auto& c) { c.receita_bruta = "1234567890123,45"; }, true},
      {"empty due date", [](auto& c) { c.vencimento = ""; }, false},
      {"total of 12 digits", [](auto& c) { c.total = "1.234.567.890,12"; }, false},
      {"empty interest", [](auto& c) { c.juros = ""; }, false},
      {"negative principal", [](auto& c) { c.principal = "-1.234,56"; }, false},
      {"negative total", [](auto& c) { c.total = "-1.234,56"; }, false},
      {"negative gross revenue", [](auto& c) { c.receita_bruta = "-1.234,56"; }, false},
      {"negative percentage", [](auto& c) { c.percentual = "-5,47"; }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    CamposDarfSimples campos = teste::darf_simples();
    c.muda(campos);
    EXPECT_EQ(critica_darf_simples(campos), c.aceito);
  }
}

}  // namespace
}  // namespace brevant
