#include "platform/json_keys.h"

#include <cctype>
#include <set>

namespace pelorn {
namespace {

// The text of a JSON string starting at t[i] (its opening quote), with
// its escapes undone; i is left after the closing quote. The document has
// been parsed already, so the string is well formed.
std::string json_string_text(std::string_view t, std::size_t& i) {
  std::string r;
  const auto utf8 = [&r](char32_t c) {
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  const auto hex4 = [&t](std::size_t p) {
    char32_t v = 0;
    for (std::size_t k = p; k < p + 4 && k < t.size(); ++k)
      v = v * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(t[k])) ? t[k] - '0'
                                                                                           : (t[k] | 0x20) - 'a' + 10);
    return v;
  };
  for (++i; i < t.size() && t[i] != '"'; ++i) {
    if (t[i] != '\\' || i + 1 >= t.size()) {
      r += t[i];
      continue;
    }
    const char e = t[++i];
    switch (e) {
      case 'b': r += '\b'; break;
      case 'f': r += '\f'; break;
      case 'n': r += '\n'; break;
      case 'r': r += '\r'; break;
      case 't': r += '\t'; break;
      case 'u': {
        char32_t c = hex4(i + 1);
        i += 4;
        if (c >= 0xD800 && c < 0xDC00 && i + 6 < t.size() && t[i + 1] == '\\' && t[i + 2] == 'u') {
          c = 0x10000 + ((c - 0xD800) << 10) + (hex4(i + 3) - 0xDC00);
          i += 6;
        }
        utf8(c);
        break;
      }
      default: r += e;  // " \ /
    }
  }
  ++i;
  return r;
}

}  // namespace

std::optional<RepeatedJsonKey> repeated_json_key(std::string_view t) {
  struct Nivel {
    bool objeto = false;
    bool espera_chave = false;
    std::set<std::string> chaves;
    std::string chave;     // of the value being read (an object's)
    std::size_t item = 0;  // of the value being read (an array's)
  };
  std::vector<Nivel> pilha;
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c == '{' || c == '[') {
      pilha.push_back({c == '{', c == '{', {}, {}, 0});
      ++i;
    } else if (c == '}' || c == ']') {
      if (!pilha.empty()) pilha.pop_back();
      ++i;
    } else if (c == ',') {
      if (!pilha.empty()) {
        if (pilha.back().objeto) pilha.back().espera_chave = true;
        else ++pilha.back().item;
      }
      ++i;
    } else if (c == '"') {
      std::string texto = json_string_text(t, i);
      if (pilha.empty() || !pilha.back().objeto || !pilha.back().espera_chave) continue;
      Nivel& n = pilha.back();
      n.espera_chave = false;
      if (!n.chaves.insert(texto).second) {
        RepeatedJsonKey r{std::move(texto), {}};
        for (std::size_t k = 0; k + 1 < pilha.size(); ++k)
          r.place.push_back({!pilha[k].objeto, pilha[k].chave, pilha[k].item});
        return r;
      }
      n.chave = std::move(texto);
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

}  // namespace pelorn
