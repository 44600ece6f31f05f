#include "line_readings.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include "platform/texts.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/period_check.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"

namespace pelorn::planilha {

std::optional<Celulas> celulas(std::string_view linha, char separador) {
  Celulas r{{std::string()}, {false}};
  bool aspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (aspas) {
      if (c != '"') {
        r.textos.back() += c;
      } else if (i + 1 < linha.size() && linha[i + 1] == '"') {
        r.textos.back() += '"';
        ++i;
      } else {
        aspas = false;
      }
    } else if (c == '"') {
      aspas = true;
      r.entre_aspas.back() = true;
    } else if (c == separador) {
      r.textos.emplace_back();
      r.entre_aspas.push_back(false);
    } else {
      r.textos.back() += c;
    }
  }
  if (aspas) return std::nullopt;
  for (auto& s : r.textos) s = std::string(trim_white_space(s));
  return r;
}

std::string celula_escrita(std::string_view texto, char separador, bool entre_aspas) {
  if (!entre_aspas && texto.find(separador) == std::string_view::npos && texto.find('"') == std::string_view::npos)
    return std::string(texto);
  std::string r = "\"";
  for (char c : texto) r.append(c == '"' ? 2 : 1, c);
  return r + '"';
}

namespace {

bool digitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The revenue code as the pricing takes it: a spreadsheet drops the zeros
// before 0561. Nothing for a cell that is no code.
std::optional<std::string> codigo_da_receita(std::string_view t) {
  if (!digitos(t) || t.size() > 4) return std::nullopt;
  return std::string(4 - t.size(), '0') + std::string(t);
}

bool e_4600(std::string_view codigo) {
  return codigo.size() <= 4 && codigo.ends_with("4600") && digitos(codigo) &&
         codigo.find_first_not_of('0') == codigo.size() - 4;
}

// A line that may hold a sale's cells: a 4600 line, or one whose code is
// left empty (the user's to write).
bool pode_ter_venda(std::string_view codigo) { return codigo.empty() || e_4600(codigo); }

bool resposta_do_art39(std::string_view s) {
  for (const char* r : {"sim", "s", "não", "nao", "n"})
    if (equals_no_case(s, r)) return true;
  return s == "NÃO";
}

// Digits and bars in the given shape ('9' a digit).
bool tem_forma(std::string_view t, std::string_view f) {
  if (t.size() != f.size()) return false;
  for (std::size_t i = 0; i < f.size(); ++i)
    if (f[i] == '9' ? !(t[i] >= '0' && t[i] <= '9') : t[i] != f[i]) return false;
  return true;
}

// The parts of a date or period cut by one same separator ('/', '.', '-'),
// each of digits; nothing else.
std::optional<std::vector<std::string>> partes(std::string_view t, std::size_t quantas) {
  for (char s : {'/', '.', '-'}) {
    std::vector<std::string> p(1);
    for (char c : t) {
      if (c == s) p.emplace_back();
      else p.back() += c;
    }
    if (p.size() == quantas && std::all_of(p.begin(), p.end(), [](const std::string& x) { return digitos(x); }))
      return p;
  }
  return std::nullopt;
}

std::string dois(const std::string& x) { return x.size() == 1 ? "0" + x : x; }

// A two-digit year with its century, by the pivot the date box or the
// period uses.
std::optional<std::string> ano_inteiro(const std::string& ano, bool de_periodo) {
  if (ano.size() == 4) return ano;
  if (ano.size() != 2) return std::nullopt;
  if (de_periodo) return std::to_string(shell::seculo_do_ano(ano)) + ano;
  return (std::stoi(ano) < shell::kPivoEdicao ? "20" : "19") + ano;
}

// A date in a form the list does not read, changed plainly: the day and
// the month with two digits, the year with four, in the order dd/mm/aaaa
// (15/3/2024, 2024-03-15, 15/03/24 -> 15/03/2024).
std::optional<std::string> data_corrigida(std::string_view t) {
  const auto p = partes(t, 3);
  if (!p) return std::nullopt;
  std::string dia = (*p)[0], mes = (*p)[1], ano = (*p)[2];
  if (dia.size() == 4) std::swap(dia, ano);
  if (dia.size() > 2 || mes.size() > 2) return std::nullopt;
  const auto inteiro = ano_inteiro(ano, false);
  if (!inteiro) return std::nullopt;
  const std::string d = dois(dia) + "/" + dois(mes) + "/" + *inteiro;
  if (!shell::formata_data(d) || d == t) return std::nullopt;
  return d;
}

// A month written by its name, whole or in three letters, in any case
// (mar, Mar, março, MARÇO, marco): its number.
std::optional<int> mes_por_nome(std::string_view t) {
  static constexpr const char* kMeses[12] = {"janeiro", "fevereiro", "março", "abril",    "maio",     "junho",
                                             "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  std::string m;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t.substr(i, 2) == "\xC3\x87") {  // Ç
      m += "\xC3\xA7";
      ++i;
    } else {
      m += static_cast<char>(t[i] >= 'A' && t[i] <= 'Z' ? t[i] + 32 : t[i]);
    }
  }
  if (m == "marco") m = "março";
  for (int k = 0; k < 12; ++k)
    if (m == kMeses[k] || (m.size() == 3 && std::string_view(kMeses[k]).substr(0, 3) == m)) return k + 1;
  return std::nullopt;
}

