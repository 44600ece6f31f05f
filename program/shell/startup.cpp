#include "startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/database.h"
#include "platform/database_check.h"
#include "platform/desktop/data_folders.h"
#include "platform/desktop/install_manifest.h"
#include "platform/desktop/single_instance.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "calculation_object.h"
#include "program/shell/command_name.h"
#include "program/shell/database_access.h"
#include "program/shell/selic_rows.h"
#include "program/shell/selic_series.h"
#include "program/shell/selic_update.h"
#include "program/shell/state.h"

namespace pelorn::shell {
namespace {

constexpr const char* kMensagemInstalacao = "A aplicação não foi instalada corretamente. Executar a instalação.";
constexpr const char* kSubpastaEmpresa = "Programas TZV";
constexpr const char* kSubpastaPrograma = "Pelorn Vesto Dabril";

// Error numbers and descriptions of the file-version reading.
constexpr int kErroArquivoInexistente = 53;
constexpr const char* kDescricaoArquivoInexistente = "Arquivo não encontrado";
constexpr int kErroSemVersao = 1813;
constexpr const char* kDescricaoSemVersao = "Informação de versão não encontrada no arquivo";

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
};

PersonalizacaoGuardada guarda_personalizacao(const std::string& banco) {
  PersonalizacaoGuardada g;
  try {
    g.conexao.emplace(banco, OpenMode::ReadWrite);
    g.conexao->execute_script("BEGIN");
    std::vector<LinhaPersonalizacao> linhas;
    for (Recordset rs(*g.conexao, kLePersonalizacao); !rs.eof(); rs.move_next()) {
      LinhaPersonalizacao linha;
      for (const char* coluna : kColunasPersonalizacao) linha.push_back(rs.field(coluna));
      linhas.push_back(std::move(linha));
    }
    g.linhas = std::move(linhas);
  } catch (const DbError& e) {
    g.em_uso = e.failure() == DbFailure::Locked;
    g.conexao.reset();
    return g;
  }
  try {
    g.selic = selic::le_meses(*g.conexao);
    g.correcoes = selic::le_correcoes(*g.conexao);
  } catch (const DbError&) {
    // A damaged series: the new copy's own months only.
  }
  return g;
}

// Puts the rows into a new copy of the database when they are valid there:
// its table takes them, and the first row names one of its municipalities
// (the main window ends the program at every start while it does not).
// Otherwise the copy is left without any, as on a first run.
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
  } catch (const DbError&) {
    return false;  // the connection's end rolls back what was written
  }
}

// What a new copy of the database takes over of the SELIC months of the
// copy it replaces, planned on the installed copy (which the new one
// copies); nothing when the installed copy cannot be read.
selic::Transporte planeja_selic(const QString& instalado, const PersonalizacaoGuardada& g) {
  if (g.selic.empty() && g.correcoes.empty()) return {};
  try {
    Connection cn(instalado.toStdString());
    return selic::planeja_transporte(g.selic, g.correcoes, selic::le_meses(cn));
  } catch (const DbError&) {
    return {};
  }
}

// Puts those months into the new copy; answers whether they went in (a
// failure leaves the new copy with its own months).
bool leva_selic(const std::string& banco, const selic::Transporte& t) {
  if (t.vazio()) return true;
  try {
    Connection cn(banco, OpenMode::ReadWrite);
    selic::grava_transporte(cn, t);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

// The files the database engine keeps beside a database while it writes.
constexpr const char* kArquivosDoMotor[] = {"-journal", "-wal", "-shm"};

}  // namespace

bool substitui_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                 const std::function<bool(const std::string& copia)>& ajuste) {
  const std::string destino = trabalho.toStdString();
  return replace_file_with_copy(instalado.toStdString(), destino, [&](const std::filesystem::path& copia) {
    if (ajuste && !ajuste(copia.string())) return false;
    // A rollback journal left by a crash belongs to the old copy; beside
    // the new one the engine would play it back into it.
    for (const char* sufixo : kArquivosDoMotor) {
      std::error_code ignorado;
      std::filesystem::remove(destino + sufixo, ignorado);
    }
    return true;
  });
}

std::string mensagem_selic_nao_mantida(const std::vector<std::int32_t>& meses) {
  const bool um = meses.size() == 1;
  return std::string("A base de dados foi atualizada para a versão instalada, mas não foi possível manter nela ") +
         (um ? "o mês da taxa SELIC que você acrescentou ou corrigiu: " : "os meses da taxa SELIC que você acrescentou ou corrigiu: ") +
         selic::texto_lista_meses(meses) + ". Acrescente-" + (um ? "o" : "os") +
         " de novo com o menu Utilitários, \"Atualizar taxa SELIC...\", ou o comando " + nome_do_comando() +
         " --atualizar-selic.";
}

