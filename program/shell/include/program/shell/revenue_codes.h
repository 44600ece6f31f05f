// Revenue codes that change how a screen or a slip behaves.
#pragma once

namespace pelorn::shell {

// The revenue of the DARF SIMPLES: its slip has captions of its own, and its
// reference box holds the accumulated gross revenue instead of a reference
// number.
inline constexpr int kReceitaDarfSimples = 6106;

}  // namespace pelorn::shell
