// The user's working copy of the database, as every start of the program
// and every command that reads or writes the database prepare it: a copy
// created before the installed one, or made from another installed copy
// (or missing, or damaged) is replaced by the installed one, with what the user keeps in it carried over; the
// replacement is whole or not at all.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program/data/data_folder.h"

namespace pelorn::shell {

inline constexpr const char* kMensagemBancoNaoEncontrado =
    "Banco de Dados PelornVD.db não encontrado.\nRecomendável instalar novamente o aplicativo.";
inline constexpr const char* kMensagemCopiaDanificadaSubstituida =
    "O banco de dados de trabalho estava danificado e foi substituído pelo banco de dados instalado. ";
inline constexpr const char* kMensagemSelicPerdida =
    "Os meses da taxa SELIC que você tenha acrescentado ou corrigido não puderam ser lidos do banco de dados de "
    "trabalho anterior e não estão no novo: atualize a taxa SELIC de novo (menu Utilitários, \"Atualizar taxa "
    "SELIC...\", ou o comando --atualizar-selic).";
inline constexpr const char* kMensagemPersonalizacaoPerdida =
    "O banco de dados de trabalho estava danificado e foi substituído pelo banco de dados instalado. "
    "Não foi possível manter a personalização: informe novamente o município de domicílio tributário.";
inline constexpr const char* kMensagemCopiaEmUso =
    "O banco de dados de trabalho está em uso por outro programa e não pôde ser substituído pelo banco de dados "
    "instalado sem perder a personalização. O banco de dados de trabalho anterior foi mantido; feche o outro "
    "programa e abra o Pelorn Vesto Dabril de novo para atualizá-lo.";
// The first words of the messages of a replacement that could not be
// written whole (mensagem_copia_nao_substituida).
inline constexpr const char* kMensagemNaoAtualizada =
    "Não foi possível atualizar o banco de dados de trabalho para a versão instalada:";
inline constexpr const char* kMensagemNaoSubstituida =
    "Não foi possível copiar o banco de dados instalado para o banco de dados de trabalho:";
inline constexpr const char* kAnteriorMantido =
    "O banco de dados de trabalho anterior foi mantido como estava, com a personalização e os meses da taxa SELIC.";
// What a command that reads the database answers when the working copy
// has to be brought up to date first and cannot be now.
inline constexpr const char* kMensagemAbertoSemAtualizar =
    "O Pelorn Vesto Dabril está aberto neste equipamento, e o banco de dados de trabalho precisa antes ser "
    "atualizado para a versão instalada: feche o programa e repita o comando.";
inline constexpr const char* kMensagemSelicEmCursoSemAtualizar =
    "A taxa SELIC está sendo atualizada pela linha de comando neste equipamento, e o banco de dados de trabalho "
    "precisa antes ser atualizado para a versão instalada: aguarde o fim da atualização e repita o comando.";
inline constexpr const char* kMensagemCopiaAindaEmAtualizacao =
    "O banco de dados de trabalho está sendo atualizado para a versão instalada por outro comando neste "
    "equipamento, e a atualização não terminou no tempo de espera: aguarde o fim do outro comando e repita o comando.";
inline constexpr const char* kMensagemCopiaEmUsoSemAtualizar =
    "O banco de dados de trabalho está em uso por outro programa e não pôde ser atualizado para a versão "
    "instalada: feche o outro programa e repita o comando.";

// When a file was created (its modification time where the file system
// keeps no creation time).
QDateTime data_criacao(const QString& arquivo);

// The digest that names an installed database by its bytes (none when the
// file cannot be read), and the one a working copy recorded when it was
// made (none in a copy that recorded none, or cannot be read).
std::optional<std::string> resumo_do_instalado(const QString& instalado);
std::optional<std::string> origem_da_copia(const QString& trabalho);

// Whether the working copy has to be replaced by the installed one by the
// dates: it is missing, or it was created before the installed copy.
bool precisa_copiar(std::optional<QDateTime> criacao_trabalho, const QDateTime& criacao_instalada);

// Puts a copy of the installed database in the working copy's place as one
// step: the old copy stays whole until the new one, complete and on disk,
// replaces it. The new copy is never more open than the one it replaces:
// of the permissions a new file gets it keeps those the old copy had, and
// always its owner's reading and writing. ajuste, when given, runs on the
// new copy first (false stops the replacement). Answers whether the copy
// was replaced.
bool substitui_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                 const std::function<bool(const std::string& copia)>& ajuste = {});

// The working copy after a start (or a command) has looked at it.
enum class CopiaDeTrabalho {
  Pronta,                     // up to date and readable, or left for the database test to report
  Reparada,                   // was damaged; replaced, the personalisation kept
  ReparadaSemPersonalizacao,  // was damaged (also an older copy whose personalisation no longer reads);
                              // replaced, the personalisation unreadable or not valid
  InstaladaIlegivel,          // had to be replaced, but the installed copy cannot be read
  EmUso,                      // had to be replaced, but another program keeps it locked: left for this run
  NaoAtualizada,              // older than the installed copy, which could not be written whole: left as it was
  NaoSubstituida,             // damaged or missing, and the installed copy could not be written whole
};

