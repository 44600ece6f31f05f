// Cutting and wrapping of the free texts of a slip. Texts are 8-bit
// (Windows-1252): every length and position here counts bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace brevant {

// Print limits of the free texts.
constexpr std::size_t kMaxTelefone = 35;
constexpr std::size_t kMaxLinhaObservacoes = 50;  // each of the two remark lines
constexpr std::size_t kMaxAplicacao = 54;
constexpr std::size_t kMaxAviso = 80;

// The first n bytes of a text (all of it when shorter).
constexpr std::string_view corta(std::string_view t, std::size_t n) noexcept { return t.substr(0, n); }

// Bytes n+1 to n+m of a text (empty when it is shorter than n).
constexpr std::string_view trecho(std::string_view t, std::size_t n, std::size_t m) noexcept {
  return n < t.size() ? t.substr(n, m) : std::string_view();
}

// Name and telephone in box 01.
//
// Line 1 holds the whole name when it has at most 40 bytes; else it ends at
// the last blank among bytes 11 to 40 (the blank stays on line 1), or after
// byte 40. Line 2 holds what of the rest fits beside the telephone (cut to
// 35): all of it when rest + telephone <= 39, else up to its last blank that
// keeps the pair below 39, else the first 39 - telephone bytes.
// The telephone is drawn after `recuo_telefone` (a text whose width is its
// offset from the line's start: the last byte of line 1 and the printed
// rest, so that one character's width separates name and telephone).
struct NomeTelefone {
  std::string_view linha_1;
  std::string_view linha_2;         // the part of the name on line 2
  std::string_view telefone;
  std::string_view recuo_telefone;  // empty: the telephone starts the line
};
NomeTelefone quebra_nome_telefone(std::string_view nome, std::string_view telefone) noexcept;

}  // namespace brevant
