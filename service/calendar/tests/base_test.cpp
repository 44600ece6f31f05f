// The shared helpers every service call stands on: the state record and its
// resets, the calculation error, the kernel binding, the per-thread
// connection and the list and range comparisons of the rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "data/testing/fixture_db.h"
#include "service/calendar/comparacoes.h"
#include "service/calendar/conexao.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"

namespace pelorn::servico {
namespace {

TEST(VerificaErroCalculo, RaisesOnlyKernelErrorStatuses) {
  struct Caso {
    std::int32_t status;
    bool levanta;
  };
  for (const Caso c : {Caso{0, false}, Caso{21000, false}, Caso{21001, true}, Caso{21150, true}, Caso{21299, true},
                       Caso{21300, false}, Caso{-21001, false}}) {
    SCOPED_TRACE(c.status);
    if (!c.levanta) {
      EXPECT_NO_THROW(Verifica_Erro_Calculo(c.status));
      continue;
    }
    try {
      Verifica_Erro_Calculo(c.status);
      ADD_FAILURE() << "not raised";
    } catch (const ErroCalculo& e) {
      EXPECT_EQ(e.numero(), c.status);
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.status)), std::string::npos);
    }
  }
}

TEST(Comparacoes, ListMembershipAndClosedRangeInTheValuesOwnType) {
  struct Caso {
    const char* nome;
    bool obtido;
    bool esperado;
  };
  const std::initializer_list<std::int32_t> condicoes = {2, 3};
  for (const Caso c : {
           Caso{"in the list", um_de(3, condicoes), true},
           Caso{"not in the list", um_de(4, condicoes), false},
           Caso{"empty list", um_de(0, {}), false},
           Caso{"a code read as a double matches its whole number", um_de(5.0, {1, 2, 3, 5, 6}), true},
           Caso{"a fractional code matches no whole number", um_de(1.5, {1, 2}), false},
           Caso{"a 16-bit value against int literals", um_de(std::int16_t{8}, {1, 8}), true},
           Caso{"first day of the window", entre(20081204, 20081204, 20090331), true},
           Caso{"last day of the window", entre(20090331, 20081204, 20090331), true},
           Caso{"day before the window", entre(20081203, 20081204, 20090331), false},
           Caso{"day after the window", entre(20090401, 20081204, 20090331), false},
           Caso{"a fraction inside whole bounds", entre(0.5, 0, 1), true},
           Caso{"a fraction just past the upper bound", entre(3.25, 1, 3), false},
       }) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.obtido, c.esperado);
  }
}

TEST(TextoFixo, KeepsExactlyItsLength) {
  TextoFixo<4> municipio;
  EXPECT_EQ(municipio, "    ");
  municipio = "71";
  EXPECT_EQ(municipio, "71  ");
  municipio = "710700";
  EXPECT_EQ(municipio, "7107");
  EXPECT_EQ(municipio.str().size(), 4u);
}

TEST(DadosCalculo, StartsZeroEmptyAndIsOnePerThread) {
  dados().VA_ENCARGOS = 12.5;
  dados().E_CD_UF = "SP";
  Dados_Calculo* aqui = &dados();
  std::thread outra([&] {
    EXPECT_NE(&dados(), aqui);
    EXPECT_EQ(dados().VA_ENCARGOS, 0.0);
    EXPECT_TRUE(dados().DA_DAM.is_empty());
    EXPECT_EQ(dados().E_CD_UF, "  ");
    EXPECT_TRUE(dados().MEMORIA_DE_CALCULO.empty());
  });
  outra.join();
  EXPECT_EQ(&dados(), aqui);
  EXPECT_EQ(dados().VA_ENCARGOS, 12.5);
  dados() = Dados_Calculo{};
}

TEST(DadosCalculo, LimpaSaidasClearsTheOutputBlockOnly) {
  Dados_Calculo d;
  d.E_PE_MULTA_MORA = 999;
  d.VA_ENCARGOS = 1;
  d.VA_SALDO_JUR_PGTO = 2;
  d.VA_JUROS_MORA_CALCULADO = 3;
  d.PE_REDUCAO_MULTA = 50;
  d.PE_JUROS_MORA_IMP = 4;
  d.VA_AMORT_MULTA = 5;
  d.VA_SALDO_PAGTO_CORRIG = 6;
  d.VA_CORRIGIDO = 7;
  d.MEMORIA_DE_CALCULO = "x";
  d.DA_DAM = Variant::date(44000);
  d.DA_PA = Variant::date(44000);
  d.E_VA_IMPOSTO = 100;  // an input: kept
  d.PE_JUROS_ACUMULADO = 8;  // a work field outside the block: kept
  limpa_saidas(d);
  for (double v : {d.E_PE_MULTA_MORA, d.VA_ENCARGOS, d.VA_SALDO_JUR_PGTO, d.VA_JUROS_MORA_CALCULADO,
                   d.PE_JUROS_MORA_IMP, d.VA_AMORT_MULTA, d.VA_SALDO_PAGTO_CORRIG, d.VA_CORRIGIDO})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(d.PE_REDUCAO_MULTA, 0);
  EXPECT_TRUE(d.MEMORIA_DE_CALCULO.empty());
  EXPECT_EQ(d.DA_DAM, Variant(std::string()));
  EXPECT_EQ(d.DA_PA, Variant(std::string()));
  EXPECT_EQ(d.E_VA_IMPOSTO, 100);
  EXPECT_EQ(d.PE_JUROS_ACUMULADO, 8);
}

