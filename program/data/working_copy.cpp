#include "program/data/working_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/database.h"
#include "platform/database_check.h"
#include "platform/database_failures.h"
#include "platform/desktop/data_folders.h"
#include "platform/desktop/single_instance.h"
#include "platform/files.h"
#include "platform/write_failures.h"
#include "program/data/database_access.h"
#include "program/selic/selic_rows.h"

namespace pelorn::shell {
namespace {

// The table every start reads first; it also holds what a repair keeps.
constexpr const char* kTabelaPersonalizacao = "Personalizacao";
constexpr const char* kLePersonalizacao =
    "SELECT cd_mun, no_usuario, cd_inicializacao, in_barras, pe_multa_padrao FROM Personalizacao ORDER BY rowid";
constexpr const char* kColunasPersonalizacao[] = {"cd_mun", "no_usuario", "cd_inicializacao", "in_barras",
                                                  "pe_multa_padrao"};
constexpr const char* kMunicipioDaPersonalizacao =
    "SELECT 1 AS n FROM Municipios WHERE CD_MUNICIPIO = (SELECT cd_mun FROM Personalizacao ORDER BY rowid LIMIT 1)";
constexpr const char* kApagaPersonalizacao = "DELETE FROM Personalizacao";
constexpr const char* kGravaPersonalizacao =
    "INSERT INTO Personalizacao (cd_mun, no_usuario, cd_inicializacao, in_barras, pe_multa_padrao) "
    "VALUES (?, ?, ?, ?, ?)";

// Which installed database a working copy was made from: the digest of
// the installed file, written into every copy made of it. File dates miss
// a data folder copied or restored after the install, and file systems
// that keep no creation time.
constexpr const char* kTabelaOrigem = "Origem_Copia";
constexpr const char* kLeOrigem = "SELECT resumo_instalado FROM Origem_Copia";
constexpr const char* kGravaOrigem =
    "CREATE TABLE IF NOT EXISTS Origem_Copia (resumo_instalado TEXT NOT NULL);"
    "DELETE FROM Origem_Copia;";
constexpr const char* kInsereOrigem = "INSERT INTO Origem_Copia (resumo_instalado) VALUES (?)";

// Why a step of a replacement could not be written, in words.
constexpr const char* kCopiaNaoGravada = "a cópia não pôde ser gravada na pasta de dados";
constexpr const char* kSemEspacoNoDisco = ", porque não há espaço livre suficiente no disco";
constexpr const char* kPersonalizacaoNaoGravada = "a personalização não pôde ser gravada na cópia";
constexpr const char* kSelicNaoGravada =
    "os meses da taxa SELIC que você acrescentou ou corrigiu não puderam ser gravados na cópia";
constexpr const char* kOrigemNaoGravada =
    "a identificação do banco de dados instalado não pôde ser gravada na cópia";
// What to do, by FalhaDaSubstituicao::Remedio, for the window (which is
// opened again) and for a command (which is repeated).
constexpr const char* kConselhoSemEspaco =
    "Libere espaço no disco e abra o programa de novo, ou repita o comando: a cópia é tentada outra vez.";
constexpr const char* kConselhoOutraVez = "Abra o programa de novo, ou repita o comando: a cópia é tentada outra vez.";
constexpr const char* kConselhoSemEspacoComando =
    "Libere espaço no disco e repita o comando: a cópia é tentada outra vez.";
constexpr const char* kConselhoOutraVezComando = "Repita o comando: a cópia é tentada outra vez.";
constexpr const char* kConselhoCorrigir = "Corrija essa causa no banco de dados de trabalho ou na pasta dele:";
constexpr const char* kDepoisOutraVez = "Depois abra o programa de novo, ou repita o comando.";
constexpr const char* kDepoisOutraVezComando = "Depois repita o comando.";

using LinhaPersonalizacao = std::vector<Variant>;

// The personalisation rows and the SELIC months of a copy about to be
// replaced, read in a transaction that stays open while the connection
// lives: no other connection can change them until the replacement is done.
struct PersonalizacaoGuardada {
  std::optional<Connection> conexao;
  std::optional<std::vector<LinhaPersonalizacao>> linhas;  // none when they could not be read
  selic::MesesDaBase selic;     // empty when they could not be read
  selic::MesesDaBase correcoes;  // the months the user corrected
  bool em_uso = false;  // another program kept the copy locked past the wait
  bool selic_ilegivel = false;  // the SELIC months could not be read: the user's are lost
  bool danificada = false;  // the rows could not be read for damage (not for an older table)
};

// Whether a copy has the personalisation table: every copy the program
// ever made has one (an older one may lack a column), so one without it
// (an empty file, say) is damaged.
bool tem_personalizacao(Connection& cn) {
  try {
    return !Recordset(cn, "SELECT 1 AS n FROM sqlite_master WHERE type = 'table' AND name = ?",
                      {Variant(kTabelaPersonalizacao)})
                .eof();
  } catch (const DbError&) {
    return false;
  }
}

PersonalizacaoGuardada guarda_personalizacao(const std::string& banco) {
  PersonalizacaoGuardada g;
  try {
    g.conexao.emplace(banco, OpenMode::ReadWrite);
    g.conexao->execute_script("BEGIN");
  } catch (const DbError& e) {
    g.em_uso = e.failure() == DbFailure::Locked;
    g.selic_ilegivel = !g.em_uso;
    g.danificada = !g.em_uso;
    g.conexao.reset();
    return g;
  }
  try {
    std::vector<LinhaPersonalizacao> linhas;
    for (Recordset rs(*g.conexao, kLePersonalizacao); !rs.eof(); rs.move_next()) {
      LinhaPersonalizacao linha;
      for (const char* coluna : kColunasPersonalizacao) linha.push_back(rs.field(coluna));
      linhas.push_back(std::move(linha));
    }
    g.linhas = std::move(linhas);
  } catch (const DbError& e) {
    if (e.failure() == DbFailure::Locked) {
      g.em_uso = true;
      g.conexao.reset();
      return g;
    }
    // A damaged table may still give its first row, the one the program
    // reads (the municipality); rows that no longer read stay behind, and
    // the months may still read.
    g.danificada = e.failure() != DbFailure::Other || !tem_personalizacao(*g.conexao);
    try {
      Recordset rs(*g.conexao, std::string(kLePersonalizacao) + " LIMIT 1");
      if (!rs.eof()) {
        LinhaPersonalizacao linha;
        for (const char* coluna : kColunasPersonalizacao) linha.push_back(rs.field(coluna));
        g.linhas = std::vector<LinhaPersonalizacao>{std::move(linha)};
      }
    } catch (const DbError&) {
    }
  }
  try {
    g.selic = selic::le_meses(*g.conexao);
    g.correcoes = selic::le_correcoes(*g.conexao);
  } catch (const DbError&) {
    // A damaged series: the new copy's own months only.
    g.selic = {};
    g.correcoes = {};
    g.selic_ilegivel = true;
  }
  return g;
}

// A write into the new copy that failed for want of room, access or a sound
// disk: the new copy cannot take the old one's place now. Any other failure
// (rows the new copy's table refuses) is about the rows, not the disk.
bool falha_de_gravacao(const DbError& e) { return e.failure() != DbFailure::Other; }

using Remedio = FalhaDaSubstituicao::Remedio;

// What a write into the new copy that the engine refused asks of the user:
// room on the disk, a copy or folder he may write, or nothing but a new try.
Remedio remedio_do_banco(const std::exception& e) {
  const auto* erro = dynamic_cast<const DbError*>(&e);
  switch (erro ? erro->failure() : DbFailure::Other) {
    case DbFailure::DiskFull: return Remedio::LiberarEspaco;
    case DbFailure::ReadOnly:
    case DbFailure::CannotOpen: return Remedio::CorrigirCausa;
    default: return Remedio::OutraVez;
  }
}

// The same of a copy the system refused, by its reason.
Remedio remedio_do_sistema(int erro) {
  switch (failure_kind(erro)) {
    case FailureKind::Passing: return Remedio::OutraVez;
    case FailureKind::DiskFull: return Remedio::LiberarEspaco;
    case FailureKind::Lasting: return Remedio::CorrigirCausa;
  }
  return Remedio::OutraVez;
}

FalhaDaSubstituicao falha_no_banco(FalhaDaSubstituicao::Etapa etapa, const char* texto, const std::exception& e) {
  const DbFailureReport r = db_failure_report(e);
  return {etapa, std::string(texto) + " (" + std::to_string(r.number) + " - " + r.description + ")",
          remedio_do_banco(e), {}};
}

// Puts the rows into a new copy of the database when they are valid there:
// its table takes them, and the first row names one of its municipalities
// (the main window ends the program at every start while it does not).
// Otherwise the copy is left without any, as on a first run, and the
// answer is false. A write that fails on the disk's account is thrown.
bool leva_personalizacao(const std::string& banco, const std::vector<LinhaPersonalizacao>& linhas) {
  try {
    Connection cn(banco, OpenMode::ReadWrite);
    cn.execute_script("BEGIN");
    cn.execute(kApagaPersonalizacao);
    for (const auto& linha : linhas) cn.execute(kGravaPersonalizacao, linha);
    if (!linhas.empty() && Recordset(cn, kMunicipioDaPersonalizacao).eof()) {
      cn.execute_script("ROLLBACK");
      return false;
    }
    cn.execute_script("COMMIT");
    return true;
  } catch (const DbError& e) {
    if (falha_de_gravacao(e)) throw;
    return false;  // the connection's end rolls back what was written
  }
}

// What a new copy of the database takes over of the SELIC months of the
// copy it replaces, planned on the installed copy (which the new one
// copies). A failure to read the installed copy is thrown: the months
// would be lost.
selic::Transporte planeja_selic(const QString& instalado, const PersonalizacaoGuardada& g) {
  if (g.selic.empty() && g.correcoes.empty()) return {};
  Connection cn(instalado.toStdString());
  return selic::planeja_transporte(g.selic, g.correcoes, selic::le_meses(cn));
}

// The files the database engine keeps beside a database while it writes.
constexpr const char* kArquivosDoMotor[] = {"-journal", "-wal", "-shm"};

// What the working copy needs.
enum class Necessidade { Nenhuma, Primeira, Atualizacao, Reparo };

// `resumo` is the installed copy's digest (none when it cannot be read:
// the dates alone decide then).
Necessidade necessidade(const QString& instalado, const QString& trabalho, const std::optional<std::string>& resumo) {
  if (!QFileInfo::exists(trabalho)) return Necessidade::Primeira;
  if (precisa_copiar(data_criacao(trabalho), data_criacao(instalado))) return Necessidade::Atualizacao;
  // A copy without a table of the installed one, or without the rows of a
  // reference table that the installed one fills, fails every query on it.
  // Only the personalisation may be empty.
  std::vector<ExpectedTable> tabelas = tables_of(instalado.toStdString());
  for (ExpectedTable& t : tabelas)
    if (t.name == kTabelaPersonalizacao) t.has_rows = false;
  if (check_database(trabalho.toStdString(), kTabelaPersonalizacao, tabelas).health == DatabaseHealth::Damaged)
    return Necessidade::Reparo;
  // Made from another installed copy, or before copies kept their origin.
  if (resumo && origem_da_copia(trabalho) != resumo) return Necessidade::Atualizacao;
  return Necessidade::Nenhuma;
}

// Why the copy of the installed file could not be made: the folder's disk
// short of room for it (a copy cut short by a full disk may come back
// with the reason of a failed write only), else the system's reason of
// the call that failed (`erro`, 0 when none is known).
FalhaDaSubstituicao falha_na_copia(const QString& instalado, const QString& trabalho, int erro) {
  std::error_code ec_espaco, ec_tamanho;
  const auto espaco = std::filesystem::space(QFileInfo(trabalho).path().toStdString(), ec_espaco);
  const auto tamanho = std::filesystem::file_size(instalado.toStdString(), ec_tamanho);
  if (!ec_espaco && !ec_tamanho && espaco.available < tamanho)
    return {FalhaDaSubstituicao::Etapa::Copia, std::string(kCopiaNaoGravada) + kSemEspacoNoDisco,
            Remedio::LiberarEspaco, {}};
  return {FalhaDaSubstituicao::Etapa::Copia,
          std::string(kCopiaNaoGravada) + (erro != 0 ? " (" + write_failure_text(erro) + ")" : std::string()),
          remedio_do_sistema(erro), {}};
}

}  // namespace

std::optional<std::string> resumo_do_instalado(const QString& instalado) {
  QFile f(instalado);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!h.addData(&f) || f.error() != QFileDevice::NoError) return std::nullopt;
  return h.result().toHex().toStdString();
}