// A period changed plainly: a month with two digits and the year with four
// (3/2024, 03/24, 2024-03, 03.2024, 032024, mar/2024 -> 03/2024); a day's
// period as a date.
std::optional<std::string> periodo_corrigido(std::string_view t) {
  if (const auto d = data_corrigida(t)) return d;
  // The month and the year without the bar, as the period box takes them.
  if (digitos(t) && t.size() == 6 && t.substr(0, 2) >= "01" && t.substr(0, 2) <= "12" &&
      (t.substr(2, 2) == "19" || t.substr(2, 2) == "20"))
    return std::string(t.substr(0, 2)) + "/" + std::string(t.substr(2));
  // The month by its name: mar/2024, mar-24, março 2024.
  const auto corte = t.find_first_of("/-. ");
  if (corte != std::string_view::npos) {
    const std::string ano(trim_white_space(t.substr(corte + 1)));
    const auto mes = mes_por_nome(t.substr(0, corte));
    const auto inteiro = digitos(ano) ? ano_inteiro(ano, true) : std::nullopt;
    if (mes && inteiro) return dois(std::to_string(*mes)) + "/" + *inteiro;
  }
  const auto p = partes(t, 2);
  if (!p) return std::nullopt;
  std::string mes = (*p)[0], ano = (*p)[1];
  if (mes.size() == 4) std::swap(mes, ano);
  if (mes.size() > 2 || std::stoi(mes) < 1 || std::stoi(mes) > 12) return std::nullopt;
  const auto inteiro = ano_inteiro(ano, true);
  if (!inteiro) return std::nullopt;
  const std::string r = dois(mes) + "/" + *inteiro;
  if (r == t) return std::nullopt;
  return r;
}

bool le_valor(std::string_view t) { return calc::critica_txtvalor(t).codigo == 0; }

// What comes before an amount's decimal comma: digits, alone or with the
// thousands point between groups of three (1000, 1.000, 1.277.818).
bool parte_inteira(std::string_view s, char milhar = '.') {
  if (digitos(s)) return true;
  const std::size_t ponto = s.find(milhar);
  if (ponto == std::string_view::npos || ponto == 0 || ponto > 3 || !digitos(s.substr(0, ponto))) return false;
  for (std::size_t i = ponto; i < s.size(); i += 4)
    if (s[i] != milhar || i + 4 > s.size() || !digitos(s.substr(i + 1, 3))) return false;
  return true;
}

// An amount changed plainly: without the currency sign before it
// (R$1.000,50, R$ 1.000,50 -> 1.000,50), with the decimal comma for a
// decimal point and the thousands point for a comma (1000.50 -> 1000,50,
// 1,000.50 -> 1.000,50), the cents in two digits after the thousands
// points (1.000,5 -> 1.000,50). A point before three digits (1.000) may be
// either: no change is plain there.
std::optional<std::string> valor_corrigido(std::string_view t) {
  std::string v(t);
  if (v.size() > 2 && (v[0] == 'R' || v[0] == 'r') && v[1] == '$') v = std::string(trim_white_space(v.substr(2)));
  else if (v.size() > 1 && v[0] == '$') v = std::string(trim_white_space(v.substr(1)));
  if (v != t && le_valor(v)) return v;
  const auto virgula = v.rfind(',');
  if (virgula != std::string::npos && v.size() - virgula == 2 && digitos(v.substr(virgula + 1)) &&
      parte_inteira(v.substr(0, virgula)) && le_valor(v + "0"))
    return v + "0";
  const auto ponto = v.rfind('.');
  if (ponto == std::string::npos || v.find(',', ponto) != std::string::npos) return std::nullopt;
  const std::string inteiro = v.substr(0, ponto), decimais = v.substr(ponto + 1);
  if (decimais.size() > 2 || !digitos(decimais)) return std::nullopt;
  if (!parte_inteira(inteiro, ',')) return std::nullopt;
  std::string r = inteiro;
  std::replace(r.begin(), r.end(), ',', '.');
  r += "," + decimais;
  if (!le_valor(r)) return std::nullopt;
  return r;
}

// Six or eight digits of a day and a month that may be a date mistyped
// (310225: the 31st of February).
bool talvez_data(std::string_view t) {
  return digitos(t) && (t.size() == 6 || t.size() == 8) && t.substr(0, 2) >= "01" && t.substr(0, 2) <= "31" &&
         t.substr(2, 2) >= "01" && t.substr(2, 2) <= "12";
}

bool pode_ficar_vazio(Campo c) { return c == kVencimento || c == kAlienacaoData || c == kAlienacaoArt39; }

// Where a field may stand among a line's cells: the code first, the period
// second (or third, the code cut in two), the others after them.
bool pode_estar(Campo c, std::size_t i) {
  switch (c) {
    case kReceita: return i == 0;
    case kPeriodo: return i == 1 || i == 2;
    default: return i >= 2;
  }
}

// The forms of a period that a code's periodicities take, as examples.
std::string exemplos_do_periodo(const std::vector<std::string>* periodicidades) {
  if (!periodicidades) return "03/2024, 2024 ou 15/03/2024";
  std::vector<std::string> r;
  for (const std::string& p : *periodicidades) {
    const char* e = p == "Exercício"    ? "2023"
                    : p == "Trimestral" ? "01/2024, o 1º trimestre de 2024"
                    : p == "Mensal"     ? "03/2024"
                    : p == "Quinzenal"  ? "01/03/2024, a 1ª quinzena de março de 2024"
                    : p == "Decendial"  ? "01/03/2024, o 1º decêndio de março de 2024"
                    : p == "Semanal"    ? "01/03/2024, a 1ª semana de março de 2024"
                    : p == "Diário"     ? "15/03/2024"
                                        : "";
    if (*e && std::find(r.begin(), r.end(), e) == r.end()) r.push_back(e);
  }
  if (r.empty()) return exemplos_do_periodo(nullptr);
  std::string t;
  for (std::size_t i = 0; i < r.size(); ++i) t += (i == 0 ? "" : i + 1 == r.size() ? " ou " : ", ") + r[i];
  return t;
}

