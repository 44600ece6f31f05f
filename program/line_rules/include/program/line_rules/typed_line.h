// One debt line given as four texts (revenue code, period as the report
// prints it, due date, amount), checked and calculated as the automatic
// calculation screen checks and calculates a line typed into its fields:
// each text goes through the check its field runs when the user leaves it,
// with that check's message, the due date must be one of the period's legal
// dates where the code has a list (an empty one is taken to be the only
// legal date, when there is just one), a capital gain's date of sale and
// art. 39 answer are checked as their boxes check them, and the line is
// then calculated as "Calcular" does, with the normal payment condition. The texts of the
// refusals are those of line_refusals.h.
//
// For lists of lines read from a file: the code's row, its periodicities
// and the period checks are read once per code and period and kept in the
// context (the database does not change during one list).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/line_rules/line_refusals.h"
#include "program/line_rules/line_store.h"

class clsVetrasco;

namespace pelorn::calc {

struct LinhaDigitada {
  std::string receita;     // four digits (fewer are taken with leading zeros)
  std::string periodo;     // AAAA, MM/AAAA, TT/AAAA or DD/MM/AAAA
  std::string vencimento;  // any form the date box takes (25/02/2025, 250225), or empty
  std::string valor;       // 10.000,00 or 10000,00
  // Revenue 4600 (capital gain) without ex officio fine only, where the
  // screen asks them: the date of the sale (required there), and the
  // answer to the art. 39 question, "sim" or "não" (empty: "não").
  std::string alienacao_data;
  std::string alienacao_art39;
};

// What every line of one list shares; the code rows and period checks read
// so far are kept here.
struct ContextoLinhas {
  std::string conexao;       // the database's connection text
  std::string hoje;          // dd/mm/yyyy
  std::string dt_pagamento;  // the payment date, already accepted (dd/mm/yyyy)
  std::string municipio, uf; // four digits and two letters
  clsVetrasco* objeto = nullptr;  // the calculation object of the list

  struct Receita;
  struct Periodo;
  std::map<std::string, std::shared_ptr<const Receita>> receitas;
  std::map<std::string, std::shared_ptr<const Periodo>> periodos;
};

struct ResultadoDigitada {
  bool ok = false;
  std::string erro;  // the screen's message for a refused line
  Linha linha;       // cells and entries of a calculated line
};

ResultadoDigitada calcula_linha_digitada(const LinhaDigitada& digitada, ContextoLinhas& contexto);

// The periodicities of a revenue code of four digits, as the items of its
// period-type list (in the order the code field's check reads them);
// nothing where the database cannot be read.
std::optional<std::vector<std::string>> periodicidades_da_receita(const std::string& codigo);

// The legal due dates of a code's period (dd/mm/yyyy, in the service's
// order): the list the screen offers once the period is accepted. Throws
// the service's ErroVetrasco.
struct PedidoVencimentos {
  std::string receita, periodicidade, pa;  // pa: edited form
  std::int16_t subgrupo = 0;
  int tipo_vcto = 0;
  std::string municipio, uf;
  std::int16_t ident_tipo_ct = 0;
};
std::vector<std::string> vencimentos_legais(const PedidoVencimentos& pedido, const std::string& conexao);

}  // namespace pelorn::calc
