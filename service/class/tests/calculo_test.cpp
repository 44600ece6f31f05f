// The calculation run as a caller sees it: Chama_Calculo on the full
// reference database with a debt line set as the calculation screen sets it,
// changed where each case needs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/testing/fixture_db.h"
#include "platform/testing/lock_elsewhere.h"
#include "service/calendar/conexao.h"
#include "servico.h"
#include "debito_tela.h"

namespace {

using pelorn::Variant;
using pelorn::teste::DebitoTela;

std::string base_completa() {
  return "Provider=SQLite;Data Source=" + pelorn::testing::full_database_file().string() + ";";
}

pelorn::Serial dia(int a, int m, int d) { return *pelorn::date_serial(a, m, d); }

std::string numero_da_mensagem(const std::string& m) { return m.substr(0, m.find(' ')); }

// A copy of the full database in a folder of its own, for the cases that
// damage or lock it; the shared one stays untouched.
class CopiaDaBase {
 public:
  CopiaDaBase()
      : pasta_(std::filesystem::temp_directory_path() /
               ("pelorn-calculo-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(pasta_);
    std::filesystem::copy_file(pelorn::testing::full_database_file(), arquivo(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  ~CopiaDaBase() { std::filesystem::remove_all(pasta_); }
  std::filesystem::path arquivo() const { return pasta_ / "PelornVD.db"; }
  std::string conexao() const { return "Provider=SQLite;Data Source=" + arquivo().string() + ";"; }

 private:
  std::filesystem::path pasta_;
};

// The debt line as the screen sets it (changed where `t` says), on the full
// reference database.
void poe_debito(clsVetrasco& o, const DebitoTela& t = {}) { pelorn::teste::poe_como_a_tela(o, t, base_completa()); }

TEST(ServicoCalculo, TheNormalConditionComesBackAs1AndIsReportedAs7) {
  for (int consolidacao : {0, 2}) {
    clsVetrasco o;
    poe_debito(o);
    o.E_IN_CONSOLIDACAO_IMPUTACAO = static_cast<std::int16_t>(consolidacao);
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.E_CD_CONDICAO_PAGAMENTO_DEBITO, 1);
    EXPECT_EQ(o.S_CD_COND_PAG_DEBITO_EFETIV_EMP(), 7.0);
  }
}

// Condition 10 given by the caller: a trial run with the normal condition
// must total at most 10000. Paid before the due date the total is the
// principal itself.
TEST(ServicoCalculo, Condition10TotalOfExactly10000Passes) {
  for (const double valor : {10000.00, 10000.01}) {
    SCOPED_TRACE(valor);
    clsVetrasco o;
    poe_debito(o, {.ano = "2021", .mes = "02", .vencimento = dia(2021, 3, 31),
                    .pagamento = dia(2021, 3, 15), .valor = valor, .condicao = 10});
    o.Chama_Calculo();
    // Past the total, the condition's own rules refuse this recent debt.
    EXPECT_EQ(numero_da_mensagem(o.S_MENSAGEM_ERRO()), valor > 10000 ? "21291" : "21280") << o.S_MENSAGEM_ERRO();
    EXPECT_EQ(o.E_CD_CONDICAO_PAGAMENTO_DEBITO, 10);
  }
}

TEST(ServicoCalculo, AFailureOnTheFirstLoaderStillGetsTheLastPaymentDate) {
  clsVetrasco o;
  poe_debito(o);
  o.Chama_Calculo();
  ASSERT_EQ(o.S_MENSAGEM_ERRO(), "");
  o.E_IN_FORMA_ATUALIZACAO = 5;
  o.Chama_Calculo();
  EXPECT_EQ(numero_da_mensagem(o.S_MENSAGEM_ERRO()), "21001");
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 0);  // the earlier results are gone
  EXPECT_EQ(o.S_DA_PA(), Variant(""));
  // Kind 1 paid late, with the fine percentage cleared: the payment date.
  EXPECT_EQ(o.S_DT_LIMITE_PAGAMENTO(), Variant("15/03/2021"));
  EXPECT_FALSE(pelorn::servico::conexao_aberta());
}

// A date value outside the years 100 to 9999 is no date: the due date's
// loader refuses it with its number; the base of interest, which is never
// refused, falls back to the tax due date as for Null.
TEST(ServicoCalculo, DateValuesOutsideTheCalendarAreNoDates) {
  clsVetrasco referencia;
  poe_debito(referencia);
  referencia.Chama_Calculo();
  ASSERT_EQ(referencia.S_MENSAGEM_ERRO(), "");
  for (const pelorn::Serial fora : {INT32_MAX, pelorn::kMaxSerial + 1, INT32_MIN}) {
    SCOPED_TRACE(fora);
    clsVetrasco o;
    poe_debito(o);
    o.Put("E_DA_BASE_JUROS", Variant::date(fora));
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.S_VA_JUR_MORA_PRI_CALC(), referencia.S_VA_JUR_MORA_PRI_CALC());
    o.Put("E_DA_VENCIMENTO_IMPOSTO", Variant::date(fora));
    o.Chama_Calculo();
    EXPECT_EQ(numero_da_mensagem(o.S_MENSAGEM_ERRO()), "21019") << o.S_MENSAGEM_ERRO();
  }
}

TEST(ServicoCalculo, Origin3KeepsTheCallersFactors) {
  clsVetrasco o;
  poe_debito(o);
  o.E_CD_ORIGEM_SISTEMA = 3;
  o.E_PE_MULTA_MORA = 0;
  o.E_Fa_Jutrd_T = o.E_Fa_Jutrd_M = o.E_Fa_Coc = 1;
  o.E_Fa_Jusad_T = 0.5;
  o.Chama_Calculo();
  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
  EXPECT_EQ(o.E_Fa_Jusad_T, 0.5);
  EXPECT_EQ(o.E_PE_MULTA_MORA, 0);
}

TEST(ServicoCalculo, LastPaymentDate) {
  struct Caso {
    const char* descricao;
    pelorn::Serial vencimento, pagamento;
    const char* limite;
  };
  const Caso casos[] = {
      // Kind 1, revenue using SELIC, paid on the due date.
      {"due before the month's last business day", dia(2021, 3, 15), dia(2021, 3, 15), "15/03/2021"},
      // Paid after the due date with the 20 % fine: the month's last
      // business day.
      {"paid late", dia(2020, 1, 20), dia(2021, 3, 15), "31/03/2021"},
      // Paid late with a fine below 20 %: the payment date itself.
      {"paid a little late", dia(2021, 2, 19), dia(2021, 3, 15), "15/03/2021"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    clsVetrasco o;
    poe_debito(o, {.ano = "2021", .mes = "01", .vencimento = c.vencimento, .pagamento = c.pagamento});
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.S_DT_LIMITE_PAGAMENTO(), Variant(c.limite));
  }
}

// The newest SELIC month of the database is September 2026: a carnê-leão of
// 03/2026, due 30/04/2026, paid on Friday 30/10/2026 bears the SELIC of May
// to September 2026 (1,07 + 1,12 + 1,22 + 1,09 + 1,08) plus 1 % for the
// month of payment; a payment after October has no SELIC and is refused.
TEST(ServicoCalculo, PaymentsUpToTheMonthAfterTheNewestSelic) {
  struct Caso {
    const char* descricao;
    pelorn::Serial pagamento;
    double pe_juros;
    const char* erro;
  };
  const Caso casos[] = {
      {"last business day of October 2026", dia(2026, 10, 30), 0.0658, ""},
      {"first business day of November 2026", dia(2026, 11, 3), 0, "21151"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    clsVetrasco o;
    poe_debito(o, {.ano = "2026", .mes = "03", .vencimento = dia(2026, 4, 30), .pagamento = c.pagamento});
    o.Chama_Calculo();
    EXPECT_EQ(numero_da_mensagem(o.S_MENSAGEM_ERRO()), c.erro);
    if (!*c.erro) {
      EXPECT_EQ(o.S_PE_JUROS_MORA_IMP(), c.pe_juros);
    }
  }
}

// The isolated interest of a fine record starts from the inputs on every
// run: what an earlier calculation left in the state changes nothing.
TEST(ServicoCalculo, AFineRecordDoesNotDependOnTheLineBefore) {
  const auto calcula = [](double resto_anterior) {
    pelorn::servico::dados().VA_JUROS_ISOL_PRINCIPAL_REDUZIDO = resto_anterior;
    pelorn::servico::dados().VA_JUROS_ISOL_MULTA_REDUZIDO = resto_anterior;
    clsVetrasco o;
    poe_debito(o);
    o.E_CD_IDENT_TIPO_CT = 3;
    o.E_VA_IMPOSTO = o.E_VA_SALDO_DEVEDOR_IMPOSTO = 0;
    o.E_VA_MULTA = o.E_VA_SALDO_DEVEDOR_MULTA = 500;
    o.E_DA_VENCIMENTO_MULTA = Variant::date(dia(2020, 1, 20));
    o.E_DA_VENCIMENTO_IMPOSTO = Variant::null();
    o.E_IN_CALCULO_MULTA_MORA = 0;
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    return o.S_VA_JUROS_MULTA_CALCULADA();
  };
  EXPECT_EQ(calcula(0), calcula(1234.56));
}

TEST(ServicoCalculo, AConnectionThatCannotBeOpenedReplacesAnEarlierMessage) {
  clsVetrasco o;
  poe_debito(o);
  o.E_IN_FORMA_ATUALIZACAO = 5;
  o.Chama_Calculo();
  ASSERT_EQ(numero_da_mensagem(o.S_MENSAGEM_ERRO()), "21001");
  o.STRING_CONEXAO("Data Source=/nao/existe/PelornVD.db;");
  o.Chama_Calculo();
  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "30003 Não foi possível abrir o banco de dados");
  EXPECT_FALSE(pelorn::servico::conexao_aberta());
}

// A damaged database is reported by a number and a text of its own, in
// Portuguese, without the engine's English words; never as an unrelated
// runtime error.
TEST(ServicoCalculo, ADamagedDatabaseIsReportedAsSuch) {
  const struct {
    const char* descricao;
    void (*estraga)(const std::filesystem::path&);
    const char* palavras_do_motor;
  } casos[] = {
      {"a copy cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 16384); },
       "database disk image is malformed"},
      {"a text in its place", [](const std::filesystem::path& f) { std::ofstream(f) << std::string(8192, 'x'); },
       "file is not a database"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descricao);
    const CopiaDaBase copia;
    c.estraga(copia.arquivo());
    clsVetrasco o;
    pelorn::teste::poe_como_a_tela(o, {}, copia.conexao());
    o.Chama_Calculo();
    const std::string m = o.S_MENSAGEM_ERRO();
    EXPECT_EQ(m, "30001 - O banco de dados está danificado ou não é um banco de dados");
    EXPECT_EQ(m.find(c.palavras_do_motor), std::string::npos) << m;
    EXPECT_FALSE(pelorn::servico::conexao_aberta());
  }
}

// Another program holding the database locked: for a moment, the
// calculation waits and succeeds; past the wait, the lock is reported by a
// number and a text of its own.
TEST(ServicoCalculo, ALockHeldElsewhereIsWaitedForThenReported) {
  const CopiaDaBase copia;
  {
    const pelorn::testing::LockHeldElsewhere bloqueio(copia.arquivo(), std::chrono::milliseconds(500));
    clsVetrasco o;
    pelorn::teste::poe_como_a_tela(o, {}, copia.conexao());
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 1000.0);
  }
  const pelorn::testing::LockHeldElsewhere bloqueio(copia.arquivo());
  clsVetrasco o;
  pelorn::teste::poe_como_a_tela(o, {}, copia.conexao());
  o.Chama_Calculo();
  const std::string m = o.S_MENSAGEM_ERRO();
  EXPECT_EQ(m, "30002 - O banco de dados está em uso por outro programa");
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 0);
}

