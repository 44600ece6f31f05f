// One debt line through the calculation object: the inputs the screen
// gives, in their fixed order, the call, and the results turned into the
// line's grid row and stored results.
//
// The object is the program's one calculation object; inputs that are not
// put here keep what the previous calculation left in them.
#pragma once

#include <cstdint>
#include <string>

#include "program/line_rules/line_store.h"

class clsVetrasco;

namespace pelorn::calc {

// The texts of one line as the fields show them once checked (or as the
// line store keeps them, for a recalculation).
struct EntradaLinha {
  std::string receita;       // four digits
  std::string vcto;          // due date, dd/mm/yyyy
  std::string dtvctomulta;   // fine due date, dd/mm/yyyy or empty
  std::string permultaof;    // ex officio fine percentage ("75,0") or empty
  std::string valor;         // money text, 1.234,56
  std::string pa;            // edited PA: yyyy, mm/yyyy or dd/mm/yyyy
  std::string tipo_periodo;  // periodicity text
  std::string dtalienacao;   // revenue 4600, dd/mm/yyyy or empty
  bool alienacao_nao = true; // "Não" to the art. 39 question
  std::string dtconsolidacao;  // payment date, dd/mm/yyyy
  std::int16_t condicao_pagamento = 7;
  std::int16_t pcd_tributo = 0;
  std::string pin_multa_isolada = "0", pin_lcto_oficio = "0";
  std::string cd_municipio, sg_uf;
};

enum class Modo { Calculo, Recalculo };

// Told after a line is calculated with payment condition 32 (the screen's
// Calcular and Atualizar, and the opening of a saved calculation).
inline constexpr const char* kAvisoCondicao32 =
    "A seleção de uma Condição de Pagamento no Pelorn não gera, por si só, direito ao benefício. A efetiva "
    "concessão das reduções na utilização do pagamento para amortização do débito estará sujeita à confirmação, "
    "pela TZV, de que a dívida do contribuinte enquadra-se nas condições estabelecidas pelo Art. 1º, da Lei "
    "11.941/09, c.c. art. 2º, da Lei 12.996/14.";

struct ResultadoLinha {
  bool ok = false;
  std::string erro;           // S_MENSAGEM_ERRO, trimmed
  bool aviso_condicao_32 = false;
  Linha linha;                // cells and result entries (nothing else)
};

// The kind of debt line: 3 isolated fine, 2 with proportional ex officio
// fine, else 1.
int tipo_da_linha(const EntradaLinha& e);

// Puts the inputs, calls Chama_Calculo and reads the results. `anterior`
// is the line's row before (kept where a kind writes no cell).
ResultadoLinha calcula_linha(clsVetrasco& obj, const EntradaLinha& e, const std::string& conexao, Modo modo,
                             const Linha& anterior = {});

// Money text of an amount in reais (cents rounded); a rate as x * 100 in
// its shortest decimal text with a comma.
std::string dinheiro(double reais);
std::string taxa(double fracao);

}  // namespace pelorn::calc
