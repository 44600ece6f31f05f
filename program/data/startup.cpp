/*
 * Checks at each start that the program may run: one copy per user, the two calculation libraries
 * readable and of the same major version, the installation entries, and a usable working copy of
 * the database. verifica_inicio fills the program-wide state on the way, creates the calculation
 * object and prepares the working copy. Any step that cannot go on shows a message box and ends
 * the program with code 1. verifica_formato_data checks the system's date format on its own.
 */
#include "program/data/startup.h"

#include <QDir>
#include <QFileInfo>

#include "platform/desktop/install_manifest.h"
#include "platform/desktop/single_instance.h"
#include "platform/messages.h"
#include "calculation_object.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/data/state.h"

namespace pelorn::shell {
namespace {

constexpr const char* kMensagemInstalacao = "A aplicação não foi instalada corretamente. Executar a instalação.";

// Error numbers and descriptions of the file-version reading.
constexpr int kErroArquivoInexistente = 53;
constexpr const char* kDescricaoArquivoInexistente = "Arquivo não encontrado";
constexpr int kErroSemVersao = 1813;
constexpr const char* kDescricaoSemVersao = "Informação de versão não encontrada no arquivo";

}  // namespace

VersaoPrograma versao_programa() {
  return VersaoPrograma{PELORN_VERSAO_MAJOR, PELORN_VERSAO_MINOR, PELORN_VERSAO_COMENTARIO};
}

std::string texto_versao(const VersaoPrograma& v) {
  return "Versão " + std::to_string(v.major) + "." + std::to_string(v.minor);
}

VersaoBiblioteca le_versao_biblioteca(const QString& pasta_programa, const QString& arquivo) {
  VersaoBiblioteca v;
  const QFileInfo link(QDir(pasta_programa).filePath(arquivo));
  // A symbolic link is followed, so the version is read from the name of the file it leads to. A
  // missing file gives an empty path.
  const QString real = link.exists() ? link.canonicalFilePath() : QString();
  if (real.isEmpty()) {
    v.numero_erro = kErroArquivoInexistente;
    v.descricao_erro = kDescricaoArquivoInexistente;
    return v;
  }
  const QString nome = QFileInfo(real).fileName();
  const QString prefixo = arquivo + QLatin1Char('.');
  // The resolved name must be the asked name, a dot and something more. Otherwise the versao left
  // empty shows as a blank at the end of the message.
  if (!nome.startsWith(prefixo) || nome.size() == prefixo.size()) {
    v.numero_erro = kErroSemVersao;
    v.descricao_erro = kDescricaoSemVersao;
    return v;
  }
  // For "libcalculo.so.5.72", versao is "5.72" and major is "5". A suffix with no dot ("5") or one
  // starting with a dot (".72") is refused as having no version.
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
  // Gives the installation message, a line break, then "description, number, name version".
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
  // Both entries must exist and match exactly: Install_Dir equal to the program's folder, and
  // DisplayVersion equal to "major.minor" of this build.
  return pasta && *pasta == pasta_programa && versao && *versao == esperada;
}

QString texto_pasta(const QString& pasta) {
  // A folder longer than 110 characters is shown as its first 110 followed by " ...".
  return pasta.size() > 110 ? pasta.left(110) + QStringLiteral(" ...") : pasta;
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
  SingleInstance::Outcome trava = instancia->acquire();
  // When another holder of the lock is a command updating the working copy, and not a SELIC
  // update, the start waits up to kEsperaAtualizacaoMs for the copy's lock and then tries its own
  // lock once more.
  if (trava == SingleInstance::Outcome::OtherCopy && !atualizacao_selic_em_curso(ambiente) &&
      copia_em_atualizacao(ambiente)) {
    // A command holds the lock while it brings the working copy up to
    // date: no other copy of the program, and soon done.
    SingleInstance atualizacao(arquivo_trava_copia(ambiente));
    if (adquire_esperando(atualizacao, kEsperaAtualizacaoMs) == SingleInstance::Outcome::Held)
      trava = instancia->acquire();
  }
  switch (trava) {
    case SingleInstance::Outcome::Held:
      break;
    case SingleInstance::Outcome::OtherCopy:
      // The command line's update holds the same lock while it writes.
      message_box(e.titulo_aplicacao,
                  atualizacao_selic_em_curso(ambiente) ? kMensagemAtualizacaoSelicEmCurso : kMensagemOutraCopia,
                  MsgIcon::None);
      // encerra_programa does not return, so no case falls through into the next.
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
  // Appends the libraries' major version, so "Versão 5.70" with a major of "72" becomes "Versão
  // 5.70.72".
  e.versao_aplicacao += "." + calculo.major;

  // The installation's own entries: a warning only.
  if (!instalacao_confere(ambiente.pasta_programa, versao))
    message_box(e.titulo_aplicacao, kMensagemInstalacao, MsgIcon::Critical);

  // Created before the working copy is prepared, so it exists even when a later step ends the
  // program.
  e.obj_vetrasco = cria_objeto_calculo();

  // Data folders and the working copy of the database.
  e.dados_comum = ambiente.pasta_instalada.toStdString();
  // dados_comum is set before the preparation, while dados_usuario is set only after it succeeds.
  const PreparoDaCopia copia = prepara_copia_de_trabalho(ambiente);
  if (copia.falha) {
    message_box(e.titulo_aplicacao, *copia.falha, MsgIcon::Critical);
    encerra_programa(1);
  }
  e.dados_usuario = copia.pasta_dados.toStdString();
  // Losses are told first, whatever the copy's state, so Reparada and ReparadaSemPersonalizacao
  // need no message of their own below.
  if (const auto perdas = mensagem_perdas(copia)) message_box(e.titulo_aplicacao, *perdas, MsgIcon::Exclamation);
  switch (copia.estado) {
    case CopiaDeTrabalho::Pronta:
    case CopiaDeTrabalho::Reparada:
    case CopiaDeTrabalho::ReparadaSemPersonalizacao:
      break;
    case CopiaDeTrabalho::EmUso:
      message_box(e.titulo_aplicacao, kMensagemCopiaEmUso, MsgIcon::Exclamation);
      break;
    // NaoAtualizada and NaoSubstituida come with nao_substituida filled in, which the dereference
    // needs.
    case CopiaDeTrabalho::NaoAtualizada:
      // The older copy, whole: the program goes on with it.
      message_box(e.titulo_aplicacao, mensagem_copia_nao_substituida(copia.estado, *copia.nao_substituida),
                  MsgIcon::Exclamation);
      break;
    case CopiaDeTrabalho::NaoSubstituida:
      message_box(e.titulo_aplicacao, mensagem_copia_nao_substituida(copia.estado, *copia.nao_substituida),
                  MsgIcon::Critical);
      encerra_programa(1);
    case CopiaDeTrabalho::InstaladaIlegivel:
      message_box(e.titulo_aplicacao, kMensagemErroAbertura, MsgIcon::Exclamation);
      encerra_programa(1);
  }
  // The lock is held by this object, and ownership passes to the caller.
  return instancia;
}

void verifica_formato_data(std::string_view formato_do_sistema) {
  estado().formato_data = ajusta_formato_data(formato_do_sistema);
  if (!formato_ano_valido(estado().formato_data)) {
    // Uses the constant title, so the box is titled whether or not verifica_inicio has already set
    // the state's title.
    message_box(kTituloAplicacao,
                "Altere em Configurações, Painel de Controle, Opções regionais o formato do ano para pelo menos 2 "
                "dígitos.\n",
                MsgIcon::Critical);
    encerra_programa(1);
  }
}

}  // namespace pelorn::shell