std::string mensagem_pasta_sem_gravacao(const QString& pasta) {
  return std::string(kMensagemPastaSemGravacao) + "\n" + pasta.toStdString() + "\n" + kConselhoPastaSemGravacao;
}

std::string mensagem_arquivo_de_bloqueio(const QString& arquivo, LockFileProblem problema) {
  const char* defeito = kBloqueioIlegivel;
  switch (problema) {
    case LockFileProblem::Link: defeito = kBloqueioLink; break;
    case LockFileProblem::Folder: defeito = kBloqueioPasta; break;
    case LockFileProblem::NotAFile: defeito = kBloqueioNaoArquivo; break;
    case LockFileProblem::Unreadable:
    case LockFileProblem::None: break;
  }
  return std::string(kMensagemArquivoDeBloqueio) + "\n" + arquivo.toStdString() + "\n" + defeito + "\n" +
         kConselhoArquivoDeBloqueio;
}

std::string mensagem_trava_sem_gravacao(const SingleInstance& instancia) {
  if (const LockFileProblem problema = instancia.lock_file_problem(); problema != LockFileProblem::None)
    return mensagem_arquivo_de_bloqueio(instancia.file(), problema);
  return mensagem_pasta_sem_gravacao(instancia.folder());
}

VersaoPrograma versao_programa() {
  return VersaoPrograma{PELORN_VERSAO_MAJOR, PELORN_VERSAO_MINOR, PELORN_VERSAO_COMENTARIO};
}

std::string texto_versao(const VersaoPrograma& v) {
  return "Versão " + std::to_string(v.major) + "." + std::to_string(v.minor);
}

VersaoBiblioteca le_versao_biblioteca(const QString& pasta_programa, const QString& arquivo) {
  VersaoBiblioteca v;
  const QFileInfo link(QDir(pasta_programa).filePath(arquivo));
  const QString real = link.exists() ? link.canonicalFilePath() : QString();
  if (real.isEmpty()) {
    v.numero_erro = kErroArquivoInexistente;
    v.descricao_erro = kDescricaoArquivoInexistente;
    return v;
  }
  const QString nome = QFileInfo(real).fileName();
  const QString prefixo = arquivo + QLatin1Char('.');
  if (!nome.startsWith(prefixo) || nome.size() == prefixo.size()) {
    v.numero_erro = kErroSemVersao;
    v.descricao_erro = kDescricaoSemVersao;
    return v;
  }
  v.versao = nome.mid(prefixo.size()).toStdString();
  const auto ponto = v.versao.find('.');
  if (ponto == std::string::npos || ponto == 0) {
    v.numero_erro = kErroSemVersao;
    v.descricao_erro = kDescricaoSemVersao;
    return v;
  }
  v.major = v.versao.substr(0, ponto);
  v.lida = true;
  return v;
}

std::string mensagem_versao_ilegivel(const VersaoBiblioteca& v, const char* nome) {
  return std::string(kMensagemInstalacao) + "\r\n" + v.descricao_erro + ", " + std::to_string(v.numero_erro) + ", " +
         nome + " " + v.versao;
}

std::string mensagem_versoes_diferentes(const std::string& major_calculo, const std::string& major_servico) {
  return std::string(kMensagemInstalacao) + "\r\nTessor Mavind, " + major_calculo + ", " + major_servico;
}

bool instalacao_confere(const QString& pasta_programa, const VersaoPrograma& v) {
  const QString manifesto = QDir(pasta_programa).filePath(kInstallManifestName);
  const auto pasta = read_install_value(manifesto, QStringLiteral("SOFTWARE/Programas TZV/Pelorn Vesto Dabril"),
                                        QStringLiteral("Install_Dir"));
  const auto versao = read_install_value(manifesto, QStringLiteral("Uninstall/Pelorn Vesto Dabril"),
                                         QStringLiteral("DisplayVersion"));
  const QString esperada = QString::number(v.major) + QLatin1Char('.') + QString::number(v.minor);
  return pasta && *pasta == pasta_programa && versao && *versao == esperada;
}

QDateTime data_criacao(const QString& arquivo) {
  const QFileInfo fi(arquivo);
  const QDateTime nascimento = fi.birthTime();
  return nascimento.isValid() ? nascimento : fi.lastModified();
}

