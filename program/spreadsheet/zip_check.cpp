#include "zip_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorn::planilha {
namespace {

// The records of a zip file (little-endian fields).
constexpr std::uint32_t kAssinaturaFim = 0x06054b50;
constexpr std::uint32_t kAssinaturaLocalizador64 = 0x07064b50;
constexpr std::uint32_t kAssinaturaFim64 = 0x06064b50;
constexpr std::uint32_t kAssinaturaDiretorio = 0x02014b50;
constexpr std::uint32_t kAssinaturaLocal = 0x04034b50;
constexpr std::size_t kTamanhoFim = 22;
constexpr std::size_t kTamanhoLocalizador64 = 20;
constexpr std::size_t kTamanhoFim64 = 56;
constexpr std::size_t kTamanhoEntrada = 46;
constexpr std::size_t kTamanhoLocal = 30;
constexpr std::size_t kComentarioMaximo = 0xFFFF;
constexpr std::uint32_t kCampoEm64 = 0xFFFFFFFF;
constexpr std::uint16_t kExtraZip64 = 0x0001;
constexpr std::uint16_t kGuardado = 0;
constexpr std::uint16_t kComprimido = 8;
constexpr std::size_t kBloco = 64 * 1024;

std::uint64_t le(std::string_view b, std::size_t pos, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[pos + static_cast<std::size_t>(i)]);
  return v;
}

std::optional<std::string> trecho(std::ifstream& f, std::uint64_t pos, std::size_t tamanho) {
  std::string b(tamanho, '\0');
  f.clear();
  f.seekg(static_cast<std::streamoff>(pos));
  f.read(b.data(), static_cast<std::streamsize>(tamanho));
  if (f.gcount() != static_cast<std::streamsize>(tamanho)) return std::nullopt;
  return b;
}

struct Diretorio {
  std::uint64_t inicio = 0, tamanho = 0, entradas = 0;
};

// Where the central directory lies, from the end record; nothing when the
// archive does not end with its end record or the directory does not end
// where it begins.
std::optional<Diretorio> diretorio_de(std::ifstream& f, std::uint64_t tamanho) {
  if (tamanho < kTamanhoFim) return std::nullopt;
  const auto cauda = static_cast<std::size_t>(std::min<std::uint64_t>(tamanho, kTamanhoFim + kComentarioMaximo));
  const auto fim = trecho(f, tamanho - cauda, cauda);
  if (!fim) return std::nullopt;
  // The end record: the last one whose comment reaches the end of the file.
  for (std::size_t p = cauda - kTamanhoFim + 1; p-- > 0;) {
    if (le(*fim, p, 4) != kAssinaturaFim || p + kTamanhoFim + le(*fim, p + 20, 2) != cauda) continue;
    const std::uint64_t pos_fim = tamanho - cauda + p;
    Diretorio d{le(*fim, p + 16, 4), le(*fim, p + 12, 4), le(*fim, p + 10, 2)};
    std::uint64_t fim_diretorio = pos_fim;
    if (d.tamanho == kCampoEm64 || d.inicio == kCampoEm64 || d.entradas == 0xFFFF) {
      if (pos_fim < kTamanhoLocalizador64) return std::nullopt;
      const auto localizador = trecho(f, pos_fim - kTamanhoLocalizador64, kTamanhoLocalizador64);
      if (!localizador || le(*localizador, 0, 4) != kAssinaturaLocalizador64) return std::nullopt;
      fim_diretorio = le(*localizador, 8, 8);
      if (fim_diretorio + kTamanhoFim64 > pos_fim) return std::nullopt;
      const auto fim64 = trecho(f, fim_diretorio, kTamanhoFim64);
      if (!fim64 || le(*fim64, 0, 4) != kAssinaturaFim64) return std::nullopt;
      d = {le(*fim64, 48, 8), le(*fim64, 40, 8), le(*fim64, 32, 8)};
    }
    if (d.inicio + d.tamanho != fim_diretorio) return std::nullopt;
    return d;
  }
  return std::nullopt;
}

