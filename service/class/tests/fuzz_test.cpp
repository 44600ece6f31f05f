// Seeded random inputs through every method: no input crashes the object or
// trips a sanitizer, and Chama_Calculo always ends with either results or an
// error text. Each round starts from a debt line set as the calculation
// screen sets it and puts random values into a random share of the inputs,
// so that the runs reach every phase and not only the first loaders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/testing/fixture_db.h"
#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "debito_tela.h"

namespace {

using pelorn::Variant;

struct Membro {
  const char* nome;
  const char* tipo;
};
const Membro kEntradas[] = {
#define VETRASCO_ENTRADA(nome, tipo, papel) {#nome, #tipo},
    VETRASCO_ENTRADAS(VETRASCO_ENTRADA)
#undef VETRASCO_ENTRADA
};
const char* const kSaidas[] = {
#define VETRASCO_SAIDA(nome, tipo) #nome,
    VETRASCO_SAIDAS(VETRASCO_SAIDA)
#undef VETRASCO_SAIDA
};

class Sorteio {
 public:
  explicit Sorteio(unsigned semente) : g_(semente) {}
  int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(g_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(g_); }

  std::string texto() {
    static const std::string kLetras = "0123456789/ ,.-+ABCDEFGHIJKLMNOPQRSTUVWXYZdimeanstrqz\xc3\xa9";
    const int tipo = inteiro(0, 5);
    if (tipo == 0) return pelorn::format_ddmmyyyy(data());
    if (tipo == 1) return std::to_string(inteiro(-100, 10000));
    if (tipo == 2) {
      static const char* kPeriodicidades[] = {"AN", "SE", "TR", "ME", "QZ", "DC", "SM", "DI", "me", "  ", ""};
      return kPeriodicidades[inteiro(0, 10)];
    }
    std::string s;
    const int n = inteiro(0, 12);
    for (int i = 0; i < n; ++i) s += kLetras[static_cast<std::size_t>(inteiro(0, static_cast<int>(kLetras.size()) - 1))];
    return s;
  }
  pelorn::Serial data() { return inteiro(-700000, 2960000); }

  Variant valor() {
    switch (inteiro(0, 9)) {
      case 0: return Variant();
      case 1: return Variant::null();
      case 2: return Variant::date(chance(0.8) ? *pelorn::date_serial(inteiro(1960, 2030), inteiro(1, 12), inteiro(1, 28)) : data());
      case 3: return Variant(inteiro(-10, 50));
      case 4: return Variant(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(g_), inteiro(-20, 70)));
      case 5: {
        static const double kEspeciais[] = {std::numeric_limits<double>::quiet_NaN(),
                                            std::numeric_limits<double>::infinity(), -0.0, 1e308, 32767.5, 1e-320};
        return Variant(kEspeciais[inteiro(0, 5)]);
      }
      case 6: return Variant(chance(0.5));
      case 7: return Variant(std::vector<std::string>{texto()});
      default: return Variant(texto());
    }
  }

 private:
  std::mt19937 g_;
};

void sem_falha(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroVetrasco&) {
  }
}

TEST(ServicoFuzz, RandomInputsThroughEveryMethod) {
  const std::filesystem::path caixas =
      std::filesystem::temp_directory_path() / ("pelorn_class_fuzz_caixas." + std::to_string(::getpid()) + ".log");
  ::setenv("PELORN_MSGBOX_LOG", caixas.c_str(), 1);
  const std::string conexao =
      "Data Source=" + pelorn::testing::full_database_file().string() + ";";
  const int rodadas = std::getenv("PELORN_FUZZ_RODADAS") ? std::atoi(std::getenv("PELORN_FUZZ_RODADAS")) : 400;
  const char* semente = std::getenv("PELORN_FUZZ_SEMENTE");
  Sorteio s(semente ? static_cast<unsigned>(std::strtoul(semente, nullptr, 10)) : 20261214u);
  clsVetrasco longo;  // one long-lived object, as the program keeps
  int calculados = 0;
  for (int r = 0; r < rodadas; ++r) {
    SCOPED_TRACE(r);
    clsVetrasco curto;
    clsVetrasco& o = s.chance(0.5) ? longo : curto;
    pelorn::teste::poe_como_a_tela(o, {}, conexao);
    const double parte = s.chance(0.3) ? 1.0 : 0.05;
    for (const Membro& m : kEntradas)
      if (s.chance(parte)) sem_falha([&] { o.Put(m.nome, s.valor()); });

    o.Chama_Calculo();
    EXPECT_FALSE(pelorn::servico::conexao_aberta());
    if (o.S_MENSAGEM_ERRO().empty()) {
      ++calculados;
      const Variant limite = o.S_DT_LIMITE_PAGAMENTO();
      ASSERT_TRUE(limite.is_text());
      EXPECT_TRUE(pelorn::parse_ddmmyyyy(*limite.as_text())) << *limite.as_text();
      for (const char* nome : kSaidas) {
        const Variant v = o.Get(nome);
        if (v.is_number()) {
          EXPECT_TRUE(std::isfinite(*v.as_number())) << nome;
        }
      }
    }

    Variant dia = s.valor();
    std::string uf = s.chance(0.5) ? "SP" : s.texto(), mun = s.chance(0.5) ? "7107" : s.texto();
    sem_falha([&] { o.ChamaCOTBDIASinuteis(dia, uf, mun); });
    Variant lista;
    clsVetrasco::Integer tipo = static_cast<clsVetrasco::Integer>(s.inteiro(-2, 8));
    sem_falha([&] { o.ApresentaVencimentos(lista, tipo); });
    o.Valida_Feriado();
    sem_falha([&] { o.Verifica_Pagamento_Total(); });
    for (const Membro& m : kEntradas) o.Get(m.nome);
    EXPECT_FALSE(pelorn::servico::conexao_aberta());
  }
  ::unsetenv("PELORN_MSGBOX_LOG");
  std::filesystem::remove(caixas);
  // The rounds must reach the calculation itself, not only the loaders.
  EXPECT_GT(calculados, rodadas / 10) << calculados << " of " << rodadas;
}

}  // namespace
