#include "program/spreadsheet/xlsx_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/texts.h"
#include "platform/write_failures.h"

namespace pelorn::planilha {
namespace {

constexpr const char* kFolha = "Cálculo";
constexpr const char* kNumero = "#,##0.00";
constexpr const char* kData = "dd/mm/yyyy";
constexpr std::size_t kLarguraMinima = 8;
constexpr std::size_t kLarguraMaxima = 80;

// What each failure of the workbook's library means for the user; the
// system's reason follows where the failure is one of the file's.
struct MotivoDaBiblioteca {
  lxw_error erro;
  const char* motivo;
  bool do_sistema;
};
constexpr MotivoDaBiblioteca kMotivos[] = {
    {LXW_ERROR_MEMORY_MALLOC_FAILED, "falta memória", false},
    {LXW_ERROR_CREATING_XLSX_FILE, "o arquivo não pôde ser criado", true},
    {LXW_ERROR_CREATING_TMPFILE, "um arquivo temporário não pôde ser criado na pasta", true},
    {LXW_ERROR_READING_TMPFILE, "um arquivo temporário não pôde ser lido", true},
    {LXW_ERROR_ZIP_FILE_OPERATION, "a gravação do arquivo falhou", true},
    {LXW_ERROR_ZIP_FILE_ADD, "a gravação do arquivo falhou", true},
    {LXW_ERROR_ZIP_CLOSE, "a gravação do arquivo falhou", true},
    {LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, "um texto passa de 32.767 caracteres, o limite de uma célula", false},
    {LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "a tabela passa de 1.048.576 linhas, o limite de uma planilha", false},
};

constexpr const char* kTemporarioNaoGravado = "o arquivo temporário das linhas da planilha não pôde ser gravado";

std::string motivo(lxw_error erro, int erro_do_sistema) {
  const auto it = std::find_if(std::begin(kMotivos), std::end(kMotivos),
                               [&](const MotivoDaBiblioteca& m) { return m.erro == erro; });
  if (it == std::end(kMotivos)) return "a biblioteca de planilhas falhou (" + std::string(lxw_strerror(erro)) + ")";
  std::string texto = it->motivo;
  if (it->do_sistema && erro_do_sistema != 0) texto += " (" + write_failure_text(erro_do_sistema) + ")";
  return texto;
}

// While it lives, the standard error goes nowhere: the library prints its
// own lines ("[ERROR][packager.c:...]") there when a write fails, which
// would reach the user's terminal beside our message. The descriptor is
// put back as it was; when it cannot be set aside, nothing is changed.
class SemMensagensDaBiblioteca {
 public:
  SemMensagensDaBiblioteca() {
    std::fflush(stderr);
    guardado_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (guardado_ < 0) return;
    const int nulo = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nulo < 0 || ::dup2(nulo, STDERR_FILENO) < 0) {
      ::close(guardado_);
      guardado_ = -1;
    }
    if (nulo >= 0) ::close(nulo);
  }
  ~SemMensagensDaBiblioteca() {
    if (guardado_ < 0) return;
    std::fflush(stderr);
    ::dup2(guardado_, STDERR_FILENO);
    ::close(guardado_);
  }
  SemMensagensDaBiblioteca(const SemMensagensDaBiblioteca&) = delete;
  SemMensagensDaBiblioteca& operator=(const SemMensagensDaBiblioteca&) = delete;

 private:
  int guardado_ = -1;
};

}  // namespace

struct EscritorXlsx::Livro {
  std::string pasta;  // of the library's temporary files, while the workbook lives
  lxw_workbook* livro = nullptr;
  lxw_worksheet* folha = nullptr;
  lxw_format* titulo = nullptr;
  lxw_format* numero = nullptr;
  lxw_format* data = nullptr;
  lxw_format* numero_total = nullptr;
  lxw_format* texto_total = nullptr;
};

EscritorXlsx::EscritorXlsx(const std::filesystem::path& arquivo, std::vector<Coluna> colunas,
                           const std::filesystem::path& pasta_temporaria)
    : livro_(std::make_unique<Livro>()), colunas_(std::move(colunas)), larguras_(colunas_.size(), kLarguraMinima) {
  // Row by row to a temporary file of the library in the target's folder:
  // the memory stays the same for any number of rows.
  livro_->pasta = (!pasta_temporaria.empty() ? pasta_temporaria
                   : arquivo.has_parent_path() ? arquivo.parent_path()
                                               : std::filesystem::path("."))
                      .string();
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;
  opcoes.tmpdir = livro_->pasta.data();
  const SemMensagensDaBiblioteca silencio;
  errno = 0;
  livro_->livro = workbook_new_opt(arquivo.c_str(), &opcoes);
  if (!livro_->livro) {
    falha_ = motivo(LXW_ERROR_MEMORY_MALLOC_FAILED, errno);
    return;
  }
  Livro& l = *livro_;
  l.folha = workbook_add_worksheet(l.livro, kFolha);
  if (!l.folha) {
    falha_ = motivo(LXW_ERROR_CREATING_TMPFILE, errno);
    return;
  }
  l.titulo = workbook_add_format(l.livro);
  format_set_bold(l.titulo);
  l.numero = workbook_add_format(l.livro);
  format_set_num_format(l.numero, kNumero);
  l.data = workbook_add_format(l.livro);
  format_set_num_format(l.data, kData);
  l.numero_total = workbook_add_format(l.livro);
  format_set_num_format(l.numero_total, kNumero);
  format_set_bold(l.numero_total);
  l.texto_total = workbook_add_format(l.livro);
  format_set_bold(l.texto_total);
  for (std::size_t c = 0; c < colunas_.size() && !falhou(); ++c) {
    confere(worksheet_write_string(l.folha, 0, static_cast<lxw_col_t>(c), colunas_[c].titulo, l.titulo));
    if (!falhou()) ++celulas_gravadas_;
    larguras_[c] = std::max(larguras_[c], utf8_length(colunas_[c].titulo));
  }
  proxima_ = 1;
  if (celulas_gravadas_ > 0) ++linhas_gravadas_;
}

