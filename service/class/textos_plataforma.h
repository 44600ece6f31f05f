// The runtime's own error numbers that reach the calculation object, and
// the standard text the runtime keeps for each; the numbers and texts of
// the database failures.
#pragma once

#include <string>
#include <string_view>

#include "erros_servico.h"

namespace pelorn::servico::plataforma {

inline constexpr int kChamadaInvalida = 5;
inline constexpr int kEstouro = 6;
inline constexpr int kSemMemoria = 7;
inline constexpr int kIndiceForaDoIntervalo = 9;
inline constexpr int kDivisaoPorZero = 11;
inline constexpr int kTiposIncompativeis = 13;
inline constexpr int kErroInterno = 51;
inline constexpr int kArquivoNaoEncontrado = 53;
inline constexpr int kUsoInvalidoDeNulo = 94;
inline constexpr int kPropriedadeSomenteLeitura = 383;
inline constexpr int kMembroInexistente = 438;
inline constexpr int kPontoDeEntrada = 453;

// Database failures: the database layer's numbers, so that none reads as a
// runtime or calculation error. Their description is the layer's text,
// which names the database (db_failure_report).
inline constexpr int kBancoDanificado = erro_servico(kDbDamagedNumber);
inline constexpr int kBancoBloqueado = erro_servico(kDbLockedNumber);
inline constexpr int kBancoNaoAbre = erro_servico(kDbCannotOpenNumber);
inline constexpr int kFalhaBanco = erro_servico(kDbOtherNumber);
inline constexpr int kBancoSomenteLeitura = erro_servico(kDbReadOnlyNumber);
inline constexpr int kBancoSemEspaco = erro_servico(kDbDiskFullNumber);
inline constexpr int kBancoLeituraGravacao = erro_servico(kDbReadWriteNumber);

// The runtime's text for error number N; for a number it keeps no text of
// its own (a database failure, say), the description the error came with.
std::string texto_erro(int numero, const std::string& descricao);

// The failure being handled (call inside a catch block) as the runtime
// numbers it: a calculation error, a database failure (by the numbers
// above), a runtime error.
struct Falha {
  int numero;
  std::string descricao;
};
Falha falha_em_curso();

// A text read as a 16-bit whole number the way the runtime converts it
// (regional form, half to even); ErroCalculo 13 when it is no number, 6 when
// it is out of range.
int inteiro_de_texto(std::string_view texto);

}  // namespace pelorn::servico::plataforma
