#include "wrapping.h"

#include <gtest/gtest.h>

#include <string>

namespace brevant {
namespace {

std::string letras(std::size_t n, char c = 'A') { return std::string(n, c); }

TEST(QuebraNomeTelefone, NameAndTelephoneInBoxOne) {
  const std::string nome_60 = letras(34) + " " + letras(25, 'B');  // only blank at 35
  const std::string nome_45 = letras(40) + letras(5, 'B');          // no blank
  const std::string nome_curto_inicio = "AB " + letras(50);          // blank before byte 11 only
  const std::string nome_varios = "JOSE DA SILVA PEREIRA DOS SANTOS COMERCIO E INDUSTRIA LTDA ME";
  const struct {
    const char* caso;
    std::string nome;
    std::string telefone;
    std::string linha_1, linha_2, telefone_impresso, recuo;
  } casos[] = {
      {"40 bytes or fewer: whole name, telephone alone", letras(40), "123", letras(40), "", "123", ""},
      {"empty name", "", "123", "", "", "123", ""},
      {"break after the blank at 35; 25 + 14 = 39 fit", nome_60, letras(14, '9'), letras(34) + " ",
       letras(25, 'B'), letras(14, '9'), " " + letras(25, 'B')},
      {"no blank: 40 and 5, telephone of 34", nome_45, letras(34, '9'), letras(40), "BBBBB", letras(34, '9'),
       "A" "BBBBB"},
      {"no blank: telephone of 35 leaves 4", nome_45, letras(35, '9'), letras(40), "BBBB", letras(35, '9'),
       "A" "BBBB"},
      {"telephone of 50 printed with 35", nome_45, letras(50, '9'), letras(40), "BBBB", letras(35, '9'),
       "A" "BBBB"},
      {"a blank before byte 11 does not break", nome_curto_inicio, "", nome_curto_inicio.substr(0, 40),
       nome_curto_inicio.substr(40), "", nome_curto_inicio.substr(39)},
      {"rest cut at its last blank that fits", nome_varios, "(61) 3333-4444", "JOSE DA SILVA PEREIRA DOS SANTOS ",
       "COMERCIO E INDUSTRIA ", "(61) 3333-4444", " COMERCIO E INDUSTRIA "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const NomeTelefone r = quebra_nome_telefone(c.nome, c.telefone);
    EXPECT_EQ(r.linha_1, c.linha_1);
    EXPECT_EQ(r.linha_2, c.linha_2);
    EXPECT_EQ(r.telefone, c.telefone_impresso);
    EXPECT_EQ(r.recuo_telefone, c.recuo);
    EXPECT_LE(r.linha_2.size() + r.telefone.size(), 39u);
  }
}

TEST(CortesDeTexto, CutsCountBytes) {
  const std::string obs = letras(50) + letras(50, 'B') + letras(30, 'C');
  EXPECT_EQ(corta(obs, kMaxLinhaObservacoes), letras(50));
  EXPECT_EQ(trecho(obs, kMaxLinhaObservacoes, kMaxLinhaObservacoes), letras(50, 'B'));
  EXPECT_EQ(trecho("curto", kMaxLinhaObservacoes, kMaxLinhaObservacoes), "");
  EXPECT_EQ(corta("Vers\xE3o", 5), "Vers\xE3");  // an accent is one byte
}

}  // namespace
}  // namespace brevant