EscritorXlsx::~EscritorXlsx() {
  // Not concluded: the library frees the workbook as it closes it.
  if (livro_ && livro_->livro) {
    const SemMensagensDaBiblioteca silencio;
    workbook_close(livro_->livro);
  }
}

void EscritorXlsx::linha(const Fileira& fileira) { escreve_linha(fileira.celulas, false, fileira.textos); }

void EscritorXlsx::totais(const std::vector<std::string>& celulas) { escreve_linha(celulas, true); }

// One cell by its column's kind; a cell not of its kind (the texts of a
// refused line), or one of a row's leading texts, is written as the text it
// is.
void EscritorXlsx::escreve_linha(const std::vector<std::string>& celulas, bool total, std::size_t textos) {
  if (falhou()) return;
  if (proxima_ >= LXW_ROW_MAX) {
    falha_ = motivo(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, 0);
    return;
  }
  const Livro& l = *livro_;
  const auto linha = static_cast<lxw_row_t>(proxima_++);
  const std::uint64_t celulas_antes = celulas_gravadas_;
  lxw_format* numero = total ? l.numero_total : l.numero;
  for (std::size_t c = 0; c < colunas_.size() && c < celulas.size() && !falhou(); ++c) {
    const std::string& t = celulas[c];
    if (t.empty()) continue;
    const auto col = static_cast<lxw_col_t>(c);
    const Tipo tipo = c < textos ? Tipo::Texto : colunas_[c].tipo;
    std::size_t largura = utf8_length(t);
    if (const auto v = tipo == Tipo::Dinheiro ? centavos(t) : std::nullopt) {
      // As the sheet shows it, with its thousands points.
      if (t.find('.') == std::string::npos && largura > 6) largura += (largura - 4) / 3;
      confere(worksheet_write_number(l.folha, linha, col, static_cast<double>(*v) / 100, numero));
    } else if (const auto p = tipo == Tipo::Percentual ? percentual(t) : std::nullopt) {
      confere(worksheet_write_number(l.folha, linha, col, *p, numero));
    } else if (const auto d = tipo == Tipo::Data ? data_da_celula(t) : std::nullopt) {
      const Ymd ymd = ymd_of(*d);
      lxw_datetime dt{ymd.year, ymd.month, ymd.day, 0, 0, 0};
      confere(worksheet_write_datetime(l.folha, linha, col, &dt, l.data));
    } else {
      confere(worksheet_write_string(l.folha, linha, col, t.c_str(), total ? l.texto_total : nullptr));
    }
    if (!falhou()) ++celulas_gravadas_;
    larguras_[c] = std::max(larguras_[c], largura);
  }
  if (celulas_gravadas_ != celulas_antes) ++linhas_gravadas_;
}

std::optional<std::string> EscritorXlsx::conclui() {
  if (!livro_->livro) return falha_;
  if (!falhou()) {
    for (std::size_t c = 0; c < larguras_.size(); ++c)
      worksheet_set_column(livro_->folha, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           static_cast<double>(std::min(larguras_[c], kLarguraMaxima) + 2), nullptr);
    worksheet_freeze_panes(livro_->folha, 1, 0);
  }
  errno = 0;
  if (!falhou() && !temporario_gravado(true))
    falha_ = std::string(kTemporarioNaoGravado) + " (" + write_failure_text(errno) + ")";
  // Closing writes the file (and frees the workbook in every case).
  lxw_error fechado = LXW_NO_ERROR;
  int erro_do_sistema = 0;
  {
    const SemMensagensDaBiblioteca silencio;
    errno = 0;
    fechado = workbook_close(livro_->livro);
    erro_do_sistema = errno;
  }
  livro_->livro = nullptr;
  if (!falhou() && fechado != LXW_NO_ERROR) falha_ = motivo(fechado, erro_do_sistema);
  return falha_;
}

void EscritorXlsx::confere(int erro) {
  if (falha_) return;
  if (erro != LXW_NO_ERROR) {
    falha_ = motivo(static_cast<lxw_error>(erro), errno);
  } else if (!temporario_gravado(false)) {
    falha_ = std::string(kTemporarioNaoGravado) + " (" + write_failure_text(errno) + ")";
  }
}

// The library does not look at its writes to the temporary file of the
// rows: a write cut short (a full disk) would leave a damaged sheet in a
// file said to be whole.
bool EscritorXlsx::temporario_gravado(bool descarrega) const {
  FILE* f = livro_->folha ? livro_->folha->optimize_tmpfile : nullptr;
  if (!f) return true;
  if (descarrega && std::fflush(f) != 0) return false;
  return std::ferror(f) == 0;
}

}  // namespace pelorn::planilha
