#include "service/procedures/imputacao.h"

#include <cstring>

#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"
#include "comum.h"

namespace pelorn::servico {

namespace {

thread_local Registro_P8 registro{};

// A fine given only as a percentage stands in for the fine balance during a
// kernel call; the balance is put back when the call is over.
class Saldo_Multa_Da_Chamada {
 public:
  Saldo_Multa_Da_Chamada() : guardado_(dc().E_VA_SALDO_DEVEDOR_MULTA) {
    Dados_Calculo& c = dc();
    if (c.IN_MULTA_SO_PERCENTUAL == 1)
      c.E_VA_SALDO_DEVEDOR_MULTA = finito(c.E_PE_MULTA / 100 * c.E_VA_SALDO_DEVEDOR_IMPOSTO, "E_VA_SALDO_DEVEDOR_MULTA");
  }
  ~Saldo_Multa_Da_Chamada() { dc().E_VA_SALDO_DEVEDOR_MULTA = guardado_; }
  Saldo_Multa_Da_Chamada(const Saldo_Multa_Da_Chamada&) = delete;
  Saldo_Multa_Da_Chamada& operator=(const Saldo_Multa_Da_Chamada&) = delete;

 private:
  double guardado_;
};

}  // namespace

Registro_P8& registro_p8() noexcept { return registro; }

void P61() {
  const Saldo_Multa_Da_Chamada saldo_multa;
  Dados_Calculo& c = dc();
  kernel::p61c(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, c.E_CD_IDENT_TIPO_CT,
               c.VA_JUROS_TX_6, &c.PE_JUROS_MORA_MULTA, &c.TX_JUROS_6, c.VA_RECEITA_CALCULADA,
               c.VA_MULTA_MORA_CALCULADA, c.VA_JUROS_MORA_CALCULADO, c.VA_JUROS_TRD_IMP_ATU, c.VA_MULTA_CALCULADA,
               &c.VA_JUROS_MULTA_CALCULADA, c.VA_JUROS_TRD_MULTA_ATU, c.E_VA_SALDO_DEVEDOR_IMPOSTO,
               c.E_VA_SALDO_DEVEDOR_MULTA, c.E_VA_SALDO_PAGTO, c.PE_REDUCAO_MULTA, &c.VA_FATOR_IMPUT,
               &c.VA_UTIL_PAGTO_IMP, &c.VA_UTIL_PAGTO_MULTA, &c.VA_AMORT_IMP, &c.VA_AMORT_MULTA,
               &c.VA_SALDO_DEV_IMP_IMPUT, &c.VA_SALDO_DEV_MULTA_IMPUT, &c.VA_SALDO_PAGTO_IMPUT,
               &c.VA_JUROS_MORA_SOMATORIA);
}

void P62() {
  const Saldo_Multa_Da_Chamada saldo_multa;
  Dados_Calculo& c = dc();
  kernel::p62c(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.E_CD_IDENT_TIPO_CT, c.VA_RECEITA_CALCULADA,
               c.VA_MULTA_MORA_CALCULADA, c.VA_JUROS_MORA_CALCULADO, c.VA_JUROS_TRD_IMP_ATU, c.VA_MULTA_CALCULADA,
               c.VA_JUROS_MULTA_CALCULADA, c.VA_JUROS_TRD_MULTA_ATU, c.E_VA_SALDO_DEVEDOR_IMPOSTO,
               c.E_VA_SALDO_DEVEDOR_MULTA, c.E_VA_SALDO_PAGTO, c.VA_SALDO_PAGTO_CORRIG, &c.VA_FATOR_IMPUT,
               &c.VA_UTIL_PAGTO_IMP, &c.VA_UTIL_PAGTO_MULTA, &c.VA_AMORT_IMP, &c.VA_AMORT_MULTA,
               &c.VA_SALDO_PAGTO_IMPUT);
}

void Executa_Calcp6() {
  Dados_Calculo& c = dc();
  kernel::calcp6c(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.VA_UTIL_PAGTO_IMP, c.E_VA_RECEITA_PAGTO, c.E_VA_MULTA_PAGTO,
                  c.E_VA_JUROS_PAGTO, c.VA_UTIL_PAGTO_MULTA, c.VA_RECEITA_CALCULADA, c.VA_MULTA_CALCULADA,
                  c.VA_MULTA_MORA_CALCULADA, c.VA_JUROS_MORA_SOMATORIA, c.VA_FATOR_IMPUT, c.VA_AMORT_MULTA,
                  c.VA_JUROS_MULTA_CALCULADA_ORIGINAL, c.VA_JUROS_TRD_MULTA_ATU_ORIGINAL, c.VA_MULTA_MORA_INTEGRAL,
                  c.VA_MULTA_SEM_REDUCAO, c.PE_REDUCAO_MULTA, c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_CD_IDENT_TIPO_CT,
                  c.VA_JUROS_MORA_CALCULADO, c.VA_JUROS_TRD_IMP_ATU, c.VA_JUROS_MULTA_CALCULADA,
                  c.VA_JUROS_TRD_MULTA_ATU, &c.VA_UTIL_REC_PGTO, &c.VA_UTIL_MUL_PGTO, &c.VA_UTIL_JUR_PGTO,
                  &c.VA_AMORT_PRI, &c.VA_AMORT_MUL_PRI, &c.VA_AMORT_JUR_PRI, &c.VA_SALDO_DEV_PRI,
                  &c.VA_SALDO_DEV_MUL_PRI, &c.VA_SALDO_DEV_JUR_PRI, &c.VA_SALDO_REC_PGTO, &c.VA_SALDO_MUL_PGTO,
                  &c.VA_SALDO_JUR_PGTO);
}

void Executa_P8() {
  Dados_Calculo& c = dc();
  Registro_P8& r = registro;
  std::memset(&r, 0, sizeof r);  // every result and the status start at 0
  r.VA_INDEB_JUROS_ENTRADA = c.E_VA_INDEB_JUROS_ENTRADA;
  r.VA_INDEB_MULTA_ENTRADA = c.E_VA_INDEB_MULTA_ENTRADA;
  r.VA_MULTA_ISOL_ENTRADA = c.E_VA_MULTA_ISOL_ENTRADA;
  r.VA_JUROS_ISOL_PRINCIPAL = c.E_VA_JUROS_ISOL_PRINCIPAL;
  r.VA_MULTA_MORA_INTEGRAL = c.VA_MULTA_MORA_INTEGRAL;
  r.PE_REDUCAO_MULTA = c.PE_REDUCAO_MULTA;
  r.CD_IDENT_TIPO_CT = c.E_CD_IDENT_TIPO_CT;
  r.VA_RECEITA_PAGTO = c.E_VA_RECEITA_PAGTO;
  r.VA_SALDO_DEVEDOR_IMPOSTO = c.E_VA_SALDO_DEVEDOR_IMPOSTO;
  r.VA_RECEITA_CALCULADA = c.VA_RECEITA_CALCULADA;
  r.VA_MULTA_PAGTO = c.E_VA_MULTA_PAGTO;
  r.VA_SALDO_DEVEDOR_MULTA = c.E_VA_SALDO_DEVEDOR_MULTA;
  r.VA_MULTA_CALCULADA = c.VA_MULTA_CALCULADA;
  r.VA_JUROS_MULTA_CALCULADA = c.VA_JUROS_MULTA_CALCULADA;
  r.VA_JUROS_TRD_MULTA_ATU = c.VA_JUROS_TRD_MULTA_ATU;
  r.VA_MULTA_MORA_CALCULADA = c.VA_MULTA_MORA_CALCULADA;
  r.VA_JUROS_MORA_CALCULADO = c.VA_JUROS_MORA_CALCULADO;
  r.VA_JUROS_TRD_IMP_ATU = c.VA_JUROS_TRD_IMP_ATU;
  r.VA_JUROS_PAGTO = c.E_VA_JUROS_PAGTO;
  r.IN_TIPO_DIREITO_CREDITORIO = c.E_IN_TIPO_DIREITO_CREDITORIO;
  r.CD_CONDICAO_PAGAMENTO_DEBITO = c.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  r.DA_ARRECADACAO_AAAAMMDD = c.DA_ARRECADACAO_CALCULO_AAAAMMDD;

  kernel::p8c(&r);
  if (r.CD_STATUS > 0) levanta_erro_calculo(r.CD_STATUS);

  c.VA_UTIL_REC_PGTO_REC = r.VA_UTIL_REC_PGTO_REC;
  c.VA_UTIL_REC_PGTO_MUL_PRI_CALC = r.VA_UTIL_REC_PGTO_MUL_PRI_CALC;
  c.VA_UTIL_REC_PGTO_JUR_PRI_CALC = r.VA_UTIL_REC_PGTO_JUR_PRI_CALC;
  c.VA_MULTA_UTIL_RECEITA = r.VA_MULTA_UTIL_RECEITA;
  c.VA_JUROS_UTIL_RECEITA = r.VA_JUROS_UTIL_RECEITA;
  c.VA_AMORT_PRI = r.VA_AMORT_PRI;
  c.VA_AMORT_MUL_PRI = r.VA_AMORT_MUL_PRI;
  c.VA_AMORT_JUR_PRI = r.VA_AMORT_JUR_PRI;
  c.VA_SALDO_DEV_PRI = r.VA_SALDO_DEV_PRI;
  c.VA_SALDO_DEV_MUL_PRI = r.VA_SALDO_DEV_MUL_PRI;
  c.VA_SALDO_DEV_JUR_PRI = r.VA_SALDO_DEV_JUR_PRI;
  c.VA_UTIL_REC_PGTO = r.VA_UTIL_REC_PGTO;
  c.VA_UTIL_MUL_PGTO = r.VA_UTIL_MUL_PGTO;
  c.VA_UTIL_JUR_PGTO = r.VA_UTIL_JUR_PGTO;
  c.VA_SALDO_REC_PGTO = r.VA_SALDO_REC_PGTO;
  c.VA_SALDO_MUL_PGTO = r.VA_SALDO_MUL_PGTO;
  c.VA_SALDO_JUR_PGTO = r.VA_SALDO_JUR_PGTO;
  c.VA_MULTA_CALCULADA = r.VA_MULTA_CALCULADA_FINAL;
  c.VA_RECEITA_CALCULADA = r.VA_RECEITA_CALCULADA_FINAL;
}

}  // namespace pelorn::servico
