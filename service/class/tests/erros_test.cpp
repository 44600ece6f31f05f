// Every calculation error number that the service, its procedures, its
// calendar and the kernel statuses they raise can put into S_MENSAGEM_ERRO
// has its text in table Erros_Calculo of the full reference database, or,
// for a database failure, in the database layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/database_failures.h"
#include "erros_servico.h"
#include "textos_plataforma.h"

namespace {

namespace fs = std::filesystem;

// The calculation numbers (21001..21504) written in the sources of a
// folder: the numbers the code there raises or checks a status against.
std::set<int> numeros_nas_fontes(const fs::path& pasta) {
  std::set<int> numeros;
  for (const auto& arquivo : fs::directory_iterator(pasta)) {
    const auto ext = arquivo.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(arquivo.path());
    std::stringstream texto;
    texto << in.rdbuf();
    const std::string s = texto.str();
    // Every run of exactly five digits not inside a word.
    for (std::size_t i = 0; i < s.size();) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        continue;
      }
      std::size_t fim = i;
      while (fim < s.size() && std::isdigit(static_cast<unsigned char>(s[fim]))) ++fim;
      const bool isolado = (i == 0 || (!std::isalnum(static_cast<unsigned char>(s[i - 1])) && s[i - 1] != '_')) &&
                           (fim == s.size() || !std::isalnum(static_cast<unsigned char>(s[fim])));
      if (isolado && fim - i == 5) {
        const int n = std::stoi(s.substr(i, 5));
        if (n >= 21001 && n <= 21504) numeros.insert(n);
      }
      i = fim;
    }
  }
  return numeros;
}

TEST(ServicoErros, ServiceTableHasNoRepeatedNumber) {
  std::set<int> vistos;
  for (const auto& e : pelorn::servico::kErrosServico) EXPECT_TRUE(vistos.insert(e.numero).second) << e.numero;
}

TEST(ServicoErros, EveryNumberHasAText) {
  std::set<int> numeros;
  for (const auto& e : pelorn::servico::kErrosServico) numeros.insert(e.numero);
  const fs::path fontes = PELORN_SOURCE_DIR;
  for (const char* pasta : {"service/procedures", "service/calendar", "kernel"}) {
    // The folder's sources and its public headers.
    std::set<int> achados = numeros_nas_fontes(fontes / pasta);
    if (const fs::path publicos = fontes / pasta / "include" / pasta; fs::is_directory(publicos)) {
      const std::set<int> mais = numeros_nas_fontes(publicos);
      achados.insert(mais.begin(), mais.end());
    }
    EXPECT_FALSE(achados.empty()) << pasta;
    numeros.insert(achados.begin(), achados.end());
  }
  pelorn::Connection base(pelorn::testing::full_database_file().string());
  for (int n : numeros) {
    if (!pelorn::db_failure_text(n).empty()) continue;
    pelorn::Recordset rs(base, "SELECT MensagemErro FROM Erros_Calculo WHERE CodigoErro = ?", {pelorn::Variant(n)});
    EXPECT_FALSE(rs.eof()) << "no text for " << n;
    if (!rs.eof()) {
      EXPECT_FALSE(rs.text("MensagemErro").empty()) << n;
    }
  }
}

// A database failure reads as nothing else: its number is no calculation
// number (whose text the failing database would be asked for) and no
// runtime number (whose standard text would replace the engine's words).
TEST(ServicoErros, DatabaseFailuresHaveNumbersOfTheirOwn) {
  namespace p = pelorn::servico::plataforma;
  for (int n : {p::kBancoDanificado, p::kBancoBloqueado, p::kBancoNaoAbre, p::kFalhaBanco, p::kBancoSomenteLeitura,
                p::kBancoSemEspaco, p::kBancoLeituraGravacao}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(n >= 21000 && n <= 21999);
    EXPECT_EQ(p::texto_erro(n, "descrição"), "descrição");
    EXPECT_NE(pelorn::db_failure_text(n).find("banco de dados"), std::string_view::npos);
  }
}

}  // namespace
