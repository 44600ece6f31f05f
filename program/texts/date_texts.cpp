/*
 * Converts dates between their typed, regional and "dd/mm/yyyy" texts and derives the SELIC
 * payment limit. le_digitado checks only the shape of a typed text. formata_data adds the calendar
 * check, and data_para_digitar uses it to test whether the short editing form reads back as the
 * same date. Two-digit years get 19xx or 20xx by pivot 64 in converte_data_regional and
 * seculo_do_ano, and by pivot 50 in formata_data.
 */
#include "program/texts/date_texts.h"

#include <algorithm>
#include <array>

#include "platform/numbers.h"
#include "platform/texts.h"

namespace pelorn::shell {
namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

bool so_digitos_txt(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), digito);
}

// Only a one-character part is padded; an empty or longer part stays as it is.
std::string dois_digitos(std::string s) { return s.size() == 1 ? "0" + s : s; }

std::string ultimos(std::string_view s, std::size_t n) {
  return std::string(s.size() <= n ? s : s.substr(s.size() - n));
}

}  // namespace

std::string ajusta_formato_data(std::string_view formato) {
  // Example: "dd/MM/yy" becomes "dd/MM/yy" followed by two blanks, and a longer format loses its
  // end.
  std::string f(formato.substr(0, std::min<std::size_t>(formato.size(), 10)));
  f.resize(10, ' ');
  return f;
}

bool formato_ano_valido(std::string_view formato) {
  return std::count(formato.begin(), formato.end(), 'y') >= 2;
}

DataRegional converte_data_regional(std::string_view data_texto, std::string_view formato) {
  const std::string data(data_texto);
  // Separators: the first two characters that are not digits.
  std::size_t p1 = std::string::npos, p2 = std::string::npos;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (digito(data[i])) continue;
    if (p1 == std::string::npos) {
      p1 = i;
    } else {
      p2 = i;
      break;
    }
  }
  const std::size_t n = data.size();
  if (p1 == std::string::npos) p1 = n;
  // With no separator, p2 becomes n + 1, so meio and depois stay empty and the whole text is the
  // first part. With one separator, meio is everything after it.
  if (p2 == std::string::npos) p2 = std::max(p1 + 1, n);
  const std::string antes = data.substr(0, p1);
  const std::string meio = p1 < n ? data.substr(p1 + 1, p2 - p1 - 1) : std::string();
  const std::string depois = p2 < n ? data.substr(p2 + 1) : std::string();

  const auto pd = formato.find('d'), pm = formato.find('M'), py = formato.find('y');
  std::string d = antes, m = meio, a = depois;  // d, M, y and any format lacking a letter
  if (pd != std::string_view::npos && pm != std::string_view::npos && py != std::string_view::npos) {
    if (pd < py && py < pm) {  // d, y, M
      d = antes;
      m = depois;
      // The year sits in the middle here. It is two characters when the middle part is two long,
      // otherwise four, read from just after the first separator.
      a = data.substr(std::min(p1 + 1, n), p2 - p1 == 3 ? 2 : 4);
    } else if (pm < pd && pd < py) {  // M, d, y
      m = antes, d = meio, a = depois;
    } else if (py < pd && pd < pm) {  // y, d, M
      a = antes, d = meio, m = depois;
    } else if (pm < py && py < pd) {  // M, y, d
      m = antes, a = meio, d = depois;
    } else if (py < pm && pm < pd) {  // y, M, d
      a = antes, m = meio, d = depois;
    }
  }
  d = dois_digitos(d);
  m = dois_digitos(m);
  // Example: "5/3/26" gives "05" and "03", and year "26" is below 64, so it becomes "2026"; "70"
  // would become "1970".
  if (a.size() < 4) {
    const std::string aa = ultimos(a, 2);
    a = std::to_string(seculo_do_ano(aa)) + aa;
  }
  return {d, m, a, d + "/" + m + "/" + a};
}