bool precisa_copiar(std::optional<QDateTime> criacao_trabalho, const QDateTime& criacao_instalada) {
  return !criacao_trabalho || *criacao_trabalho < criacao_instalada;
}

CopiaDeTrabalho atualiza_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                           std::vector<std::int32_t>* selic_perdida) {
  // Temporary copies of replacements that a crash cut short: full-size
  // files that nothing else would ever remove.
  remove_leftover_temporaries(trabalho.toStdString());
  std::optional<QDateTime> criacao;
  if (QFileInfo::exists(trabalho)) criacao = data_criacao(trabalho);
  const bool antiga = precisa_copiar(criacao, data_criacao(instalado));
  // A copy without a table of the installed one, or without the rows of a
  // reference table that the installed one fills, fails every query on it.
  // Only the personalisation may be empty.
  bool danificada = false;
  if (!antiga) {
    std::vector<ExpectedTable> tabelas = tables_of(instalado.toStdString());
    for (ExpectedTable& t : tabelas)
      if (t.name == kTabelaPersonalizacao) t.has_rows = false;
    danificada = check_database(trabalho.toStdString(), kTabelaPersonalizacao, tabelas).health == DatabaseHealth::Damaged;
  }
  if (!antiga && !danificada) return CopiaDeTrabalho::Pronta;
  if (check_database(instalado.toStdString(), kTabelaPersonalizacao).health != DatabaseHealth::Sound)
    return CopiaDeTrabalho::InstaladaIlegivel;
  // The personalisation of the copy being replaced, updated or repaired
  // alike, goes over to the new one. A copy that another program keeps
  // locked past the wait of every connection is not replaced: its rows
  // would be lost.
  PersonalizacaoGuardada guardada;
  if (criacao) guardada = guarda_personalizacao(trabalho.toStdString());
  if (guardada.em_uso) return CopiaDeTrabalho::EmUso;
  bool mantida = false;
  const selic::Transporte transporte = planeja_selic(instalado, guardada);
  bool selic_mantida = true;
  const bool substituida = substitui_copia_de_trabalho(instalado, trabalho, [&](const std::string& copia) {
    mantida = guardada.linhas && leva_personalizacao(copia, *guardada.linhas);
    selic_mantida = leva_selic(copia, transporte);
    return true;
  });
  guardada.conexao.reset();
  // The months not kept are told: the user adds them again.
  if (substituida && !selic_mantida && selic_perdida) {
    std::set<std::int32_t> meses;
    for (const auto& [mes, taxa] : transporte.acrescentados) meses.insert(mes);
    for (const auto& [mes, taxa] : transporte.corrigidos) meses.insert(mes);
    selic_perdida->assign(meses.begin(), meses.end());
  }
  // Not copied: the database test that follows reports the copy. After an
  // update without the rows the first-run personalisation asks for them.
  if (antiga || !substituida) return CopiaDeTrabalho::Pronta;
  return mantida ? CopiaDeTrabalho::Reparada : CopiaDeTrabalho::ReparadaSemPersonalizacao;
}

QString texto_pasta(const QString& pasta) {
  return pasta.size() > 110 ? pasta.left(110) + QStringLiteral(" ...") : pasta;
}

QString arquivo_trava(const AmbienteInicio& ambiente) {
  return QDir(QDir(ambiente.raiz_dados_usuario).filePath(kSubpastaEmpresa)).filePath(QStringLiteral("PelornVD.lock"));
}

QString arquivo_trava_selic(const AmbienteInicio& ambiente) {
  return QDir(QDir(ambiente.raiz_dados_usuario).filePath(kSubpastaEmpresa)).filePath(QStringLiteral("PelornVD-selic.lock"));
}

bool atualizacao_selic_em_curso(const AmbienteInicio& ambiente) {
  return SingleInstance(arquivo_trava_selic(ambiente)).acquire() == SingleInstance::Outcome::OtherCopy;
}

QString pasta_dados_do_usuario(const AmbienteInicio& ambiente) {
  return QDir(QDir(ambiente.raiz_dados_usuario).filePath(kSubpastaEmpresa)).filePath(kSubpastaPrograma);
}

