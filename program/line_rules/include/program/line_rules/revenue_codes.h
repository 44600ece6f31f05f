// Revenue codes that change how a screen or a slip behaves.
#pragma once

namespace pelorn::shell {

// The revenue of the DARF SIMPLES: its slip has captions of its own, and its
// reference box holds the accumulated gross revenue instead of a reference
// number.
inline constexpr int kReceitaDarfSimples = 6106;

// The tax group of the rural land tax: its yearly period is dated in the
// exercise itself, not on the last day of the year before.
inline constexpr int kTributoItr = 206;

}  // namespace pelorn::shell