std::optional<std::string> origem_da_copia(const QString& trabalho) {
  try {
    Connection cn(trabalho.toStdString());
    if (Recordset(cn, "SELECT 1 AS n FROM sqlite_master WHERE type = 'table' AND name = ?", {Variant(kTabelaOrigem)})
            .eof())
      return std::nullopt;
    Recordset rs(cn, kLeOrigem);
    if (rs.eof()) return std::nullopt;
    return rs.text("resumo_instalado");
  } catch (const DbError&) {
    return std::nullopt;
  }
}

QDateTime data_criacao(const QString& arquivo) {
  const QFileInfo fi(arquivo);
  const QDateTime nascimento = fi.birthTime();
  return nascimento.isValid() ? nascimento : fi.lastModified();
}

bool precisa_copiar(std::optional<QDateTime> criacao_trabalho, const QDateTime& criacao_instalada) {
  return !criacao_trabalho || *criacao_trabalho < criacao_instalada;
}

bool substitui_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                 const std::function<bool(const std::string& copia)>& ajuste) {
  const std::string destino = trabalho.toStdString();
  // How private the user made the copy it replaces (through a link, the
  // file at its end).
  struct stat antiga {};
  const bool tem_antiga = ::stat(destino.c_str(), &antiga) == 0 && S_ISREG(antiga.st_mode);
  return replace_file_with_copy(instalado.toStdString(), destino, [&](const std::filesystem::path& copia) {
    if (ajuste && !ajuste(copia.string())) return false;
    // The new copy is never more open than the old one: it keeps of the
    // permissions a new file gets only those the old copy had, and always
    // its owner's reading and writing.
    if (tem_antiga) {
      struct stat nova {};
      if (::stat(copia.c_str(), &nova) != 0) return false;
      const mode_t modo = (nova.st_mode & antiga.st_mode & 0777) | S_IRUSR | S_IWUSR;
      if (modo != (nova.st_mode & 07777) && ::chmod(copia.c_str(), modo) != 0) return false;
    }
    // A rollback journal left by a crash belongs to the old copy; beside
    // the new one the engine would play it back into it.
    for (const char* sufixo : kArquivosDoMotor) {
      std::error_code ignorado;
      std::filesystem::remove(destino + sufixo, ignorado);
    }
    return true;
  });
}