PreparoDaCopia prepara_copia_de_trabalho(const AmbienteInicio& ambiente) {
  PreparoDaCopia p;
  const QString instalado = QDir(ambiente.pasta_instalada).filePath(kArquivoBanco);
  if (!QFileInfo::exists(instalado)) {
    p.falha = kMensagemBancoNaoEncontrado;
    return p;
  }
  p.pasta_dados = pasta_dados_do_usuario(ambiente);
  if (!ensure_folder(p.pasta_dados) || !QFileInfo(p.pasta_dados).isWritable()) {
    p.falha = mensagem_pasta_sem_gravacao(p.pasta_dados);
    return p;
  }
  p.trabalho = QDir(p.pasta_dados).filePath(kArquivoBanco);
  p.estado = atualiza_copia_de_trabalho(instalado, p.trabalho, &p.selic_nao_mantida);
  return p;
}

AmbienteInicio ambiente_do_sistema() {
  AmbienteInicio a;
  a.pasta_programa = program_folder();
  a.raiz_dados_usuario = user_data_root();
  a.pasta_instalada = a.pasta_programa;
  return a;
}

std::unique_ptr<SingleInstance> verifica_inicio(const AmbienteInicio& ambiente) {
  EstadoPrograma& e = estado();
  const VersaoPrograma versao = versao_programa();
  e.titulo_aplicacao = kTituloAplicacao;
  set_default_caption(kTituloAplicacao);  // boxes of the libraries that bring no title
  e.versao_aplicacao = texto_versao(versao);
  e.pasta_programa = ambiente.pasta_programa.toStdString();

  // One copy per user.
  auto instancia = std::make_unique<SingleInstance>(arquivo_trava(ambiente));
  switch (instancia->acquire()) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      // The command line's update holds the same lock while it writes.
      message_box(e.titulo_aplicacao,
                  atualizacao_selic_em_curso(ambiente) ? kMensagemAtualizacaoSelicEmCurso : kMensagemOutraCopia,
                  MsgIcon::None);
      encerra_programa(1);
    case SingleInstance::Outcome::NotWritable:
      message_box(e.titulo_aplicacao, mensagem_trava_sem_gravacao(*instancia), MsgIcon::Critical);
      encerra_programa(1);
  }

  // The two calculation libraries, same major version.
  const VersaoBiblioteca calculo = le_versao_biblioteca(ambiente.pasta_programa, QStringLiteral("libcalculo.so"));
  if (!calculo.lida) {
    message_box(e.titulo_aplicacao, mensagem_versao_ilegivel(calculo, "Calculo"), MsgIcon::Critical);
    encerra_programa(1);
  }
  const VersaoBiblioteca servico = le_versao_biblioteca(ambiente.pasta_programa, QStringLiteral("libvetrasco.so"));
  if (!servico.lida) {
    message_box(e.titulo_aplicacao, mensagem_versao_ilegivel(servico, "Vetrasco"), MsgIcon::Critical);
    encerra_programa(1);
  }
  if (calculo.major != servico.major) {
    message_box(e.titulo_aplicacao, mensagem_versoes_diferentes(calculo.major, servico.major), MsgIcon::Critical);
    encerra_programa(1);
  }
  e.versao_aplicacao += "." + calculo.major;

  // The installation's own entries: a warning only.
  if (!instalacao_confere(ambiente.pasta_programa, versao))
    message_box(e.titulo_aplicacao, kMensagemInstalacao, MsgIcon::Critical);

  e.obj_vetrasco = cria_objeto_calculo();

  // Data folders and the working copy of the database.
  e.dados_comum = ambiente.pasta_instalada.toStdString();
  const PreparoDaCopia copia = prepara_copia_de_trabalho(ambiente);
  if (copia.falha) {
    message_box(e.titulo_aplicacao, *copia.falha, MsgIcon::Critical);
    encerra_programa(1);
  }
  e.dados_usuario = copia.pasta_dados.toStdString();
  if (!copia.selic_nao_mantida.empty())
    message_box(e.titulo_aplicacao, mensagem_selic_nao_mantida(copia.selic_nao_mantida), MsgIcon::Exclamation);
  switch (copia.estado) {
    case CopiaDeTrabalho::Pronta:
    case CopiaDeTrabalho::Reparada:
      break;
    case CopiaDeTrabalho::ReparadaSemPersonalizacao:
      message_box(e.titulo_aplicacao, kMensagemPersonalizacaoPerdida, MsgIcon::Exclamation);
      break;
    case CopiaDeTrabalho::EmUso:
      message_box(e.titulo_aplicacao, kMensagemCopiaEmUso, MsgIcon::Exclamation);
      break;
    case CopiaDeTrabalho::InstaladaIlegivel:
      message_box(e.titulo_aplicacao, kMensagemErroAbertura, MsgIcon::Exclamation);
      encerra_programa(1);
  }
  return instancia;
}

}  // namespace pelorn::shell
