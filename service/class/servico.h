// Inside the calculation object: the procedures that the methods run, on
// the object (its inputs and outputs) and on this thread's calculation state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/variant.h"
#include "service/calendar/dados_calculo.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::servico {

// The one door to the object's output fields.
struct Acesso {
  using Saidas = clsVetrasco::Saidas;
  static Saidas& saidas(clsVetrasco& o) noexcept { return o.saidas_; }
  static const Saidas& saidas(const clsVetrasco& o) noexcept { return o.saidas_; }
};

using Saidas = Acesso::Saidas;

// ---- Calculation run ---------------------------------------------------
void Processa_Calculo(clsVetrasco& o);
// A run started by a run (with a trial payment condition): no error trap of
// its own, so a failure inside it ends the run that started it.
void Calculo_Aninhado(clsVetrasco& o);
// The last payment date from the members as the caller wrote them.
pelorn::Variant Data_Limite_Pagamento(const clsVetrasco& o);
// The period text of the run (by the loaded periodicity code); also sets
// the state's E_AN_PERIODO.
std::string Texto_Periodo_Calculo(const clsVetrasco& o, Dados_Calculo& d);

// ---- Outputs and error reporting -----------------------------------------
void Limpa_Saidas(clsVetrasco& o);
void Armazena_Saidas(clsVetrasco& o, const Dados_Calculo& d);
// The text of S_MENSAGEM_ERRO for a failed run with error number N and the
// description it carried.
std::string Mensagem_Erro_Calculo(int numero, const std::string& descricao);

// ---- Period of assessment -------------------------------------------------
void Critica_Periodo_Apuracao(const clsVetrasco& o, Dados_Calculo& d, std::string_view texto);
void Critica_Texto_Periodo(const Dados_Calculo& d, std::string_view texto);

// ---- Checks ----------------------------------------------------------------
void Critica_Consistencia_Entradas(const clsVetrasco& o, Dados_Calculo& d);
void Critica_Condicao_Pagamento(const Dados_Calculo& d);
void Critica_Condicao_Pagamento_9(const clsVetrasco& o, const Dados_Calculo& d);
void Critica_Condicoes_Pagamento_Especiais(const clsVetrasco& o, const Dados_Calculo& d);

// ---- Phases of the run -----------------------------------------------------
void Reescreve_Condicao_Pagamento(clsVetrasco& o, Dados_Calculo& d);
void Calcula_Valores(clsVetrasco& o, Dados_Calculo& d);
void Imputa_Pagamento(Dados_Calculo& d);
void Amortizacao_Nao_Implementada();
bool Verifica_Pagamento_Total(const Dados_Calculo& d);

// ---- Due-date validation ------------------------------------------------------
// Check code of Critica_Vencimento (0: the dates are acceptable).
int Critica_Vencimento(clsVetrasco& o);
// The period text of the due-date services: by the periodicity as written
// (capital letters only), YYYY, DDMMYYYY or MMYYYY.
std::string Texto_Periodo_Vencimentos(const clsVetrasco& o);
// Runs the period check of the periodicity on the due date (member
// E_DA_VENCIMENTO_IMPOSTO); result 1 inside the window, 0 outside, left as
// passed for a periodicity outside the eight.
void Critica_Periodo(clsVetrasco& o, pelorn::Variant& resultado, const std::string& texto);

// The revenue code the special conditions judge: the debt's under
// consolidation 0, else the payment's.
std::int32_t Receita_Relevante(const Dados_Calculo& d, std::int32_t receita, std::int32_t receita_pagto);

// Whether a revenue code is in a list: its decimal digits occur anywhere in
// the list's text.
bool Receita_Na_Lista(std::int32_t receita, std::string_view lista) noexcept;

}  // namespace pelorn::servico
