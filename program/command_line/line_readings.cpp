#include "line_readings.h"

#include <algorithm>
#include <functional>

#include "platform/texts.h"
#include "program/line_rules/field_checks.h"
#include "program/texts/date_texts.h"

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
// before 0561.
bool e_4600(std::string_view codigo) {
  return digitos(codigo) && codigo.size() <= 4 && std::string(4 - codigo.size(), '0') + std::string(codigo) == "4600";
}

bool resposta_do_art39(std::string_view s) {
  for (const char* r : {"sim", "s", "não", "nao", "n"})
    if (equals_no_case(s, r)) return true;
  return s == "NÃO";
}

// Whether a non-empty cell reads as a column: its form only (the pricing
// checks the rest). The sale's columns hold something only on a 4600 line.
bool le_como(Campo campo, std::string_view t, bool de_4600) {
  switch (campo) {
    case kReceita: return digitos(t) && t.size() <= 4;
    case kPeriodo: {
      const auto forma = [&](std::string_view f) {
        if (t.size() != f.size()) return false;
        for (std::size_t i = 0; i < f.size(); ++i)
          if (f[i] == '9' ? !(t[i] >= '0' && t[i] <= '9') : t[i] != f[i]) return false;
        return true;
      };
      if (forma("99/99/9999")) return shell::formata_data(t).has_value();
      return forma("9999") || (forma("99/9999") && t.substr(0, 2) >= "01" && t.substr(0, 2) <= "12");
    }
    case kVencimento: return shell::formata_data(t).has_value();
    case kValor: return calc::critica_txtvalor(t).codigo == 0;
    case kAlienacaoData: return de_4600 && shell::formata_data(t).has_value();
    case kAlienacaoArt39: return de_4600 && resposta_do_art39(t);
    case kCampos: break;
  }
  return false;
}

// Where a field may stand among a line's cells: the code first, the period
// second (or third, the code cut in two), the others after them.
bool pode_estar(Campo c, std::size_t i) {
  switch (c) {
    case kReceita: return i == 0;
    case kPeriodo: return i == 1 || i == 2;
    default: return i >= 2;
  }
}

bool pode_ficar_vazio(Campo c) { return c == kVencimento || c == kAlienacaoData || c == kAlienacaoArt39; }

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

