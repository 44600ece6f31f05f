// The slip printing library, loaded from the program folder at the first
// print ("libbrevant.so") and its two exports resolved by name. The texts
// cross as Windows-1252 copies made for the call.
#pragma once

#include "program/slip_screens/slip_rules.h"

namespace pelorn::slip {

// 1 printed, 0 not printed (the library has shown its message). When the
// library or an export cannot be found, this shows its own message and
// answers kSemBiblioteca: the caller adds no message of its own.
inline constexpr int kSemBiblioteca = -1;
int chama_darf_preto(const GuiaPreta& guia);
int chama_darf_verde(const GuiaSimples& guia);

inline constexpr const char* kArquivoBrevant = "libbrevant.so";

}  // namespace pelorn::slip
