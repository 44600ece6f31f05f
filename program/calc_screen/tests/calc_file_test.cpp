// The calculation file: its JSON both ways, the files it refuses and why,
// and the write that is complete or nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/testing/file_size_limit.h"
#include "program/calc_screen/calc_file.h"
#include "file_lines.h"

namespace pelorn::calc {
namespace {

namespace fs = std::filesystem;



ArquivoCalculo exemplo() {
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.versao_programa = "5.70.72";
  LinhaArquivo mensal = linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00");
  LinhaArquivo com_multa = linha_de("2172", "Mensal", "01/2025", "25/02/2025", "46.153,85", "75,00", "25/03/2025");
  LinhaArquivo alienacao = linha_de("4600", "Mensal", "03/2019", "30/04/2019", "1.234,56");
  alienacao.alienacao_data = "15/03/2019";
  alienacao.alienacao_art39 = true;
  LinhaArquivo especial = linha_de("2089", "Trimestral", "01/2025", "30/04/2025", "15.000,00");
  especial.condicao_pagamento = kCondicaoEspecial;
  a.linhas = {mensal, com_multa, alienacao, especial};
  return a;
}

fs::path pasta_temporaria() {
  static int n = 0;
  const fs::path p = fs::temp_directory_path() / ("pelorn-calc-file-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}


TEST(CalcFile, EveryEntryOfEveryLineSurvivesTheJson) {
  const ArquivoCalculo a = exemplo();
  const std::string texto = para_json(a);
  // Readable by a person: the format's name and the texts as typed.
  EXPECT_NE(texto.find("\"formato\": \"Cálculo Pelorn Vesto Dabril\""), std::string::npos) << texto;
  EXPECT_NE(texto.find("\"valor\": \"46.153,85\""), std::string::npos);
  const Leitura l = de_json(texto);
  ASSERT_EQ(l.situacao, SituacaoLeitura::Lido) << l.detalhe;
  EXPECT_EQ(l.arquivo, a);
}

TEST(CalcFile, TheLineStoreGivesTheEntriesAsTyped) {
  Linha l;
  l.celulas[kColReceita] = "2172";
  l.celulas[kColVencimento] = "25/02/2025";
  l.celulas[kColValorOriginal] = "46.153,86";  // as calculated
  l.tb_valor = "46.153,85";                    // as typed
  l.tb_tipo_periodo = "Mensal";
  l.tb_pa = "01/2025";
  l.tb_percentual_multa = "75,00";
  l.tb_dt_vcto_multa = "25/03/2025";
  l.tb_ind_cond_pagto = "1";
  const LinhaArquivo a = linha_do_arquivo(l);
  LinhaArquivo esperada = linha_de("2172", "Mensal", "01/2025", "25/02/2025", "46.153,85", "75,00", "25/03/2025");
  esperada.condicao_pagamento = kCondicaoEspecial;
  EXPECT_EQ(a, esperada);
  l.tb_valor.clear();
  l.tb_ind_cond_pagto = "0";
  EXPECT_EQ(linha_do_arquivo(l).valor, "46.153,86");
  EXPECT_EQ(linha_do_arquivo(l).condicao_pagamento, kCondicaoNormal);
}

TEST(CalcFile, OptionalEntriesMayBeLeftOutAndUnknownKeysAreIgnored) {
  const Leitura l = de_json(R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 1,
      "data_pagamento": "30/10/2026", "comentario": "cliente A",
      "linhas": [{"receita": "8109", "tipo_periodo": "Mensal", "periodo": "01/2025",
                  "vencimento": "25/02/2025", "valor": "10.000,00", "nota": 1}]})");
  ASSERT_EQ(l.situacao, SituacaoLeitura::Lido) << l.detalhe;
  ASSERT_EQ(l.arquivo.linhas.size(), 1u);
  EXPECT_EQ(l.arquivo.linhas[0], linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00"));
}

// An amount written by hand as a JSON number is that amount, in the form a
// person types it; the line's amount check judges it as any other text.
TEST(CalcFile, AnAmountGivenAsANumberIsReadAsThatAmount) {
  const std::pair<const char*, const char*> casos[] = {
      {"10000", "10000"}, {"10000.5", "10000,5"}, {"0.1", "0,1"}, {"1e3", "1000"}, {"10.505", "10,505"}, {"-5", "-5"},
  };
  for (const auto& [numero, texto] : casos) {
    SCOPED_TRACE(numero);
    const Leitura l = de_json(std::string(R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 1,
        "data_pagamento": "30/10/2026", "linhas": [{"receita": "8109", "tipo_periodo": "Mensal",
        "periodo": "01/2025", "vencimento": "25/02/2025", "valor": )") + numero + "}]}");
    ASSERT_EQ(l.situacao, SituacaoLeitura::Lido) << l.detalhe;
    EXPECT_EQ(l.arquivo.linhas.at(0).valor, texto);
  }
}

TEST(CalcFile, FilesThatAreNotACalculationOfThisVersion) {
  const std::string cabeca = R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 1, )";
  const std::string linha_ok =
      R"({"receita": "8109", "tipo_periodo": "Mensal", "periodo": "01/2025", "vencimento": "25/02/2025", "valor": "1,00"})";
  std::string trinta_e_uma = linha_ok;
  for (int i = 1; i < 31; ++i) trinta_e_uma += ", " + linha_ok;
  struct Caso {
    const char* nome;
    std::string texto;
    SituacaoLeitura esperada;
    const char* detalhe;
  };
  const Caso casos[] = {
      // Foreign: not JSON, or JSON of something else.
      {"empty", "", SituacaoLeitura::Estranho, "JSON"},
      {"text", "receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;10,00\n", SituacaoLeitura::Estranho, "JSON"},
      {"array", "[1, 2]", SituacaoLeitura::Estranho, "JSON"},
      {"cut short", cabeca + R"("data_pagamento": "30/10/2026", "linhas": [)", SituacaoLeitura::Danificado, "JSON"},
      {"no format", R"({"versao_formato": 1, "linhas": []})", SituacaoLeitura::Estranho, "formato"},
      {"other format", R"({"formato": "Planilha", "versao_formato": 1})", SituacaoLeitura::Estranho, "formato"},
      // A newer program's file.
      {"version 2", R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 2})", SituacaoLeitura::MaisNovo, "2"},
      // Damaged.
      {"version text", R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": "1"})",
       SituacaoLeitura::Danificado, "versão"},
      {"version 0", R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 0})", SituacaoLeitura::Danificado,
       "versão"},
      {"version 1.5", R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 1.5})",
       SituacaoLeitura::Danificado, "versão"},
      {"no payment date", cabeca + R"("linhas": []})", SituacaoLeitura::Danificado, "data de pagamento"},
      {"payment date 31/02", cabeca + R"("data_pagamento": "31/02/2026", "linhas": []})", SituacaoLeitura::Danificado,
       "data de pagamento"},
      {"payment date typed", cabeca + R"("data_pagamento": "301026", "linhas": []})", SituacaoLeitura::Danificado,
       "data de pagamento"},
      {"no lines", cabeca + R"("data_pagamento": "30/10/2026"})", SituacaoLeitura::Danificado, "linhas"},
      {"31 lines", cabeca + R"("data_pagamento": "30/10/2026", "linhas": [)" + trinta_e_uma + "]}",
       SituacaoLeitura::Danificado, "mais de 30"},
      {"line not an object", cabeca + R"("data_pagamento": "30/10/2026", "linhas": ["8109"]})",
       SituacaoLeitura::Danificado, "linha 1"},
      {"line without amount",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [)" + linha_ok +
           R"(, {"receita": "8109", "tipo_periodo": "Mensal", "periodo": "01/2025", "vencimento": "25/02/2025"}]})",
       SituacaoLeitura::Danificado, "linha 2: falta o campo \"valor\""},
      {"amount null",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [{"receita": "8109", "tipo_periodo": "Mensal",
          "periodo": "01/2025", "vencimento": "25/02/2025", "valor": null}]})",
       SituacaoLeitura::Danificado, "linha 1: o campo \"valor\" é nulo (null)"},
      {"amount true",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [{"receita": "8109", "tipo_periodo": "Mensal",
          "periodo": "01/2025", "vencimento": "25/02/2025", "valor": true}]})",
       SituacaoLeitura::Danificado, "\"valor\" não é um texto"},
      {"art. 39 as text",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [{"receita": "4600", "tipo_periodo": "Mensal",
          "periodo": "03/2019", "vencimento": "30/04/2019", "valor": "1,00", "alienacao_art39": "sim"}]})",
       SituacaoLeitura::Danificado, "alienacao_art39"},
      // A key twice: which was meant cannot be known.
      {"amount twice",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [)" + linha_ok + ", " + linha_ok + ", " +
           R"({"receita": "8109", "tipo_periodo": "Mensal", "periodo": "01/2025", "vencimento": "25/02/2025",
          "valor": "1,00", "alienacao_data": "", "valor": "100,00"}]})",
       SituacaoLeitura::Danificado, "linha 3: o campo \"valor\" aparece mais de uma vez"},
      {"a key twice by its escapes",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [{"receita": "8109", "tipo_periodo": "Mensal",
          "periodo": "01/2025", "vencimento": "25/02/2025", "valor": "1,00", "rec\u0065ita": "2089"}]})",
       SituacaoLeitura::Danificado, "linha 1: o campo \"receita\" aparece mais de uma vez"},
      {"payment date twice", cabeca + R"("data_pagamento": "30/10/2026", "linhas": [], "data_pagamento": "01/10/2026"})",
       SituacaoLeitura::Danificado, "o campo \"data_pagamento\" aparece mais de uma vez"},
      {"condition 8",
       cabeca + R"("data_pagamento": "30/10/2026", "linhas": [{"receita": "8109", "tipo_periodo": "Mensal",
          "periodo": "01/2025", "vencimento": "25/02/2025", "valor": "1,00", "condicao_pagamento": 8}]})",
       SituacaoLeitura::Danificado, "condicao_pagamento"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Leitura l = de_json(c.texto);
    EXPECT_EQ(l.situacao, c.esperada) << l.detalhe;
    EXPECT_NE(l.detalhe.find(c.detalhe), std::string::npos) << l.detalhe;
    EXPECT_TRUE(l.arquivo.linhas.empty());
    // The message names the file and says what is wrong.
    const std::string msg = mensagem_leitura(l, "cliente.pvdcalc");
    EXPECT_NE(msg.find("\"cliente.pvdcalc\""), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.esperada == SituacaoLeitura::MaisNovo ? "versão mais nova" : l.detalhe), std::string::npos)
        << msg;
  }
}