// Consolidation 8 with linked-lines code 2 has no imputation procedure: a
// message box, and the calculation goes on without an error.
TEST(ServicoCalculo, ImputationWithoutAProcedureShowsTheLibrarysBox) {
  const std::filesystem::path registro =
      std::filesystem::temp_directory_path() / ("pelorn_class_caixas." + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(registro);
  ::setenv("PELORN_MSGBOX_LOG", registro.c_str(), 1);
  clsVetrasco o;
  poe_debito(o);
  o.E_IN_CONSOLIDACAO_IMPUTACAO = 8;
  o.E_IN_VINCULA_LINHAS = 2;
  o.E_VA_SALDO_PAGTO = 100;
  o.Chama_Calculo();
  ::unsetenv("PELORN_MSGBOX_LOG");
  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
  EXPECT_EQ(o.S_VA_FATOR_IMPUT(), 0);
  std::ifstream in(registro);
  std::string linha;
  std::getline(in, linha);
  EXPECT_EQ(linha, "|Amortização Proporcional com parâmetros de Amortização Linear não está implementado nesta plataforma");
  in.close();
  std::filesystem::remove(registro);
}

// Given 1 with a period up to April 2002 and a payment in a 2002 window:
// the 2002 programme, kept only when the payment covers the whole debt.
TEST(ServicoCalculo, The2002ProgrammeNeedsTheWholePayment) {
  struct Caso {
    double pago;
    int receita_pagto;
    int condicao;
  };
  const Caso casos[] = {{1e6, 0, 5}, {10, 0, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.condicao);
    clsVetrasco o;
    poe_debito(o, {.ano = "2002", .mes = "03", .vencimento = dia(2002, 4, 15),
                    .pagamento = dia(2002, 9, 30), .condicao = 1});
    o.E_VA_SALDO_PAGTO = c.pago;
    o.E_CD_RECEITA_PAGTO = static_cast<std::int16_t>(c.receita_pagto);
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.condicao);
    EXPECT_EQ(o.S_CD_COND_PAG_DEBITO_EFETIV_EMP(), c.condicao == 1 ? 7.0 : c.condicao);
  }
}

