// One calculation through the service library as the program makes it: a
// monthly debt after 1997 (1.000,00 due 20/01/2020, paid 15/03/2021) on the
// full reference database, inputs set as the automatic calculation screen
// sets them, the connection opened and closed inside each call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "data/testing/fixture_db.h"
#include "platform/dates.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace {

using pelorn::Variant;

void poe_debito(clsVetrasco& o) {
  const Variant nulo = Variant::null();
  o.E_CD_ORIGEM_SISTEMA = 0;
  o.E_IN_FORMA_ATUALIZACAO = 1;
  o.E_IN_CONSOLIDACAO_IMPUTACAO = 0;
  o.E_IN_VINCULA_LINHAS = 0;
  o.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
  o.E_IN_CALC_TRD = 2;
  o.E_CD_MUNICIPIO = "7107";
  o.E_CD_UF = "SP";
  o.E_CD_NATUREZA_JURIDICA = 2;
  o.E_CD_SUBGRUPO_TRIBUTO = 135;
  o.E_CD_RECEITA = 190;
  o.E_IN_TIPO_PERIODO = "ME";
  o.E_AN_PERIODO = "2019";
  o.E_ME_PERIODO = "12";
  o.E_DI_PERIODO = "00";
  o.E_CD_MOEDA = 6;
  o.E_CD_IDENT_TIPO_CT = pelorn::servico::kTipoCtImposto;
  o.E_VA_IMPOSTO = o.E_VA_SALDO_DEVEDOR_IMPOSTO = 1000.00;
  o.E_DA_VENCIMENTO_IMPOSTO = Variant::date(*pelorn::date_serial(2020, 1, 20));
  o.E_DA_ARRECADACAO = Variant::date(*pelorn::date_serial(2021, 3, 15));
  o.E_IN_CALCULO_MULTA_MORA = 1;
  for (Variant* v : {&o.E_DA_ESPONTANEA, &o.E_DA_LANCAMENTO, &o.E_DA_CIENCIA_NOTIFICACAO, &o.E_DA_FINAL_TRD,
                     &o.E_DA_BASE_ATU_MON, &o.E_DA_VENCIMENTO_MULTA, &o.E_DA_PRORROGADA_VENCTO,
                     &o.E_DA_PEDIDO_PARCELAMENTO, &o.E_DA_DEFERIMENTO_PARC_PROC, &o.E_DA_CIENCIA_INDE_PARC,
                     &o.E_DA_RESCISAO_PARC, &o.E_DA_CIENCIA_JULGAMENTO_IMPUG, &o.E_DA_BASE_JUROS,
                     &o.E_DA_JULG_CONTR_CONTRIB, &o.E_DA_PEDIDO_COMPENSACAO})
    *v = nulo;
}

void BM_Chama_Calculo(benchmark::State& state) {
  // The library is linked from the build tree; the kernel it loads lives in
  // the program folder.
  ::setenv("PELORN_PROGRAM_DIR", PELORN_PROGRAM_DIR, 0);
  clsVetrasco o;
  poe_debito(o);
  o.STRING_CONEXAO("Provider=SQLite;Data Source=" +
                   pelorn::testing::full_database_file().string() + ";");
  o.Chama_Calculo();
  if (!o.S_MENSAGEM_ERRO().empty()) {
    state.SkipWithError(o.S_MENSAGEM_ERRO().c_str());
    return;
  }
  for (auto _ : state) {
    o.Chama_Calculo();
    benchmark::DoNotOptimize(o.S_VA_JUR_MORA_PRI_CALC());
  }
}
BENCHMARK(BM_Chama_Calculo)->Unit(benchmark::kMicrosecond);

}  // namespace
