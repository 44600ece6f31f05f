#include "servico_simulado.h"

#include <cstdlib>
#include <utility>

#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/datas.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/indices.h"
#include "procedimentos.h"

namespace pelorn::servico::teste {

namespace {

constexpr double kPercentualDoKernel = 999;

std::int32_t aaaammdd_de(const Variant& v) { return Data_AAAAMMDD(v); }

}  // namespace

struct Servico_Simulado::Conexao {
  ConexaoServico conexao;
};

Serial serial(int dia, int mes, int ano) { return *pelorn::date_serial(ano, mes, dia); }
Variant data(int dia, int mes, int ano) { return Variant::date(serial(dia, mes, ano)); }

void define_data(Variant& campo, std::int32_t& aaaammdd, const Variant& valor) {
  if (valor.is_date()) {
    campo = valor;
    aaaammdd = aaaammdd_de(valor);
  } else {
    campo = Variant::null();
    aaaammdd = 0;
  }
}

Servico_Simulado::Servico_Simulado(pelorn::testing::FixtureDb banco) : banco_(std::move(banco)) {
  STRING_CONEXAO() = banco_->connection_text();
  conexao_ = new Conexao;
  inicia();
}

Servico_Simulado Servico_Simulado::banco_completo() {
  // A copy of the full reference database, so the test never writes to the build's.
  pelorn::testing::FixtureDb copia;
  std::filesystem::copy_file(pelorn::testing::full_database_file(), copia.path(),
                             std::filesystem::copy_options::overwrite_existing);
  return Servico_Simulado(std::move(copia));
}

Servico_Simulado::~Servico_Simulado() { delete conexao_; }

void Servico_Simulado::inicia(const std::string& uf, const std::string& municipio) {
  Dados_Calculo& c = dados();
  c = Dados_Calculo{};
  limpa_saidas(c);
  inicia_calculo(c);
  c.E_CD_UF = uf;
  c.E_CD_MUNICIPIO = municipio;
  try {
    c.DT_ULTIMA_SELIC = Ultima_Data_Selic(Conexao_BD());
  } catch (const ErroCalculo&) {
    // a fixture without SELIC rows: the procedures under test do not need it
  }
}

Execucao Servico_Simulado::executa(const std::string& nome) {
  Execucao e;
  try {
    e.resultado = Eval(nome);
  } catch (const ErroCalculo& erro) {
    e.erro = erro.numero();
    e.mensagem = erro.what();
  }
  return e;
}

void Servico_Simulado::carrega(const Debito& d) {
  inicia(d.uf, d.municipio);
  Dados_Calculo& c = dados();
  c.E_CD_IDENT_TIPO_CT = d.tipo;
  c.E_CD_RECEITA = d.receita;
  c.E_CD_SUBGRUPO_TRIBUTO = d.subgrupo;
  c.E_CD_MOEDA = d.moeda;
  c.E_IN_TIPO_PERIODO = d.periodicidade;
  c.E_CD_CONDICAO_PAGAMENTO_DEBITO = d.condicao;
  c.CD_COND_PAG_DEBITO_EFETIV_EMP = d.condicao;
  c.E_CD_ORIGEM_SISTEMA = d.origem;
  c.E_IN_FORMA_ATUALIZACAO = d.forma_atualizacao;
  c.E_IN_CONSOLIDACAO_IMPUTACAO = d.consolidacao;
  c.E_IN_CALCULO_MULTA_MORA = d.calculo_multa_mora;
  c.E_CD_NATUREZA_JURIDICA = 2;

  // Defaults that replace the caller's factors unless the origin is 3.
  c.E_PE_MULTA_MORA = kPercentualDoKernel;
  c.E_Fa_Jusod_T = c.E_Fa_Jusad_T = c.E_Fa_Jusod_M = c.E_Fa_Jusad_M = 0;
  c.E_Fa_Jutrd_T = c.E_Fa_Jutrd_M = 1;
  c.E_Fa_Coc = 1;
  c.E_Fa_Juc = 0;

  // The period of assessment.
  define_data(c.DA_PA, c.DA_PA_AAAAMMDD, d.da_pa);
  define_data(c.DA_PA_AJUSTADA, c.DA_PA_AJUSTADA_AAAAMMDD, d.da_pa);
  define_data(c.DA_FIM_PA, c.DA_FIM_PA_AAAAMMDD, d.da_fim_pa);
  define_data(c.DA_FIM_PA_AJUSTADA, c.DA_FIM_PA_AJUSTADA_AAAAMMDD, d.da_fim_pa);
  const auto pa = data_de(d.da_pa);
  c.AN_PERIODO_APURACAO = pa ? pelorn::ymd_of(*pa).year : 0;
  c.E_AN_PERIODO = pa ? Variant(std::to_string(c.AN_PERIODO_APURACAO)) : Variant(std::string());

  // Payment date and its copies.
  define_data(c.E_DA_ARRECADACAO, c.E_DA_ARRECADACAO_AAAAMMDD, d.pagamento);
  define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, d.pagamento);

