#include "list_calculation.h"

#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input_list.h"
#include "platform/numbers.h"
#include "platform/write_failures.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/spreadsheet_file.h"
#include "program/spreadsheet/table.h"

namespace pelorn::planilha {
namespace {

constexpr int kSaidaRecusa = 1;

// The input could not be read to its end during the calculation: the
// output file is not put in place.
struct LeituraInterrompida {};

struct Contagem {
  std::int64_t calculadas = 0, recusadas = 0;
};

Contagem escreve_linhas(LeitorDaLista& leitor, EscritorDePlanilha& escritor, const PedidoDaLista& pedido,
                        calc::ContextoLinhas& contexto, std::ostream& erros) {
  Contagem contagem;
  TabelaDaLista tabela(contexto.dt_pagamento);
  while (!escritor.falhou()) {
    const auto l = leitor.proxima();
    if (!l) break;
    calc::ResultadoDigitada r;
    if (l->erro) r.erro = *l->erro;
    else r = calc::calcula_linha_digitada({l->campos[0], l->campos[1], l->campos[2], l->campos[3]}, contexto);
    LinhaDaLista linha;
    linha.erro = r.erro;
    if (r.ok) {
      linha.calculada = &r.linha;
      ++contagem.calculadas;
    } else {
      linha.dada = l->campos;
      ++contagem.recusadas;
      erros << pedido.entrada << ", linha " << l->numero << ": " << r.erro << "\n";
    }
    escritor.linha(tabela.linha(linha));
  }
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
  const std::string ilegivel = "Não foi possível ler o arquivo " + pedido.entrada + ".";
  // Opened by its bytes: a name that is not UTF-8 has no text that leads
  // back to it.
  QFile arquivo;
  const int descritor = ::open(pedido.entrada.c_str(), O_RDONLY | O_CLOEXEC);
  if (descritor < 0) return recusa(erros, ilegivel);
  if (struct stat st{}; ::fstat(descritor, &st) != 0 || S_ISDIR(st.st_mode) ||
                        !arquivo.open(descritor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descritor);
    return recusa(erros, ilegivel);
  }
  // An input that can be read only once (a pipe, a device) is kept aside
  // for the second pass.
  const bool sequencial = arquivo.isSequential();
  QTemporaryFile copia;
  if (sequencial && !copia.open())
    return recusa(erros, ilegivel + " Não há onde guardar a cópia de que a leitura precisa (pasta temporária).");
  const ExameDaLista exame = examina_lista(arquivo, sequencial ? &copia : nullptr);
  if (exame.erro) return recusa(erros, pedido.entrada + ", " + *exame.erro);
  if (exame.debitos > kMaximoDeDebitos)
    return recusa(erros, pedido.entrada + " tem " + quantidade(exame.debitos) +
                             " linhas de débitos, e uma planilha comporta no máximo " + quantidade(kMaximoDeDebitos) +
                             " (mais o cabeçalho e a linha de totais): divida a lista em arquivos menores.");
  QFile& fonte = sequencial ? static_cast<QFile&>(copia) : arquivo;
  if (!fonte.seek(0)) return recusa(erros, ilegivel);
  LeitorDaLista leitor(fonte, exame);

  Contagem contagem;
  try {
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
    return recusa(erros, pedido.entrada + ": o arquivo não pôde ser lido até o fim" +
                             (pedido.saida.empty() ? "; a tabela escrita está incompleta." : "; nada foi gravado."));
  }
  erros << contagem.calculadas << " linha(s) calculada(s), " << contagem.recusadas << " recusada(s).\n";
  return contagem.recusadas == 0 ? 0 : kSaidaRecusa;
}

}  // namespace pelorn::planilha