CopiaDeTrabalho atualiza_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                           std::optional<FalhaDaSubstituicao>* falha, bool* selic_perdida) {
  // Temporary copies of replacements that a crash cut short: full-size
  // files that nothing else would ever remove.
  remove_leftover_temporaries(trabalho.toStdString());
  const std::optional<std::string> resumo = resumo_do_instalado(instalado);
  const Necessidade n = necessidade(instalado, trabalho, resumo);
  if (n == Necessidade::Nenhuma) return CopiaDeTrabalho::Pronta;
  if (check_database(instalado.toStdString(), kTabelaPersonalizacao).health != DatabaseHealth::Sound)
    return CopiaDeTrabalho::InstaladaIlegivel;
  // The personalisation of the copy being replaced, updated or repaired
  // alike, goes over to the new one. A copy that another program keeps
  // locked past the wait of every connection is not replaced: its rows
  // would be lost.
  PersonalizacaoGuardada guardada;
  if (n != Necessidade::Primeira) guardada = guarda_personalizacao(trabalho.toStdString());
  if (guardada.em_uso) return CopiaDeTrabalho::EmUso;
  const CopiaDeTrabalho nao_substituida =
      n == Necessidade::Atualizacao ? CopiaDeTrabalho::NaoAtualizada : CopiaDeTrabalho::NaoSubstituida;
  std::optional<FalhaDaSubstituicao> motivo;
  selic::Transporte transporte;
  try {
    transporte = planeja_selic(instalado, guardada);
  } catch (const DbError& e) {
    motivo = falha_no_banco(FalhaDaSubstituicao::Etapa::Selic, kSelicNaoGravada, e);
  }
  bool mantida = false;
  const bool substituida = !motivo && substitui_copia_de_trabalho(instalado, trabalho, [&](const std::string& copia) {
    try {
      mantida = guardada.linhas && leva_personalizacao(copia, *guardada.linhas);
    } catch (const DbError& e) {
      motivo = falha_no_banco(FalhaDaSubstituicao::Etapa::Personalizacao, kPersonalizacaoNaoGravada, e);
      return false;
    }
    try {
      Connection cn(copia, OpenMode::ReadWrite);
      selic::grava_transporte(cn, transporte);
    } catch (const DbError& e) {
      motivo = falha_no_banco(FalhaDaSubstituicao::Etapa::Selic, kSelicNaoGravada, e);
      return false;
    }
    if (!resumo) return true;
    try {
      Connection cn(copia, OpenMode::ReadWrite);
      cn.execute_script("BEGIN");
      cn.execute_script(kGravaOrigem);
      cn.execute(kInsereOrigem, {Variant(*resumo)});
      cn.execute_script("COMMIT");
    } catch (const DbError& e) {
      motivo = falha_no_banco(FalhaDaSubstituicao::Etapa::Origem, kOrigemNaoGravada, e);
      return false;
    }
    return true;
  });
  // The reason of the call that failed, before the clean-up can change it.
  const int erro_da_copia = errno;
  guardada.conexao.reset();
  if (!substituida) {
    // What the new copy's engine left beside it goes with it.
    remove_leftover_temporaries(trabalho.toStdString());
    if (falha) {
      *falha = motivo ? *motivo : falha_na_copia(instalado, trabalho, erro_da_copia);
      // The file the replacement writes: where a link leads, its folder.
      const std::filesystem::path escrito = final_target(trabalho.toStdString());
      (*falha)->copia = escrito.empty() ? trabalho.toStdString() : escrito.string();
    }
    return nao_substituida;
  }
  if (selic_perdida) *selic_perdida = guardada.selic_ilegivel;
  // After a first copy, or an update whose rows do not hold in the new
  // copy, the first-run personalisation asks for them. An older copy whose
  // personalisation no longer reads was damaged as well: the user is told
  // to choose his municipality again, as after a repair.
  if (n == Necessidade::Primeira || (n == Necessidade::Atualizacao && (guardada.linhas || !guardada.danificada)))
    return CopiaDeTrabalho::Pronta;
  return mantida ? CopiaDeTrabalho::Reparada : CopiaDeTrabalho::ReparadaSemPersonalizacao;
}

