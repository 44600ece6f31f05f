// Test helper: a working folder holding a fixture database as the
// program's working copy, with message boxes logged to a file.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/messages.h"
#include "program/shell/state.h"

namespace pelorn::shell::test_support {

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
  explicit PastaDeTrabalho(std::string_view fixture_sql = {}) : db_(fixture_sql) {
    static int contador = 0;
    pasta_ = std::filesystem::temp_directory_path() /
             ("pelorn-shell-" + std::to_string(::getpid()) + "-" + std::to_string(contador++));
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
    std::filesystem::copy_file(db_.path(), banco());
    Caixas::instala();
    estado().dados_usuario = pasta_.string();
    estado().titulo_aplicacao = kTituloAplicacao;
  }
  ~PastaDeTrabalho() {
    std::error_code ignorado;
    std::filesystem::remove_all(pasta_, ignorado);
  }
  PastaDeTrabalho(const PastaDeTrabalho&) = delete;
  PastaDeTrabalho& operator=(const PastaDeTrabalho&) = delete;

  const std::filesystem::path& pasta() const { return pasta_; }
  std::filesystem::path banco() const { return pasta_ / "PelornVD.db"; }
  std::string conexao() const { return banco().string(); }

  // The boxes shown so far, "title|text" each.
  static const std::vector<std::string>& mensagens() { return Caixas::registro(); }
  static void limpa_mensagens() { Caixas::registro().clear(); }
  static void responde(std::vector<MsgAnswer> respostas) { Caixas::fila() = std::move(respostas); }

 private:
  pelorn::testing::FixtureDb db_;
  std::filesystem::path pasta_;
};

}  // namespace pelorn::shell::test_support
