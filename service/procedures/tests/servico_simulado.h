// A stand-in for the calculation service around the procedures.
//
// It does what the service does for them: opens the thread's connection on
// a database, starts a calculation (outputs cleared, work fields reset, last
// SELIC date read), loads a debt into the state record the way the input
// loaders leave it, and runs the service's own calculating phase
// (service/procedures/valores_debito.h): P1 (kind 2 with a fine given only as
// a percentage), P2 for the tax and for the fine, P3, P4 for the tax and for
// the fine, and what the payment condition makes of them.
// Calculation errors are caught and reported with their number, as the
// service's error trap would.
//
// Usage:
//   Servico_Simulado s(pelorn::testing::FixtureDb::from_file("service/procedures/tests/x.sql"));
//   Execucao r = s.executa("tj9()");          // one procedure through Eval
//   Resultado_Debito d = s.calcula(debito);   // the whole sequence
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/testing/fixture_db.h"
#include "platform/variant.h"
#include "service/procedures/eval.h"

namespace pelorn::servico::teste {

// A date for the tests: dd, mm, yyyy.
Variant data(int dia, int mes, int ano);
Serial serial(int dia, int mes, int ano);

// Stores a date in a date field and its yyyymmdd twin (0 and Null when the
// value holds no date), as the loaders do.
void define_data(Variant& campo, std::int32_t& aaaammdd, const Variant& valor);

// One debt as the calculation screen gives it, already checked.
struct Debito {
  std::int32_t tipo = 1;               // E_CD_IDENT_TIPO_CT: 1 tax, 2 tax + fine, 3 fine alone
  std::int32_t receita = 1708;
  std::int32_t subgrupo = 1;
  std::int16_t moeda = 6;
  std::int32_t periodicidade = 4;      // E_IN_TIPO_PERIODO: 4 monthly, 5 yearly
  // The period of assessment as the service's period check leaves it: for a
  // monthly period DA_PA is the month's last day and DA_FIM_PA its first.
  Variant da_pa = Variant::null();
  Variant da_fim_pa = Variant::null();
  Variant vencimento_imposto = Variant::null();
  Variant vencimento_multa = Variant::null();  // kinds 2 and 3
  Variant pagamento = Variant::null();         // E_DA_ARRECADACAO
  double saldo_imposto = 0;
  double saldo_multa = 0;
  double percentual_multa = 0;         // E_PE_MULTA (kind 2)
  std::int32_t condicao = 7;
  std::int16_t origem = 0;
  std::int16_t forma_atualizacao = 1;
  std::int32_t consolidacao = 0;
  std::int16_t calculo_multa_mora = 1;
  std::string uf = "SP";
  std::string municipio = "7107";
};

// What the service reports of the sequence.
struct Resultado_Debito {
  std::optional<int> erro;             // calculation error number, when one ended the run
  std::string mensagem;
  double receita_calculada = 0;        // VA_RECEITA_CALCULADA
  double multa_calculada = 0;          // VA_MULTA_CALCULADA
  double pe_multa_mora = 0;            // PE_MULTA_MORA (fraction)
  double multa_mora = 0;               // VA_MUL_MORA_PRI_CALC
  double juros_imposto = 0;            // VA_JUROS_MORA_CALCULADO
  double pe_juros_imposto = 0;         // PE_JUROS_MORA_IMP (fraction)
  double juros_multa = 0;              // VA_JUROS_MULTA_CALCULADA
  double pe_juros_multa = 0;           // PE_JUROS_MORA_MULTA (fraction)
};

// One procedure run through Eval.
struct Execucao {
  Resultado_Eval resultado;
  std::optional<int> erro;             // the number of a calculation error
  std::string mensagem;
};

class Servico_Simulado {
 public:
  explicit Servico_Simulado(pelorn::testing::FixtureDb banco);
  // The full reference database of the build.
  static Servico_Simulado banco_completo();
  ~Servico_Simulado();
  Servico_Simulado(const Servico_Simulado&) = delete;
  Servico_Simulado& operator=(const Servico_Simulado&) = delete;

  // Start of a calculation: outputs cleared, work fields reset, the place
  // set, DT_ULTIMA_SELIC read when the database has SELIC rows.
  void inicia(const std::string& uf = "SP", const std::string& municipio = "7107");

  Execucao executa(const std::string& nome);

  // Loads the debt and runs the service's calculating phase on it.
  Resultado_Debito calcula(const Debito& d);

 private:
  void carrega(const Debito& d);
  std::optional<pelorn::testing::FixtureDb> banco_;
  struct Conexao;
  Conexao* conexao_ = nullptr;
};

}  // namespace pelorn::servico::teste