// An amount as an example of the form, that nobody takes for his own
// figure: its first digit is not that of the text typed.
std::string exemplos_de_valor(std::string_view typed) {
  const std::string_view t = trim_white_space(typed);
  const auto primeiro = std::find_if(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  return primeiro != t.end() && *primeiro == '1' ? "9876,54 ou 9.876,54" : "1234,56 ou 1.234,56";
}

// What a list's readings know of the line besides its cells: the
// periodicities of its code (read once each) and the payment date.
class Regras {
 public:
  explicit Regras(const ContextoDaLeitura& contexto) : contexto_(contexto) {}

  // The periodicities of the code; none where any period form is taken.
  const std::vector<std::string>* periodicidades(std::string_view codigo) {
    const auto c = codigo_da_receita(codigo);
    if (!c || !contexto_.periodicidades) return nullptr;
    auto it = lidas_.find(*c);
    if (it == lidas_.end()) it = lidas_.emplace(*c, contexto_.periodicidades(*c)).first;
    return it->second && !it->second->empty() ? &*it->second : nullptr;
  }

  // Whether a non-empty cell reads as a column: its form only (the pricing
  // checks the rest). The sale's columns hold something only on a 4600
  // line (or one whose code is left empty); a period is in a form the code
  // takes.
  bool le_como(Campo campo, std::string_view t, std::string_view codigo) {
    // Every field but the answer has digits.
    if (campo != kAlienacaoArt39 && t.find_first_of("0123456789") == std::string_view::npos) return false;
    switch (campo) {
      case kReceita: return digitos(t) && t.size() <= 4;
      case kPeriodo: {
        if (const auto* p = periodicidades(codigo))
          return std::any_of(p->begin(), p->end(),
                             [&](const std::string& per) { return calc::periodo_da_periodicidade(per, t); });
        if (tem_forma(t, "99/99/9999")) return shell::formata_data(t).has_value();
        return tem_forma(t, "9999") || (tem_forma(t, "99/9999") && t.substr(0, 2) >= "01" && t.substr(0, 2) <= "12");
      }
      case kVencimento: return shell::formata_data(t).has_value();
      case kValor: return le_valor(t);
      case kAlienacaoData: return pode_ter_venda(codigo) && shell::formata_data(t).has_value();
      case kAlienacaoArt39: return pode_ter_venda(codigo) && resposta_do_art39(t);
      case kCampos: break;
    }
    return false;
  }

  // Whether a cell is of its column's form: an amount the pricing refuses
  // for its figure (0,00, past the limit), not for its form, is.
  bool na_forma(Campo campo, std::string_view t, std::string_view codigo) {
    if (campo == kValor) {
      const std::string_view v = trim_white_space(t);
      return le_valor(v) || shell::forma_de_digitacao(v) || shell::forma_de_dinheiro(v);
    }
    return le_como(campo, t, codigo);
  }

  // The cell written plainly in its column's form, where it can be.
  std::optional<std::string> corrigido(Campo campo, std::string_view t, std::string_view codigo) {
    std::optional<std::string> r;
    switch (campo) {
      case kPeriodo: r = periodo_corrigido(t); break;
      case kVencimento: r = data_corrigida(t); break;
      case kValor: r = valor_corrigido(t); break;
      case kAlienacaoData: r = pode_ter_venda(codigo) ? data_corrigida(t) : std::nullopt; break;
      default: break;
    }
    if (r && !le_como(campo, *r, codigo)) return std::nullopt;
    return r;
  }

  // A date a reading may give: none before 1990, or more than a year
  // after the payment (131148 is no due date of 13/11/2048).
  bool data_plausivel(std::string_view t) const {
    const auto d = shell::formata_data(t);
    const auto dia = d ? calc::data_do_texto(*d) : std::nullopt;
    if (!dia || *dia < *date_serial(1990, 1, 1)) return false;
    if (!contexto_.pagamento) return true;
    const Ymd p = ymd_of(*contexto_.pagamento);
    const auto limite = date_serial(p.year + 1, p.month, p.day == 29 && p.month == 2 ? 28 : p.day);
    return !limite || *dia <= *limite;
  }

  // The form a column takes, for a cell that is not of it.
  std::string forma_do_campo(Campo c, std::string_view t, std::string_view codigo) {
    switch (c) {
      case kReceita: return "um código de receita (4 algarismos, como 0190)";
      case kPeriodo: return "um período (como " + exemplos_do_periodo(periodicidades(codigo)) + ")";
      case kVencimento: return "uma data de vencimento (dd/mm/aaaa, como 30/04/2024)";
      case kValor: return "um valor (como " + exemplos_de_valor(t) + ")";
      case kAlienacaoData: return "uma data de alienação (dd/mm/aaaa, como 15/03/2024)";
      case kAlienacaoArt39: return "uma resposta do art. 39 (sim ou não)";
      case kCampos: break;
    }
    return {};
  }

  // What to write in a required cell left empty (the code of a line with
  // a sale's cells is 4600).
  std::string o_que_escrever_na_vazia(Campo c, std::string_view codigo, bool venda = false) {
    switch (c) {
      case kReceita: return venda ? "o código de receita, 4600" : "o código de receita, com 4 algarismos, como 0190";
      case kPeriodo: return "o período de apuração, como " + exemplos_do_periodo(periodicidades(codigo));
      case kValor: return "o valor, como " + exemplos_de_valor("");
      default: return forma_do_campo(c, "", codigo);
    }
  }

 private:
  const ContextoDaLeitura& contexto_;
  std::map<std::string, std::optional<std::vector<std::string>>> lidas_;
};

// How a remedy names a field.
const char* nome_do_campo(Campo c) {
  constexpr const char* nomes[kCampos] = {"a receita", "o período", "o vencimento", "o valor", "a data de alienação",
                                          "a resposta do art. 39"};
  return nomes[c];
}

// Texts joined as a sentence says them: "a, b e c".
std::string em_lista(const std::vector<std::string>& itens, const char* e = " e ") {
  std::string r;
  for (std::size_t i = 0; i < itens.size(); ++i)
    r += (i == 0 ? "" : i + 1 == itens.size() ? e : ", ") + itens[i];
  return r;
}

const char* nome_do_separador(char c) {
  switch (c) {
    case ';': return "ponto e vírgula";
    case ',': return "vírgulas";
    case '\t': return "tabulação";
    default: return "espaços";
  }
}

// A way to cut the line into cells: at these characters, outside quotes;
// blanks in a run one separator (`corrido`) or each a separator; or
// (`brancos_entre`) at the first and, besides it, at a run of blanks
// between two cells' text (30/04/2024 1000), never next to the first.
struct Corte {
  std::string em;
  bool corrido = false;
  bool brancos_entre = false;
};

// A line of more cells than this has no reading: each way takes one cell
// out at most twice.
constexpr std::size_t kMaisCelulas = kCampos + 2;

// The cells of a cut at `s`, where they are few enough to be read: the
// cells up to the last that holds something are counted first, without
// making them, so that a long line costs one pass.
std::optional<Celulas> celulas_lidas(std::string_view t, char s) {
  std::size_t separadores = 0, ate = 0;
  bool aspas = false;
  for (char c : t) {
    if (c == '"') aspas = !aspas;
    else if (!aspas && c == s) ++separadores;
    else if (c != ' ' && c != '\t') ate = separadores + 1;
  }
  if (ate > kMaisCelulas) return std::nullopt;
  return celulas(t, s);
}

std::optional<Celulas> corta(std::string_view linha, const Corte& corte) {
  if (corte.brancos_entre) {
    const char s = corte.em[0];
    const std::string_view aparada = trim_white_space(linha);
    std::string r;
    r.reserve(aparada.size());
    bool aspas = false;
    for (std::size_t i = 0; i < aparada.size(); ++i) {
      const char c = aparada[i];
      if (c == '"') aspas = !aspas;
      if (aspas || (c != ' ' && c != '\t')) {
        r += c;
        continue;
      }
      std::size_t fim = i;
      while (fim < aparada.size() && (aparada[fim] == ' ' || aparada[fim] == '\t')) ++fim;
      if (!r.empty() && r.back() != s && fim < aparada.size() && aparada[fim] != s) r += s;
      i = fim - 1;
    }
    return celulas_lidas(r, s);
  }
  if (corte.em.size() == 1 && !corte.corrido) return celulas_lidas(linha, corte.em[0]);
  // The other separators become the first, outside quotes.
  std::string uma(linha);
  bool aspas = false;
  const char s = corte.em[0];
  for (std::size_t i = 0; i < uma.size(); ++i) {
    if (uma[i] == '"') aspas = !aspas;
    else if (!aspas && corte.em.find(uma[i]) != std::string::npos) uma[i] = s;
  }
  if (corte.corrido) {
    std::string r;
    for (char c : uma)
      if (!(c == s && !r.empty() && r.back() == s)) r += c;
    uma = std::string(trim_white_space(r));
  }
  return celulas_lidas(uma, s);
}

// The empty cells at the end of a way left out, down to the four every
// line has: the amount left empty (0190;03/2024;30/04/2024;) is a cell
// typed.
void tira_vazias_do_fim(Celulas& c) {
  while (c.size() > kCamposObrigatorios && c.textos.back().empty()) c.pop_back();
}

struct Leitura {
  std::array<std::string, kCampos> campos;
  std::vector<Campo> ordem;            // the columns of its cells, in their order
  std::vector<std::string> porques;    // why the line as typed is not read so
  std::vector<std::string> mudancas;   // the plain changes of form it takes
  std::vector<Campo> vazias;           // the required fields it leaves empty
  int deslizes = 0;                    // the slips it assumes
};

// The cells placed under the columns in their order: each non-empty one
// reads as its column, or does once written plainly in its form (a slip);
// an empty one stands where the field may be left out, or is a required
// cell left empty (a slip); a cell under a title the header lacks, or not
// under its title of the header, is one more. Nothing of more slips than
// `limite`.
std::optional<Leitura> poe(const Celulas& c, const std::vector<Campo>& ordem, const std::vector<Campo>& colunas,
                           Regras& regras, int deslizes, int limite) {
  if (c.size() > ordem.size() || c.size() < kCamposObrigatorios) return std::nullopt;
  const std::string& codigo = c.textos[kReceita];
  Leitura l;
  l.deslizes = deslizes;
  bool falta_titulo = false, sob_outro = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::string& t = c.textos[i];
    const Campo campo = ordem[i];
    if (t.empty()) {
      if (pode_ficar_vazio(campo)) continue;
      l.vazias.push_back(campo);
      if (++l.deslizes > limite) return std::nullopt;
      continue;
    }
    std::string lido = t;
    if (!regras.le_como(campo, t, codigo)) {
      const auto mudado = regras.corrigido(campo, t, codigo);
      if (!mudado || ++l.deslizes > limite) return std::nullopt;
      std::string nome = nome_do_campo(campo);
      nome[0] = static_cast<char>(nome[0] - 32);
      l.mudancas.push_back(nome + " " + t + " se escreve " + *mudado + ".");
      lido = *mudado;
    }
    if ((campo == kVencimento || campo == kAlienacaoData) && !regras.data_plausivel(lido)) return std::nullopt;
    const auto titulo = std::find(colunas.begin(), colunas.end(), campo);
    if (titulo == colunas.end()) falta_titulo = true;
    else if (static_cast<std::size_t>(titulo - colunas.begin()) != i) sob_outro = true;
    l.campos[campo] = lido;
    l.ordem.push_back(campo);
  }
  l.deslizes += falta_titulo + sob_outro;
  if (l.deslizes > limite) return std::nullopt;
  return l;
}

