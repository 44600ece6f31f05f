// The field checks of a debt line that need no database: amount, ex
// officio fine percentage and due date, the tax due date with its window
// per periodicity, and the payment date against the SELIC limit.
//
// Each check answers the screen's result code (0 valid, other values name
// the rule that failed) and, when it accepts, the text to show. Dates are
// typed as ddmmyy and shown as dd/mm/yyyy.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dates.h"

namespace pelorn::calc {

// "dd/mm/yyyy" read by its parts, each of digits only (no check of the
// separators): no sign, blank, point or exponent is part of a date.
std::optional<Serial> data_do_texto(std::string_view ddmmyyyy);
bool fim_de_semana(Serial d);

struct Resultado {
  int codigo = 0;
  std::string texto;  // the display form, when accepted
};

// Money text of a typed amount (shell::forma_de_digitacao), or nothing
// (the screen's formata_valor).
std::optional<std::string> formata_valor(std::string_view digitado);
// The one reading of an amount, for the amount box, a saved calculation and
// a list of the command: blanks around it dropped, the typing form or the
// grid's money text (10.000,50). 0 accepted, 1 above 9999999, 2 invalid,
// 3 a no-break space inside it.
Resultado critica_txtvalor(std::string_view texto);
// 0 accepted (normalised), 1 fine due date empty, 2 length, 3 not numeric,
// 4 not a valid percentage.
Resultado critica_txtpermultaof(std::string_view percentual, std::string_view dtvctomulta);
// 0 accepted, 1 not a date, 2 weekend, 3 tax due date empty, 4 earlier
// than the tax due date. The text is the display form once it is a date.
Resultado critica_txtdtvctomulta(std::string_view digitado, std::string_view txtvcto);

// Whether due date d lies in the window of the PA (edited form) of the
// periodicity; `trimestre_incompativel` is set for a quarter number outside
// 01..04.
bool data_dentro_do_periodo(std::string_view periodicidade, std::string_view pa, Serial d, bool multa_isolada,
                            bool* trimestre_incompativel = nullptr);

// What the due-date check does with the ex officio fine and alienation
// controls.
enum class EstadoMulta { Inalterado, SoDesabilitaMulta, HabilitaMulta, DesabilitaMulta };
struct ResultadoVencimento {
  int codigo = 0;  // 0 accepted; 1 no date; 2 before 1995; 3 weekend; 4 no PA;
                   // 5 outside the window; 6 no revenue code
  std::string texto;  // display form, once the date is read and from 1995 on (codes 0, 3, 4, 5)
  EstadoMulta multa = EstadoMulta::Inalterado;
  bool mostra_alienacao = false;  // with DesabilitaMulta: revenue 4600
  bool trimestre_incompativel = false;
};
struct DadosVencimento {
  std::string_view vcto, receita, pa, periodicidade, hoje;  // hoje: dd/mm/yyyy
  bool multa_isolada = false, lancamento_oficio = false;
};
ResultadoVencimento critica_txtvcto(const DadosVencimento& d);

// ---- Payment date --------------------------------------------------------
using TesteFeriado = std::function<bool(Serial)>;

// Upper limit of the payment date: the last business day of the month
// after the latest SELIC month.
struct LimiteSelic {
  Serial data = 0;              // UltDtSelic
  std::string dia, mes, ano;    // its texts (two, two and four digits)
  std::int32_t amd() const;     // yyyymmdd from the texts
};
LimiteSelic ultima_data_selic(Serial ultima_selic, const TesteFeriado& feriado);
// The first business day on or after a typed ddmmyy date, as dd/mm/yyyy;
// nothing when the text is no date.
std::optional<std::string> formata_dt_consolidacao(std::string_view ddmmyy, const TesteFeriado& feriado);

// Leaving the payment date field: 0 accepted; R1 no date, R2 after the
// limit, R3 weekend, R4 before 1998, R5 non-business day.
// The calculate command: 0; C1..C4 (no holiday test, lower limit 1994).
enum class ChamadorData { SaidaDoCampo, Comando };
Resultado critica_dtconsolidacao(std::string_view digitado, std::int32_t limite_amd, ChamadorData chamador,
                                 const TesteFeriado& feriado);
// The message of each refusal, by caller.
std::string mensagem_dtconsolidacao(int codigo, ChamadorData chamador);

// The special payment condition holds for payment dates 20/06/2014 to
// 25/08/2014.
bool condicao_especial_vale(std::string_view dt_pagamento);

}  // namespace pelorn::calc
