// A debt line set on the object the way the automatic calculation screen
// sets it: the same inputs, in the same order, through the names.
#pragma once

#include <string>

#include "platform/dates.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::teste {

struct DebitoTela {
  int receita = 190;
  int subgrupo = 135;
  std::string periodicidade = "ME";
  std::string ano = "2019", mes = "12", dia = "00";
  pelorn::Serial vencimento = *pelorn::date_serial(2020, 1, 20);
  pelorn::Serial pagamento = *pelorn::date_serial(2021, 3, 15);
  double valor = 1000.00;
  int condicao = 7;
  std::string municipio = "7107", uf = "SP";
};

inline void poe_como_a_tela(clsVetrasco& o, const DebitoTela& t, const std::string& conexao) {
  using pelorn::Variant;
  const Variant nulo = Variant::null();
  o.Put("E_CD_ORIGEM_SISTEMA", 0);
  o.Put("E_IN_FORMA_ATUALIZACAO", 1);
  o.Put("E_IN_CONSOLIDACAO_IMPUTACAO", 0);
  o.Put("E_IN_VINCULA_LINHAS", 0);
  o.Put("E_CD_CONDICAO_PAGAMENTO_DEBITO", t.condicao);
  for (const char* m : {"E_IN_DIVIDA_PEQUENO_VALOR", "E_IN_APROV_INDEV_CREDITO_IPI", "E_IN_SALDO_REMANESCENTE_REFIS",
                        "E_IN_SALDO_REMANESCENTE_PAES", "E_IN_SUBS_MULTA_MORA"})
    o.Put(m, 0);
  for (const char* m : {"E_DA_ESPONTANEA", "E_DA_LANCAMENTO", "E_DA_CIENCIA_NOTIFICACAO"}) o.Put(m, nulo);
  o.Put("E_IN_CALC_TRD", 2);
  o.Put("E_DA_FINAL_TRD", nulo);
  o.Put("E_IN_MOEDA_RETORNO", 0);
  o.Put("E_CD_MUNICIPIO", Variant(t.municipio));
  o.Put("E_CD_UF", Variant(t.uf));
  o.Put("E_CD_NATUREZA_JURIDICA", 2);
  o.Put("E_CD_SUBGRUPO_TRIBUTO", t.subgrupo);
  o.Put("E_CD_RECEITA", t.receita);
  o.Put("E_IN_TIPO_PERIODO", Variant(t.periodicidade));
  o.Put("E_AN_PERIODO", Variant(t.ano));
  o.Put("E_ME_PERIODO", Variant(t.mes));
  o.Put("E_DI_PERIODO", Variant(t.dia));
  o.Put("E_DA_BASE_ATU_MON", nulo);
  o.Put("E_CD_MOEDA", 6);
  o.Put("E_CD_IDENT_TIPO_CT", 1);  // an ordinary tax debt
  o.Put("E_VA_IMPOSTO", t.valor);
  o.Put("E_VA_SALDO_DEVEDOR_IMPOSTO", t.valor);
  o.Put("E_VA_MULTA", 0);
  o.Put("E_VA_SALDO_DEVEDOR_MULTA", 0);
  o.Put("E_DA_VENCIMENTO_IMPOSTO", Variant::date(t.vencimento));
  o.Put("E_DA_VENCIMENTO_MULTA", nulo);
  o.Put("E_PE_MULTA", 0);
  o.Put("E_IN_CALCULO_MULTA_MORA", 1);
  o.Put("E_IN_MULTA_ATRASO_ENTREGA", 0);
  o.Put("E_IN_PRORROGACAO", 0);
  o.Put("E_DA_PRORROGADA_VENCTO", nulo);
  o.Put("E_IN_PEPAR", 0);
  o.Put("E_QT_PARCELAS", 0);
  for (const char* m : {"E_DA_PEDIDO_PARCELAMENTO", "E_DA_DEFERIMENTO_PARC_PROC", "E_DA_CIENCIA_INDE_PARC",
                        "E_DA_RESCISAO_PARC"})
    o.Put(m, nulo);
  o.Put("E_IN_IMPUG", 0);
  o.Put("E_DA_CIENCIA_JULGAMENTO_IMPUG", nulo);
  o.Put("E_DA_ARRECADACAO", Variant::date(t.pagamento));
  o.Put("E_DA_BASE_JUROS", nulo);
  o.Put("E_VA_SALDO_PAGTO", 0);
  o.Put("E_DA_JULG_CONTR_CONTRIB", nulo);
  o.Put("E_IN_DCTF", 0);
  o.Put("E_IN_NATUREZA_CT", 0);
  for (const char* m : {"E_CD_RECEITA_PAGTO", "E_CD_SUBGRUPO_TRIBUTO_PAGTO", "E_VA_RECEITA_PAGTO", "E_VA_MULTA_PAGTO",
                        "E_VA_JUROS_PAGTO", "E_CD_RECEITA_PAGTO", "E_VA_INDEB_MULTA_ENTRADA",
                        "E_VA_INDEB_JUROS_ENTRADA", "E_CD_SUBGRUPO_TRIBUTO_PAGTO", "E_VA_MULTA_ISOL_ENTRADA",
                        "E_VA_JUROS_ISOL_PRINCIPAL", "E_PE_MULTA_MORA", "E_VA_SALDO_AMORT_REC_ENTRADA",
                        "E_IN_TIPO_DIREITO_CREDITORIO"})
    o.Put(m, 0);
  o.Put("E_DA_PEDIDO_COMPENSACAO", nulo);
  o.STRING_CONEXAO(conexao);
}

}  // namespace pelorn::teste