TEST(CalcFile, WrittenWholeAndReadBack) {
  const fs::path pasta = pasta_temporaria();
  const fs::path arquivo = pasta / "cliente.pvdcalc";
  ASSERT_EQ(grava_arquivo_calculo(arquivo, exemplo()), "");
  Leitura l = le_arquivo_calculo(arquivo);
  ASSERT_EQ(l.situacao, SituacaoLeitura::Lido) << l.detalhe;
  EXPECT_EQ(l.arquivo, exemplo());
  // A new file has the permissions of a new file of the user; a file
  // replaced keeps its own.
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::all, new_file_permissions());
  fs::permissions(arquivo, fs::perms::owner_read | fs::perms::owner_write);
  ArquivoCalculo outro = exemplo();
  outro.linhas.pop_back();
  ASSERT_EQ(grava_arquivo_calculo(arquivo, outro), "");
  EXPECT_EQ(le_arquivo_calculo(arquivo).arquivo, outro);
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);

  // A folder that does not exist: the reason, and nothing written.
  const std::string motivo = grava_arquivo_calculo(pasta / "falta" / "x.pvdcalc", exemplo());
  EXPECT_NE(motivo.find("pasta não existe"), std::string::npos) << motivo;
  EXPECT_FALSE(fs::exists(pasta / "falta"));
  // A pipe in the file's place is not replaced, and the user is told why.
  ASSERT_EQ(::mkfifo((pasta / "canal.pvdcalc").c_str(), 0600), 0);
  EXPECT_EQ(grava_arquivo_calculo(pasta / "canal.pvdcalc", exemplo()),
            "o nome é de um dispositivo ou de um canal, não de um arquivo. Grave o arquivo com outro nome");
  EXPECT_TRUE(fs::is_fifo(pasta / "canal.pvdcalc"));
  fs::remove_all(pasta);
}