// A small debt paid between 04/12/2008 and 31/03/2009: condition 10 when the
// trial run with the normal condition totals at most 10000.
TEST(ServicoCalculo, SmallDebtOf2009) {
  for (const double valor : {1000.0, 9000.0}) {
    SCOPED_TRACE(valor);
    clsVetrasco o;
    poe_debito(o, {.ano = "2005", .mes = "01", .vencimento = dia(2005, 2, 28),
                    .pagamento = dia(2009, 1, 15), .valor = valor, .condicao = 1});
    o.E_IN_DIVIDA_PEQUENO_VALOR = 1;
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.E_CD_CONDICAO_PAGAMENTO_DEBITO, valor < 5000 ? 10 : 1);
  }
}

// A tax with its ex-officio fine (kind 2) paid at least ten days before the
// fine is due: the fine gives way to the late-payment fine.
TEST(ServicoCalculo, FineReplacedByTheLatePaymentFine) {
  struct Caso {
    pelorn::Serial pagamento;
    int substituida;
  };
  const Caso casos[] = {{dia(2021, 3, 15), 1}, {dia(2021, 4, 15), 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.substituida);
    clsVetrasco o;
    poe_debito(o, {.pagamento = c.pagamento});
    o.E_CD_IDENT_TIPO_CT = 2;
    o.E_DA_VENCIMENTO_MULTA = Variant::date(dia(2021, 4, 20));
    o.E_PE_MULTA = 75;
    o.E_IN_SUBS_MULTA_MORA = 1;
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.S_IN_SUBS_MULTA_MORA_SAIDA(), c.substituida);
    EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 1000.00);
    if (c.substituida) {
      EXPECT_EQ(o.S_VA_MULTA_CALCULADA(), 0);
    } else {
      EXPECT_GT(o.S_VA_MULTA_CALCULADA(), 0);
    }
  }
}