// The columns a line's cells may stand under: the header's; for a 4600
// line, the four first and the two sale titles in either order.
std::vector<std::vector<Campo>> ordens(const Celulas& c, const std::vector<Campo>& colunas) {
  std::vector<std::vector<Campo>> r{colunas};
  if (c.size() > 0 && pode_ter_venda(c.textos[kReceita])) {
    for (const auto& venda : {std::vector<Campo>{kAlienacaoData, kAlienacaoArt39},
                              std::vector<Campo>{kAlienacaoArt39, kAlienacaoData}}) {
      std::vector<Campo> o(colunas.begin(), colunas.begin() + kCamposObrigatorios);
      o.insert(o.end(), venda.begin(), venda.end());
      if (std::find(r.begin(), r.end(), o) == r.end()) r.push_back(o);
    }
  }
  return r;
}

// The cells of a way, why the line as typed is not read so, and the slips
// that takes.
struct Modo {
  Celulas celulas;
  std::vector<std::string> porques;
  int deslizes = 0;
};

// What an edit knows of the cut it edits.
struct DoCorte {
  bool virgula;             // the comma is one of the cut's separators
  char separador;           // the list's
  const Celulas& cortadas;  // the cells of the cut, before any edit
  Regras& regras;
};

// An edit of the cells, one of each kind at most in a way, each a slip:
// each of the ways it gives (the cells as they are among them, with no
// reason).
using Edicao = std::vector<Modo> (*)(const Modo&, const DoCorte&);