// Why a replacement stopped: the step that could not be written, in words,
// and what may make the next try work.
struct FalhaDaSubstituicao {
  enum class Etapa {
    Copia,           // the copy of the installed file in the data folder
    Personalizacao,  // the personalisation rows into the new copy
    Selic,           // the SELIC months of the user's into the new copy
    Origem,          // the installed copy's digest into the new copy
  };
  enum class Remedio {
    OutraVez,       // a failure that may pass: the next start or command tries again
    LiberarEspaco,  // the disk (or the user's quota) is full
    CorrigirCausa,  // a cause that stays until the user puts it right (a permission, a read-only disk)
  };
  Etapa etapa = Etapa::Copia;
  // "a cópia não pôde ser gravada na pasta de dados (sem permissão de gravação)",
  // "a personalização não pôde ser gravada na cópia (30006 - ...)"
  std::string motivo;
  Remedio remedio = Remedio::OutraVez;
  std::string copia;  // the working copy, where a cause is to be put right
};

// Gives the user an up-to-date, readable working copy: one created before
// the installed copy (or missing), or one that does not record the digest
// of the installed copy as its origin, is replaced by it, and so is one that
// cannot be read through, lacks a table of the installed copy, or holds no
// row of a table that the installed copy fills (the personalisation may be
// empty). Either replacement keeps the personalisation rows when they can
// still be read (of a damaged table, its first row where that one still
// reads) and are valid in the new copy, and the SELIC months of the
// user's (selic_rows.h, planeja_transporte): those added after the new
// copy's latest month, and those corrected on the user's word unless the
// new copy holds the same rate; where the new copy has a month the user
// only added, its own rate stands. The new copy takes the old one's place
// only when all of that was written into it: when the copy, the
// personalisation or the months cannot be written (a full disk), the old
// copy stays as it was, `falha` says why, and the next start tries again.
// A copy that another program keeps locked past the wait of every
// connection is never replaced, and is used as it is for this run.
// Leftovers of replacements cut short are removed first. The installed copy
// is read through before it is copied; when it cannot be, the working copy
// is left as it is.
// `selic_perdida`, when given, tells whether the SELIC months of the copy
// replaced could not be read (those the user added or corrected are lost).
CopiaDeTrabalho atualiza_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                           std::optional<FalhaDaSubstituicao>* falha = nullptr,
                                           bool* selic_perdida = nullptr);

// The message of a replacement that could not be written whole
// (CopiaDeTrabalho::NaoAtualizada or NaoSubstituida): what was not done,
// why, and what to do: try again only where that may work by itself,
// else free room on the disk, or put the cause right in the working copy
// or its folder (named) first.
std::string mensagem_copia_nao_substituida(CopiaDeTrabalho estado, const FalhaDaSubstituicao& falha,
                                           Destino destino = Destino::Programa);

// The user's working copy as every start prepares it: the installed copy
// must exist and the user's data folder be writable (else `falha` holds the
// message and nothing else was done); then the working copy is brought up
// to date (atualiza_copia_de_trabalho), and `estado` says how it was left.
struct PreparoDaCopia {
  std::optional<std::string> falha;
  QString pasta_dados;  // the user's data folder
  QString trabalho;     // the working copy in it
  CopiaDeTrabalho estado = CopiaDeTrabalho::Pronta;
  std::optional<FalhaDaSubstituicao> nao_substituida;  // with NaoAtualizada and NaoSubstituida
  bool selic_perdida = false;  // the replaced copy's SELIC months could not be read
};
// A data folder that cannot be written is told to `destino`.
PreparoDaCopia prepara_copia_de_trabalho(const AmbienteInicio& ambiente, Destino destino = Destino::Programa);

// What a replacement lost of the user's, to be told: the personalisation
// (a repair), the SELIC months the user added or corrected, or both in
// one message; none when nothing was lost.
std::optional<std::string> mensagem_perdas(const PreparoDaCopia& copia);

// The database folder of a command that only reads the database: the
// user's data folder once its working copy is up to date, or the installed
// copy's folder while the program has never run. A working copy that has
// to be replaced is brought up to date first, exactly as a start does, while
// holding the program's lock inside the lock of the copy's update; a
// command that finds another one updating the copy waits up to `espera_ms`
// for it. `falha` says why no database can be read now (the installed copy
// missing, the program open, the update not possible);
// `avisos` are what the update told that does not stop the command.
struct BancoParaLeitura {
  std::optional<std::string> falha;
  QString pasta;
  std::vector<std::string> avisos;
};
BancoParaLeitura banco_para_leitura(const AmbienteInicio& ambiente, int espera_ms = kEsperaAtualizacaoMs);

}  // namespace pelorn::shell