// Consolidation 7 corrects what the previous line left to impute; no amounts
// are calculated, so the two dates of that phase stay empty.
TEST(ServicoCalculo, Consolidation7) {
  clsVetrasco o;
  poe_debito(o);
  o.Chama_Calculo();
  ASSERT_EQ(o.S_MENSAGEM_ERRO(), "");
  o.E_IN_CONSOLIDACAO_IMPUTACAO = 7;
  o.E_CD_IDENT_TIPO_CT = 0;
  o.E_CD_RECEITA = 0;
  o.E_CD_MOEDA = 0;
  o.Chama_Calculo();
  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
  EXPECT_EQ(o.S_DA_DAM(), Variant(""));
  EXPECT_EQ(o.S_DA_PA(), Variant(""));
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 0);
  EXPECT_EQ(o.S_DT_LIMITE_PAGAMENTO(), Variant("15/03/2021"));
}

// A debt of 1000 UFIR due in July 1995 and paid on 31/10/1995 (UFIR 0.7952):
// 8.16 % of interest, 4.89 % under condition 33. Asked in the return
// currency, every amount of the line is in UFIR, the interest too.
TEST(ServicoCalculo, InterestInTheReturnCurrency) {
  struct Caso {
    const char* descricao;
    std::int16_t moeda_retorno;
    int condicao;
    double receita, taxa, juros;
  };
  const Caso casos[] = {
      {"in reais", 0, 7, 795.20, 0.0816, 64.88},
      {"in the return currency", 1, 7, 1000.00, 0.0816, 81.60},
      {"condition 33, in reais", 0, 33, 795.20, 0.0489, 38.89},
      {"condition 33, in the return currency", 1, 33, 1000.00, 0.0489, 48.90},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    clsVetrasco o;
    poe_debito(o, {.ano = "1995", .mes = "06", .vencimento = dia(1995, 7, 10),
                    .pagamento = dia(1995, 10, 31), .condicao = c.condicao});
    o.E_CD_MOEDA = 5;
    o.E_IN_MOEDA_RETORNO = c.moeda_retorno;
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), c.receita);
    EXPECT_EQ(o.S_PE_JUROS_MORA_IMP(), c.taxa);
    EXPECT_EQ(o.S_VA_JUROS_MORA_CALCULADO(), c.juros);
    EXPECT_EQ(o.S_VA_JUR_MORA_PRI_CALC(), c.juros);
    EXPECT_EQ(o.S_VA_JUROS_MORA_SOMATORIA(), c.juros);
    EXPECT_EQ(o.S_VA_JUROS_TRD_IMP_ATU(), 0);
  }
}

