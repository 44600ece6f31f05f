// Eval: runs a calculation procedure named by a text.
//
// Usage:
//   Resultado_Eval r = Eval("tjm12()");   // runs TJM12
//   std::int16_t n = r.como_inteiro16();  // an empty result reads 0
//
// The name is upper-cased (ASCII) and must then equal one of the 229 keys
// exactly: the procedure's name followed by "()", no blanks, nothing between
// the parentheses ("P4()", "P701()", "PM05()", "TJ5()", "TJM12()"). A name
// that matches no key runs nothing and gives an empty result; that is not an
// error. "P732()" runs P701. Eval traps nothing: an error raised by the
// procedure passes through unchanged. It keeps no state and may be
// re-entered (P4 and P23 run their own steps through it).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace pelorn::servico {

struct Resultado_Eval {
  enum class Tipo {
    Vazio,      // nothing was assigned
    Inteiro16,  // a 16-bit integer (P1, P2, P21, P23 status; PC01's 0)
    Duplo,      // a double (P701..P731, TJ1..TJ25)
  };
  Tipo tipo = Tipo::Vazio;
  double valor = 0;  // 0 when empty

  bool vazio() const noexcept { return tipo == Tipo::Vazio; }
  // The result turned into a 16-bit integer as P4 and P7 do (empty -> 0,
  // half to even, overflow error outside the type).
  std::int16_t como_inteiro16() const;
};

Resultado_Eval Eval(std::string_view nome);

// One row of the key table: the key and the procedure it runs. The kind of
// result follows from the procedure's type.
struct Chave_Eval {
  std::string_view chave;
  std::variant<void (*)(), std::int16_t (*)(), double (*)()> procedimento;
};

// The key table in comparison order (229 rows).
std::span<const Chave_Eval> tabela_eval();

// The row that a name selects (after upper-casing), or nullptr: the lookup
// half of Eval, without running anything.
const Chave_Eval* procura_chave_eval(std::string_view nome);

}  // namespace pelorn::servico