Modo com(const Modo& m, Celulas c, std::string porque) {
  Modo r{std::move(c), m.porques, m.deslizes + 1};
  r.porques.push_back(std::move(porque));
  return r;
}

// An amount cut by the comma joined: two cells that hold something, one of
// them quoted or neither.
std::vector<Modo> valor_junto(const Modo& m, const DoCorte& corte) {
  std::vector<Modo> r{m};
  const Celulas& c = m.celulas;
  for (std::size_t k = 0; corte.virgula && k + 1 < c.size(); ++k) {
    const std::string &a = c.textos[k], &b = c.textos[k + 1];
    if (a.empty() || b.empty() || (c.entre_aspas[k] && c.entre_aspas[k + 1])) continue;
    Celulas j = c;
    j.textos[k] = a + "," + b;
    j.entre_aspas[k] = false;
    j.textos.erase(j.textos.begin() + static_cast<std::ptrdiff_t>(k + 1));
    j.entre_aspas.erase(j.entre_aspas.begin() + static_cast<std::ptrdiff_t>(k + 1));
    r.push_back(com(m, j,
                    a + " e " + b + " são um só valor, com a vírgula decimal (" + a + "," + b + ")" +
                        (corte.separador == ',' ? ": numa lista separada por vírgulas, ele vai entre aspas." : ".")));
  }
  return r;
}

// One empty cell left aside: a separator typed twice.
std::vector<Modo> vazia_a_mais(const Modo& m, const DoCorte&) {
  std::vector<Modo> r{m};
  const Celulas& c = m.celulas;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (!c.textos[k].empty()) continue;
    Celulas t = c;
    t.textos.erase(t.textos.begin() + static_cast<std::ptrdiff_t>(k));
    t.entre_aspas.erase(t.entre_aspas.begin() + static_cast<std::ptrdiff_t>(k));
    r.push_back(com(m, t, "A coluna " + std::to_string(k + 1) + " está vazia e sobra (um separador a mais)."));
  }
  return r;
}

// The due date left out: only where what stands in its place can be no due
// date, nor in the line as cut (a due date typed is not said to be
// missing). Before a comma, a date mistyped (310225,50) may be a due date
// with the comma for a separator, which no way reads; a date that reads
// (290224,50) is that way's own reading, and both are then offered.
std::vector<Modo> sem_vencimento(const Modo& m, const DoCorte& corte) {
  std::vector<Modo> r{m};
  const Celulas& c = m.celulas;
  const auto no_lugar = [&](const Celulas& x) {
    return x.size() > kVencimento ? x.textos[kVencimento] : std::string();
  };
  const std::string v = no_lugar(c), cortada = no_lugar(corte.cortadas);
  const std::string antes_da_virgula = v.substr(0, v.find(','));
  Regras& regras = corte.regras;
  if (v.empty() || regras.le_como(kVencimento, v, "") || data_corrigida(v) ||
      (!cortada.empty() && (regras.le_como(kVencimento, cortada, "") || data_corrigida(cortada))) ||
      (talvez_data(antes_da_virgula) && !regras.le_como(kVencimento, antes_da_virgula, "")))
    return r;
  Celulas s = c;
  s.textos.insert(s.textos.begin() + kVencimento, std::string());
  s.entre_aspas.insert(s.entre_aspas.begin() + kVencimento, false);
  r.push_back(com(m, s, "Falta o vencimento: a coluna dele fica vazia (para o vencimento legal) ou com a data."));
  return r;
}

// The edits of a way, in this order; a new one is a row here.
constexpr Edicao kEdicoes[] = {valor_junto, vazia_a_mais, sem_vencimento};

