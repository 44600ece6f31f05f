// Identifier forms and checks of both DARF screens.
#include <gtest/gtest.h>

#include "identifiers.h"

namespace pelorn::slip {
namespace {

// Valid numbers by the public check-digit rules.
constexpr const char* kCpf = "12345678909";
constexpr const char* kCnpj = "11222333000181";

TEST(Identifiers, EditingAndDisplayForms) {
  EXPECT_EQ(exibe_cpf(kCpf), "123.456.789-09");
  EXPECT_EQ(exibe_cnpj(kCnpj), "11.222.333/0001-81");
  // The printed forms, pasted with white space around them, read as their
  // digits; a text with a separator out of place is left for the checks.
  struct { const char* texto; const char* lido; } casos[] = {
      {"123.456.789-09", kCpf},
      {"11.222.333/0001-81", kCnpj},
      {"  11.222.333/0001-81\t", kCnpj},
      {"\u00A0123.456.789-09\r\n", kCpf},
      {" 12345678909 ", kCpf},
      {"12345", "12345"},
      {"", ""},
      {"11.222.333/0001-8", "11.222.333/0001-8"},
      {"11222.333/0001-81", "11222.333/0001-81"},
      {"123.456.789.09", "123.456.789.09"},
      {"123.456.78-909", "123.456.78-909"},
      {"12.345.678/9012-3x", "12.345.678/9012-3x"},
  };
  for (const auto& c : casos) EXPECT_EQ(digitos_do_identificador(c.texto), c.lido) << c.texto;
}

struct Caso {
  const char* texto;
  std::optional<int> in_cpf_cnpj;
  std::optional<bool> regra_191;  // answer of the 1-91 rule
  const char* mensagem;           // empty: accepted; kSoOBanco: refused, the database's message alone
  bool desliga = false;           // calculated screen: printing turned off
};

// The database failed while the rule was read: refused, with nothing said
// beyond the database's own message.
constexpr const char* kSoOBanco = "(database)";

void confere(const CriticaIdentificador& r, const Caso& c) {
  if (c.mensagem == kSoOBanco) {
    EXPECT_FALSE(r.aceito);
    EXPECT_TRUE(r.falha_no_banco);
    EXPECT_EQ(r.mensagem, "");
  } else if (*c.mensagem == 0) {
    EXPECT_TRUE(r.aceito) << r.mensagem;
  } else {
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.mensagem, c.mensagem);
  }
}

TEST(Identifiers, ManualScreenChecksInOrder) {
  const Caso casos[] = {
      {kCpf, std::nullopt, true, ""},
      {kCnpj, std::nullopt, true, ""},
      {kCpf, 2, true, kReceitaSoCnpj},                  // before the check digits
      {"123.456.789-09", 1, true, kReceitaSoCpf},       // 14 characters count as a CNPJ here
      {"123.456.789-09", std::nullopt, true, kIdentificadorInvalido},
      {"1234567890a", std::nullopt, true, kIdentificadorInvalido},
      {"123456789012", std::nullopt, true, kIdentificadorInvalido},
      {"11111111111", std::nullopt, true, kIdentificadorInvalido},  // repeated, check digits right
      {"12345678900", std::nullopt, true, kIdentificadorInvalido},
      {"00000000000000", std::nullopt, true, kIdentificadorInvalido},
      {"00000000000191", std::nullopt, false, kIdentificadorBloqueado},
      {"00000000000191", std::nullopt, true, kIdentificadorInvalido},   // base repeated
      {kCpf, std::nullopt, std::nullopt, kSoOBanco},                    // no database: refused, nothing said
      {kCnpj, std::nullopt, std::nullopt, kSoOBanco},
      {"11222333000000", std::nullopt, true, kIdentificadorInvalido},   // wrong check digits
      {"11111111000191", std::nullopt, true, kIdentificadorInvalido},   // base one digit
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.texto << " in_cpf_cnpj=" << c.in_cpf_cnpj.value_or(-1));
    confere(critica_identificador_manual(c.texto, c.in_cpf_cnpj, [&] { return c.regra_191; }), c);
  }
}

TEST(Identifiers, BranchRulesOfCnpj) {
  // Built with valid check digits: branch 0000, "000" base with branch 0300 and 0301.
  const auto cnpj = [](std::string corpo) {
    auto dv = [](const std::string& t, const std::vector<int>& p) {
      int s = 0;
      for (std::size_t i = 0; i < p.size(); ++i) s += (t[i] - '0') * p[i];
      const int r = s % 11;
      return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
    };
    corpo += dv(corpo, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    corpo += dv(corpo, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return corpo;
  };
  const auto manual = [](const std::string& t) { return critica_identificador_manual(t, std::nullopt, [] { return true; }); };
  EXPECT_FALSE(manual(cnpj("112223330000")).aceito);
  EXPECT_TRUE(manual(cnpj("000123450300")).aceito);
  EXPECT_FALSE(manual(cnpj("000123450301")).aceito);
  const auto r = critica_identificador_calculado(cnpj("000123450301"), 0, false, [] { return true; });
  EXPECT_FALSE(r.aceito);
  EXPECT_FALSE(r.desabilita_impressao);  // degenerate CNPJ: print button unchanged
  const auto ok = manual(cnpj("000123450300"));
  EXPECT_EQ(ok.exibicao.size(), 18u);
}

TEST(Identifiers, CalculatedScreenChecksInOrder) {
  struct CasoCalc { Caso c; int in_cpf_cnpj; bool simples; };
  const CasoCalc casos[] = {
      {{kCpf, {}, true, ""}, 0, false},
      {{kCnpj, {}, true, ""}, 0, true},
      {{"1234567890a", {}, true, kIdentificadorInvalido, true}, 0, false},
      {{"123456789012", {}, true, kIdentificadorInvalido, true}, 0, false},
      {{kCpf, {}, true, kReceitaSoCnpj, true}, 2, false},
      {{kCnpj, {}, true, kReceitaSoCpf, true}, 1, false},
      {{"11111111111", {}, true, kIdentificadorInvalido, true}, 0, false},
      {{kCpf, {}, true, kInformeCnpj, true}, 0, true},  // a DARF SIMPLES needs a CNPJ
      {{"12345678900", {}, true, kIdentificadorInvalido, true}, 0, false},
      {{kCpf, {}, false, kIdentificadorBloqueado, true}, 0, false},
      {{"00000000000191", {}, false, kIdentificadorBloqueado, true}, 0, false},
      {{"00000000000191", {}, true, kIdentificadorInvalido, false}, 0, false},  // base repeated: button unchanged
      {{kCpf, {}, std::nullopt, kSoOBanco, false}, 0, false},  // no database: nothing said, button unchanged
      {{kCnpj, {}, std::nullopt, kSoOBanco, false}, 0, false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(::testing::Message() << k.c.texto << " in=" << k.in_cpf_cnpj << " simples=" << k.simples);
    const auto r = critica_identificador_calculado(k.c.texto, k.in_cpf_cnpj, k.simples, [&] { return k.c.regra_191; });
    confere(r, k.c);
    if (!r.aceito) {
      EXPECT_EQ(r.desabilita_impressao, k.c.desliga);
    }
  }
}

}  // namespace
}  // namespace pelorn::slip
