/*
 * Calculates a list of debts read from a file or from the standard input, and writes the table
 * either as CSV to the given stream or into a spreadsheet file. calcula_lista opens the input and
 * examines it whole once through examina_lista, copying an input that can be read only once into a
 * temporary file. It refuses a bad header or too many lines, then rewinds and reads the input
 * again with LeitorDaLista. escreve_linhas sends each line through the calculation and
 * TabelaDaLista to the writer, and reports each refused line on the error stream.
 */
#include "list_calculation.h"

#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "input_list.h"
#include "platform/numbers.h"
#include "platform/write_failures.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/spreadsheet_file.h"
#include "program/spreadsheet/table.h"

namespace pelorn::planilha {
namespace {

// Exit code for a refused input or output and for a run that refused at least one line.
constexpr int kSaidaRecusa = 1;

// The input could not be read to its end during the calculation: the
// output file is not put in place.
struct LeituraInterrompida {};

struct Contagem {
  std::int64_t calculadas = 0, recusadas = 0;
};

// The input as a message names it: its file, or the standard input.
std::string nome_da_entrada(const PedidoDaLista& pedido) {
  return pedido.entrada == kEntradaPadrao ? "entrada padrão" : pedido.entrada;
}

// Stops when the reader has no more lines or the writer has failed. A line already marked with a
// read error is refused with that message and is not calculated.
Contagem escreve_linhas(LeitorDaLista& leitor, EscritorDePlanilha& escritor, const PedidoDaLista& pedido,
                        calc::ContextoLinhas& contexto, std::ostream& erros) {
  Contagem contagem;
  TabelaDaLista tabela(contexto.dt_pagamento);
  while (!escritor.falhou()) {
    const auto l = leitor.proxima();
    if (!l) break;
    calc::ResultadoDigitada r;
    if (l->erro) r.erro = *l->erro;
    else
      r = calc::calcula_linha_digitada({l->campos[kReceita], l->campos[kPeriodo], l->campos[kVencimento],
                                        l->campos[kValor], l->campos[kAlienacaoData], l->campos[kAlienacaoArt39]},
                                       contexto);
    LinhaDaLista linha;
    linha.erro = r.erro;
    if (r.ok) {
      // Points into r, which lives only for this turn of the loop, so tabela.linha below must use
      // it before r is destroyed.
      linha.calculada = &r.linha;
      ++contagem.calculadas;
    } else {
      // A refused line keeps its fields as given, as many as linha.dada holds, so the row shows
      // what was typed.
      for (std::size_t k = 0; k < linha.dada.size(); ++k) linha.dada[k] = l->campos[k];
      ++contagem.recusadas;
      erros << nome_da_entrada(pedido) << ", linha " << l->numero << ": " << r.erro << "\n";
    }
    escritor.linha(tabela.linha(linha));
  }
  // Checked before the totals so a cut-short input writes no totals row. The throw also leaves the
  // callback of grava_planilha_por_linhas, so no output file is put in place.
  if (leitor.falhou()) throw LeituraInterrompida{};
  escritor.totais(tabela.totais());
  return contagem;
}

std::string quantidade(std::int64_t n) { return format_number(static_cast<double>(n), "###,###,###,###,##0"); }

int recusa(std::ostream& erros, const std::string& motivo) {
  erros << motivo << "\n";
  return kSaidaRecusa;
}

}  // namespace

int calcula_lista(const PedidoDaLista& pedido, calc::ContextoLinhas& contexto, std::ostream& saida,
                  std::ostream& erros) {
  const bool padrao = pedido.entrada == kEntradaPadrao;
  const std::string nome = nome_da_entrada(pedido);
  // The input as the subject that opens a sentence.
  const std::string sujeito = padrao ? "A entrada padrão" : pedido.entrada;
  const std::string ilegivel = padrao ? "Não foi possível ler a entrada padrão."
                                      : "Não foi possível ler o arquivo " + pedido.entrada + ".";
  QFile arquivo;
  if (padrao) {
    if (!arquivo.open(STDIN_FILENO, QIODevice::ReadOnly)) return recusa(erros, ilegivel);
  } else {
    // Opened with open(2) rather than QFile so that errno gives the reason for the message.
    const int fd = ::open(pedido.entrada.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat dados {};
    // The error is open's errno, else fstat's errno, else EISDIR for a folder (which opens
    // read-only without error), else 0.
    const int erro = fd < 0 ? errno : ::fstat(fd, &dados) != 0 ? errno : S_ISDIR(dados.st_mode) ? EISDIR : 0;
    if (erro != 0) {
      if (fd >= 0) ::close(fd);
      return recusa(erros, "Não foi possível ler o arquivo " + pedido.entrada + ": " + read_failure_text(erro) + ".");
    }
    // AutoCloseHandle makes QFile close fd from here on; only on failure is it closed by hand.
    if (!arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      return recusa(erros, ilegivel);
    }
  }
  // An input that can be read only once (a pipe, a device) is kept aside
  // for the second pass.
  const bool sequencial = arquivo.isSequential();
  QTemporaryFile copia;
  if (sequencial && !copia.open())
    return recusa(erros, ilegivel + " Não há onde guardar a cópia de que a leitura precisa (pasta temporária).");
  // The first pass reads the whole input, checking the header and counting lines against
  // kMaximoDeDebitos; a sequential input is copied as it goes.
  const ExameDaLista exame = examina_lista(arquivo, sequencial ? &copia : nullptr, kMaximoDeDebitos);
  if (exame.erro) return recusa(erros, nome + ", " + *exame.erro);
  if (exame.linhas_demais)
    return recusa(erros, sujeito + " tem mais de " + quantidade(kMaximoDeLinhasDoArquivo) +
                             " linhas, contadas as em branco, e uma planilha comporta " + quantidade(kLinhasDaPlanilha) +
                             ": confira se este é o arquivo da lista de débitos.");
  if (exame.demais)
    return recusa(erros, sujeito + " tem mais de " + quantidade(kMaximoDeDebitos) +
                             " linhas de débitos, o máximo que uma planilha comporta (além do cabeçalho e da linha de "
                             "totais): divida a lista em arquivos menores.");
  QFile& fonte = sequencial ? static_cast<QFile&>(copia) : arquivo;
  // The second pass starts from the first byte of the copy, or of the file itself.
  if (!fonte.seek(0)) return recusa(erros, ilegivel);
  LeitorDaLista leitor(fonte, exame);

  Contagem contagem;
  try {
    // With no output file the CSV goes to the given stream row by row, so rows written before a
    // failure stay there.
    if (pedido.saida.empty()) {
      EscritorCsv csv(saida, TabelaDaLista::colunas());
      contagem = escreve_linhas(leitor, csv, pedido, contexto, erros);
      if (!csv.conclui())
        return recusa(erros,
                      "Não foi possível escrever a tabela na saída padrão: " + write_failure_text(csv.erro()) + ".");
    } else if (const auto erro =
                   grava_planilha_por_linhas(pedido.saida, TabelaDaLista::colunas(), [&](EscritorDePlanilha& escritor) {
                     contagem = escreve_linhas(leitor, escritor, pedido, contexto, erros);
                   })) {
      return recusa(erros, *erro);
    }
  } catch (const LeituraInterrompida&) {
    return recusa(erros, nome + ": o arquivo não pôde ser lido até o fim" +
                             (pedido.saida.empty() ? "; a tabela escrita está incompleta." : "; nada foi gravado."));
  }
  // The summary goes to the error stream, leaving the standard output holding only the table.
  erros << contagem.calculadas << " linha(s) calculada(s), " << contagem.recusadas << " recusada(s).\n";
  return contagem.recusadas == 0 ? 0 : kSaidaRecusa;
}

}  // namespace pelorn::planilha