  // The parts: a tax record carries the tax due date as its fine due date,
  // a fine record the fine due date as its tax due date.
  const bool tem_imposto = d.tipo == 1 || d.tipo == 2 || d.tipo == 4;
  const bool tem_multa = d.tipo == 2 || d.tipo == 3;
  const Variant vencimento_imposto = tem_imposto ? d.vencimento_imposto : d.vencimento_multa;
  const Variant vencimento_multa = tem_multa ? d.vencimento_multa : d.vencimento_imposto;
  define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, vencimento_imposto);
  define_data(c.E_DA_VENCIMENTO_MULTA, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, vencimento_multa);
  c.E_VA_IMPOSTO = c.E_VA_SALDO_DEVEDOR_IMPOSTO = tem_imposto ? d.saldo_imposto : 0;
  c.E_VA_MULTA = c.E_VA_SALDO_DEVEDOR_MULTA = tem_multa ? d.saldo_multa : 0;
  c.E_PE_MULTA = d.percentual_multa;
  c.IN_MULTA_SO_PERCENTUAL = c.E_PE_MULTA != 0 && c.E_VA_MULTA == 0 && c.E_VA_SALDO_DEVEDOR_MULTA == 0 ? 1 : 0;

  // The interest base date is the tax due date when none is given; the
  // final TRD date takes its default and the TRD mode follows the payment.
  define_data(c.E_DA_BASE_JUROS, c.E_DA_BASE_JUROS_AAAAMMDD, vencimento_imposto);
  define_data(c.E_DA_FINAL_TRD, c.E_DA_FINAL_TRD_AAAAMMDD, data(31, 7, 1991));
  c.E_IN_CALC_TRD = c.E_DA_ARRECADACAO_AAAAMMDD >= 19970410 ? 1 : 2;

  // Dates not given.
  define_data(c.E_DA_PRORROGADA_VENCTO, c.E_DA_PRORROGADA_VENCTO_AAAAMMDD, Variant::null());
  define_data(c.E_DA_LANCAMENTO, c.E_DA_LANCAMENTO_AAAAMMDD, Variant::null());
  define_data(c.E_DA_CIENCIA_INDE_PARC, c.E_DA_CIENCIA_INDE_PARC_AAAAMMDD, Variant::null());
  define_data(c.E_DA_CIENCIA_JULGAMENTO_IMPUG, c.E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD, Variant::null());
  define_data(c.E_DA_JULG_CONTR_CONTRIB, c.E_DA_JULG_CONTR_CONTRIB_AAAAMMDD, Variant::null());
  define_data(c.E_DA_BASE_ATU_MON, c.E_DA_BASE_ATU_MON_AAAAMMDD, Variant::null());
}

Resultado_Debito Servico_Simulado::calcula(const Debito& d) {
  Resultado_Debito r;
  try {
    carrega(d);
    Calcula_Valores_Debito(dados());
  } catch (const ErroCalculo& erro) {
    r.erro = erro.numero();
    r.mensagem = erro.what();
    return r;
  }
  const Dados_Calculo& c = dados();
  r.receita_calculada = c.VA_RECEITA_CALCULADA;
  r.multa_calculada = c.VA_MULTA_CALCULADA;
  r.pe_multa_mora = c.PE_MULTA_MORA;
  r.multa_mora = c.VA_MUL_MORA_PRI_CALC;
  r.juros_imposto = c.VA_JUROS_MORA_CALCULADO;
  r.pe_juros_imposto = c.PE_JUROS_MORA_IMP;
  r.juros_multa = c.VA_JUROS_MULTA_CALCULADA;
  r.pe_juros_multa = c.PE_JUROS_MORA_MULTA;
  return r;
}

}  // namespace pelorn::servico::teste