// The readings of the line of the fewest slips, one for each set of fields;
// `lidas`, the cells as the header reads them, are a cut of their own.
std::vector<Leitura> leituras(std::string_view linha, const std::vector<Campo>& colunas, char separador,
                              Regras& regras, const Celulas* lidas) {
  const char outro = separador == ';' ? ',' : ';';
  const std::string lista = std::string(" e as colunas desta lista, por ") +
                            (separador == ';' ? "ponto e vírgula (;)." : "vírgulas (,).");
  const std::string todos = "Os campos desta linha estão separados por ", alguns = "Há campos desta linha separados por ";
  // The cuts of the line: its cells as the header reads them, where given;
  // at the list's separator; where the line has them,
  // at tabs, the other separator or blanks instead of it, or besides it (a
  // slip).
  struct Cortes {
    char tem;  // the character the line must have
    Corte corte;
    std::string porque;
  };
  const std::string s(1, separador), o(1, outro);
  const Cortes cortes[] = {
      {'\0', {s}, ""},
      {separador, {s}, ""},
      {'\t', {"\t"}, todos + "tabulação," + lista},
      {'\t', {s + "\t"}, alguns + "tabulação," + lista},
      {outro, {o}, todos + nome_do_separador(outro) + "," + lista},
      {outro, {s + o}, alguns + nome_do_separador(outro) + "," + lista},
      {' ', {" \t"}, todos + "espaços," + lista},
      {' ', {" \t", true}, todos + "espaços," + lista},
      {' ', {s, false, true}, alguns + "espaços," + lista},
  };
  std::vector<Leitura> r;
  int menor = std::numeric_limits<int>::max();
  for (const Cortes& c : cortes) {
    if (c.tem == '\0' ? !lidas : c.tem != separador && linha.find(c.tem) == std::string_view::npos) continue;
    auto dadas = c.tem == '\0' ? std::optional<Celulas>(*lidas) : corta(linha, c.corte);
    if (!dadas) continue;
    tira_vazias_do_fim(*dadas);
    if (dadas->size() > kMaisCelulas) continue;
    std::vector<Modo> modos{{*dadas, {}, c.porque.empty() ? 0 : 1}};
    if (!c.porque.empty()) modos.front().porques.push_back(c.porque);
    const DoCorte corte{c.corte.em.find(',') != std::string::npos, separador, *dadas, regras};
    for (const Edicao edita : kEdicoes) {
      std::vector<Modo> editados;
      for (const Modo& m : modos)
        for (Modo& e : edita(m, corte)) editados.push_back(std::move(e));
      modos = std::move(editados);
    }
    for (Modo& m : modos) {
      if (m.deslizes > menor) continue;
      tira_vazias_do_fim(m.celulas);
      for (const auto& ordem : ordens(m.celulas, colunas)) {
        auto l = poe(m.celulas, ordem, colunas, regras, m.deslizes, menor);
        if (!l) continue;
        if (l->deslizes < menor) {
          r.clear();
          menor = l->deslizes;
        }
        if (std::any_of(r.begin(), r.end(), [&](const Leitura& u) { return u.campos == l->campos; })) continue;
        l->porques.insert(l->porques.begin(), m.porques.begin(), m.porques.end());
        r.push_back(std::move(*l));
      }
    }
  }
  return r;
}