TEST(DadosCalculo, SecondCalculationStartsFromTheResetWorkFields) {
  Dados_Calculo d;
  d.IN_P7_EXECUTADO = 1;
  d.IN_PA_ANUAL_AJUSTADO = 1;
  d.IN_MULTA_SO_PERCENTUAL = 1;
  d.DA_DAM = Variant::date(44000);
  d.DA_VENCIMENTO_LEGAL_AAAAMMDD = 20210322;
  d.CD_PARCELA_P2 = 2;
  d.VA_UFIR_CONVERSAO = 0.9108;
  d.VA_RECEITA_CALCULADA = 10;
  d.DA_BASE_JUROS_RECUADA_AAAAMMDD = 19950131;
  d.REGRA_VENCIMENTO = "70  2+ 00  0+20210101";
  d.E_CD_RECEITA = 2089;  // an input: kept until its loader writes it
  inicia_calculo(d);
  EXPECT_EQ(d.IN_P7_EXECUTADO, 0);
  EXPECT_EQ(d.IN_PA_ANUAL_AJUSTADO, 0);
  EXPECT_EQ(d.IN_MULTA_SO_PERCENTUAL, 0);
  EXPECT_TRUE(d.DA_DAM.is_null());
  EXPECT_TRUE(d.DA_PA.is_null());
  EXPECT_TRUE(d.DA_ARRECADACAO_CALCULO.is_null());
  EXPECT_EQ(d.DA_VENCIMENTO_LEGAL_AAAAMMDD, 0);
  EXPECT_EQ(d.CD_PARCELA_P2, 0);
  EXPECT_EQ(d.VA_UFIR_CONVERSAO, 0);
  EXPECT_EQ(d.VA_RECEITA_CALCULADA, 0);
  EXPECT_EQ(d.DA_BASE_JUROS_RECUADA_AAAAMMDD, 0);
  EXPECT_EQ(d.REGRA_VENCIMENTO, std::string(21, ' '));
  EXPECT_EQ(d.DA_INICIO_UFIR_AAAAMMDD, 19920102);
  EXPECT_EQ(d.E_CD_RECEITA, 2089);
}

TEST(Kernel, MissingLibraryAndExportAreCalculationErrors) {
  const auto vazia = std::filesystem::temp_directory_path() / "pelorn_sem_kernel";
  std::filesystem::create_directories(vazia);
  try {
    kernel::abre_biblioteca({vazia});
    ADD_FAILURE() << "opened a library that is not there";
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), kernel::kErroBibliotecaAusente);
    EXPECT_NE(std::string(e.what()).find("libcalculo.so.72"), std::string::npos);
  }
  try {
    kernel::simbolo("p999c");
    ADD_FAILURE() << "found an export that does not exist";
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), kernel::kErroExportacaoAusente);
    EXPECT_NE(std::string(e.what()).find("p999c"), std::string::npos);
  }
}

TEST(Kernel, ExportsResolveOnceByName) {
  void* const primeiro = kernel::simbolo("trcrndext");
  EXPECT_EQ(reinterpret_cast<void*>(kernel::ponteiro_trcrndext()), primeiro);
  EXPECT_EQ(reinterpret_cast<void*>(kernel::ponteiro_trcrndext()), primeiro);
}

TEST(ConexaoServico, OpensForOneCallAndClosesOnEveryPath) {
  testing::FixtureDb db;
  STRING_CONEXAO() = db.connection_text();
  EXPECT_FALSE(conexao_aberta());
  EXPECT_THROW(Conexao_BD(), DbError);
  {
    ConexaoServico conexao;
    EXPECT_TRUE(conexao_aberta());
    Recordset rs(Conexao_BD(), "SELECT count(*) AS n FROM Erros_Calculo");
    EXPECT_EQ(rs.number("n"), 0);
    // Another thread has its own connection text and connection.
    std::thread outra([] {
      EXPECT_TRUE(STRING_CONEXAO().empty());
      EXPECT_FALSE(conexao_aberta());
    });
    outra.join();
  }
  EXPECT_FALSE(conexao_aberta());
  try {
    ConexaoServico conexao;
    throw ErroCalculo(21051, "falha");
  } catch (const ErroCalculo&) {
  }
  EXPECT_FALSE(conexao_aberta());

  STRING_CONEXAO() = (std::filesystem::temp_directory_path() / "pelorn_nao_existe.db").string();
  EXPECT_THROW(ConexaoServico{}, DbError);
  EXPECT_FALSE(conexao_aberta());
}

}  // namespace
}  // namespace pelorn::servico