struct Parte {
  std::string nome;
  std::uint16_t metodo = 0;
  std::uint64_t comprimido = 0, local = 0;
};

// The parts the central directory lists; nothing when it is not one.
std::optional<std::vector<Parte>> partes_de(std::ifstream& f, const Diretorio& d) {
  if (d.tamanho > (std::uint64_t{1} << 30)) return std::nullopt;
  const auto b = trecho(f, d.inicio, static_cast<std::size_t>(d.tamanho));
  if (!b) return std::nullopt;
  std::vector<Parte> partes;
  std::size_t p = 0;
  for (std::uint64_t n = 0; n < d.entradas; ++n) {
    if (p + kTamanhoEntrada > b->size() || le(*b, p, 4) != kAssinaturaDiretorio) return std::nullopt;
    const auto nome = static_cast<std::size_t>(le(*b, p + 28, 2));
    const auto extra = static_cast<std::size_t>(le(*b, p + 30, 2));
    const auto comentario = static_cast<std::size_t>(le(*b, p + 32, 2));
    if (p + kTamanhoEntrada + nome + extra + comentario > b->size()) return std::nullopt;
    Parte parte{b->substr(p + kTamanhoEntrada, nome), static_cast<std::uint16_t>(le(*b, p + 10, 2)), le(*b, p + 20, 4),
                le(*b, p + 42, 4)};
    // Sizes and places too large for their fields are in the large-file
    // extra field, in this order.
    const bool descomprimido64 = le(*b, p + 24, 4) == kCampoEm64;
    for (std::size_t e = p + kTamanhoEntrada + nome; e + 4 <= p + kTamanhoEntrada + nome + extra;) {
      const auto tipo = le(*b, e, 2), tamanho = le(*b, e + 2, 2);
      std::size_t campo = e + 4;
      if (tipo == kExtraZip64) {
        if (descomprimido64) campo += 8;
        if (parte.comprimido == kCampoEm64 && campo + 8 <= b->size()) {
          parte.comprimido = le(*b, campo, 8);
          campo += 8;
        }
        if (parte.local == kCampoEm64 && campo + 8 <= b->size()) parte.local = le(*b, campo, 8);
      }
      e += 4 + static_cast<std::size_t>(tamanho);
    }
    partes.push_back(std::move(parte));
    p += kTamanhoEntrada + nome + extra + comentario;
  }
  return partes;
}

// An XML text read in pieces, as it inflates, checked to be one whole
// document: one root element, each element closed in order, no markup cut
// short, nothing but blanks around the root. The elements of the names
// asked for are counted (the rows and cells of a sheet). A piece of the
// text lost in the middle leaves an element open or closed out of order,
// or, cut between whole rows, fewer rows than were written.
class XmlInteiro {
 public:
  explicit XmlInteiro(std::vector<std::string> contados = {}) : nomes_(std::move(contados)), contagem_(nomes_.size()) {}

  void le(const char* dados, std::size_t n) {
    for (std::size_t i = 0; i < n && ok_; ++i) le(dados[i]);
  }

  // Whether the text read is a whole document.
  bool inteiro() const { return ok_ && estado_ == Estado::Texto && pilha_.empty() && raiz_vista_; }
  std::uint64_t contagem(std::size_t i) const { return contagem_[i]; }

 private:
  enum class Estado { Texto, Entidade, Marca };

