#include "service/calendar/vencimentos.h"

#include <cstdio>

#include "prorrogacoes.h"

namespace pelorn::servico {

std::string monta_chave_vencimento(std::int32_t subgrupo, std::int32_t tipo_vencimento,
                                   const std::string& periodicidade) {
  char numeros[32];
  std::snprintf(numeros, sizeof numeros, "%04d%02d", static_cast<int>(subgrupo), static_cast<int>(tipo_vencimento));
  return "TIVE" + std::string(numeros) + periodicidade;
}

bool Calcula_Vencimentos(const std::string& chave, const std::string& municipio, const std::int16_t& subgrupo,
                         const std::int16_t& receita, const std::string& periodo, Lista_Vencimentos& lista) {
  if (executa_regra_vencimento(chave, periodo, lista) < 0) return false;
  const std::string periodicidade = chave.substr(chave.size() - 2);
  Aplica_Prorrogacoes(lista, municipio, subgrupo, receita, periodo, periodicidade);
  return true;
}

}  // namespace pelorn::servico
