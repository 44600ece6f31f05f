// A value against a list of values or a closed range, as the service's rules
// write them: um_de(condicao, {5, 9, 10}), entre(pagamento, 20081204, 20090331).
// The list and the bounds take the type of the value, so a code read as a
// double compares as a double and a yyyymmdd number as an integer.
#pragma once

#include <initializer_list>
#include <type_traits>

namespace pelorn::servico {

// True when V equals one of VALORES.
template <typename T>
constexpr bool um_de(T v, std::initializer_list<std::type_identity_t<T>> valores) noexcept {
  for (const T& x : valores)
    if (v == x) return true;
  return false;
}

// True when V lies from DE to ATE, both included.
template <typename T>
constexpr bool entre(T v, std::type_identity_t<T> de, std::type_identity_t<T> ate) noexcept {
  return v >= de && v <= ate;
}

}  // namespace pelorn::servico
