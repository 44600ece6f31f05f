#include "program/texts/document_names.h"

#include <cctype>

namespace pelorn::shell {
namespace {

// A text as a piece of a file name: trimmed, a date's slashes as hyphens,
// and no character that a file system or a desktop refuses in a name.
std::string parte(std::string_view texto) {
  std::string r;
  for (const char c : texto) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') r += '-';
    else if (u < 0x20 || std::string_view(":*?\"<>|").find(c) != std::string_view::npos) continue;
    else r += c;
  }
  const auto inicio = r.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return r.substr(inicio, r.find_last_not_of(' ') - inicio + 1);
}

// A period of assessment by its month and year: "dd/mm/yyyy" -> "mm-yyyy";
// other forms as they are.
std::string mes_do_periodo(std::string_view periodo) {
  const std::string p = parte(periodo);
  if (p.size() == 10 && p[2] == '-' && p[5] == '-') return p.substr(3);
  return p;
}

void junta(std::string& nome, const std::string& texto) {
  if (texto.empty()) return;
  if (!nome.empty()) nome += ' ';
  nome += texto;
}

}  // namespace

std::string nome_arquivo_darf(std::string_view codigo, std::string_view periodo, std::string_view vencimento) {
  std::string nome = "DARF";
  junta(nome, parte(codigo));
  junta(nome, mes_do_periodo(periodo));
  if (const std::string v = parte(vencimento); !v.empty()) junta(nome, "venc " + v);
  return nome + ".pdf";
}

std::string nome_arquivo_relatorio(std::string_view data_pagamento) {
  std::string nome = "Calculo";
  if (const std::string d = parte(data_pagamento); !d.empty()) junta(nome, "para pagamento em " + d);
  return nome + ".pdf";
}

std::string nome_arquivo_indices(std::string_view indice, std::string_view inicio, std::string_view fim) {
  std::string nome = "Indice";
  junta(nome, parte(indice));
  junta(nome, parte(inicio));
  if (const std::string f = parte(fim); !f.empty()) junta(nome, "a " + f);
  return nome + ".pdf";
}

}  // namespace pelorn::shell
