// The DARF field sets: the slip as the caller passes it, 19 texts for the
// black DARF and 18 for the DARF SIMPLES, in the order of the exports.
//
// Every text is an 8-bit (Windows-1252) zero-terminated string owned by the
// caller; the views here only read it. A null pointer counts as an empty
// text.
#pragma once

#include <string_view>

namespace brevant {

struct CamposDarfPreto {
  std::string_view nome;             // 1  taxpayer name, box 01
  std::string_view telefone;         // 2  telephone, box 01
  std::string_view periodo;          // 3  period of assessment dd/mm/yyyy, box 02
  std::string_view cpf_cnpj;         // 4  CPF or CNPJ, box 03
  std::string_view receita;          // 5  revenue code, box 04
  std::string_view referencia;       // 6  reference number or empty, box 05
  std::string_view vencimento;       // 7  due date dd/mm/yyyy, box 06
  std::string_view principal;        // 8  box 07
  std::string_view multa;            // 9  box 08
  std::string_view juros;            // 10 box 09
  std::string_view total;            // 11 box 10
  std::string_view aplicacao;        // 12 application text
  std::string_view observacoes;      // 13 remarks, two lines of 50
  std::string_view validade;         // 14 validity date (origin 1) or empty
  std::string_view aviso;            // 15 closing notice, at most 80
  std::string_view domicilio;        // 16 tax domicile or empty
  std::string_view origem;           // 17 "1" from a calculation, "2" manual
  std::string_view observacao_1;     // 18 remark line 1
  std::string_view observacao_2;     // 19 remark line 2
};

struct CamposDarfSimples {
  std::string_view nome;             // 1  company name, box 01
  std::string_view telefone;         // 2  telephone, box 01
  std::string_view periodo;          // 3  period of assessment, box 02
  std::string_view cnpj;             // 4  CNPJ, box 03
  std::string_view receita;          // 5  revenue code, box 04
  std::string_view receita_bruta;    // 6  gross accumulated revenue, box 05
  std::string_view percentual;       // 7  percentage, box 06
  std::string_view principal;        // 8  box 07
  std::string_view multa;            // 9  box 08
  std::string_view juros;            // 10 box 09
  std::string_view total;            // 11 box 10
  std::string_view aplicacao;        // 12 application text
  std::string_view observacoes;      // 13 remarks, two lines of 50
  std::string_view vencimento;       // 14 due date, printed in the validity line
  std::string_view aviso;            // 15 closing notice, at most 80
  std::string_view domicilio;        // 16 tax domicile or empty
  std::string_view observacao_1;     // 17 remark line 1
  std::string_view observacao_2;     // 18 remark line 2
};

// A caller's text, or an empty one for a null pointer.
constexpr std::string_view texto(const char* p) noexcept { return p ? std::string_view(p) : std::string_view(); }

}  // namespace brevant