std::string mensagem_copia_nao_substituida(CopiaDeTrabalho estado, const FalhaDaSubstituicao& falha, Destino destino) {
  const bool comando = destino == Destino::Comando;
  const bool atualizacao = estado == CopiaDeTrabalho::NaoAtualizada;
  std::string conselho;
  switch (falha.remedio) {
    case Remedio::OutraVez: conselho = comando ? kConselhoOutraVezComando : kConselhoOutraVez; break;
    case Remedio::LiberarEspaco: conselho = comando ? kConselhoSemEspacoComando : kConselhoSemEspaco; break;
    case Remedio::CorrigirCausa:
      conselho = std::string(kConselhoCorrigir) + "\n" + falha.copia + "\n" +
                 (comando ? kDepoisOutraVezComando : kDepoisOutraVez);
      break;
  }
  return std::string(atualizacao ? kMensagemNaoAtualizada : kMensagemNaoSubstituida) + " " + falha.motivo + ".\n" +
         (atualizacao ? std::string(kAnteriorMantido) + "\n" : std::string()) + conselho;
}

PreparoDaCopia prepara_copia_de_trabalho(const AmbienteInicio& ambiente, Destino destino) {
  PreparoDaCopia p;
  const QString instalado = QDir(ambiente.pasta_instalada).filePath(kArquivoBanco);
  if (!QFileInfo::exists(instalado)) {
    p.falha = kMensagemBancoNaoEncontrado;
    return p;
  }
  p.pasta_dados = pasta_dados_do_usuario(ambiente);
  if (const FolderFault f = make_folder(p.pasta_dados); f.kind != FolderFault::Kind::None) {
    p.falha = mensagem_da_pasta(p.pasta_dados, f, destino);
    return p;
  }
  p.trabalho = QDir(p.pasta_dados).filePath(kArquivoBanco);
  p.estado = atualiza_copia_de_trabalho(instalado, p.trabalho, &p.nao_substituida, &p.selic_perdida);
  return p;
}