  void le(char c) {
    switch (estado_) {
      case Estado::Texto:
        if (c == '<') {
          estado_ = Estado::Marca;
          marca_.clear();
        } else if (c == '&') {
          if (pilha_.empty()) ok_ = false;
          estado_ = Estado::Entidade;
          entidade_ = 0;
        } else if (pilha_.empty() && !em_branco(c) && !(inicio_ < 3 && c == "\xEF\xBB\xBF"[inicio_])) {
          ok_ = false;  // text outside the root
        }
        ++inicio_;
        return;
      case Estado::Entidade:
        if (c == ';') ok_ = entidade_ > 0, estado_ = Estado::Texto;
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '#') ok_ = ++entidade_ <= kEntidadeMaxima;
        else ok_ = false;
        return;
      case Estado::Marca:
        marca_ += c;
        if (marca_.size() > kMarcaMaxima) ok_ = false;
        else if (c == '>' && marca_completa()) estado_ = Estado::Texto, ok_ = marca();
        return;
    }
  }

  static bool em_branco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // Whether the markup read since '<' (its '>' last) ends there.
  bool marca_completa() const {
    const std::string_view m = marca_;
    if (m.starts_with("!--")) return m.size() >= 5 && m.ends_with("-->");
    if (m.starts_with("![CDATA[")) return m.ends_with("]]>");
    if (m.starts_with('?')) return m.size() >= 2 && m.ends_with("?>");
    // A '>' inside an attribute's quotes does not end the tag.
    char aspas = 0;
    for (const char c : m.substr(0, m.size() - 1)) {
      if (aspas) aspas = c == aspas ? 0 : aspas;
      else if (c == '"' || c == '\'') aspas = c;
    }
    return aspas == 0;
  }

  // The markup read, without its '<'.
  bool marca() {
    std::string_view m = marca_;
    m.remove_suffix(1);  // '>'
    if (m.starts_with('?') || m.starts_with("!--") || m.starts_with("!DOCTYPE")) return true;
    if (m.starts_with("![CDATA[")) return !pilha_.empty();
    if (m.starts_with('/')) {
      m.remove_prefix(1);
      while (!m.empty() && em_branco(m.back())) m.remove_suffix(1);
      if (pilha_.empty() || pilha_.back() != m) return false;
      pilha_.pop_back();
      return true;
    }
    const bool vazio = m.ends_with('/');
    if (vazio) m.remove_suffix(1);
    const auto fim_nome = std::min(m.find_first_of(" \t\r\n"), m.size());
    const std::string_view nome = m.substr(0, fim_nome);
    if (!nome_valido(nome) || !atributos_validos(m.substr(fim_nome))) return false;
    if (pilha_.empty() && raiz_vista_) return false;  // a second root
    raiz_vista_ = true;
    for (std::size_t i = 0; i < nomes_.size(); ++i)
      if (nomes_[i] == nome) ++contagem_[i];
    if (!vazio) pilha_.emplace_back(nome);
    return true;
  }

  static bool nome_valido(std::string_view nome) {
    if (nome.empty() || std::isdigit(static_cast<unsigned char>(nome.front())) || nome.front() == '-' ||
        nome.front() == '.')
      return false;
    return std::all_of(nome.begin(), nome.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '-' || c == '.' ||
             static_cast<unsigned char>(c) >= 0x80;
    });
  }

  // name="value" pairs, blanks between them.
  static bool atributos_validos(std::string_view a) {
    for (;;) {
      std::size_t brancos = 0;
      while (brancos < a.size() && em_branco(a[brancos])) ++brancos;
      a.remove_prefix(brancos);
      if (a.empty()) return true;
      if (brancos == 0) return false;
      const auto igual = a.find('=');
      if (igual == std::string_view::npos || !nome_valido(a.substr(0, igual))) return false;
      a.remove_prefix(igual + 1);
      if (a.empty() || (a.front() != '"' && a.front() != '\'')) return false;
      const auto fecha = a.find(a.front(), 1);
      if (fecha == std::string_view::npos || a.substr(1, fecha - 1).find('<') != std::string_view::npos) return false;
      a.remove_prefix(fecha + 1);
    }
  }

  // Markup and entities are short; a longer one is a text cut in it.
  static constexpr std::size_t kMarcaMaxima = 64 * 1024;
  static constexpr int kEntidadeMaxima = 16;

  std::vector<std::string> nomes_;
  std::vector<std::uint64_t> contagem_;
  Estado estado_ = Estado::Texto;
  std::string marca_;
  int entidade_ = 0;
  std::size_t inicio_ = 0;
  std::vector<std::string> pilha_;
  bool raiz_vista_ = false;
  bool ok_ = true;
};

