// Amount texts of the DARF screens and of the slip, as tables of cases.
#include <gtest/gtest.h>

#include "program/slip_screens/money_fields.h"

namespace pelorn::slip {
namespace {

TEST(MoneyFields, CentsTextToDisplay) {
  struct Case { const char* entrada; const char* esperado; };
  const Case cases[] = {
      {"", ""},         {"7", "0,07"},         {"12", "0,12"},       {"005", "0,05"},
      {"123", "1,23"},  {"123456", "1.234,56"}, {"1.234,56", "1.234,56"},  // already displayed: unchanged
      {"123456789012345", "1.234.567.890.123,45"}, {"1234567890123456", ""},  // 16 digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(editarvalor2(c.entrada), c.esperado);
  }
}

TEST(MoneyFields, TypedAmountToCents) {
  struct Case { const char* entrada; std::optional<std::string> esperado; };
  const Case cases[] = {
      {"", "0,00"}, {"0", "0,00"},     {"1,5", "150"},    {"0,05", "0,05"}, {",5", "0,50"},
      {"5,", "500"}, {"1234", "123400"}, {"00012", "1200"}, {".", std::nullopt}, {"1.234,56", std::nullopt},
      {"1,2,3", std::nullopt}, {"12,345", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(valida_valor2(c.entrada), c.esperado);
  }
}

TEST(MoneyFields, NumericValueOfMoneyText) {
  EXPECT_DOUBLE_EQ(valor_numerico("1.234,56"), 1234.56);
  EXPECT_DOUBLE_EQ(valor_numerico(""), 0);
  EXPECT_DOUBLE_EQ(valor_numerico("9,99"), 9.99);
  EXPECT_DOUBLE_EQ(valor_numerico("abc"), 0);
}

// What an amount box shows after it is left.
TEST(MoneyFields, LeavingAnAmountBox) {
  struct Case { const char* digitado; bool principal; CriticaValor resultado; const char* exibido; };
  const Case cases[] = {
      {"1234", false, CriticaValor::Aceito, "1.234,00"},
      {"1234,5", false, CriticaValor::Aceito, "1.234,50"},
      {",5", false, CriticaValor::Aceito, "0,50"},
      {"5,", false, CriticaValor::Aceito, "5,00"},
      {"0", false, CriticaValor::Aceito, "0,00"},
      {"00012", false, CriticaValor::Aceito, "12,00"},
      {"999999999,99", false, CriticaValor::Aceito, "999.999.999,99"},
      {"", false, CriticaValor::Aceito, "0,00"},
      {"   ", true, CriticaValor::Aceito, "0,00"},   // blanks count as empty only in the principal
      {" ", false, CriticaValor::Invalido, ""},
      {"12,345", false, CriticaValor::Invalido, ""},
      {"1,2,3", false, CriticaValor::Invalido, ""},
      {"-5", false, CriticaValor::Invalido, ""},
      {"abc", false, CriticaValor::Invalido, ""},
      {"1234567890", true, CriticaValor::AcimaDoMaximo, ""},
      // The display form reads as the same amount; white space around any
      // form is dropped, also beyond the box's former length.
      {"1.234,56", false, CriticaValor::Aceito, "1.234,56"},
      {"999.999.999,99", true, CriticaValor::Aceito, "999.999.999,99"},
      {"          10000,50", true, CriticaValor::Aceito, "10.000,50"},
      {"\t1.234,56\r\n", false, CriticaValor::Aceito, "1.234,56"},
      // Points out of the display form's places, signs and symbols are no
      // amount: never digits with the rest dropped.
      {"15.000", true, CriticaValor::Invalido, ""},
      {"1.234,5", true, CriticaValor::Invalido, ""},
      {"150.75", true, CriticaValor::Invalido, ""},
      {"+5", true, CriticaValor::Invalido, ""},
      {"R$ 1.234,56", true, CriticaValor::Invalido, ""},
      {"1 234,56", true, CriticaValor::Invalido, ""},
      {"1\u00A0234,56", true, CriticaValor::EspacoRigido, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.digitado << "] principal=" << c.principal);
    const ValorAceito r = critica_valor_digitado(c.digitado, c.principal);
    EXPECT_EQ(r.resultado, c.resultado);
    EXPECT_EQ(r.exibicao, c.exibido);
  }
}

TEST(MoneyFields, EditingFormKeepsDigitsAndCommas) {
  EXPECT_EQ(forma_edicao_valor("1.234,56"), "1234,56");
  EXPECT_EQ(forma_edicao_valor("-5"), "5");
  EXPECT_EQ(forma_edicao_valor("abc"), "");
}

TEST(MoneyFields, FixedPointTotalIsExact) {
  // 100 + 0,5 + 0,00: the total caption is 10050 cents, shown as 100,50.
  const Decimilesimos soma = critica_valor_digitado("100", true).valor + critica_valor_digitado("0,5", false).valor +
                             critica_valor_digitado("", false).valor;
  EXPECT_EQ(numero_simples(soma), "100,5");
  EXPECT_EQ(centavos(soma), "10050");
  EXPECT_EQ(editarvalor2(centavos(soma)), "100,50");
  // Many small amounts add up without drift.
  Decimilesimos t = 0;
  for (int i = 0; i < 1000; ++i) t += critica_valor_digitado("0,10", false).valor;
  EXPECT_EQ(numero_simples(t), "100");
}

TEST(MoneyFields, SlipAmountTexts) {
  struct Case { const char* caixa; const char* valor; const char* total; };
  const Case cases[] = {
      {"", "0,00", ""},
      {"0,00", "0,00", ""},
      {"1.234,5", "1.234,50", "1.234,50"},
      {"999.999.999,99", "999.999.999,99", "999.999.999,99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caixa);
    EXPECT_EQ(texto_valor_guia(c.caixa), c.valor);
    EXPECT_EQ(texto_total_guia(c.caixa), c.total);
  }
}

}  // namespace
}  // namespace pelorn::slip