// A negative amount paid is refused with its own number before anything is
// imputed: it would otherwise amortise a negative part of the debt.
TEST(ServicoCalculo, NegativeAmountsPaidAreRefused) {
  struct Caso {
    const char* descricao;
    int consolidacao, vinculadas;
    double saldo, receita, multa, juros;
    const char* erro;
  };
  const Caso casos[] = {
      {"payment -500, consolidation 8", 8, 0, -500, 0, 0, 0, "21018"},
      {"payment -500, consolidation 3", 3, 0, -500, 0, 0, 0, "21018"},
      {"principal paid -500, linked lines", 8, 1, 0, -500, 0, 100, "21134"},
      {"fine paid -1, linked lines", 8, 1, 0, 500, -1, 100, "21118"},
      {"interest paid -1, linked lines", 8, 1, 0, 500, 100, -1, "21119"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    clsVetrasco o;
    poe_debito(o);
    o.E_IN_CONSOLIDACAO_IMPUTACAO = static_cast<std::int16_t>(c.consolidacao);
    o.E_IN_VINCULA_LINHAS = static_cast<std::int16_t>(c.vinculadas);
    o.E_VA_SALDO_PAGTO = c.saldo;
    o.E_VA_RECEITA_PAGTO = c.receita;
    o.E_VA_MULTA_PAGTO = c.multa;
    o.E_VA_JUROS_PAGTO = c.juros;
    o.Chama_Calculo();
    EXPECT_EQ(numero_da_mensagem(o.S_MENSAGEM_ERRO()), c.erro) << o.S_MENSAGEM_ERRO();
    EXPECT_EQ(o.S_VA_FATOR_IMPUT(), 0);
    EXPECT_EQ(o.S_VA_AMORT_IMP(), 0);
  }
}

// Where the consolidation imputes no payment, a negative balance is never
// used: the line calculates as with no payment at all.
TEST(ServicoCalculo, ANegativeBalanceIsStoredWhereNoPaymentIsImputed) {
  for (const int consolidacao : {0, 2, 7}) {
    SCOPED_TRACE(consolidacao);
    clsVetrasco sem_pagamento, o;
    for (clsVetrasco* c : {&sem_pagamento, &o}) {
      poe_debito(*c);
      c->E_IN_CONSOLIDACAO_IMPUTACAO = static_cast<std::int16_t>(consolidacao);
    }
    o.E_VA_SALDO_PAGTO = -500;
    sem_pagamento.Chama_Calculo();
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), sem_pagamento.S_MENSAGEM_ERRO());
    EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), sem_pagamento.S_VA_RECEITA_CALCULADA());
    EXPECT_EQ(o.S_VA_JUROS_MORA_CALCULADO(), sem_pagamento.S_VA_JUROS_MORA_CALCULADO());
    EXPECT_EQ(o.S_VA_SALDO_PAGTO_CORRIG(), sem_pagamento.S_VA_SALDO_PAGTO_CORRIG());
    EXPECT_EQ(o.S_VA_FATOR_IMPUT(), 0);
  }
}

