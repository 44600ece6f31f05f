#include "list_calculation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "input_list.h"
#include "line_readings.h"
#include "platform/files.h"
#include "platform/write_failures.h"
#include "program/line_rules/field_checks.h"
#include "progress.h"
#include "command_line_wait.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/spreadsheet_file.h"
#include "program/spreadsheet/table.h"

namespace pelorn::planilha {
namespace {

// A line's date of sale and art. 39 answer, as typed, for its refusal:
// " Nesta linha, alienacao_data = 15/03/2024; alienacao_art39 = sim."
// (those given only; " Nela, ..." after a refusal that already says
// "Nesta linha"); nothing where neither was.
std::string celulas_da_alienacao(const std::array<std::string, kCampos>& campos, const std::string& recusa) {
  const char* inicio = recusa.find("Nesta linha") == std::string::npos ? " Nesta linha, " : " Nela, ";
  std::string r;
  for (const Campo c : {kAlienacaoData, kAlienacaoArt39})
    if (!campos[c].empty()) r += std::string(r.empty() ? inicio : "; ") + kTitulosDosCampos[c] + " = " + campos[c];
  return r.empty() ? r : r + ".";
}

constexpr int kSaidaRecusa = 1;

// The input could not be read to its end during the calculation: the
// output file is not put in place.
struct LeituraInterrompida {
  int erro;
};

struct Contagem {
  std::int64_t calculadas = 0, recusadas = 0;
};

// The input as a message names it: its file, or the standard input.
std::string nome_da_entrada(const PedidoDaLista& pedido) {
  return pedido.entrada == kEntradaPadrao ? "entrada padrão" : pedido.entrada;
}

Contagem escreve_linhas(LeitorDaLista& leitor, EscritorDePlanilha& escritor, const PedidoDaLista& pedido,
                        calc::ContextoLinhas& contexto, std::int64_t total, Progresso& progresso,
                        std::ostream& erros) {
  Contagem contagem;
  TabelaDaLista tabela(contexto.dt_pagamento);
  progresso.calculando(0, 0, total);
  while (!escritor.falhou()) {
    const auto l = leitor.proxima();
    if (!l) break;
    calc::ResultadoDigitada r;
    if (l->erro) r.erro = *l->erro;
    else
      r = calc::calcula_linha_digitada({l->campos[kReceita], l->campos[kPeriodo], l->campos[kVencimento],
                                        l->campos[kValor], l->campos[kAlienacaoData], l->campos[kAlienacaoArt39]},
                                       contexto);
    // The table has no columns for a capital gain's date of sale and art. 39
    // answer: a line refused with them keeps them in its message, as typed.
    // Not after a line to paste, or the readings to choose from, whose last
    // line runs to the message's end.
    if (!r.ok && l->no_lugar && r.erro.find(kEscrevaALinha) == std::string::npos &&
        r.erro.find(kEscrevaNoModo) == std::string::npos)
      r.erro += celulas_da_alienacao(l->campos, r.erro);
    LinhaDaLista linha;
    linha.erro = r.erro;
    if (r.ok) {
      linha.calculada = &r.linha;
      ++contagem.calculadas;
    } else {
      for (std::size_t k = 0; k < linha.dada.size(); ++k) linha.dada[k] = l->campos[k];
      linha.no_lugar = l->no_lugar;
      ++contagem.recusadas;
      progresso.limpa();
      erros << nome_da_entrada(pedido) << ", linha " << l->numero << ": " << r.erro << "\n";
    }
    escritor.linha(tabela.linha(linha));
    progresso.calculando(contagem.calculadas + contagem.recusadas, contagem.recusadas, total);
  }
  if (const auto& falha = leitor.falha()) throw LeituraInterrompida{falha->erro};
  escritor.totais(tabela.totais());
  if (!pedido.saida.empty()) progresso.gravando();
  return contagem;
}

// The copy of an input that can be read only once (a pipe, a device), for
// the second reading, in the temporary folder. Its name leaves the folder
// as soon as it is made: nothing is left there, whatever ends the command.
class CopiaTemporaria {
 public:
  CopiaTemporaria() : pasta_(system_temporary_folder().string()) {
    std::string modelo = pasta_ + "/PelornVD-lista-XXXXXX";
    descritor_ = ::mkostemp(modelo.data(), O_CLOEXEC);
    if (descritor_ < 0) erro_ = errno;
    else ::unlink(modelo.c_str());
  }
  ~CopiaTemporaria() {
    if (descritor_ >= 0) ::close(descritor_);
  }
  CopiaTemporaria(const CopiaTemporaria&) = delete;
  CopiaTemporaria& operator=(const CopiaTemporaria&) = delete;

