#include "service/calendar/erro_calculo.h"

namespace pelorn::servico {

std::string descricao_padrao(int numero) { return "Erro de cálculo " + std::to_string(numero); }

void levanta_erro_calculo(int numero) { throw ErroCalculo(numero, descricao_padrao(numero)); }

void levanta_erro_calculo(int numero, const std::string& descricao) { throw ErroCalculo(numero, descricao); }

void Verifica_Erro_Calculo(const std::int32_t& status) {
  if (status >= kPrimeiroErroKernel && status <= kUltimoErroKernel) levanta_erro_calculo(status);
}

}  // namespace pelorn::servico