std::string edita_data(std::string_view data) {
  return std::string(data.substr(0, std::min<std::size_t>(2, data.size()))) +
         std::string(data.size() > 3 ? data.substr(3, 2) : std::string_view()) + ultimos(data, 2);
}

std::string Digitado::curto() const { return pares + ultimos(ano, 2); }


std::optional<Digitado> le_digitado(std::string_view texto, int pares) {
  std::string_view t = trim_white_space(texto);
  const std::size_t n = static_cast<std::size_t>(pares) * 2;
  Digitado d;
  if (so_digitos_txt(t)) {
    // Digits alone: with two pairs, only 6 characters ("141226") or 8 ("14122026") pass.
    if (t.size() != n + 2 && t.size() != n + 4) return std::nullopt;
    d.pares = std::string(t.substr(0, n));
    d.ano = std::string(t.substr(n));
    return d;
  }
  // With separators: "pp" + sep, once per pair, then the year.
  if (pares == 0 || t.size() < 3) return std::nullopt;
  const char sep = t[2];
  if (sep != '/' && sep != '.' && sep != '-') return std::nullopt;
  for (int i = 0; i < pares; ++i) {
    // Each pair must be two digits followed by the separator first seen at position 2, so
    // "14/12.26" is refused.
    if (t.size() < 3 || !so_digitos_txt(t.substr(0, 2)) || t[2] != sep) return std::nullopt;
    d.pares += t.substr(0, 2);
    t.remove_prefix(3);
  }
  if ((t.size() != 2 && t.size() != 4) || !so_digitos_txt(t)) return std::nullopt;
  d.ano = std::string(t);
  return d;
}

std::optional<std::string> formata_data(std::string_view valor) {
  const auto d = le_digitado(valor, 2);
  if (!d) return std::nullopt;
  const int dia = std::stoi(d->pares.substr(0, 2));
  const int mes = std::stoi(d->pares.substr(2, 2));
  const int ano = d->ano.size() == 4 ? std::stoi(d->ano) : expand_two_digit_year(std::stoi(d->ano), kPivoEdicao);
  // A four-digit year such as "0026" reads as 26 and is refused by the 1000 floor.
  if (ano < 1000 || !is_valid_date(ano, mes, dia)) return std::nullopt;
  return d->pares.substr(0, 2) + "/" + d->pares.substr(2, 2) + "/" + std::to_string(ano);
}

std::string data_para_digitar(std::string_view texto) {
  const auto d = parse_ddmmyyyy(texto);
  if (!d) return std::string(texto);
  const std::string curto = edita_data(texto);
  // Example: "14/12/1949" gives "141249", which reads back as 2049 by pivot 50, so the box shows
  // "14121949" instead.
  if (formata_data(curto) == std::string(texto)) return curto;
  return curto.substr(0, 4) + std::string(texto.substr(6, 4));
}

int seculo_do_ano(std::string_view ano) { return leading_number(ano) >= kPivoRegional ? 19 : 20; }

std::string compacta_pa(std::string_view texto) {
  std::string pa(texto);
  pa.erase(std::remove(pa.begin(), pa.end(), '/'), pa.end());
  switch (pa.size()) {
    case 4: return pa.substr(2, 2);
    // Example: "04/2024" becomes "042024" and then "0424". A "dd/mm/yyyy" text keeps ddmm and the
    // year's last two digits.
    case 6: return pa.substr(0, 2) + pa.substr(4, 2);
    case 8: return pa.substr(0, 4) + pa.substr(6, 2);
    default: return pa;
  }
}

Serial limite_selic_de(Serial ultima) {
  const Ymd d = ymd_of(ultima);
  Serial limite = *date_serial(d.year, d.month + 2, 0);  // last day of the next month
  // Sunday loses two days and Saturday one, so either lands on the Friday. After the Sunday step,
  // the Saturday test can no longer match.
  if (weekday(limite) == 1) limite -= 2;                  // Sunday
  if (weekday(limite) == 7) limite -= 1;                  // Saturday
  return limite;
}

}  // namespace pelorn::shell
