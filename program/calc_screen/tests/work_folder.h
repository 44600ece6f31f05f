// Test helper: a working folder whose PelornVD.db is a fixture database
// (or a copy of the full reference database), set as the program's data
// folder, with message boxes recorded as "title|text" and answered from a
// queue.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/messages.h"
#include "program/shell/state.h"

namespace pelorn::calc::teste {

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
  explicit PastaDeTrabalho(std::string_view fixture_sql) : db_(std::in_place, fixture_sql) {
    prepara(db_->path());
  }
  // A copy of the full reference database plus the given rows.
  static PastaDeTrabalho base_completa(std::string_view sql_extra = {}) {
    PastaDeTrabalho p;
    p.prepara(pelorn::testing::full_database_file());
    if (!sql_extra.empty()) Connection(p.banco().string(), OpenMode::ReadWrite).execute_script(sql_extra);
    return p;
  }
  ~PastaDeTrabalho() {
    std::error_code ignorado;
    if (!pasta_.empty()) std::filesystem::remove_all(pasta_, ignorado);
  }
  PastaDeTrabalho(PastaDeTrabalho&& o) noexcept : db_(std::move(o.db_)), pasta_(std::move(o.pasta_)) { o.pasta_.clear(); }

  std::filesystem::path banco() const { return pasta_ / "PelornVD.db"; }
  static std::vector<std::string>& mensagens() { return Caixas::registro(); }
  static void responde(std::vector<MsgAnswer> respostas) { Caixas::fila() = std::move(respostas); }

 private:
  PastaDeTrabalho() = default;
  void prepara(const std::filesystem::path& origem) {
    static int contador = 0;
    pasta_ = std::filesystem::temp_directory_path() /
             ("pelorn-calc-" + std::to_string(::getpid()) + "-" + std::to_string(contador++));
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

}  // namespace pelorn::calc::teste
