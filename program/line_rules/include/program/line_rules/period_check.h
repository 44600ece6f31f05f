// The period of assessment check: the typed PA against its periodicity,
// the current year and the earliest years, limits of particular revenue
// codes, the business-day calendar (daily periods) and the validity
// windows of the revenue's due-date rules in Receita_Vencimento.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dates.h"

namespace pelorn::calc {

struct CampoPa {
  std::string texto;      // as typed; the edited form on result 0, else unchanged
  int tamanho_maximo = 6;
};

struct ContextoPa {
  std::string periodicidade;  // text of cmbtipoperiodo
  std::string receita;        // text of txtreceita
  int ano_corrente = 0;       // first four characters of PHOJE
  // Whether a date is a non-business day of the installation (weekends
  // are tested by the check itself).
  std::function<bool(Serial)> dia_inutil;
};

// The code a check leaves when its database lookup failed: the database's
// message has been shown, and the caller says nothing more about the field.
inline constexpr int kFalhaNoBanco = -1;

struct ResultadoPa {
  int codigo = 1;        // 0 valid; kFalhaNoBanco; see mensagem_pa for the others
  int tipo_vcto = 0;     // due-date kind of the matching rule (code 0 only)
};

// Whether a period as a list gives it (the edited form, the year in full:
// 2024, 03/2024, 01/10/2024) is one the periodicity writes: its length,
// and the month and the leading pair within their ranges for it (the
// years and the database's windows are the whole check's).
bool periodo_da_periodicidade(std::string_view periodicidade, std::string_view editado);

// Runs the whole check on `campo`. The rule lookup reads the working
// database through the shell's database routines.
ResultadoPa critica_txtpa(CampoPa& campo, const ContextoPa& contexto);

// Which command or handler reports the refusal.
enum class ChamadorPa { SaidaDoCampo, Calcular, Atualizar };
std::string mensagem_pa(int codigo, ChamadorPa chamador);

// The part of the check that reads Receita_Vencimento: 0 and the due-date
// kind when a rule window holds the period key, 14 when none does, the
// entry value 1 when nothing decided (Semiannual rows, empty ends).
struct RegraVencimento {
  std::string inicial, final_;
  bool final_nulo = false;
  bool inicial_nulo = false;
  std::string tipo_vcto;
};
int procura_regra(const std::vector<RegraVencimento>& regras, std::string_view periodicidade, std::string_view chave,
                  int& tipo_vcto);

}  // namespace pelorn::calc
