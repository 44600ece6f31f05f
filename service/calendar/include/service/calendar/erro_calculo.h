// The one error type of a calculation: a number and a description.
//
// How the others use it:
//  - Raise with `levanta_erro_calculo(numero)` (or with a description of
//    your own); the calculation numbers are 21001..21504, whose texts live
//    in table Erros_Calculo. The kernel loader raises 53 (library missing)
//    and 453 (export missing), the runtime's numbers for those failures.
//  - After a kernel export that writes a status, call
//    `Verifica_Erro_Calculo(status)`: 21001..21299 is raised, anything else
//    returns quietly.
//  - The service's error trap catches `ErroCalculo` and reads `numero()`
//    and `what()`; nothing below it catches.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelorn::servico {

class ErroCalculo : public std::runtime_error {
 public:
  ErroCalculo(int numero, const std::string& descricao) : std::runtime_error(descricao), numero_(numero) {}
  int numero() const noexcept { return numero_; }

 private:
  int numero_;
};

// The description used when none is given: "Erro de cálculo <numero>".
std::string descricao_padrao(int numero);

[[noreturn]] void levanta_erro_calculo(int numero);
[[noreturn]] void levanta_erro_calculo(int numero, const std::string& descricao);

// Kernel statuses that are calculation errors.
inline constexpr std::int32_t kPrimeiroErroKernel = 21001;
inline constexpr std::int32_t kUltimoErroKernel = 21299;

// Raises the status as a calculation error when it lies in 21001..21299;
// every other value (0 included) is not an error here.
void Verifica_Erro_Calculo(const std::int32_t& status);

}  // namespace pelorn::servico
