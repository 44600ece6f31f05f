// The object as a caller sees it before any method runs: the member table,
// name-based access, version texts, the thread's connection text.
#include "service/class/clsVetrasco.h"

#include <gtest/gtest.h>

#include <string>

#include "service/calendar/conexao.h"

namespace {

using pelorn::Variant;

TEST(ServicoObjeto, ANewObjectHasEveryOutputAtZeroOrEmpty) {
  const clsVetrasco o;
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 0.0);
  EXPECT_EQ(o.S_PE_REDUCAO_MULTA(), 0);
  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
  EXPECT_EQ(o.S_MEMORIA_DE_CALCULO(), "");
  EXPECT_TRUE(o.S_DA_DAM().is_empty());
  EXPECT_TRUE(o.S_DT_LIMITE_PAGAMENTO().is_empty());
  EXPECT_TRUE(o.E_DA_ARRECADACAO.is_empty());
  EXPECT_EQ(o.E_CD_UF, "");
}

TEST(ServicoObjeto, VersionTexts) {
  const clsVetrasco o;
  EXPECT_EQ(o.Version(), "72.0.0");
  EXPECT_EQ(o.S_DT_VERSAO_VETRASCO(), "19/08/2002");
  EXPECT_EQ(o.S_VERSAO_VETRASCO(), "1.1");
  EXPECT_EQ(o.Get("version"), Variant("72.0.0"));
}

TEST(ServicoObjeto, TheEffectiveConditionGoesOutAsADouble) {
  const clsVetrasco o;
  const double c = o.S_CD_COND_PAG_DEBITO_EFETIV_EMP();
  EXPECT_EQ(c, 0.0);
  EXPECT_TRUE(o.Get("S_CD_COND_PAG_DEBITO_EFETIV_EMP").is_number());
}

TEST(ServicoObjeto, PutAndGetByNameReachTheMembers) {
  clsVetrasco o;
  o.Put("e_cd_receita", Variant(1234));
  EXPECT_EQ(o.E_CD_RECEITA, 1234);
  o.Put("E_VA_IMPOSTO", Variant("1.234,56"));
  EXPECT_EQ(o.E_VA_IMPOSTO, 1234.56);
  o.Put("E_CD_UF", Variant(12.5));
  EXPECT_EQ(o.E_CD_UF, "12,5");
  o.Put("E_DA_ARRECADACAO", Variant::date(38353));
  EXPECT_EQ(o.E_DA_ARRECADACAO, Variant::date(38353));
  o.Put("E_DA_ARRECADACAO", Variant("um texto"));  // stored without complaint
  EXPECT_EQ(o.Get("E_DA_ARRECADACAO"), Variant("um texto"));
  o.Put("E_CD_MOEDA", Variant(2.5));  // half to even
  EXPECT_EQ(o.E_CD_MOEDA, 2);
  o.Put("E_IN_USA_IN44", Variant(true));  // never read, kept
  EXPECT_EQ(o.Get("E_IN_USA_IN44"), Variant(-1));
}

TEST(ServicoObjeto, PutRefusesWhatTheDispatchLayerRefuses) {
  struct Caso {
    const char* nome;
    Variant valor;
    int numero;
  };
  const Caso casos[] = {
      {"E_CD_RECEITA", Variant(40000), 6},           // beyond 16 bits
      {"E_CD_RECEITA", Variant("abc"), 13},          // not a number
      {"E_VA_IMPOSTO", Variant::null(), 94},         // Null into a Double
      {"E_CD_UF", Variant::null(), 94},              // Null into a String
      {"E_CD_UF", Variant(std::vector<std::string>{"SP"}), 13},
      {"S_VA_RECEITA_CALCULADA", Variant(1), 383},   // outputs are read only
      {"Version", Variant("1"), 383},
      {"E_NAO_EXISTE", Variant(1), 438},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    clsVetrasco o;
    try {
      o.Put(c.nome, c.valor);
      ADD_FAILURE() << "no error";
    } catch (const ErroVetrasco& e) {
      EXPECT_EQ(e.numero(), c.numero) << e.what();
    }
  }
  const clsVetrasco o;
  EXPECT_THROW(o.Get("E_NAO_EXISTE"), ErroVetrasco);
}

TEST(ServicoObjeto, TheConnectionTextBelongsToTheThread) {
  clsVetrasco longo;
  {
    clsVetrasco curto;
    curto.STRING_CONEXAO("Data Source=/tmp/x.db;");
  }
  EXPECT_EQ(pelorn::servico::STRING_CONEXAO(), "Data Source=/tmp/x.db;");
  longo.STRING_CONEXAO("outro");
  EXPECT_EQ(pelorn::servico::STRING_CONEXAO(), "outro");
}

}  // namespace
