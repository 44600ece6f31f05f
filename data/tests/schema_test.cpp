#include <gtest/gtest.h>

#include "data/testing/fixture_db.h"
#include "platform/database.h"

namespace pelorn {
namespace {

TEST(Schema, EveryTableExistsInFixturesAndTheFullDatabase) {
  const char* tables[] = {
      "Personalizacao", "Municipios", "Receita", "Receita_Vencimento", "Historico_Indices", "Erros_Calculo",
      "Dias_Inuteis_Nacional_Fixos", "Dias_Inuteis_Estadual_Fixos", "Dias_Inuteis_Municipal_Fixos",
      "Dias_Inuteis_Nacional_Eventual", "Dias_Inuteis_Estadual_Eventual", "Dias_Inuteis_Municipal_Eventual",
  };
  testing::FixtureDb fixture;
  for (const auto& path : {fixture.path(), testing::full_database_file()}) {
    Connection db(path.string());
    for (const char* t : tables) {
      Recordset rs(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {Variant(t)});
      EXPECT_FALSE(rs.eof()) << t << " in " << path;
    }
  }
}

}  // namespace
}  // namespace pelorn
