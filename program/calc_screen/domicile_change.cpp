#include "program/calc_screen/domicile_change.h"

#include <algorithm>

namespace pelorn::calc {

std::string vencimento_no_novo_domicilio(const std::string& vencimento, const std::vector<std::string>& legais_antes,
                                         const std::vector<std::string>& legais_depois) {
  const auto lugar = std::find(legais_antes.begin(), legais_antes.end(), vencimento);
  if (lugar == legais_antes.end()) return vencimento;
  const auto i = static_cast<std::size_t>(lugar - legais_antes.begin());
  // A list of another length has no place to match: the one legal date of
  // the new list, or else the date as it was.
  if (legais_depois.size() == legais_antes.size()) return legais_depois[i];
  if (legais_depois.size() == 1) return legais_depois.front();
  return vencimento;
}

std::string mensagem_novo_domicilio(const std::string& municipio, const std::vector<Linha>& antes,
                                    const LinhasCalculadas& depois) {
  std::string texto = "As linhas da tela de cálculo foram recalculadas para o novo município de domicílio tributário";
  texto += municipio.empty() ? "." : ", " + municipio + ".";
  std::string alteradas;
  const int n = std::min(static_cast<int>(antes.size()), depois.linha_aux());
  for (int i = 0; i < n; ++i) {
    const auto& a = antes[static_cast<std::size_t>(i)].celulas;
    const Linha& linha = depois[i];
    const auto& d = linha.celulas;
    const bool vencimento = a[kColVencimento] != d[kColVencimento];
    const bool valores = std::any_of(kColunasDinheiro.begin(), kColunasDinheiro.end(),
                                     [&](int c) { return a[static_cast<std::size_t>(c)] != d[static_cast<std::size_t>(c)]; });
    if (!vencimento && !valores) continue;
    alteradas += "\nLinha " + std::to_string(i + 1) + " (" + d[kColReceita] + ", PA " + linha.tb_pa + "): ";
    if (vencimento) alteradas += "vencimento de " + a[kColVencimento] + " para " + d[kColVencimento];
    if (vencimento && valores) alteradas += ", ";
    if (a[kColTotal] != d[kColTotal]) alteradas += "total de " + a[kColTotal] + " para " + d[kColTotal];
    else if (valores) alteradas += "valores recalculados, total " + d[kColTotal];
    alteradas += ".";
  }
  if (alteradas.empty()) return texto + "\n\nNenhuma linha mudou de vencimento ou de valores.";
  return texto + "\n\nLinhas alteradas:" + alteradas;
}

std::string aviso_entrada_descartada(const std::string& receita, bool linha_carregada) {
  if (linha_carregada)
    return "A alteração que estava sendo feita na linha carregada foi desfeita, pois o seu vencimento era o do "
           "município anterior: carregue a linha de novo para alterá-la.";
  return "A linha que estava sendo digitada" + (receita.empty() ? std::string() : " (receita " + receita + ")") +
         " foi limpa, pois o seu vencimento era o do município anterior: digite-a de novo.";
}

}  // namespace pelorn::calc