// Whether the part's data is all there: a compressed part inflates to its
// end; an XML part is one whole document, and the sheet asked for holds
// the rows and cells written.
bool parte_inteira(std::ifstream& f, const Parte& parte, const FolhaEsperada* folha) {
  const auto local = trecho(f, parte.local, kTamanhoLocal);
  if (!local || le(*local, 0, 4) != kAssinaturaLocal) return false;
  std::uint64_t pos = parte.local + kTamanhoLocal + le(*local, 26, 2) + le(*local, 28, 2);
  const std::string_view nome = parte.nome;
  const bool xml = nome.ends_with(".xml") || nome.ends_with(".rels");
  const bool da_folha = folha && nome == folha->parte;
  XmlInteiro texto(da_folha ? std::vector<std::string>{"row", "c"} : std::vector<std::string>{});
  const auto guarda = [&](const char* dados, std::size_t n) {
    if (xml) texto.le(dados, n);
  };
  z_stream z{};
  if (parte.metodo == kComprimido && inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  std::array<char, kBloco> entrada{}, saida{};
  std::uint64_t resta = parte.comprimido;
  int estado = Z_OK;
  bool ok = parte.metodo == kGuardado || parte.metodo == kComprimido;
  f.clear();
  f.seekg(static_cast<std::streamoff>(pos));
  while (ok && resta > 0) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(resta, entrada.size()));
    f.read(entrada.data(), static_cast<std::streamsize>(n));
    if (f.gcount() != static_cast<std::streamsize>(n)) ok = false;
    resta -= n;
    pos += n;
    if (!ok) break;
    if (parte.metodo == kGuardado) {
      guarda(entrada.data(), n);
      continue;
    }
    z.next_in = reinterpret_cast<Bytef*>(entrada.data());
    z.avail_in = static_cast<uInt>(n);
    while (ok && z.avail_in > 0 && estado != Z_STREAM_END) {
      z.next_out = reinterpret_cast<Bytef*>(saida.data());
      z.avail_out = static_cast<uInt>(saida.size());
      estado = inflate(&z, Z_NO_FLUSH);
      if (estado != Z_OK && estado != Z_STREAM_END) ok = false;
      guarda(saida.data(), saida.size() - z.avail_out);
    }
  }
  if (parte.metodo == kComprimido) {
    // What is still held inside once the input is all read.
    while (ok && estado == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(saida.data());
      z.avail_out = static_cast<uInt>(saida.size());
      estado = inflate(&z, Z_FINISH);
      if (estado != Z_OK && estado != Z_STREAM_END && estado != Z_BUF_ERROR) ok = false;
      guarda(saida.data(), saida.size() - z.avail_out);
      if (estado == Z_BUF_ERROR) break;
    }
    inflateEnd(&z);
    ok = ok && estado == Z_STREAM_END;
  }
  if (!ok) return false;
  if (!xml) return true;
  if (!texto.inteiro()) return false;
  return !da_folha || (texto.contagem(0) == folha->linhas && texto.contagem(1) == folha->celulas);
}

}  // namespace

bool zip_inteiro(const std::filesystem::path& arquivo, const std::optional<FolhaEsperada>& folha) {
  std::error_code erro;
  const std::uint64_t tamanho = std::filesystem::file_size(arquivo, erro);
  if (erro) return false;
  std::ifstream f(arquivo, std::ios::binary);
  const auto diretorio = diretorio_de(f, tamanho);
  if (!diretorio) return false;
  const auto partes = partes_de(f, *diretorio);
  if (!partes) return false;
  const FolhaEsperada* esperada = folha ? &*folha : nullptr;
  if (esperada && std::none_of(partes->begin(), partes->end(), [&](const Parte& p) { return p.nome == esperada->parte; }))
    return false;
  return std::all_of(partes->begin(), partes->end(), [&](const Parte& p) { return parte_inteira(f, p, esperada); });
}

}  // namespace pelorn::planilha
