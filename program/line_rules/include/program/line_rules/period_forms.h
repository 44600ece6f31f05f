// The period of assessment (PA) of a debt line and its text forms.
//
// Forms of the PA text (A year digit, M month digit, the leading pair the
// sub-period number or the day):
//   typing   what the user types, two-digit year last ("0305");
//   expanded the same with a four-digit year ("032005");
//   edited   the expanded form with "/" after each leading pair ("03/2005");
//   key      year first, then month, then sub-period ("200503"), so keys of
//            one periodicity compare correctly as texts.
// Periodicities are named by the texts of the period-type list, compared
// exactly (accents included); any other text is "no periodicity".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorn::calc {

struct Periodicidade {
  const char* texto;   // item of cmbtipoperiodo
  const char* codigo;  // "AN", "SE", ...
  const char* mascara; // caption of lblpa while typing
  int tamanho_digitacao;
};

// The eight periodicities; nullptr for any other text.
const Periodicidade* periodicidade(std::string_view texto);
// "AN" .. "DI", or "" for a text outside the eight.
std::string codigo_periodicidade(std::string_view texto);
// The list item of a Receita_Vencimento code; "" for codes without item
// (there is no item for "SE").
std::string item_da_periodicidade(std::string_view codigo);
// The period-type list of a revenue code: the items of its due-date
// periodicity codes, in their order, those without item left out.
std::vector<std::string> itens_de_periodicidade(const std::vector<std::string>& codigos);

// Result codes follow the screen's convention: 0 valid, 1 invalid.
int vrf_aaaa_txtpa(std::string_view paa);
// Leaves `retorno` unchanged when the month is valid.
int vrf_mm_txtpa(std::string_view periodicidade, std::string_view pmm, int retorno);
// `pa` is the whole expanded text (the weekly rule reads month and year).
int vrf_dd_txtpa(std::string_view periodicidade, std::string_view pdd, std::string_view pa, int retorno);
// Final validity test of the expanded text; trims the text; a periodicity
// outside the eight leaves `retorno` unchanged.
int formata_pa(std::string_view periodicidade, std::string& pa, int retorno);

// The longest period a user may type for the periodicity: the typing
// form with the year in full and separators ("dd/mm/aaaa": 10, "mm/aaaa":
// 7, "aaaa": 4); 0 for a text outside the eight.
int tamanho_maximo_digitado(std::string_view periodicidade);
// Any typed form of the periodicity's period (see shell::le_digitado) ->
// its expanded form, the year with its century; none for other texts.
std::optional<std::string> expande_digitado(std::string_view periodicidade, std::string_view texto);

// Whether `pa` is in the typing form of the periodicity: digits only, as
// many as the periodicity types.
bool em_digitacao(std::string_view periodicidade, std::string_view pa);
// Typing -> expanded form: the two-digit year written with its century.
std::string expande_pa(std::string_view digitado);
// Expanded -> edited form (6 or 8 characters; others unchanged).
std::string edita_pa(std::string_view pa);
// Maximum length that goes with a text after edita_pa.
int tamanho_edita_pa(std::string_view pa);
// Period key of a 6- or 8-character text; others unchanged.
std::string edita_pa_envertida(std::string_view pa);

// Year, month and day parts of the PA that the calculation gets, read from
// the edited text by its length (10, 7 or 4 characters).
struct PartesPeriodo {
  std::string ano, mes, dia;
};
bool partes_do_pa(std::string_view pa_editado, PartesPeriodo& partes);
// The same parts as the due-date list asks them, by periodicity.
bool partes_por_periodicidade(std::string_view periodicidade, std::string_view pa_editado, PartesPeriodo& partes);

}  // namespace pelorn::calc