std::optional<std::string> mensagem_perdas(const PreparoDaCopia& copia) {
  if (copia.estado == CopiaDeTrabalho::ReparadaSemPersonalizacao)
    return std::string(kMensagemPersonalizacaoPerdida) +
           (copia.selic_perdida ? std::string(" ") + kMensagemSelicPerdida : std::string());
  if (!copia.selic_perdida) return std::nullopt;
  return std::string(copia.estado == CopiaDeTrabalho::Reparada ? kMensagemCopiaDanificadaSubstituida : "") +
         kMensagemSelicPerdida;
}

BancoParaLeitura banco_para_leitura(const AmbienteInicio& ambiente, int espera_ms) {
  BancoParaLeitura b;
  const QString instalado = QDir(ambiente.pasta_instalada).filePath(kArquivoBanco);
  if (!QFileInfo(instalado).isFile()) {
    b.falha = kMensagemBancoNaoEncontrado;
    return b;
  }
  const QString pasta_dados = pasta_dados_do_usuario(ambiente);
  const QString trabalho = QDir(pasta_dados).filePath(kArquivoBanco);
  // A file where the folder must be, or a folder above it closed to the
  // user, is no program that never ran: the municipality chosen may be in
  // a copy out of reach.
  if (const FolderFault f = folder_in_the_way(pasta_dados); f.kind != FolderFault::Kind::None) {
    b.falha = mensagem_da_pasta(pasta_dados, f, Destino::Comando);
    return b;
  }
  // Never run: the installed copy is the one a start would make.
  if (!QFileInfo::exists(trabalho)) {
    b.pasta = ambiente.pasta_instalada;
    return b;
  }
  b.pasta = pasta_dados;
  // The installed copy is read once: the wait below changes only the
  // working copy.
  const std::optional<std::string> resumo = resumo_do_instalado(instalado);
  const auto em_dia = [&] { return necessidade(instalado, trabalho, resumo) == Necessidade::Nenhuma; };
  if (em_dia()) return b;

  // One command brings the copy up to date at a time; the others wait for
  // it, and then find the copy up to date.
  SingleInstance atualizacao(arquivo_trava_copia(ambiente));
  switch (adquire_esperando(atualizacao, espera_ms)) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      b.falha = kMensagemCopiaAindaEmAtualizacao;
      return b;
    case SingleInstance::Outcome::NotWritable:
      b.falha = mensagem_trava_sem_gravacao(atualizacao, Destino::Comando);
      return b;
  }
  if (em_dia()) return b;

  // The update writes: not while the program runs (or the command line's
  // SELIC update, which holds the same lock), nor while it starts. Another
  // command's update holds it only inside the lock just taken.
  SingleInstance instancia(arquivo_trava(ambiente));
  switch (instancia.acquire()) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      b.falha = atualizacao_selic_em_curso(ambiente) ? kMensagemSelicEmCursoSemAtualizar : kMensagemAbertoSemAtualizar;
      return b;
    case SingleInstance::Outcome::NotWritable:
      b.falha = mensagem_trava_sem_gravacao(instancia, Destino::Comando);
      return b;
  }
  const PreparoDaCopia copia = prepara_copia_de_trabalho(ambiente, Destino::Comando);
  if (copia.falha) {
    b.falha = copia.falha;
    return b;
  }
  if (const auto perdas = mensagem_perdas(copia)) b.avisos.push_back(*perdas);
  switch (copia.estado) {
    case CopiaDeTrabalho::Pronta:
    case CopiaDeTrabalho::Reparada:
    case CopiaDeTrabalho::ReparadaSemPersonalizacao:
      break;
    case CopiaDeTrabalho::EmUso:
      b.falha = kMensagemCopiaEmUsoSemAtualizar;
      break;
    case CopiaDeTrabalho::InstaladaIlegivel:
      b.falha = kMensagemErroAbertura;
      break;
    case CopiaDeTrabalho::NaoAtualizada:
    case CopiaDeTrabalho::NaoSubstituida:
      b.falha = mensagem_copia_nao_substituida(copia.estado, *copia.nao_substituida, Destino::Comando);
      break;
  }
  return b;
}

}  // namespace pelorn::shell