// The header with the titles a reading needs that it lacks, after its own,
// in the reading's order; the header as it is where it lacks none.
std::vector<Campo> colunas_da_leitura(const Leitura& l, const std::vector<Campo>& colunas) {
  std::vector<Campo> r = colunas;
  for (Campo c : l.ordem)
    if (std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
  return r;
}

std::string escrita(const std::vector<std::string>& celulas, char separador) {
  std::string r;
  for (std::size_t k = 0; k < celulas.size(); ++k) r += (k ? std::string(1, separador) : "") + celulas[k];
  return r;
}

std::string cabecalho_escrito(const std::vector<Campo>& colunas, char separador) {
  std::vector<std::string> t;
  for (Campo c : colunas) t.push_back(kTitulosDosCampos[c]);
  return escrita(t, separador);
}

// The line as the reading writes it under those columns, the empty cells
// at its end left out.
std::string linha_escrita(const Leitura& l, const std::vector<Campo>& colunas, char separador) {
  std::vector<std::string> celulas;
  for (Campo c : colunas) celulas.push_back(celula_escrita(l.campos[c], separador));
  while (celulas.size() > kCamposObrigatorios && celulas.back().empty()) celulas.pop_back();
  return escrita(celulas, separador);
}

// What to write for a reading: the header, where it lacks a title, and the
// line; for a reading that leaves a required cell empty, the cell and what
// to write in it, which only the user knows, in place of the line.
std::string o_que_escrever(const Leitura& l, const std::vector<Campo>& colunas, char separador, bool uma,
                           Regras& regras) {
  const auto novas = colunas_da_leitura(l, colunas);
  const std::string linha = linha_escrita(l, novas, separador);
  const std::string codigo = l.campos[kReceita];
  const bool venda = !l.campos[kAlienacaoData].empty() || !l.campos[kAlienacaoArt39].empty();
  if (!uma) {
    if (l.vazias.empty())
      return novas == colunas ? "linha " + linha : "cabeçalho " + cabecalho_escrito(novas, separador) + "; linha " + linha;
    std::vector<std::string> nelas;
    for (Campo c : l.vazias)
      nelas.push_back(regras.o_que_escrever_na_vazia(c, codigo, venda) + ", na coluna " + kTitulosDosCampos[c]);
    return "escreva " + (novas == colunas ? "" : "o cabeçalho " + cabecalho_escrito(novas, separador) + " e ") +
           em_lista(nelas) + ", da linha " + linha;
  }
  std::string r;
  for (Campo c : l.vazias)
    r += std::string(r.empty() ? "" : " ") + "A coluna " + kTitulosDosCampos[c] +
         " está vazia: escreva " + regras.o_que_escrever_na_vazia(c, codigo, venda) + ".";
  if (novas != colunas) {
    std::vector<std::string> faltam;
    for (std::size_t k = colunas.size(); k < novas.size(); ++k) faltam.push_back(kTitulosDosCampos[novas[k]]);
    r += std::string(r.empty() ? "" : " ") + "O cabeçalho não tem " + (faltam.size() == 1 ? "o título " : "os títulos ") +
         em_lista(faltam) + ", que esta linha usa. " + kEscrevaOCabecalho + cabecalho_escrito(novas, separador) +
         kCabecalhoValeParaTodas +
         (separador == ','
              ? ": com mais títulos, um valor com vírgula decimal sem aspas (1000,50) passa a ser recusado; ponha-o "
                "entre aspas (\"1000,50\")."
              : ".");
  }
  if (l.vazias.empty()) r += (r.empty() ? "" : " ") + std::string(kEscrevaALinha) + linha;
  return r;
}

// What a field of a reading means: "o valor é 1.000,50".
std::string o_que_diz(Campo c, const std::string& t) {
  if (t.empty()) {
    switch (c) {
      case kVencimento: return "o vencimento é o legal";
      case kAlienacaoData: return "não há data de alienação";
      case kAlienacaoArt39: return "não há resposta do art. 39";
      default: return std::string(nome_do_campo(c)) + " está vazio";
    }
  }
  std::string valor = t;
  if (c == kValor) valor = calc::critica_txtvalor(t).texto;
  else if (c == kVencimento || c == kAlienacaoData) valor = shell::formata_data(t).value_or(t);
  return std::string(nome_do_campo(c)) + " é " + valor;
}

// Nothing reads the line: each cell that reads as nothing under any title,
// with the form of its column (changed plainly where it can be); else what
// each cell may be.
std::string sem_leitura(Celulas dadas, const std::vector<Campo>& colunas, char separador, bool no_lugar,
                        Regras& regras, const std::string& antes = "") {
  tira_vazias_do_fim(dadas);
  const std::string codigo = dadas.size() > 0 ? dadas.textos[kReceita] : std::string();
  std::vector<std::string> nada, podem;
  for (std::size_t i = 0; i < dadas.size(); ++i) {
    const std::string& t = dadas.textos[i];
    if (t.empty()) continue;
    std::vector<std::string> pode;
    for (std::size_t c = 0; c < kCampos; ++c)
      if (pode_estar(static_cast<Campo>(c), i) && regras.le_como(static_cast<Campo>(c), t, codigo))
        pode.push_back(nome_do_campo(static_cast<Campo>(c)));
    if (!pode.empty()) {
      podem.push_back(t + " (" + em_lista(pode, " ou ") + ")");
      continue;
    }
    if (i >= colunas.size()) {
      nada.push_back(t + ", na coluna " + std::to_string(i + 1) + ", não é nenhum campo da lista");
      continue;
    }
    const Campo c = colunas[i];
    std::string n = t + ", na coluna " + kTitulosDosCampos[c] + ", não é " + regras.forma_do_campo(c, t, codigo);
    if (const auto mudado = regras.corrigido(c, t, codigo)) n += ": escreva " + *mudado;
    nada.push_back(n);
  }
  // A line that fits the header: a cell that is not of its column's form
  // is named with that form (`antes`); where every cell is, the pricing's
  // own refusal tells what is wrong, unless a sale cell may be another
  // field (an amount under the date of sale of a line that is no 4600),
  // which is said here, that it be not emptied.
  // Two cells of a comma list that read as the pieces of one amount cut by
  // its comma (its integer part, and a digit or three after it, not the
  // four of a code), that does not read as an amount: the amount's form.
  std::string cortado;
  for (std::size_t k = kValor; separador == ',' && k + 1 < dadas.size() && cortado.empty(); ++k) {
    const std::string &a = dadas.textos[k], &b = dadas.textos[k + 1];
    if (parte_inteira(a) && digitos(b) && b.size() <= 3 && !le_valor(a + "," + b) &&
        !(dadas.entre_aspas[k] && dadas.entre_aspas[k + 1]))
      cortado = " " + a + " e " + b + " podem ser um valor cortado pela vírgula (" + a + "," + b +
                "), que não se lê como valor: um valor se escreve como " + exemplos_de_valor(a) +
                " e, numa lista separada por vírgulas, vai entre aspas.";
  }
  const auto cada_um = [&] {
    std::string r;
    for (const auto& p : podem) r += (r.empty() ? "" : "; ") + p;
    return "cada campo pode ser: " + r + "; não há um modo de ler a linha com cada campo na sua coluna: confira os campos" +
           (separador == ',' ? " (numa lista separada por vírgulas, um campo com vírgula vai entre aspas)." : ".");
  };
  if (no_lugar) {
    if (antes.empty() || !nada.empty()) return antes;
    for (std::size_t i = 0; i < dadas.size() && i < colunas.size(); ++i) {
      const std::string& t = dadas.textos[i];
      if (t.empty() || colunas[i] < kAlienacaoData || regras.le_como(colunas[i], t, codigo)) continue;
      for (std::size_t c = 0; c < kCampos; ++c)
        if (c != colunas[i] && pode_estar(static_cast<Campo>(c), i) &&
            regras.le_como(static_cast<Campo>(c), t, codigo))
          return antes + " C" + cada_um().substr(1) + cortado;
    }
    return antes;
  }
  if (!nada.empty()) {
    std::string r;
    for (const auto& n : nada) r += (r.empty() ? " Nesta linha, " : "; ") + n;
    return r + "." + cortado;
  }
  std::string r;
  // A field too few: the cells under the titles, and the one missing.
  if (dadas.size() < kCamposObrigatorios) {
    for (std::size_t k = 0; k < dadas.size(); ++k)
      r += (k ? "; " : "") + std::string(kTitulosDosCampos[colunas[k]]) + " = " +
           (dadas.textos[k].empty() ? std::string("(vazia)") : dadas.textos[k]);
    return " Nesta linha, " + r +
           ": escreva no seu lugar o campo que falta (um campo vazio, como o vencimento para o legal, fica entre dois "
           "separadores).";
  }
  return " Nesta linha, " + cada_um() + cortado;
}

// Of a line that fits the header: its cells that do not read as their
// column (an amount the pricing refuses for its figure is left to it),
// each with its column's form and, where the change is plain, the cell
// written in it. With no line to write (`sem_leitura`), a sale cell of a
// line that is no 4600 and reads as another field is said to be that field
// out of its place, that it be moved, not emptied.
std::string fora_da_coluna(const Celulas& dadas, const std::vector<Campo>& colunas, bool sem_leitura,
                           Regras& regras) {
  const std::string codigo = dadas.size() > 0 ? dadas.textos[kReceita] : std::string();
  const bool de_4600 = pode_ter_venda(codigo);
  std::vector<std::string> r;
  for (std::size_t i = 0; i < dadas.size() && i < colunas.size(); ++i) {
    const std::string& t = dadas.textos[i];
    const Campo c = colunas[i];
    if (t.empty() || regras.na_forma(c, t, codigo)) continue;
    if ((c == kAlienacaoData || c == kAlienacaoArt39) && !de_4600) {
      std::vector<std::string> pode;
      for (std::size_t o = 0; sem_leitura && o < kAlienacaoData; ++o)
        if (pode_estar(static_cast<Campo>(o), i) && regras.le_como(static_cast<Campo>(o), t, codigo))
          pode.push_back(nome_do_campo(static_cast<Campo>(o)));
      if (pode.empty())
        r.push_back(t + ", na coluna " + kTitulosDosCampos[c] + ", só se informa para a receita 4600");
      else
        r.push_back(t + ", na coluna " + kTitulosDosCampos[c] + ", pode ser " + em_lista(pode, " ou ") +
                    ", fora do seu lugar (" + nome_do_campo(c) + " só se informa para a receita 4600)");
    } else {
      std::string n = t + ", na coluna " + kTitulosDosCampos[c] + ", não é " + regras.forma_do_campo(c, t, codigo);
      if (const auto mudado = sem_leitura ? regras.corrigido(c, t, codigo) : std::nullopt) n += ": escreva " + *mudado;
      r.push_back(n);
    }
  }
  std::string s;
  for (const auto& x : r) s += (s.empty() ? " Nesta linha, " : "; ") + x;
  return s.empty() ? s : s + ".";
}

}  // namespace

