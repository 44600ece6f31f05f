#include "service/calendar/dias_inuteis.h"

#include "service/calendar/conexao.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/datas.h"
#include "service/calendar/tipos_ct.h"

namespace pelorn::servico {

namespace {

using pelorn::Recordset;
using pelorn::Serial;
using pelorn::Variant;

constexpr int kSabado = 7;
constexpr int kDomingo = 1;

// Keys of the queries: a fixed day is matched on "MM-DD" of its stored
// "YYYY-MM-DD" date, an eventual day on the whole date. The first row in
// storage order decides.
Variant mes_dia(Serial data) { return Variant(pelorn::format_iso_date(data).substr(5, 5)); }
Variant data_iso(Serial data) { return Variant(pelorn::format_iso_date(data)); }

// For a debt record of kind 1 a row counts only when the bank-opening flag
// is 0 or 2 (null is neither); for every other kind the flag is not read.
bool conta_para_o_debito(const Recordset& rs) {
  if (dados().E_CD_IDENT_TIPO_CT != kTipoCtImposto) return true;
  if (rs.is_null("IN_EXP_BANC_REC")) return false;
  const double flag = rs.number("IN_EXP_BANC_REC");
  return flag == 0 || flag == 2;
}

// creation <= date <= extinction; a null in either is not in force.
bool em_vigor(const Recordset& rs, const char* criacao, const char* extincao, Serial data) {
  const auto de = rs.date(criacao);
  const auto ate = rs.date(extincao);
  return de && ate && *de <= data && data <= *ate;
}

// Any value other than 0; null is not set.
bool marcado(const Recordset& rs, const char* coluna) { return !rs.is_null(coluna) && rs.number(coluna) != 0; }

}  // namespace

std::int16_t Busca_Nacional_Fixo(pelorn::Connection& conexao, Serial data) {
  Recordset rs(conexao,
               "SELECT DT_DIA_INUTIL, DT_CRI_DIA_INUTIL, DT_EXT_DIA_NAC, IN_AMBIT_NACIONAL, IN_EXP_BANC_REC "
               "FROM Dias_Inuteis_Nacional_Fixos WHERE substr(DT_DIA_INUTIL, 6, 5) = ?1 ORDER BY rowid LIMIT 1",
               {mes_dia(data)});
  if (rs.eof()) return kSemLinha;
  if (em_vigor(rs, "DT_CRI_DIA_INUTIL", "DT_EXT_DIA_NAC", data) && marcado(rs, "IN_AMBIT_NACIONAL"))
    return conta_para_o_debito(rs) ? kDiaInutil : kPerguntarLocal;
  return kPerguntarLocal;
}

std::int16_t Busca_Estadual_Fixo(pelorn::Connection& conexao, Serial data, const std::string& uf) {
  Recordset rs(conexao,
               "SELECT DT_DIA_INUTIL, DT_CRI_DIA_ESTAD, DT_EXT_DIA_ESTAD, SG_UF, IN_EXP_BANC_REC "
               "FROM Dias_Inuteis_Estadual_Fixos WHERE SG_UF = ?1 AND substr(DT_DIA_INUTIL, 6, 5) = ?2 "
               "ORDER BY rowid LIMIT 1",
               {Variant(uf), mes_dia(data)});
  if (rs.eof()) return kSemLinha;
  return em_vigor(rs, "DT_CRI_DIA_ESTAD", "DT_EXT_DIA_ESTAD", data) && conta_para_o_debito(rs) ? kDiaInutil
                                                                                                : kSemLinha;
}

std::int16_t Busca_Municipal_Fixo(pelorn::Connection& conexao, Serial data, const std::string& municipio) {
  Recordset rs(conexao,
               "SELECT DT_DIA_INUTIL, DT_CRI_DIA_MUNICIP, DT_EXT_DIA_MUNICIP, CD_MUNICIPIO, IN_EXP_BANC_REC "
               "FROM Dias_Inuteis_Municipal_Fixos WHERE CD_MUNICIPIO = ?1 AND substr(DT_DIA_INUTIL, 6, 5) = ?2 "
               "ORDER BY rowid LIMIT 1",
               {Variant(municipio), mes_dia(data)});
  if (rs.eof()) return kSemLinha;
  return em_vigor(rs, "DT_CRI_DIA_MUNICIP", "DT_EXT_DIA_MUNICIP", data) && conta_para_o_debito(rs) ? kDiaInutil
                                                                                                    : kSemLinha;
}

std::int16_t Busca_Nacional_Eventual(pelorn::Connection& conexao, Serial data) {
  Recordset rs(conexao,
               "SELECT IN_AMBIT_NACIONAL_EV, IN_EXP_BANC_REC FROM Dias_Inuteis_Nacional_Eventual "
               "WHERE DT_DIA_INUTIL = ?1 ORDER BY rowid LIMIT 1",
               {data_iso(data)});
  if (rs.eof()) return kSemLinha;
  if (rs.boolean("IN_AMBIT_NACIONAL_EV")) return conta_para_o_debito(rs) ? kDiaInutil : kPerguntarLocal;
  return kPerguntarLocal;
}

std::int16_t Busca_Estadual_Eventual(pelorn::Connection& conexao, Serial data, const std::string& uf) {
  Recordset rs(conexao,
               "SELECT DT_DIA_INUTIL, SG_UF, IN_EXP_BANC_REC FROM Dias_Inuteis_Estadual_Eventual "
               "WHERE SG_UF = ?1 AND DT_DIA_INUTIL = ?2 ORDER BY rowid LIMIT 1",
               {Variant(uf), data_iso(data)});
  if (rs.eof()) return kSemLinha;
  return conta_para_o_debito(rs) ? kDiaInutil : kSemLinha;
}

std::int16_t Busca_Municipal_Eventual(pelorn::Connection& conexao, Serial data, const std::string& municipio) {
  Recordset rs(conexao,
               "SELECT DT_DIA_INUTIL, CD_MUNICIPIO, IN_EXP_BANC_REC FROM Dias_Inuteis_Municipal_Eventual "
               "WHERE CD_MUNICIPIO = ?1 AND DT_DIA_INUTIL = ?2 ORDER BY rowid LIMIT 1",
               {Variant(municipio), data_iso(data)});
  if (rs.eof()) return kSemLinha;
  return conta_para_o_debito(rs) ? kDiaInutil : kSemLinha;
}

std::int16_t dia_inutil(Serial data, const std::string& uf, const std::string& municipio) {
  auto& conexao = Conexao_BD();
  // Fixed days: state and municipal tables only below a national row that
  // does not count nationally.
  const auto nacional_fixo = Busca_Nacional_Fixo(conexao, data);
  if (nacional_fixo == kDiaInutil) return kDiaInutil;
  if (nacional_fixo == kPerguntarLocal) {
    if (Busca_Estadual_Fixo(conexao, data, uf) == kDiaInutil) return kDiaInutil;
    if (Busca_Municipal_Fixo(conexao, data, municipio) == kDiaInutil) return kDiaInutil;
  }
  // Eventual days, the same way.
  const auto nacional_eventual = Busca_Nacional_Eventual(conexao, data);
  if (nacional_eventual != kPerguntarLocal) return nacional_eventual == kDiaInutil ? kDiaInutil : kSemLinha;
  if (Busca_Estadual_Eventual(conexao, data, uf) == kDiaInutil) return kDiaInutil;
  return Busca_Municipal_Eventual(conexao, data, municipio) == kDiaInutil ? kDiaInutil : kSemLinha;
}

std::int16_t Verifica_Dia_Inutil(const Variant& data, const std::string& uf, const std::string& municipio) {
  return dia_inutil(exige_data(data, "a data do teste de dia útil"), uf, municipio);
}

bool Verifica_Dia_Util(Variant& data, const std::string& uf, const std::string& municipio) {
  const Serial dia = exige_data(data, "a data do teste de dia útil");
  data = Variant::date(dia);
  const int semana = pelorn::weekday(dia);
  if (semana == kDomingo || semana == kSabado) return false;
  return dia_inutil(dia, uf, municipio) == kSemLinha;
}

}  // namespace pelorn::servico
