// Non-business days at a place, from the six tables of the reference
// database (fixed days that recur every year and eventual days on one date,
// each at national, state and municipal level).
//
// How the others use it: with this thread's connection open (ConexaoServico)
// ask `Verifica_Dia_Inutil` (the tables alone: 1 non-business, 0 not) or
// `Verifica_Dia_Util` (also false on Saturday and Sunday). The place is the
// pair of codes as given; a fixed-length code keeps its blank padding. For a
// debt record of the tax alone (`dados().E_CD_IDENT_TIPO_CT` ==
// kTipoCtImposto) a row counts only when its bank-opening flag
// IN_EXP_BANC_REC is 0 or 2.
//
// Order of the questions: the state and municipal tables of a kind (fixed or
// eventual) are asked only after the national table of that kind has a row
// for the day that does not count nationally.
#pragma once

#include <cstdint>
#include <string>

#include "platform/database.h"
#include "platform/dates.h"
#include "platform/variant.h"

namespace pelorn::servico {

// Results of the lookups.
inline constexpr std::int16_t kSemLinha = 0;        // no row, or a state or municipal row that does not count
inline constexpr std::int16_t kDiaInutil = 1;       // the day is a non-business day
inline constexpr std::int16_t kPerguntarLocal = 2;  // national row that does not count nationally

std::int16_t Busca_Nacional_Fixo(pelorn::Connection& conexao, pelorn::Serial data);
std::int16_t Busca_Estadual_Fixo(pelorn::Connection& conexao, pelorn::Serial data, const std::string& uf);
std::int16_t Busca_Municipal_Fixo(pelorn::Connection& conexao, pelorn::Serial data, const std::string& municipio);
std::int16_t Busca_Nacional_Eventual(pelorn::Connection& conexao, pelorn::Serial data);
std::int16_t Busca_Estadual_Eventual(pelorn::Connection& conexao, pelorn::Serial data, const std::string& uf);
std::int16_t Busca_Municipal_Eventual(pelorn::Connection& conexao, pelorn::Serial data, const std::string& municipio);

// 1 when the date is a non-business day at the place by the tables (the
// weekend is not tested), else 0. Uses Conexao_BD().
std::int16_t dia_inutil(pelorn::Serial data, const std::string& uf, const std::string& municipio);
std::int16_t Verifica_Dia_Inutil(const pelorn::Variant& data, const std::string& uf, const std::string& municipio);

// True for a business day: not Saturday or Sunday and not in the tables.
// The caller's date is left holding the plain date.
bool Verifica_Dia_Util(pelorn::Variant& data, const std::string& uf, const std::string& municipio);

}  // namespace pelorn::servico
