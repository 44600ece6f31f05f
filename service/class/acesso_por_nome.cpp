// Access to the members by name, as a late-bound caller has it: the names
// of the member table, in any letter case; values converted to the member's
// type the way the dispatch layer converts them.
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

using Variant = pelorn::Variant;

[[noreturn]] void falha(int numero) { throw ErroVetrasco(numero, plataforma::texto_erro(numero, "")); }

// A number from any value that reads as one: numbers, dates (their
// serial), truth values (True is -1), Empty (0) and texts in the regional
// form ("1.234,56").
double para_numero(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty:
      return 0;
    case Variant::Kind::Null:
      falha(plataforma::kUsoInvalidoDeNulo);
    case Variant::Kind::Date:
      return *v.as_date();
    case Variant::Kind::Number:
      return *v.as_number();
    case Variant::Kind::Boolean:
      return *v.as_boolean() ? -1 : 0;
    case Variant::Kind::Text:
      if (const auto n = parse_number_br(*v.as_text())) return *n;
      falha(plataforma::kTiposIncompativeis);
    case Variant::Kind::TextArray:
      break;
  }
  falha(plataforma::kTiposIncompativeis);
}

// The shortest text that reads back as the same number, with a decimal
// comma.
std::string texto_de_numero(double n) {
  if (!std::isfinite(n)) falha(plataforma::kEstouro);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

clsVetrasco::Integer para_Integer(const Variant& v) {
  try {
    return to_int16_half_even(para_numero(v));
  } catch (const OverflowError&) {
    falha(plataforma::kEstouro);
  }
}

clsVetrasco::Double para_Double(const Variant& v) { return para_numero(v); }

clsVetrasco::String para_String(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty:
      return {};
    case Variant::Kind::Null:
      falha(plataforma::kUsoInvalidoDeNulo);
    case Variant::Kind::Date:
      return format_ddmmyyyy(*v.as_date());
    case Variant::Kind::Number:
      return texto_de_numero(*v.as_number());
    case Variant::Kind::Boolean:
      return *v.as_boolean() ? "Verdadeiro" : "Falso";
    case Variant::Kind::Text:
      return *v.as_text();
    case Variant::Kind::TextArray:
      break;
  }
  falha(plataforma::kTiposIncompativeis);
}

const clsVetrasco::Variant& para_Variant(const Variant& v) { return v; }

Variant de(clsVetrasco::Integer v) { return Variant(static_cast<int>(v)); }
Variant de(double v) { return Variant(v); }
Variant de(const std::string& v) { return Variant(v); }
Variant de(const Variant& v) { return v; }

struct Membro {
  std::string_view nome;
  Variant (*get)(const clsVetrasco&);
  void (*put)(clsVetrasco&, const Variant&);  // none for outputs
};

constexpr Membro kMembros[] = {
#define VETRASCO_ENTRADA(nome, tipo, papel)                                  \
  {#nome, [](const clsVetrasco& o) { return de(o.nome); },                   \
   [](clsVetrasco& o, const Variant& v) { o.nome = para_##tipo(v); }},
    VETRASCO_ENTRADAS(VETRASCO_ENTRADA)
#undef VETRASCO_ENTRADA
#define VETRASCO_SAIDA(nome, tipo) {#nome, [](const clsVetrasco& o) { return de(o.nome()); }, nullptr},
        VETRASCO_SAIDAS(VETRASCO_SAIDA)
#undef VETRASCO_SAIDA
            {"Version", [](const clsVetrasco& o) { return de(o.Version()); }, nullptr},
    {"S_DT_VERSAO_VETRASCO", [](const clsVetrasco& o) { return de(o.S_DT_VERSAO_VETRASCO()); }, nullptr},
    {"S_VERSAO_VETRASCO", [](const clsVetrasco& o) { return de(o.S_VERSAO_VETRASCO()); }, nullptr},
};

const Membro& membro(std::string_view nome) {
  for (const Membro& m : kMembros)
    if (equals_no_case(m.nome, nome)) return m;
  falha(plataforma::kMembroInexistente);
}

}  // namespace
}  // namespace pelorn::servico

pelorn::Variant clsVetrasco::Get(std::string_view nome) const { return pelorn::servico::membro(nome).get(*this); }

void clsVetrasco::Put(std::string_view nome, const Variant& valor) {
  using namespace pelorn::servico;
  const Membro& m = membro(nome);
  if (!m.put) falha(plataforma::kPropriedadeSomenteLeitura);
  m.put(*this, valor);
}
