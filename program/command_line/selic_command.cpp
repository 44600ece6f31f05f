/*
 * Updates the SELIC months of the working copy's database from the command line, taking them from
 * a file given as the argument or, when none is given, downloading them from the service starting
 * at the first month the base asks for. The arguments are checked first. Three locks are then
 * taken in order: the update's own, the working copy's (waited for), and the program's. The
 * working copy is prepared as a start prepares it, and only after that is the database opened and
 * written. A refusal ends in exit 1 through recusa, a wrong use in exit 2 with the usage line, and
 * success in 0.
 */
#include "program/command_line/selic_command.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database_failures.h"
#include "platform/desktop/download.h"
#include "platform/desktop/single_instance.h"
#include "program/texts/command_name.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/selic/selic_update.h"
#include "program/data/working_copy.h"
#include "program/selic/selic_download_texts.h"

namespace pelorn::shell {
namespace {

// Exit 1 is a refusal once the arguments were accepted; exit 2 is a wrong use, told with the usage
// line.
constexpr int kSaidaRecusa = 1;
constexpr int kSaidaUso = 2;

constexpr const char* kMensagemProgramaAberto =
    "O Pelorn Vesto Dabril está aberto neste equipamento: feche-o e repita o comando, ou use o menu Utilitários, "
    "\"Atualizar taxa SELIC...\".";

// Every refusal writes its reason, then the same line saying nothing was changed, and gives exit
// 1.
int recusa(std::ostream& erros, const std::string& motivo) {
  erros << motivo << "\n" << selic::kNadaAlterado << "\n";
  return kSaidaRecusa;
}

// A word as a terminal's command takes it back: as it is when it holds
// only letters, digits and signs the shell leaves alone, else between
// apostrophes.
std::string para_o_terminal(const std::string& palavra) {
  // Example: "lista.csv" comes back as it is; "a b" becomes 'a b'; "d'x" becomes 'd'\''x' (the
  // quote closed, an escaped apostrophe, the quote reopened). An empty word gives '' because of
  // the empty check.
  constexpr std::string_view kSemAspas = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./+,:=@%";
  if (!palavra.empty() && palavra.find_first_not_of(kSemAspas) == std::string::npos) return palavra;
  std::string r = "'";
  for (char c : palavra) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// The failure as its number, " - " and its description.
std::string texto_falha_banco(const std::exception& e) {
  const DbFailureReport falha = db_failure_report(e);
  return std::to_string(falha.number) + " - " + falha.description;
}

}  // namespace

// Only argv[1] is compared: the option must come first, and with fewer than two arguments there is
// none.
bool pede_atualizacao_selic(int argc, char** argv) {
  return argc >= 2 && std::strcmp(argv[1], kOpcaoAtualizarSelic) == 0;
}

std::string uso_atualizacao_selic() {
  return "Uso: " + nome_do_comando() + " " + kOpcaoAtualizarSelic + " [" + kOpcaoAceitarCorrecoes + "] [ARQUIVO]";
}

int atualiza_selic_por_comando(const QStringList& argumentos, const AmbienteInicio& ambiente, Serial hoje,
                               int limite_ms, std::ostream& saida, std::ostream& erros, int espera_copia_ms) {
  // Each argument is converted with toStdString (UTF-8) and handed to the overload of bytes.
  std::vector<std::string> bytes;
  for (const QString& a : argumentos) bytes.push_back(a.toStdString());
  return atualiza_selic_por_comando(bytes, ambiente, hoje, limite_ms, saida, erros, espera_copia_ms);
}

int atualiza_selic_por_comando(const std::vector<std::string>& argumentos, const AmbienteInicio& ambiente,
                               Serial hoje, int limite_ms, std::ostream& saida, std::ostream& erros,
                               int espera_copia_ms) {
  bool aceita_correcoes = false;
  std::vector<std::string> arquivos;
  for (const std::string& a : argumentos) {
    if (a == kOpcaoAceitarCorrecoes) {
      aceita_correcoes = true;
    } else if (a.starts_with("--")) {
      // A mistyped option is not a file's name ("./--nome" is).
      erros << "Opção desconhecida: " << QString::fromLocal8Bit(a).toStdString() << "\n" << uso_atualizacao_selic()
            << "\n";
      return kSaidaUso;
    } else {
      arquivos.push_back(a);
    }
  }
  // Any other argument counts as a file: two or more is a wrong use, none means the service.
  if (arquivos.size() > 1) {
    erros << uso_atualizacao_selic() << "\n";
    return kSaidaUso;
  }

  // One update at a time, then the program's own lock, held while the
  // months are written: the program neither runs now nor starts meanwhile.
  SingleInstance atualizacao(arquivo_trava_selic(ambiente));
  switch (atualizacao.acquire()) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      return recusa(erros, kMensagemOutraAtualizacao);
    case SingleInstance::Outcome::NotWritable:
      return recusa(erros, mensagem_trava_sem_gravacao(atualizacao, Destino::Comando));
  }
  // A command bringing the working copy up to date holds the program's
  // lock for that while only: waited for, not taken for the program.
  std::optional<SingleInstance> atualizacao_da_copia(std::in_place, arquivo_trava_copia(ambiente));
  // OtherCopy after the wait of espera_copia_ms means the copy is still being brought up to date.
  switch (adquire_esperando(*atualizacao_da_copia, espera_copia_ms)) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      return recusa(erros, kMensagemCopiaAindaEmAtualizacao);
    case SingleInstance::Outcome::NotWritable:
      return recusa(erros, mensagem_trava_sem_gravacao(*atualizacao_da_copia, Destino::Comando));
  }
  SingleInstance instancia(arquivo_trava(ambiente));
  switch (instancia.acquire()) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      return recusa(erros, kMensagemProgramaAberto);
    case SingleInstance::Outcome::NotWritable:
      return recusa(erros, mensagem_trava_sem_gravacao(instancia, Destino::Comando));
  }

  // The working copy, as a start leaves it.
  const PreparoDaCopia copia = prepara_copia_de_trabalho(ambiente, Destino::Comando);
  // The copy's lock is needed only while prepara_copia_de_trabalho runs, so it is released before
  // the copy's state is judged.
  atualizacao_da_copia.reset();
  if (copia.falha) return recusa(erros, *copia.falha);
  if (const auto perdas = mensagem_perdas(copia)) erros << *perdas << "\n";
  // Only a ready or repaired copy goes on; every other state is a refusal with its own message.
  switch (copia.estado) {
    case CopiaDeTrabalho::Pronta:
    case CopiaDeTrabalho::Reparada:
    case CopiaDeTrabalho::ReparadaSemPersonalizacao:
      break;
    case CopiaDeTrabalho::EmUso:
      return recusa(erros, kMensagemCopiaEmUsoSemAtualizar);
    case CopiaDeTrabalho::InstaladaIlegivel:
      return recusa(erros, kMensagemErroAbertura);
    case CopiaDeTrabalho::NaoAtualizada:
    case CopiaDeTrabalho::NaoSubstituida:
      // For these two states nao_substituida is dereferenced, so it is taken to be set.
      return recusa(erros, mensagem_copia_nao_substituida(copia.estado, *copia.nao_substituida, Destino::Comando));
  }

  // Opening, reading and writing the database all sit in this try: any std::exception becomes a
  // refusal with the failure's number and text.
  try {
    Connection cn(copia.trabalho.toStdString(), OpenMode::ReadWrite);
    const selic::MesesDaBase base = selic::le_meses_da_base(cn);
    // A base with no SELIC month has nothing to continue from, so no file or service is consulted.
    if (base.empty()) return recusa(erros, kSemSelicNoBanco);

    selic::SerieLida serie;
    const bool do_servico = arquivos.empty();
    const std::int32_t desde = selic::primeiro_mes_pedido(base);
    if (!do_servico) {
      serie = selic::le_arquivo(arquivos.front());
    } else {
      const QString origem = selic::base_do_servico();
      const auto endereco = selic::endereco_da_serie(origem, desde);
      if (!endereco)
        return recusa(erros, selic::texto_base_invalida(origem));
      // Flushed so that the address shows before the download's wait.
      saida << "Consultando a taxa SELIC em " << endereco->toString().toStdString() << "\n" << std::flush;
      const DownloadResult r = download_and_wait(*endereco, limite_ms, selic::kTamanhoMaximo);
      if (r.outcome != DownloadResult::Outcome::Ok)
        return recusa(erros, selic::texto_falha_download(r, *endereco, limite_ms, desde));
      serie = selic::le_serie(r.body);
    }
    if (serie.erro) return recusa(erros, *serie.erro);

    // The plan's fields are then checked in this order: no months from the service, a refusal,
    // corrections not yet accepted, and only then the report.
    const selic::Plano plano = selic::grava(cn, serie.meses, hoje, aceita_correcoes);
    // No months is a refusal only for the service; a file that brings none falls through to the
    // report.
    if (plano.sem_meses && do_servico) return recusa(erros, selic::texto_sem_meses_servico(plano.desde));
    if (plano.recusa) return recusa(erros, *plano.recusa);
    if (selic::falta_aceitar(plano, aceita_correcoes))
      return recusa(erros, selic::texto_correcoes(plano.correcoes) +
                               "\nPara gravar as taxas do Banco Central no lugar das da base de dados, repita o comando "
                               "com " + kOpcaoAceitarCorrecoes + ": " + nome_do_comando() + " " + kOpcaoAtualizarSelic +
                               " " + kOpcaoAceitarCorrecoes +
                               (do_servico ? "" : " " + para_o_terminal(QString::fromLocal8Bit(arquivos.front()).toStdString())) + ".");
    if (plano.em_curso) saida << selic::texto_em_curso(*plano.em_curso) << "\n";
    if (!plano.correcoes.empty()) saida << selic::texto_corrigidos(plano.correcoes) << "\n";
    if (!plano.novos.empty()) saida << selic::texto_adicionados(plano.novos) << "\n";
    // Neither new nor corrected months: already up to date as of plan.ultimo. Otherwise the last
    // month is the last new one, or plan.ultimo when there were corrections only.
    if (plano.novos.empty() && plano.correcoes.empty()) {
      saida << selic::texto_ja_atualizada(plano.ultimo) << "\n";
    } else {
      saida << selic::texto_ultimo_mes(plano.novos.empty() ? plano.ultimo : plano.novos.back().mes) << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    return recusa(erros, texto_falha_banco(e));
  }
}

int executa_atualizacao_selic(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("PelornVD"));
  use_system_proxy();
  // The arguments as given: the toolkit's own list would turn the bytes of
  // a name that is not UTF-8 into others.
  const std::vector<std::string> argumentos(argv + std::min(argc, 2), argv + argc);
  return atualiza_selic_por_comando(argumentos, ambiente_do_sistema(), today(), selic::kLimiteDownloadMs, std::cout,
                                    std::cerr);
}

}  // namespace pelorn::shell
