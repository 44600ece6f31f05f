// The checks that judge combinations of loaded inputs: the consistency
// check and the rules of the special payment conditions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dates.h"
#include "service/calendar/erro_calculo.h"
#include "listas_receitas.h"
#include "servico.h"

namespace {

using namespace pelorn::servico;
using pelorn::Variant;

Variant data(std::int32_t aaaammdd) { return Variant::date(*pelorn::from_yyyymmdd(aaaammdd)); }

int erro_de(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroCalculo& e) {
    return e.numero();
  }
  return 0;
}

// A kind-1 line that passes every rule; each case changes what it needs.
struct Linha {
  clsVetrasco o;
  Dados_Calculo d;
  Linha() {
    o.E_AN_PERIODO = "2020";
    d.E_CD_IDENT_TIPO_CT = 1;
    d.E_DA_ARRECADACAO = data(20210315);
    d.E_DA_ARRECADACAO_AAAAMMDD = 20210315;
    d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20200120;
    d.E_DA_VENCIMENTO_MULTA_AAAAMMDD = 20200120;
    d.DA_PA_AAAAMMDD = 20191231;
    d.DA_FIM_PA_AAAAMMDD = 20191201;
    d.E_CD_MOEDA = 6;
  }
};

TEST(Consistencia, Rules) {
  struct Caso {
    const char* descricao;
    std::function<void(Linha&)> prepara;
    int erro;
  };
  const Caso casos[] = {
      {"a line that passes", [](Linha&) {}, 0},
      {"return currency, payment 31/12/1991",
       [](Linha& l) { l.d.E_IN_MOEDA_RETORNO = 1; l.d.E_CD_MOEDA = 1; l.d.E_DA_ARRECADACAO_AAAAMMDD = 19911231; }, 21048},
      {"return currency, payment 02/01/1997",
       [](Linha& l) { l.d.E_IN_MOEDA_RETORNO = 1; l.d.E_CD_MOEDA = 1; l.d.E_DA_ARRECADACAO_AAAAMMDD = 19970102; }, 21055},
      {"return currency, consolidation 1",
       [](Linha& l) {
         l.d.E_IN_MOEDA_RETORNO = 1;
         l.d.E_CD_MOEDA = 1;
         l.d.E_IN_CONSOLIDACAO_IMPUTACAO = 1;
         l.d.E_DA_ARRECADACAO_AAAAMMDD = 19950102;
       },
       21054},
      {"kind 2, percentage 20 without amounts",
       [](Linha& l) { l.d.E_CD_IDENT_TIPO_CT = 2; l.d.E_PE_MULTA = 20; }, 0},
      {"kind 2, percentage 20 and fine 10",
       [](Linha& l) { l.d.E_CD_IDENT_TIPO_CT = 2; l.d.E_PE_MULTA = 20; l.d.E_VA_MULTA = 10; }, 21043},
      {"kind 2, neither percentage nor fine", [](Linha& l) { l.d.E_CD_IDENT_TIPO_CT = 2; }, 21043},
      {"kind 2, fine due the day before the tax",
       [](Linha& l) {
         l.d.E_CD_IDENT_TIPO_CT = 2;
         l.o.E_DA_VENCIMENTO_IMPOSTO = data(20200120);
         l.o.E_DA_VENCIMENTO_MULTA = data(20200119);
       },
       21042},
      {"kind 3, fine 100, balance 150",
       [](Linha& l) { l.d.E_CD_IDENT_TIPO_CT = 3; l.d.E_VA_MULTA = 100; l.d.E_VA_SALDO_DEVEDOR_MULTA = 150; }, 21143},
      {"kind 3, balance 0, linked, isolated interest 5",
       [](Linha& l) {
         l.d.E_CD_IDENT_TIPO_CT = 3;
         l.d.E_VA_MULTA = 100;
         l.d.E_IN_VINCULA_LINHAS = 1;
         l.o.E_VA_JUROS_ISOL_PRINCIPAL = 5;
       },
       0},
      {"deferral on the request date",
       [](Linha& l) { l.d.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD = 20010510; l.d.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD = 20010510; }, 0},
      {"deferral the day before the request",
       [](Linha& l) { l.d.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD = 20010510; l.d.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD = 20010509; }, 21144},
      {"impugnation judged after the request",
       [](Linha& l) {
         l.d.E_IN_IMPUG = 1;
         l.d.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD = 20010510;
         l.d.E_DA_VENCIMENTO_MULTA_AAAAMMDD = 20010510;
         l.d.E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD = 20010511;
       },
       21036},
      {"condition 2, payment on the deferral day",
       [](Linha& l) {
         l.d.E_CD_CONDICAO_PAGAMENTO_DEBITO = 2;
         l.d.E_DA_DEFERIMENTO_PARC_PROC = data(20210315);
       },
       0},
      {"condition 2, payment the day after the deferral",
       [](Linha& l) {
         l.d.E_CD_CONDICAO_PAGAMENTO_DEBITO = 2;
         l.d.E_DA_DEFERIMENTO_PARC_PROC = data(20210314);
       },
       21277},
      {"consolidation 5, payment on the first day of the period",
       [](Linha& l) { l.d.E_IN_CONSOLIDACAO_IMPUTACAO = 5; l.d.DA_FIM_PA_AAAAMMDD = 20210315; }, 21079},
      {"consolidation 5, payment the day before",
       [](Linha& l) { l.d.E_IN_CONSOLIDACAO_IMPUTACAO = 5; l.d.DA_FIM_PA_AAAAMMDD = 20210316; }, 0},
      {"consolidation 4, payment subgroup 117, debt 126",
       [](Linha& l) { l.d.E_IN_CONSOLIDACAO_IMPUTACAO = 4; l.o.E_CD_SUBGRUPO_TRIBUTO_PAGTO = 117; l.d.E_CD_SUBGRUPO_TRIBUTO = 126; },
       21078},
      {"a year of the period that is no number", [](Linha& l) { l.o.E_AN_PERIODO = "20x0"; }, 13},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    Linha l;
    c.prepara(l);
    EXPECT_EQ(erro_de([&] { Critica_Consistencia_Entradas(l.o, l.d); }), c.erro);
  }
}