// Saving a calculation opened through a link writes the file it leads to
// and keeps the link and the file's permissions; a save cut short (a full
// disk) is told with its reason and leaves that file as it was.
TEST(CalcFile, SavedThroughALinkOrCutShort) {
  const fs::path pasta = pasta_temporaria();
  fs::create_directories(pasta / "clientes");
  const fs::path real = pasta / "clientes" / "cliente.pvdcalc";
  const fs::path link = pasta / "cliente.pvdcalc";
  fs::create_symlink("clientes/cliente.pvdcalc", link);
  ASSERT_EQ(grava_arquivo_calculo(real, exemplo()), "");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ArquivoCalculo outro = exemplo();
  outro.linhas.pop_back();
  ASSERT_EQ(grava_arquivo_calculo(link, outro), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(le_arquivo_calculo(real).arquivo, outro);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Cut short early, halfway, one byte before the end.
  const auto inteiro = static_cast<rlim_t>(para_json(exemplo()).size());
  for (const rlim_t limite : {rlim_t{64}, inteiro / 2, inteiro - 1}) {
    SCOPED_TRACE(limite);
    // Refused, saying why (the limit stands for a full disk).
    const auto dito = pelorn::testing::with_file_size_limit(
        limite, [&] { return grava_arquivo_calculo(link, exemplo()).starts_with("o arquivo passa do tamanho máximo permitido. "); });
    EXPECT_EQ(dito, true);
    EXPECT_EQ(le_arquivo_calculo(real).arquivo, outro);
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta / "clientes"), fs::directory_iterator()), 1);
  }
  fs::remove_all(pasta);
}