bool cada_celula_na_sua_coluna(const Celulas& dadas, const std::vector<Campo>& colunas,
                               const ContextoDaLeitura& contexto) {
  if (dadas.size() == 0) return false;
  Regras regras(contexto);
  for (std::size_t i = 0; i < dadas.size() && i < colunas.size(); ++i) {
    const std::string& t = dadas.textos[i];
    if (t.empty() ? !pode_ficar_vazio(colunas[i]) : !regras.le_como(colunas[i], t, dadas.textos[kReceita]))
      return false;
  }
  return true;
}

Remedio remedio_da_linha(std::string_view linha, const std::vector<Campo>& colunas, char separador, bool no_lugar,
                         const ContextoDaLeitura& contexto, const Celulas* lidas) {
  Remedio r;
  const auto cortadas = celulas(linha, separador);
  if (!cortadas) return r;
  // A line that fits the header: its cells as the header reads them.
  const Celulas& dadas = no_lugar && lidas ? *lidas : *cortadas;
  Regras regras(contexto);
  const auto unicas = leituras(linha, colunas, separador, regras, no_lugar ? lidas : nullptr);
  if (unicas.empty()) {
    r.texto = sem_leitura(dadas, colunas, separador, no_lugar, regras,
                          no_lugar ? fora_da_coluna(dadas, colunas, true, regras) : "");
    return r;
  }
  const std::string antes = no_lugar ? fora_da_coluna(dadas, colunas, false, regras) : "";
  if (unicas.size() == 1) {
    const Leitura& l = unicas.front();
    if (l.mudancas.empty()) r.lida = l.campos;
    r.texto = antes;
    for (const auto* v : {&l.porques, &l.mudancas})
      for (const auto& p : *v) r.texto += " " + p;
    r.texto += " " + o_que_escrever(l, colunas, separador, true, regras);
    return r;
  }
  // Several: what each means, where they differ, and the line of each.
  std::vector<Campo> diferem;
  for (std::size_t c = 0; c < kCampos; ++c)
    if (std::any_of(unicas.begin(), unicas.end(),
                    [&](const Leitura& l) { return l.campos[c] != unicas.front().campos[c]; }))
      diferem.push_back(static_cast<Campo>(c));
  r.texto = antes + " Esta linha pode ser lida de " + std::to_string(unicas.size()) +
            " modos; " + kEscrevaNoModo;
  for (std::size_t i = 0; i < unicas.size(); ++i) {
    std::vector<std::string> diz;
    for (Campo c : diferem) diz.push_back(o_que_diz(c, unicas[i].campos[c]));
    r.texto += (i ? kOuEntao : "") + std::string("(") + std::to_string(i + 1) + ") se " + em_lista(diz) + ": " +
               o_que_escrever(unicas[i], colunas, separador, false, regras);
  }
  return r;
}

}  // namespace pelorn::planilha