  int descritor() const { return descritor_; }
  int erro() const { return erro_; }  // why it could not be made
  const std::string& pasta() const { return pasta_; }

 private:
  std::string pasta_;
  int descritor_ = -1;
  int erro_ = 0;
};

// The input's descriptor, closed at the end when the command opened it.
struct Descritor {
  int fd = -1;
  bool proprio = false;
  Descritor() = default;
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  ~Descritor() {
    if (proprio && fd >= 0) ::close(fd);
  }
};

}  // namespace

ContextoDaLeitura contexto_da_leitura(const std::string& dt_pagamento) {
  using Periodicidades = std::optional<std::vector<std::string>>;
  auto lidas = std::make_shared<std::map<std::string, Periodicidades>>();
  return {[lidas](const std::string& codigo) {
            auto it = lidas->find(codigo);
            if (it == lidas->end()) it = lidas->emplace(codigo, calc::periodicidades_da_receita(codigo)).first;
            return it->second;
          },
          calc::data_do_texto(dt_pagamento)};
}

int calcula_lista(const PedidoDaLista& pedido, calc::ContextoLinhas& contexto, std::ostream& saida,
                  std::ostream& erros, const ProcessoDoComando& processo) {
  Progresso progresso(processo.terminal, processo.colunas, std::chrono::steady_clock::now,
                      processo.descritor_do_terminal);
  const auto recusa = [&](const std::string& motivo) {
    progresso.limpa();
    erros << motivo << "\n";
    return kSaidaRecusa;
  };
  const bool padrao = pedido.entrada == kEntradaPadrao;
  const std::string nome = nome_da_entrada(pedido);
  // The input as the subject that opens a sentence, and as the object of
  // one.
  const std::string sujeito = padrao ? "A entrada padrão" : pedido.entrada;
  const std::string objeto = padrao ? "a entrada padrão" : "o arquivo " + pedido.entrada;
  const std::string sem_entrada_padrao = " Dê a lista com < LISTA.csv ou por um canal (|), ou o nome do arquivo no "
                                         "lugar de -.";
  Descritor arquivo;
  struct stat dados {};
  if (padrao) {
    const std::string fechada = "A entrada padrão está fechada: não há lista a ler." + sem_entrada_padrao;
    if (processo.entrada_padrao_fechada) return recusa(fechada);
    if (::fstat(STDIN_FILENO, &dados) != 0)
      return recusa(errno == EBADF ? fechada
                                   : "Não foi possível ler a entrada padrão: " + read_failure_text(errno) + ".");
    if (S_ISDIR(dados.st_mode)) return recusa("A entrada padrão é uma pasta, não um arquivo." + sem_entrada_padrao);
    arquivo.fd = STDIN_FILENO;
  } else {
    arquivo.fd = ::open(pedido.entrada.c_str(), O_RDONLY | O_CLOEXEC);
    arquivo.proprio = true;
    const int erro = arquivo.fd < 0                        ? errno
                     : ::fstat(arquivo.fd, &dados) != 0    ? errno
                     : S_ISDIR(dados.st_mode)              ? EISDIR
                                                           : 0;
    if (erro != 0)
      return recusa("Não foi possível ler o arquivo " + pedido.entrada + ": " + read_failure_text(erro) + ".");
  }
  // An input that can be read only once (a pipe, a device) is copied aside
  // for the second pass; a file is read again from where it was given.
  const bool sequencial = !S_ISREG(dados.st_mode) && !S_ISBLK(dados.st_mode);
  const off_t inicio = sequencial ? 0 : ::lseek(arquivo.fd, 0, SEEK_CUR);
  std::optional<CopiaTemporaria> copia;
  const auto sem_copia = [&](int erro) {
    return recusa("Não foi possível copiar " + objeto + " para a pasta temporária " + copia->pasta() +
                  ", onde a lista lida de um canal fica para a segunda leitura: " + write_failure_text(erro) +
                  ". Indique outra pasta na variável TMPDIR, ou dê a lista num arquivo; nada foi calculado.");
  };
  if (sequencial) {
    copia.emplace();
    if (copia->descritor() < 0) return sem_copia(copia->erro());
  }
  const ExameDaLista exame = examina_lista(arquivo.fd, copia ? copia->descritor() : -1, kMaximoDeDebitos,
                                           [&](std::int64_t lidas) { progresso.lendo(lidas); });
  if (exame.falha && exame.falha->na_copia) return sem_copia(exame.falha->erro);
  if (exame.falha)
    return recusa("Não foi possível ler " + objeto + " até o fim: " + read_failure_text(exame.falha->erro) +
                  "; nada foi calculado.");
  if (exame.codificacao_recusada) {
    // A spreadsheet's "Unicode text" is UTF-16; UTF-32 is only named.
    const std::string codificacao = exame.codificacao_recusada;
    return recusa(sujeito + " está em " + codificacao +
                  (codificacao.starts_with("UTF-16") ? " (o \"texto Unicode\" de uma planilha)" : "") +
                  ", e a lista é lida em UTF-8 ou em Windows-1252: salve-a como CSV (separado por ponto e vírgula "
                  "ou por vírgulas) ou como CSV UTF-8.");
  }
  if (exame.planilha)
    return recusa(sujeito + " é uma planilha (XLSX, ODS ou XLS), e a lista é lida de um texto: abra-a na planilha e "
                            "salve-a como CSV (Salvar como, tipo CSV, separado por ponto e vírgula ou por vírgulas).");
  if (exame.erro) return recusa(nome + ", " + *exame.erro);
  if (exame.linhas_demais)
    return recusa(sujeito + " tem mais de " + quantidade(kMaximoDeLinhasDoArquivo) +
                  " linhas, contadas as em branco, e uma planilha comporta " + quantidade(kLinhasDaPlanilha) +
                  ": confira se este é o arquivo da lista de débitos.");
  if (exame.demais)
    return recusa(sujeito + " tem mais de " + quantidade(kMaximoDeDebitos) +
                  " linhas de débitos, o máximo que uma planilha comporta (além do cabeçalho e da linha de "
                  "totais): divida a lista em arquivos menores.");
  const int fonte = copia ? copia->descritor() : arquivo.fd;
  if (::lseek(fonte, copia ? 0 : inicio, SEEK_SET) < 0)
    return recusa("Não foi possível ler " + objeto + " de novo: " + read_failure_text(errno) + ".");
  LeitorDaLista leitor(fonte, exame, contexto_da_leitura(contexto.dt_pagamento));

  Contagem contagem;
  // A save of --saida that waits for another program says so on a line of
  // its own, not after the progress.
  const shell::AntesDaLinhaDeEspera limpa_progresso([&progresso] { progresso.limpa(); });
  try {
    if (pedido.saida.empty()) {
      EscritorCsv csv(saida, TabelaDaLista::colunas());
      contagem = escreve_linhas(leitor, csv, pedido, contexto, exame.debitos, progresso, erros);
      if (!csv.conclui())
        return recusa("Não foi possível escrever a tabela na saída padrão: " + write_failure_text(csv.erro()) + ".");
    } else if (const auto erro =
                   grava_planilha_por_linhas(pedido.saida, TabelaDaLista::colunas(), [&](EscritorDePlanilha& escritor) {
                     contagem = escreve_linhas(leitor, escritor, pedido, contexto, exame.debitos, progresso, erros);
                   })) {
      const int codigo = recusa(*erro);
      // A file the save left empty: the message names the copy of its old
      // content, and once it reached someone the next start does not tell
      // it again.
      if (processo.erros_chegam && erros.flush()) save_failure_told();
      return codigo;
    }
  } catch (const LeituraInterrompida& e) {
    return recusa("Não foi possível ler " + objeto + " até o fim: " + read_failure_text(e.erro) +
                  (pedido.saida.empty() ? "; a tabela escrita está incompleta." : "; nada foi gravado."));
  }
  progresso.limpa();
  erros << contagem.calculadas << " linha(s) calculada(s), " << contagem.recusadas << " recusada(s).\n";
  return contagem.recusadas == 0 ? 0 : kSaidaRecusa;
}

}  // namespace pelorn::planilha