// A period changed plainly: a month with two digits and the year with four
// (3/2024, 03/24, 2024-03, 032024 -> 03/2024); a day's period as a date.
std::optional<std::string> periodo_corrigido(std::string_view t) {
  if (const auto d = data_corrigida(t)) return d;
  // The month and the year without the bar, as the period box takes them.
  if (digitos(t) && t.size() == 6 && t.substr(0, 2) >= "01" && t.substr(0, 2) <= "12" &&
      (t.substr(2, 2) == "19" || t.substr(2, 2) == "20"))
    return std::string(t.substr(0, 2)) + "/" + std::string(t.substr(2));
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

// Six or eight digits of a day and a month that may be a date mistyped
// (310225: the 31st of February).
bool talvez_data(std::string_view t) {
  return digitos(t) && (t.size() == 6 || t.size() == 8) && t.substr(0, 2) >= "01" && t.substr(0, 2) <= "31" &&
         t.substr(2, 2) >= "01" && t.substr(2, 2) <= "12";
}

std::optional<std::string> corrigido(Campo campo, std::string_view t, bool de_4600) {
  switch (campo) {
    case kPeriodo: return periodo_corrigido(t);
    case kVencimento: return data_corrigida(t);
    case kAlienacaoData: return de_4600 ? data_corrigida(t) : std::nullopt;
    default: return std::nullopt;
  }
}

// How a remedy names a field, and the form it takes.
const char* nome_do_campo(Campo c) {
  constexpr const char* nomes[kCampos] = {"a receita", "o período", "o vencimento", "o valor", "a data de alienação",
                                          "a resposta do art. 39"};
  return nomes[c];
}
const char* forma_do_campo(Campo c) {
  constexpr const char* formas[kCampos] = {
      "um código de receita (4 algarismos, como 0190)", "um período (como 03/2024, 2024 ou 15/03/2024)",
      "uma data de vencimento (dd/mm/aaaa, como 30/04/2024)", "um valor (como 10000,50 ou 10.000,50)",
      "uma data de alienação (dd/mm/aaaa, como 15/03/2024)", "uma resposta do art. 39 (sim ou não)"};
  return formas[c];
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

std::optional<Celulas> corta(std::string_view linha, const Corte& corte) {
  if (corte.brancos_entre) {
    const char s = corte.em[0];
    const std::string_view aparada = trim_white_space(linha);
    std::string r;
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
    return celulas(r, s);
  }
  if (corte.em.size() == 1 && !corte.corrido) return celulas(linha, corte.em[0]);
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
  return celulas(uma, s);
}

void tira_vazias_do_fim(Celulas& c) {
  while (!c.textos.empty() && c.textos.back().empty()) c.pop_back();
}

struct Leitura {
  std::array<std::string, kCampos> campos;
  std::vector<Campo> ordem;            // the columns of its cells, in their order
  std::vector<std::string> porques;    // why the line as typed is not read so
  std::vector<std::string> mudancas;   // the plain changes of form it takes
};

// The cells placed under the columns in their order: each non-empty one
// reads as its column (or, with `corrige`, does once changed plainly); an
// empty one stands only where the field may be left out.
std::optional<Leitura> poe(const Celulas& c, const std::vector<Campo>& ordem, bool corrige) {
  if (c.size() > ordem.size() || c.size() <= kValor) return std::nullopt;
  const bool de_4600 = e_4600(c.textos[kReceita]);
  Leitura l;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::string& t = c.textos[i];
    const Campo campo = ordem[i];
    if (t.empty()) {
      if (!pode_ficar_vazio(campo)) return std::nullopt;
      continue;
    }
    std::string lido = t;
    if (!le_como(campo, t, de_4600)) {
      const auto mudado = corrige ? corrigido(campo, t, de_4600) : std::nullopt;
      if (!mudado) return std::nullopt;
      std::string nome = nome_do_campo(campo);
      nome[0] = static_cast<char>(nome[0] - 32);
      l.mudancas.push_back(nome + " " + t + " se escreve " + *mudado + ".");
      lido = *mudado;
    }
    l.campos[campo] = lido;
    l.ordem.push_back(campo);
  }
  return l;
}

// The columns a line's cells may stand under: the header's; for a 4600
// line, the four first and the two sale titles in either order.
std::vector<std::vector<Campo>> ordens(const Celulas& c, const std::vector<Campo>& colunas) {
  std::vector<std::vector<Campo>> r{colunas};
  if (c.size() > 0 && e_4600(c.textos[kReceita])) {
    for (const auto& venda : {std::vector<Campo>{kAlienacaoData, kAlienacaoArt39},
                              std::vector<Campo>{kAlienacaoArt39, kAlienacaoData}}) {
      std::vector<Campo> o(colunas.begin(), colunas.begin() + kCamposObrigatorios);
      o.insert(o.end(), venda.begin(), venda.end());
      if (std::find(r.begin(), r.end(), o) == r.end()) r.push_back(o);
    }
  }
  return r;
}

// A line of more cells than this has no reading: each way takes one cell
// out at most twice.
constexpr std::size_t kMaisCelulas = kCampos + 2;

// The cells of a way, and why the line as typed is not read so.
struct Modo {
  Celulas celulas;
  std::vector<std::string> porques;
};

// An edit of the cells, one of each kind at most in a way: each of the
// ways it gives (the cells as they are among them, with no reason), from
// the cells of a cut (`virgula`: the comma is one of its separators).
using Edicao = std::vector<Modo> (*)(const Modo&, bool virgula, char separador);

Modo com(const Modo& m, Celulas c, std::string porque) {
  Modo r{std::move(c), m.porques};
  r.porques.push_back(std::move(porque));
  return r;
}

// An amount cut by the comma joined: two cells that hold something, one of
// them quoted or neither.
std::vector<Modo> valor_junto(const Modo& m, bool virgula, char separador) {
  std::vector<Modo> r{m};
  const Celulas& c = m.celulas;
  for (std::size_t k = 0; virgula && k + 1 < c.size(); ++k) {
    const std::string &a = c.textos[k], &b = c.textos[k + 1];
    if (a.empty() || b.empty() || (c.entre_aspas[k] && c.entre_aspas[k + 1])) continue;
    Celulas j = c;
    j.textos[k] = a + "," + b;
    j.entre_aspas[k] = false;
    j.textos.erase(j.textos.begin() + static_cast<std::ptrdiff_t>(k + 1));
    j.entre_aspas.erase(j.entre_aspas.begin() + static_cast<std::ptrdiff_t>(k + 1));
    r.push_back(com(m, j,
                    a + " e " + b + " são um só valor, com a vírgula decimal (" + a + "," + b + ")" +
                        (separador == ',' ? ": numa lista separada por vírgulas, ele vai entre aspas." : ".")));
  }
  return r;
}

// One empty cell left aside: a separator typed twice.
std::vector<Modo> vazia_a_mais(const Modo& m, bool, char) {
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
// date. Before a comma, a date mistyped (310225,50) may be a due date with
// the comma for a separator, which no way reads; a date that reads
// (290224,50) is that way's own reading, and both are then offered.
std::vector<Modo> sem_vencimento(const Modo& m, bool, char) {
  std::vector<Modo> r{m};
  const Celulas& c = m.celulas;
  const std::string v = c.size() > kVencimento ? c.textos[kVencimento] : std::string();
  const std::string antes_da_virgula = v.substr(0, v.find(','));
  if (v.empty() || le_como(kVencimento, v, false) || data_corrigida(v) ||
      (talvez_data(antes_da_virgula) && !le_como(kVencimento, antes_da_virgula, false)))
    return r;
  Celulas s = c;
  s.textos.insert(s.textos.begin() + kVencimento, std::string());
  s.entre_aspas.insert(s.entre_aspas.begin() + kVencimento, false);
  r.push_back(com(m, s, "Falta o vencimento: a coluna dele fica vazia (para o vencimento legal) ou com a data."));
  return r;
}

// The edits of a way, in this order; a new one is a row here.
constexpr Edicao kEdicoes[] = {valor_junto, vazia_a_mais, sem_vencimento};

// Every reading of the line, the cells as typed or, with `corrige`, changed
// plainly.
std::vector<Leitura> leituras(std::string_view linha, const std::vector<Campo>& colunas, char separador,
                              bool corrige) {
  const char outro = separador == ';' ? ',' : ';';
  const std::string lista = std::string(" e as colunas desta lista, por ") +
                            (separador == ';' ? "ponto e vírgula (;)." : "vírgulas (,).");
  const std::string todos = "Os campos desta linha estão separados por ", alguns = "Há campos desta linha separados por ";
  // The cuts of the line: at the list's separator; where the line has them,
  // at tabs, the other separator or blanks instead of it, or besides it.
  struct Cortes {
    char tem;  // the character the line must have
    Corte corte;
    std::string porque;
  };
  const std::string s(1, separador), o(1, outro);
  const Cortes cortes[] = {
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
  for (const Cortes& c : cortes) {
    if (c.tem != separador && linha.find(c.tem) == std::string_view::npos) continue;
    auto dadas = corta(linha, c.corte);
    if (!dadas) continue;
    tira_vazias_do_fim(*dadas);
    if (dadas->size() > kMaisCelulas) continue;
    std::vector<Modo> modos{{*dadas, {}}};
    if (!c.porque.empty()) modos.front().porques.push_back(c.porque);
    for (const Edicao edita : kEdicoes) {
      std::vector<Modo> editados;
      for (const Modo& m : modos)
        for (Modo& e : edita(m, c.corte.em.find(',') != std::string::npos, separador)) editados.push_back(std::move(e));
      modos = std::move(editados);
    }
    for (Modo& m : modos) {
      tira_vazias_do_fim(m.celulas);
      for (const auto& ordem : ordens(m.celulas, colunas)) {
        auto l = poe(m.celulas, ordem, corrige);
        if (!l) continue;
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
// line.
std::string o_que_escrever(const Leitura& l, const std::vector<Campo>& colunas, char separador, bool uma) {
  const auto novas = colunas_da_leitura(l, colunas);
  const std::string linha = linha_escrita(l, novas, separador);
  if (novas == colunas) return uma ? std::string(kEscrevaALinha) + linha : "linha " + linha;
  std::vector<std::string> faltam;
  for (std::size_t k = colunas.size(); k < novas.size(); ++k) faltam.push_back(kTitulosDosCampos[novas[k]]);
  if (!uma) return "cabeçalho " + cabecalho_escrito(novas, separador) + "; linha " + linha;
  return std::string("O cabeçalho não tem ") + (faltam.size() == 1 ? "o título " : "os títulos ") + em_lista(faltam) +
         ", que esta linha usa. " + kEscrevaOCabecalho + cabecalho_escrito(novas, separador) +
         kCabecalhoValeParaTodas +
         (separador == ','
              ? ": com mais títulos, um valor com vírgula decimal sem aspas (1000,50) passa a ser recusado; ponha-o "
                "entre aspas (\"1000,50\")."
              : ".") +
         " " + kEscrevaALinha + linha;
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
std::string sem_leitura(std::string_view linha, const std::vector<Campo>& colunas, char separador, bool no_lugar,
                        const std::string& antes = "") {
  auto dadas = celulas(linha, separador);
  if (!dadas) return {};
  tira_vazias_do_fim(*dadas);
  const bool de_4600 = dadas->size() > 0 && e_4600(dadas->textos[kReceita]);
  std::vector<std::string> nada, podem;
  for (std::size_t i = 0; i < dadas->size(); ++i) {
    const std::string& t = dadas->textos[i];
    if (t.empty()) continue;
    std::vector<std::string> pode;
    for (std::size_t c = 0; c < kCampos; ++c)
      if (pode_estar(static_cast<Campo>(c), i) && le_como(static_cast<Campo>(c), t, de_4600))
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
    std::string n = t + ", na coluna " + kTitulosDosCampos[c] + ", não é " + forma_do_campo(c);
    if (const auto mudado = corrigido(c, t, de_4600)) n += ": escreva " + *mudado;
    nada.push_back(n);
  }
  // A line that fits the header: the pricing's own refusal names a cell
  // that is not of its column's form; a sale cell that may be another field
  // (an amount under the date of sale of a line that is no 4600) is said
  // here, that it be not emptied.
  // A date the pricing would call invalid is told with the form it takes.
  if (no_lugar) {
    for (std::size_t i = 0; i < dadas->size() && i < colunas.size(); ++i) {
      const std::string& t = dadas->textos[i];
      const bool data = colunas[i] == kVencimento || (colunas[i] == kAlienacaoData && de_4600);
      if (!t.empty() && data && !le_como(colunas[i], t, de_4600)) return antes;
    }
    for (std::size_t i = 0; i < dadas->size() && i < colunas.size(); ++i) {
      const std::string& t = dadas->textos[i];
      if (t.empty() || colunas[i] < kAlienacaoData || le_como(colunas[i], t, de_4600)) continue;
      for (std::size_t c = 0; c < kCampos; ++c)
        if (c != colunas[i] && pode_estar(static_cast<Campo>(c), i) && le_como(static_cast<Campo>(c), t, de_4600))
          return sem_leitura(linha, colunas, separador, false, antes);
    }
    return {};
  }
  // Two cells of a comma list that would be an amount cut by its comma,
  // were it one: the amount's form.
  std::string cortado;
  const auto algarismo = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t k = kValor; separador == ',' && k + 1 < dadas->size() && cortado.empty(); ++k) {
    const std::string &a = dadas->textos[k], &b = dadas->textos[k + 1];
    if (!a.empty() && !b.empty() && algarismo(a.back()) && algarismo(b.front()) && !shell::formata_data(b) &&
        !le_como(kValor, a + "," + b, false) && !(dadas->entre_aspas[k] && dadas->entre_aspas[k + 1]))
      cortado = " " + a + " e " + b + " podem ser um valor cortado pela vírgula (" + a + "," + b +
                "), que não se lê como valor: um valor se escreve como 10000,50 ou 10.000,50 e, numa lista separada "
                "por vírgulas, vai entre aspas.";
  }
  if (!nada.empty()) {
    std::string r;
    for (const auto& n : nada) r += (r.empty() ? " Nesta linha, " : "; ") + n;
    return r + "." + cortado;
  }
  std::string r;
  // A field too few: the cells under the titles, and the one missing.
  if (dadas->size() < kCamposObrigatorios) {
    for (std::size_t k = 0; k < dadas->size(); ++k)
      r += (k ? "; " : "") + std::string(kTitulosDosCampos[colunas[k]]) + " = " +
           (dadas->textos[k].empty() ? std::string("(vazia)") : dadas->textos[k]);
    return " Nesta linha, " + r +
           ": escreva no seu lugar o campo que falta (um campo vazio, como o vencimento para o legal, fica entre dois "
           "separadores).";
  }
  for (const auto& p : podem) r += (r.empty() ? "" : "; ") + p;
  return antes + (antes.empty() ? " Nesta linha, cada" : " Cada") + " campo pode ser: " + r +
         "; não há um modo de ler a linha com cada campo na sua coluna: confira os campos" +
         (separador == ',' ? " (numa lista separada por vírgulas, um campo com vírgula vai entre aspas)." : ".") +
         cortado;
}

// Of a line that fits the header: its cells that do not read as their
// column. With no line to write (`sem_leitura`), a sale cell of a line that
// is no 4600 and reads as another field is said to be that field out of
// its place, that it be moved, not emptied.
std::string fora_da_coluna(std::string_view linha, const std::vector<Campo>& colunas, char separador,
                           bool sem_leitura) {
  auto dadas = celulas(linha, separador);
  if (!dadas) return {};
  const bool de_4600 = dadas->size() > 0 && e_4600(dadas->textos[kReceita]);
  std::vector<std::string> r;
  for (std::size_t i = 0; i < dadas->size() && i < colunas.size(); ++i) {
    const std::string& t = dadas->textos[i];
    const Campo c = colunas[i];
    if (t.empty() || le_como(c, t, de_4600)) continue;
    if ((c == kAlienacaoData || c == kAlienacaoArt39) && !de_4600) {
      std::vector<std::string> pode;
      for (std::size_t o = 0; sem_leitura && o < kAlienacaoData; ++o)
        if (pode_estar(static_cast<Campo>(o), i) && le_como(static_cast<Campo>(o), t, false))
          pode.push_back(nome_do_campo(static_cast<Campo>(o)));
      if (pode.empty())
        r.push_back(t + ", na coluna " + kTitulosDosCampos[c] + ", só se informa para a receita 4600");
      else
        r.push_back(t + ", na coluna " + kTitulosDosCampos[c] + ", pode ser " + em_lista(pode, " ou ") +
                    ", fora do seu lugar (" + nome_do_campo(c) + " só se informa para a receita 4600)");
    } else {
      r.push_back(t + ", na coluna " + kTitulosDosCampos[c] + ", não é " + forma_do_campo(c));
    }
  }
  std::string s;
  for (const auto& x : r) s += (s.empty() ? " Nesta linha, " : "; ") + x;
  return s.empty() ? s : s + ".";
}

}  // namespace

bool cada_celula_na_sua_coluna(const Celulas& dadas, const std::vector<Campo>& colunas) {
  if (dadas.size() == 0) return false;
  const bool de_4600 = e_4600(dadas.textos[kReceita]);
  for (std::size_t i = 0; i < dadas.size() && i < colunas.size(); ++i) {
    const std::string& t = dadas.textos[i];
    if (t.empty() ? !pode_ficar_vazio(colunas[i]) : !le_como(colunas[i], t, de_4600)) return false;
  }
  return true;
}

Remedio remedio_da_linha(std::string_view linha, const std::vector<Campo>& colunas, char separador, bool no_lugar) {
  Remedio r;
  auto lidas = leituras(linha, colunas, separador, false);
  const bool corrigidas = lidas.empty();
  if (corrigidas) lidas = leituras(linha, colunas, separador, true);
  // Readings of the same fields are one.
  std::vector<Leitura> unicas;
  for (auto& l : lidas)
    if (std::none_of(unicas.begin(), unicas.end(), [&](const Leitura& u) { return u.campos == l.campos; }))
      unicas.push_back(std::move(l));
  if (unicas.empty()) {
    r.texto = sem_leitura(linha, colunas, separador, no_lugar,
                          no_lugar ? fora_da_coluna(linha, colunas, separador, true) : "");
    return r;
  }
  const std::string antes = no_lugar ? fora_da_coluna(linha, colunas, separador, false) : "";
  if (unicas.size() == 1) {
    const Leitura& l = unicas.front();
    if (!corrigidas) r.lida = l.campos;
    r.texto = antes;
    for (const auto* v : {&l.porques, &l.mudancas})
      for (const auto& p : *v) r.texto += " " + p;
    r.texto += " " + o_que_escrever(l, colunas, separador, true);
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
               o_que_escrever(unicas[i], colunas, separador, false);
  }
  return r;
}

}  // namespace pelorn::planilha