// A save the user may not make is refused with the reason of the call
// that failed (a folder he may not write exists: it is not "missing"), and
// the file he may not write stays as it was. Run as an ordinary user.
TEST(CalcFile, RefusedSavesTellTheSystemsReason) {
  const fs::path pasta = pasta_temporaria();
  fs::permissions(pasta, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const struct {
    const char* what;
    const char* file;
    const char* reason;
  } cases[] = {
      {"folder the user may not write", "so-leitura/x.pvdcalc", "sem permissão de gravação"},
      {"file the user may not write", "gravavel/protegido.pvdcalc", "sem permissão de gravação"},
      {"a file where a folder should be", "gravavel/protegido.pvdcalc/x.pvdcalc", "uma parte do caminho não é uma pasta"},
  };
  for (const char* folder : {"so-leitura", "gravavel"}) fs::create_directory(pasta / folder);
  ASSERT_EQ(grava_arquivo_calculo(pasta / "gravavel" / "protegido.pvdcalc", exemplo()), "");
  const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
  for (const char* entry : {"so-leitura", "gravavel", "gravavel/protegido.pvdcalc"})
    ASSERT_EQ(::chown((pasta / entry).c_str(), user, static_cast<gid_t>(-1)), 0);
  fs::permissions(pasta / "so-leitura", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(pasta / "gravavel" / "protegido.pvdcalc", fs::perms::owner_read);
  ArquivoCalculo outro = exemplo();
  outro.linhas.pop_back();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
        ::_exit(2);
      const std::string motivo = grava_arquivo_calculo(pasta / c.file, outro);
      // The reason, then what to do.
      const bool dito = motivo.starts_with(std::string(c.reason) + ". Grave o arquivo ");
      if (!dito) std::fprintf(stderr, "said: %s\n", motivo.c_str());
      ::_exit(dito ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(le_arquivo_calculo(pasta / "gravavel" / "protegido.pvdcalc").arquivo, exemplo());
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta / "gravavel"), fs::directory_iterator()), 1);
  fs::remove_all(pasta);
}

