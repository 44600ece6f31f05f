// The calendar without a calculation: whether a date is a non-business day
// of a place, and the list of legal due dates of a period. Each call opens
// the thread's connection from the connection text and closes it on every
// path; a failure reaches the caller as ErroVetrasco (number, description).
#include <ctime>
#include <string>

#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "service/calendar/dias_inuteis.h"
#include "service/calendar/vencimentos.h"
#include "carregadores.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

[[noreturn]] void repassa_falha() {
  const plataforma::Falha f = plataforma::falha_em_curso();
  throw ErroVetrasco(f.numero, f.descricao);
}

// The place of the due-date rules' business-day rolls, the due-date key and
// the rule of that key.
bool Busca_Vencimentos(const clsVetrasco& o, const std::string& periodo, std::int16_t tipo_vencimento,
                       Lista_Vencimentos& lista) {
  Dados_Calculo& d = dados();
  carrega_E_CD_UF(o, d);
  carrega_E_CD_MUNICIPIO(o, d);
  const std::string chave = monta_chave_vencimento(o.E_CD_SUBGRUPO_TRIBUTO, tipo_vencimento, o.E_IN_TIPO_PERIODO);
  return Calcula_Vencimentos(chave, o.E_CD_MUNICIPIO, o.E_CD_SUBGRUPO_TRIBUTO, o.E_CD_RECEITA, periodo, lista);
}

}  // namespace

std::string Texto_Periodo_Vencimentos(const clsVetrasco& o) {
  const std::string& p = o.E_IN_TIPO_PERIODO;
  if (p == "AN") return o.E_AN_PERIODO;
  if (p == "SM" || p == "DI" || p == "DC" || p == "QZ") return o.E_DI_PERIODO + o.E_ME_PERIODO + o.E_AN_PERIODO;
  return o.E_ME_PERIODO + o.E_AN_PERIODO;
}

}  // namespace pelorn::servico

clsVetrasco::Integer clsVetrasco::ChamaCOTBDIASinuteis(Variant& CDtent, String& uf, String& mun) {
  using namespace pelorn::servico;
  try {
    carrega_E_CD_IDENT_TIPO_CT(*this, dados());
    ConexaoServico conexao;
    return Verifica_Dia_Inutil(CDtent, uf, mun);
  } catch (...) {
    repassa_falha();
  }
}

bool clsVetrasco::ApresentaVencimentos(Variant& mVcto, Integer& TipoVcto) {
  using namespace pelorn::servico;
  try {
    ConexaoServico conexao;
    // The kind of debt record decides which holiday rows count in the rolls:
    // the object's own, never what an earlier calculation left.
    dados().E_CD_IDENT_TIPO_CT = E_CD_IDENT_TIPO_CT;
    const std::string periodo = Texto_Periodo_Vencimentos(*this);
    Lista_Vencimentos lista;
    const bool achou = Busca_Vencimentos(*this, periodo, TipoVcto, lista);
    if (!achou) {
      E_DA_VENCIMENTO_IMPOSTO = pelorn::Variant(pelorn::format_ddmmyyyy(pelorn::today()));
      pelorn::Variant veredito;
      Critica_Periodo(*this, veredito, periodo);
    }
    mVcto = pelorn::Variant(std::move(lista));  // no rule: an empty list
    return achou;
  } catch (...) {
    repassa_falha();
  }
}
