// Test helper: a working folder whose PelornVD.db is a fixture database (or
// a copy of the full reference database), set as the program's data
// folder, with message boxes recorded as "title|text" and answered from a
// queue.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/messages.h"
#include "program/data/state.h"

namespace pelorn::test_support {

// The program folder of this build: the calculation kernel and the slip
// printing library are loaded from there.
inline constexpr const char* kPastaDoPrograma = PELORN_TEST_PROGRAM_DIR;

// Message boxes of the tests: each is recorded as "title|text" and answered
// from a queue (the box's default when the queue is empty).
struct Caixas {
  static std::vector<std::string>& registro() {
    static std::vector<std::string> r;
    return r;
  }
  static std::vector<MsgAnswer>& fila() {
    static std::vector<MsgAnswer> f;
    return f;
  }
  static MsgAnswer responde(const MessageRequest& r) {
    registro().push_back(r.title + "|" + r.text);
    if (fila().empty()) return default_answer(r.buttons, r.default_button);
    const MsgAnswer a = fila().front();
    fila().erase(fila().begin());
    return a;
  }
  static void instala() {
    ::unsetenv("PELORN_MSGBOX_LOG");
    set_message_handler(&responde);
    registro().clear();
    fila().clear();
  }
};

class PastaDeTrabalho {
 public:
  // A fixture database with the given rows.
  explicit PastaDeTrabalho(std::string_view fixture_sql = {}) : db_(std::in_place, fixture_sql) {
    prepara(db_->path());
  }
  // A copy of the full reference database plus the given rows.
  static PastaDeTrabalho base_completa(std::string_view sql_extra = {}) {
    PastaDeTrabalho p{Vazia{}};
    p.prepara(pelorn::testing::full_database_file());
    if (!sql_extra.empty()) Connection(p.banco().string(), OpenMode::ReadWrite).execute_script(sql_extra);
    return p;
  }
  ~PastaDeTrabalho() {
    std::error_code ignorado;
    if (!pasta_.empty()) std::filesystem::remove_all(pasta_, ignorado);
  }
  PastaDeTrabalho(PastaDeTrabalho&& o) noexcept : db_(std::move(o.db_)), pasta_(std::move(o.pasta_)) { o.pasta_.clear(); }
  PastaDeTrabalho(const PastaDeTrabalho&) = delete;
  PastaDeTrabalho& operator=(const PastaDeTrabalho&) = delete;

  const std::filesystem::path& pasta() const { return pasta_; }
  std::filesystem::path banco() const { return pasta_ / "PelornVD.db"; }
  std::string conexao() const { return banco().string(); }

  // The boxes shown so far, "title|text" each, and the answers to come.
  static std::vector<std::string>& mensagens() { return Caixas::registro(); }
  static void limpa_mensagens() { Caixas::registro().clear(); }
  static std::string ultima() { return mensagens().empty() ? std::string() : mensagens().back(); }
  static void responde(std::vector<MsgAnswer> respostas) { Caixas::fila() = std::move(respostas); }

 private:
  struct Vazia {};
  explicit PastaDeTrabalho(Vazia) {}
  void prepara(const std::filesystem::path& origem) {
    static int contador = 0;
    pasta_ = std::filesystem::temp_directory_path() /
             ("pelorn-teste-" + std::to_string(::getpid()) + "-" + std::to_string(contador++));
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
    std::filesystem::copy_file(origem, banco());
    Caixas::instala();
    shell::estado().dados_usuario = pasta_.string();
    shell::estado().titulo_aplicacao = shell::kTituloAplicacao;
  }

  std::optional<pelorn::testing::FixtureDb> db_;
  std::filesystem::path pasta_;
};

}  // namespace pelorn::test_support