// A file a save left empty is told with every copy kept of it, and which
// to put back: the old content, or the new one, which holds what that save
// added (opening the old one and saving loses it).
TEST(CalcFile, AFileASaveLeftEmptyNamesEveryCopyToPutBack) {
  const fs::path pasta = pasta_temporaria();
  const fs::path guardados = pasta / "dados" / "Conteúdo anterior";
  fs::create_directories(guardados);
  fs::permissions(guardados, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path dados_antes = kept_copies_folder().parent_path();
  set_user_data_folder(pasta / "dados");
  const fs::path arquivo = pasta / "cliente.pvdcalc", copia = guardados / "2026-12-15 10.00.00 abc123 cliente.pvdcalc";
  std::ofstream(arquivo).flush();
  std::ofstream(copia) << para_json(exemplo());
  // A save of an earlier version, cut short before it wrote a byte.
  std::ofstream(copia.string() + ".registro")
      << "pelorn-conteudo-anterior 2\ncortado \nhost\nboot\n1\n\n" << copia.filename().string() << "\n\n"
      << arquivo.string();
  const Leitura l = le_arquivo_calculo(arquivo);
  ASSERT_EQ(l.situacao, SituacaoLeitura::Esvaziado) << l.detalhe;
  EXPECT_NE(mensagem_leitura(l, "cliente.pvdcalc").find(copia.string()), std::string::npos);

  Leitura ambas = l;
  ambas.gravacao.new_copy = copia.string() + ".novo";
  ambas.gravacao.kept_copies.insert(ambas.gravacao.kept_copies.begin(), ambas.gravacao.new_copy);
  const std::string msg = mensagem_leitura(ambas, "cliente.pvdcalc");
  EXPECT_EQ(msg.find("O arquivo \"cliente.pvdcalc\" está vazio"), 0U) << msg;
  for (const fs::path& c : {copia, ambas.gravacao.new_copy}) EXPECT_NE(msg.find(c.string()), std::string::npos) << msg;
  EXPECT_NE(msg.find("a do conteúdo novo tem tudo o que essa gravação ia gravar"), std::string::npos) << msg;
  set_user_data_folder(dados_antes);
  fs::remove_all(pasta);
}

// A save in place cut short past its first 64 KB, by a kill or by a power
// cut that also tore a page of what it wrote: the file, not a calculation
// that can be read, is told with the copies that hold its contents whole,
// and following the message (the new content copied over it) loses
// nothing. Run as an ordinary user, in a folder where he may not make
// files.
TEST(CalcFile, AFileASaveLeftCutNamesEveryCopyToPutBack) {
  ArquivoCalculo grande = exemplo();
  // Larger than the first writes (texts are judged as the lines open).
  for (LinhaArquivo& linha : grande.linhas) linha.valor = std::string(40000, '9');
  ASSERT_GT(para_json(grande).size(), 2U << 16);
  const struct {
    const char* what;
    bool torn;  // a page of the beginning written holds zeros
    const char* says;
  } cases[] = {
      {"cut", false, "e ele pode ter só o começo do conteúdo novo."},
      {"torn", true, "e ele não tem agora, inteiro, nem o conteúdo anterior nem o novo."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path pasta = pasta_temporaria(), fechada = pasta / "fechada", arquivo = fechada / "cliente.pvdcalc";
    fs::create_directories(fechada);
    fs::create_directories(pasta / "dados");
    std::ofstream(arquivo, std::ios::binary) << para_json(exemplo());
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    for (const fs::path& p : {pasta / "dados", fechada, arquivo})
      ASSERT_EQ(::chown(p.c_str(), user, static_cast<gid_t>(-1)), 0);
    fs::permissions(pasta, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(fechada, fs::perms::owner_read | fs::perms::owner_exec);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
        ::_exit(2);
      set_user_data_folder(pasta / "dados");
      // The save, stopped once its first 64 KB are in the file, killed.
      const pid_t save = ::fork();
      if (save == 0) {
        ::setenv("PELORN_FAILING_CALLS", "pwrite=SIGSTOP@65536", 1);
        ::_exit(grava_arquivo_calculo(arquivo, grande).empty() ? 0 : 1);
      }
      int status = 0;
      if (::waitpid(save, &status, WUNTRACED) != save || !WIFSTOPPED(status)) ::_exit(3);
      ::kill(save, SIGKILL);
      ::waitpid(save, nullptr, 0);
      if (fs::file_size(arquivo) != 1U << 16) ::_exit(4);
      if (c.torn) {
        std::fstream rasgado(arquivo, std::ios::binary | std::ios::in | std::ios::out);
        rasgado.seekp(8192);
        rasgado << std::string(4096, '\0');
      }
      const Leitura l = le_arquivo_calculo(arquivo);
      const std::string msg = mensagem_leitura(l, "cliente.pvdcalc");
      if (l.situacao != SituacaoLeitura::Cortado) ::_exit(5);
      const fs::path antigo = l.gravacao.whole_copy, novo = l.gravacao.new_copy;
      if (antigo.empty() || novo.empty() || le_arquivo_calculo(antigo).arquivo != exemplo()) ::_exit(6);
      if (msg.find("O arquivo \"cliente.pvdcalc\" não está inteiro: uma gravação dele não terminou") != 0 ||
          msg.find(c.says) == std::string::npos ||
          msg.find("O último conteúdo inteiro dele está guardado em " + antigo.string() + ".") == std::string::npos ||
          msg.find("O conteúdo novo que a gravação ia gravar está guardado, inteiro, em " + novo.string() + ".") ==
              std::string::npos ||
          msg.find("a do conteúdo novo tem tudo o que essa gravação ia gravar") == std::string::npos) {
        std::fprintf(stderr, "said: %s\n", msg.c_str());
        ::_exit(7);
      }
      // Its copy copied over it, as the message says: every line back.
      fs::copy_file(novo, arquivo, fs::copy_options::overwrite_existing);
      const Leitura de_volta = le_arquivo_calculo(arquivo);
      ::_exit(de_volta.situacao == SituacaoLeitura::Lido && de_volta.arquivo == grande ? 0 : 8);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::permissions(fechada, fs::perms::owner_all);
    fs::remove_all(pasta);
  }
}

TEST(CalcFile, FilesThatCannotBeRead) {
  const fs::path pasta = pasta_temporaria();
  const Leitura falta = le_arquivo_calculo(pasta / "nenhum.pvdcalc");
  EXPECT_EQ(falta.situacao, SituacaoLeitura::Ilegivel);
  EXPECT_EQ(mensagem_leitura(falta, "nenhum.pvdcalc"), "O arquivo \"nenhum.pvdcalc\" não pôde ser lido: o arquivo não existe.");
  // A large file is not read at all.
  {
    std::ofstream grande(pasta / "grande.pvdcalc", std::ios::binary);
    grande << std::string(kTamanhoMaximoArquivo + 1, ' ');
  }
  EXPECT_EQ(le_arquivo_calculo(pasta / "grande.pvdcalc").situacao, SituacaoLeitura::Estranho);
  // The system's reason, as for every input the user names.
  EXPECT_EQ(le_arquivo_calculo(pasta).detalhe, "o nome é de uma pasta, não de um arquivo");
  EXPECT_EQ(le_arquivo_calculo("/dev/null").detalhe, "o nome é de um dispositivo ou de um canal, não de um arquivo");
  ASSERT_EQ(grava_arquivo_calculo(pasta / "fechado.pvdcalc", exemplo()), "");
  fs::permissions(pasta / "fechado.pvdcalc", fs::perms::none);
  fs::permissions(pasta, fs::perms::others_exec, fs::perm_options::add);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(2);
    const std::string motivo = le_arquivo_calculo(pasta / "fechado.pvdcalc").detalhe;
    if (motivo != "sem permissão de leitura") std::fprintf(stderr, "said: %s\n", motivo.c_str());
    ::_exit(motivo == "sem permissão de leitura" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::remove_all(pasta);
}

TEST(CalcFile, TheExtensionIsAddedWhenMissing) {
  const std::pair<const char*, const char*> casos[] = {
      {"/tmp/cliente", "/tmp/cliente.pvdcalc"},
      {"/tmp/cliente.pvdcalc", "/tmp/cliente.pvdcalc"},
      {"/tmp/cliente.PVDCALC", "/tmp/cliente.PVDCALC"},
      {"/tmp/cliente.2025", "/tmp/cliente.2025.pvdcalc"},
      {"/tmp/cliente.pvd", "/tmp/cliente.pvd.pvdcalc"},
  };
  for (const auto& [dado, esperado] : casos) EXPECT_EQ(com_extensao(dado).string(), esperado) << dado;
}

}  // namespace
}  // namespace pelorn::calc