TEST(Consistencia, FineGivenOnlyAsAPercentageIsFlagged) {
  Linha l;
  l.d.E_CD_IDENT_TIPO_CT = 2;
  l.d.E_PE_MULTA = 20;
  Critica_Consistencia_Entradas(l.o, l.d);
  EXPECT_EQ(l.d.IN_MULTA_SO_PERCENTUAL, 1);
}

TEST(ListasReceitas, MembershipBySubstring) {
  EXPECT_TRUE(Receita_Na_Lista(190, Lista_Receitas_2));
  EXPECT_TRUE(Receita_Na_Lista(19, Lista_Receitas_2));  // inside "#0190#"
  EXPECT_TRUE(Receita_Na_Lista(55, Lista_Exclusao_Condicao_9));  // inside "#6555#"
  EXPECT_TRUE(Receita_Na_Lista(4262, Lista_Receitas_3));
  EXPECT_FALSE(Receita_Na_Lista(1234, Lista_Receitas_5));
}

TEST(CondicoesEspeciais, Rules) {
  struct Caso {
    const char* descricao;
    int condicao;
    std::function<void(Linha&)> prepara;
    int erro;
  };
  const auto pagamento = [](Linha& l, std::int32_t p) { l.d.E_DA_ARRECADACAO_AAAAMMDD = p; };
  const Caso casos[] = {
      {"5, period 30/04/2002", 5, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 20020430; pagamento(l, 20020930); }, 0},
      {"5, period 31/05/2002", 5, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 20020531; pagamento(l, 20020930); }, 21156},
      {"6, period 31/12/1998", 6, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 19981231; pagamento(l, 20020930); }, 21158},
      {"5, payment 01/10/2002", 5, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 20020331; pagamento(l, 20021001); }, 21157},
      {"5, payment 25/10/2002", 5, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 20020331; pagamento(l, 20021025); }, 0},
      {"5, payment 31/01/2003", 5, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 20020331; pagamento(l, 20030131); }, 0},
      {"5, payment 01/02/2003", 5, [&](Linha& l) { l.d.DA_PA_AAAAMMDD = 20020331; pagamento(l, 20030201); }, 21157},
      {"9, kind 3, revenue 2185, fine due 15/03/2003", 9,
       [&](Linha& l) {
         l.d.E_CD_IDENT_TIPO_CT = 3;
         l.o.E_CD_RECEITA = 2185;
         l.d.DA_PA_AAAAMMDD = 20030131;
         l.d.E_DA_VENCIMENTO_MULTA_AAAAMMDD = 20030315;
         pagamento(l, 20060630);
       },
       21191},
      {"9, kind 3, revenue 1234: the period date counts", 9,
       [&](Linha& l) {
         l.d.E_CD_IDENT_TIPO_CT = 3;
         l.o.E_CD_RECEITA = 1234;
         l.d.DA_PA_AAAAMMDD = 20030131;
         l.d.E_DA_VENCIMENTO_MULTA_AAAAMMDD = 20030315;
         l.d.E_CD_NATUREZA_JURIDICA = 2;
         pagamento(l, 20060630);
       },
       0},
      {"9, revenue 19", 9,
       [&](Linha& l) { l.o.E_CD_RECEITA = 19; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20020115; pagamento(l, 20060630); },
       21192},
      {"9, payment 29/06/2006", 9,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1234; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20020115; pagamento(l, 20060629); },
       21263},
      {"9, payment 15/09/2006", 9,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1234; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20020115; pagamento(l, 20060915); },
       0},
      {"14, consolidation 1, payment subgroup 117", 14,
       [&](Linha& l) {
         l.d.DA_PA_AAAAMMDD = 20080430;
         l.d.E_IN_CONSOLIDACAO_IMPUTACAO = 1;
         l.d.E_CD_SUBGRUPO_TRIBUTO = 144;
         l.d.E_CD_SUBGRUPO_TRIBUTO_PAGTO = 117;
       },
       21283},
      {"10, payment 03/12/2008", 10,
       [&](Linha& l) {
         l.o.E_CD_RECEITA = 1234;
         l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20050115;
         l.d.E_IN_DIVIDA_PEQUENO_VALOR = 1;
         pagamento(l, 20081203);
       },
       21289},
      {"32, due 01/12/2008, payment 15/06/2014", 32,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1234; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20081201; pagamento(l, 20140615); },
       21304},
      {"32, due 01/12/2008, payment 20/07/2014", 32,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1234; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20081201; pagamento(l, 20140720); },
       0},
      {"32, revenue 1343, payment 15/06/2014", 32,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1343; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20070115; pagamento(l, 20140615); },
       21306},
      {"32, payment 01/12/2009", 32,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1234; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20070115; pagamento(l, 20091201); },
       21295},
      {"32, payment 02/12/2014", 32,
       [&](Linha& l) { l.o.E_CD_RECEITA = 1234; l.d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 20070115; pagamento(l, 20141202); },
       21314},
      {"32, kind 4: no due-date rule", 32,
       [&](Linha& l) { l.d.E_CD_IDENT_TIPO_CT = 4; l.o.E_CD_RECEITA = 1234; pagamento(l, 20140615); }, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    Linha l;
    l.d.E_CD_CONDICAO_PAGAMENTO_DEBITO = c.condicao;
    l.o.E_CD_CONDICAO_PAGAMENTO_DEBITO = static_cast<std::int16_t>(c.condicao);
    c.prepara(l);
    EXPECT_EQ(erro_de([&] {
                Critica_Condicao_Pagamento(l.d);
                Critica_Condicao_Pagamento_9(l.o, l.d);
                Critica_Condicoes_Pagamento_Especiais(l.o, l.d);
              }),
              c.erro);
  }
}

}  // namespace