// The 2002 programme with the payment given per part (linked lines, surplus
// redistributed): 10000 of principal, 1000 of late-payment fine and 672 of
// interest under the programme. 50 paid above the principal pays the 30
// missing on the fine; the 20 left must still cover the interest (less 1).
TEST(ServicoCalculo, The2002ProgrammeSpendsASurplusOnlyOnce) {
  struct Caso {
    const char* descricao;
    double juros_pagos;
    int condicao;
    double multa_mora;
  };
  const Caso casos[] = {
      {"interest paid 651: covered with the 20 left", 651, 5, 1000},
      {"interest paid 621: 31 short, the normal condition and its whole fine", 621, 1, 2000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    clsVetrasco o;
    poe_debito(o, {.ano = "2002", .mes = "03", .vencimento = dia(2002, 4, 15),
                    .pagamento = dia(2002, 9, 30), .valor = 10000, .condicao = 1});
    o.E_IN_VINCULA_LINHAS = 1;
    o.E_IN_TP_REDISTRIBUICAO = 1;
    o.E_VA_RECEITA_PAGTO = 10050;
    o.E_VA_MULTA_PAGTO = 970;
    o.E_VA_JUROS_PAGTO = c.juros_pagos;
    o.Chama_Calculo();
    EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
    EXPECT_EQ(o.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.condicao);
    EXPECT_EQ(o.S_VA_MUL_MORA_PRI_CALC(), c.multa_mora);
  }
}

// The whole-payment test on a state set field by field: the debt as a
// calculation left it and the payment as the caller gave it.
struct CasoPagamentoTotal {
  const char* descricao;
  std::int16_t vincula = 0, redistribuicao = 0;
  std::int32_t tipo = 0;
  double receita = 0, multa = 0, juros = 0;  // principal, fine and interest calculated
  double pago = 0, receita_paga = 0, multa_paga = 0, juros_pagos = 0;
  bool cobre = false;
};

void poe_no_estado(const CasoPagamentoTotal& c) {
  auto& d = pelorn::servico::dados();
  d = pelorn::servico::Dados_Calculo{};
  d.E_IN_VINCULA_LINHAS = c.vincula;
  d.E_IN_TP_REDISTRIBUICAO = c.redistribuicao;
  d.E_CD_IDENT_TIPO_CT = c.tipo;
  d.VA_RECEITA_CALCULADA = c.receita;
  d.VA_MULTA_CALCULADA = c.multa;
  d.VA_JUR_MORA_PRI_CALC = c.juros;
  d.E_VA_SALDO_PAGTO = c.pago;
  d.E_VA_RECEITA_PAGTO = c.receita_paga;
  d.E_VA_MULTA_PAGTO = c.multa_paga;
  d.E_VA_JUROS_PAGTO = c.juros_pagos;
}

TEST(ServicoCalculo, WholePaymentTest) {
  const CasoPagamentoTotal casos[] = {
      {.descricao = "a new thread state: every field 0", .cobre = true},
      {.descricao = "one amount short by exactly the tolerance", .receita = 1000, .pago = 999, .cobre = true},
      {.descricao = "one amount short by more than the tolerance", .receita = 1000, .pago = 998.99, .cobre = false},
      // Linked lines, each part on its own (kind 2): a fine short by 1.00
      // passes, by 1.01 not, whatever the surplus on the principal.
      {.descricao = "kind 2, fine short by 1.00",
       .vincula = 1, .tipo = 2, .receita = 1000, .multa = 100,
       .pago = 998.99, .receita_paga = 2000, .multa_paga = 99, .cobre = true},
      {.descricao = "kind 2, fine short by 1.01",
       .vincula = 1, .tipo = 2, .receita = 1000, .multa = 100,
       .pago = 998.99, .receita_paga = 2000, .multa_paga = 98.99, .cobre = false},
      // Redistribution: principal paid 50 above, fine short by 30; 30 of the
      // surplus pays the fine, so the interest paid plus the 20 left must
      // reach the interest less 1.
      {.descricao = "surplus 50, fine short by 30, interest paid 79",
       .vincula = 1, .redistribuicao = 1, .tipo = 2, .receita = 1000, .multa = 100, .juros = 100,
       .pago = 998.99, .receita_paga = 1050, .multa_paga = 70, .juros_pagos = 79, .cobre = true},
      {.descricao = "surplus 50, fine short by 30, interest paid 78.99",
       .vincula = 1, .redistribuicao = 1, .tipo = 2, .receita = 1000, .multa = 100, .juros = 100,
       .pago = 998.99, .receita_paga = 1050, .multa_paga = 70, .juros_pagos = 78.99, .cobre = false},
      // A fine overpaid by 20 adds the 20 to what may pay the interest.
      {.descricao = "surplus 50, fine overpaid by 20, interest paid 29",
       .vincula = 1, .redistribuicao = 1, .tipo = 2, .receita = 1000, .multa = 100, .juros = 100,
       .pago = 998.99, .receita_paga = 1050, .multa_paga = 120, .juros_pagos = 29, .cobre = true},
      {.descricao = "surplus 50, fine overpaid by 20, interest paid 28.99",
       .vincula = 1, .redistribuicao = 1, .tipo = 2, .receita = 1000, .multa = 100, .juros = 100,
       .pago = 998.99, .receita_paga = 1050, .multa_paga = 120, .juros_pagos = 28.99, .cobre = false},
  };
  clsVetrasco o;
  for (const CasoPagamentoTotal& c : casos) {
    SCOPED_TRACE(c.descricao);
    poe_no_estado(c);
    EXPECT_EQ(o.Verifica_Pagamento_Total(), Variant(c.cobre));
  }
  pelorn::servico::dados() = pelorn::servico::Dados_Calculo{};
}

// Beyond the fixed-point range: the runtime's overflow, as a failed call.
TEST(ServicoCalculo, WholePaymentTestOverflow) {
  poe_no_estado({.descricao = "principal 1e300",
                 .vincula = 1, .redistribuicao = 1, .tipo = 2, .receita = 1e300, .multa = 100, .juros = 100,
                 .pago = 998.99, .receita_paga = 1050, .multa_paga = 120, .juros_pagos = 28.99});
  clsVetrasco o;
  try {
    o.Verifica_Pagamento_Total();
    ADD_FAILURE() << "no error";
  } catch (const ErroVetrasco& e) {
    EXPECT_EQ(e.numero(), 6);
  }
  pelorn::servico::dados() = pelorn::servico::Dados_Calculo{};
}

}  // namespace
