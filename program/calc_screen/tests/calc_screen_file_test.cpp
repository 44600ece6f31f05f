// The calculation kept as a file, through the screen: saved and opened
// again with the same figures, a line the database refuses on opening, the
// files that are not opened, and the question about lines not saved.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/database.h"
#include "platform/testing/obey_permissions.h"
#include "program/calc_screen/calc_file.h"
#include "program/line_rules/line_refusals.h"
#include "program/line_rules/calculation_call.h"
#include "file_lines.h"
#include "screen_fixture.h"

namespace pelorn::calc {
namespace {

namespace fs = std::filesystem;
namespace teste = pelorn::test_support;
using teste::PastaDeTrabalho;



struct Digitada {
  const char* receita;
  const char* pa;          // as typed
  const char* vencimento;  // the legal date chosen
  const char* valor;       // as typed
  const char* total;       // column 10 for payment on 30/10/2026
};
// Five debts of an office, São Paulo, paid on 30/10/2026.
const Digitada kCinco[] = {
    {"8109", "0125", "25/02/2025", "10000,00", "14.251,00"},
    {"2089", "0125", "30/05/2025", "15000,00", "21.073,50"},
    {"2172", "0125", "25/02/2025", "46153,85", "65.773,85"},
    {"0561", "1125", "19/12/2025", "3210,55", "4.207,10"},
    {"2362", "0826", "30/09/2026", "8765,43", "9.720,85"},
};

class ArquivoTest : public test_support::TelaCalculoSaoPauloTest {
 protected:
  void SetUp() override {
    TelaCalculoSaoPauloTest::SetUp();
    pasta_arquivos_ = fs::temp_directory_path() / ("pelorn-calculos-" + std::to_string(::getpid()));
    fs::create_directories(pasta_arquivos_);
  }
  void TearDown() override {
    fs::remove_all(pasta_arquivos_);
    TelaCalculoTest::TearDown();
  }

  void entra(const Digitada& d) {
    auto& w = *tela_;
    digita(w.txtreceita, d.receita, w.TxtPA);
    digita(w.TxtPA, d.pa, w.txtAuxiliar);
    const int item = w.cmbVcto->findText(QString::fromLatin1(d.vencimento));
    ASSERT_GE(item, 0) << d.receita << " " << d.vencimento;
    w.cmbVcto->setCurrentIndex(item);
    digita(w.txtvalor, d.valor, w.cmdincluir);
    clica(w.cmdincluir);
  }
  // The grid and the totals row as the screen shows them.
  std::vector<std::string> figuras() const {
    std::vector<std::string> f;
    for (int r = 0; r < tela_->linha_aux(); ++r)
      for (int c = 0; c < kColunas; ++c) f.push_back(tela_->gridmostra->item(r, c)->text().toStdString());
    for (int c = 0; c < kColunas; ++c) f.push_back(tela_->Gridtotal->item(0, c)->text().toStdString());
    return f;
  }
  fs::path arquivo(const char* nome) const { return pasta_arquivos_ / nome; }
  void escreve(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }
  static std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  fs::path pasta_arquivos_;
};

TEST_F(ArquivoTest, FiveDebtsSavedAndOpenedGiveTheSameFigures) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  for (const Digitada& d : kCinco) entra(d);
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.gridmostra->item(i, kColTotal)->text().toStdString(), kCinco[i].total);
  EXPECT_EQ(w.Gridtotal->item(0, kColTotal)->text().toStdString(), "115.026,30");
  EXPECT_TRUE(w.linhas_nao_salvas());
  const auto antes = figuras();

  ASSERT_TRUE(w.salva_em(arquivo("escritorio.pvdcalc")));
  EXPECT_FALSE(w.linhas_nao_salvas());
  EXPECT_EQ(w.windowTitle(), "Vesto Dabril - escritorio.pvdcalc");
  // The file holds the entries as typed, not the figures.
  const std::string texto = le(arquivo("escritorio.pvdcalc"));
  EXPECT_NE(texto.find("\"valor\": \"46.153,85\""), std::string::npos) << texto;
  EXPECT_EQ(texto.find("65.773,85"), std::string::npos);

  // Another day, another screen.
  tela_ = std::make_unique<TelaCalculoAutomatico>();
  tela_->show();
  ASSERT_TRUE(tela_->abre_de(arquivo("escritorio.pvdcalc")));
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_EQ(tela_->txtdtconsolidacao->text(), "30/10/2026");
  EXPECT_EQ(figuras(), antes);
  EXPECT_FALSE(tela_->linhas_nao_salvas());
  EXPECT_EQ(tela_->windowTitle(), "Vesto Dabril - escritorio.pvdcalc");
  // Saved again unchanged, the file is the same.
  ASSERT_TRUE(tela_->salva_em(arquivo("de-novo.pvdcalc")));
  EXPECT_EQ(le(arquivo("de-novo.pvdcalc")), texto);
}

// Every form the boxes accept, typed, pasted or dropped, is saved in the
// file's own form (the amount as the grid shows it, the dates and periods
// dd/mm/aaaa and mm/aaaa) and opens again as the same lines and figures.
// The payment date saved is the one the lines were calculated for, not a
// text put in its box afterwards.
TEST_F(ArquivoTest, EveryFormTheBoxesAcceptIsSavedAndOpenedWhole) {
  auto& w = *tela_;
  const auto cola = [&](QLineEdit* caixa, const char* texto, QWidget* proximo) {
    caixa->setFocus();
    QApplication::processEvents();
    caixa->selectAll();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(texto));
    QTest::keyClick(caixa, Qt::Key_V, Qt::ControlModifier);
    proximo->setFocus();
    processa();
  };
  enum Via { Digitado, Colado, Solto };
  const auto poe = [&](Via via, QLineEdit* caixa, const char* texto, QWidget* proximo) {
    if (via == Digitado) digita(caixa, texto, proximo);
    else if (via == Colado) cola(caixa, texto, proximo);
    else test_support::solta(caixa, QString::fromUtf8(texto));  // the command reads it
  };
  digita(w.txtdtconsolidacao, "30.10.2026", w.txtreceita);
  struct Linha {
    const char* receita;
    const char* pa;
    Via via_pa;
    const char* vencimento;  // typed in the box, the list set aside; nullptr: the list's
    const char* valor;
    Via via_valor;
    const char* alienacao;  // revenue 4600
  };
  const Linha linhas[] = {
      {"8109", "0125", Digitado, nullptr, "10000,5", Digitado, nullptr},
      {"8109", "012025", Digitado, nullptr, "\t10.000,50\r\n", Colado, nullptr},
      {"8109", " 01/2025 ", Colado, nullptr, "10000", Solto, nullptr},
      {"8109", "01.2025", Digitado, nullptr, "  0000010000,5\t", Solto, nullptr},
      {"8109", "01-2025", Digitado, nullptr, ",5", Digitado, nullptr},
      {"8109", "0125", Digitado, "25.02.2025", "1.234,56", Colado, nullptr},
      {"8109", "0125", Digitado, "25022025", "1234", Digitado, nullptr},
      {"4600", "112005", Digitado, nullptr, "5000", Digitado, "30.11.2005"},
  };
  for (const Linha& l : linhas) {
    SCOPED_TRACE(::testing::Message() << l.receita << " " << l.pa << " " << l.valor);
    digita(w.txtreceita, l.receita, w.TxtPA);
    poe(l.via_pa, w.TxtPA, l.pa, w.txtAuxiliar);
    if (l.vencimento) {
      w.cmbVcto->clear();
      w.cmbVcto->hide();
      w.txtvcto->show();
      digita(w.txtvcto, l.vencimento, w.txtdtconsolidacao);
    }
    if (l.alienacao) digita(w.txtdtalienacao, l.alienacao, w.txtdtconsolidacao);
    poe(l.via_valor, w.txtvalor, l.valor, w.txtdtconsolidacao);
    clica(w.cmdincluir);
    ASSERT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  }
  ASSERT_EQ(w.linha_aux(), static_cast<int>(std::size(linhas)));
  const auto antes = figuras();
  w.txtdtconsolidacao->setText(QStringLiteral("31/10/2026"));  // a Saturday, not checked

  ASSERT_TRUE(w.salva_em(arquivo("formas.pvdcalc")));
  const Leitura lida = le_arquivo_calculo(arquivo("formas.pvdcalc"));
  ASSERT_EQ(lida.situacao, SituacaoLeitura::Lido);
  EXPECT_EQ(lida.arquivo.data_pagamento, "30/10/2026");
  std::vector<std::string> valores, periodos, vencimentos;
  for (const auto& l : lida.arquivo.linhas) {
    valores.push_back(l.valor);
    periodos.push_back(l.periodo);
    vencimentos.push_back(l.vencimento);
  }
  EXPECT_EQ(valores, (std::vector<std::string>{"10.000,50", "10.000,50", "10.000,00", "10.000,50", "0,50",
                                               "1.234,56", "1.234,00", "5.000,00"}));
  EXPECT_EQ(periodos, (std::vector<std::string>{"01/2025", "01/2025", "01/2025", "01/2025", "01/2025", "01/2025",
                                                "01/2025", "11/2005"}));
  EXPECT_EQ(vencimentos[5], "25/02/2025");
  EXPECT_EQ(vencimentos[6], "25/02/2025");
  EXPECT_EQ(lida.arquivo.linhas[7].alienacao_data, "30/11/2005");

  tela_ = std::make_unique<TelaCalculoAutomatico>();
  tela_->show();
  ASSERT_TRUE(tela_->abre_de(arquivo("formas.pvdcalc")));
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_EQ(figuras(), antes);
}

// A line the file's reader would refuse is never written: here a line
// whose due date was typed where its period had no legal dates, the
// database then giving the period one. The save says which line and why,
// and the file stays as it was.
TEST_F(ArquivoTest, ALineTheReaderWouldRefuseIsNotSaved) {
  auto& w = *tela_;
  const auto regra_8109 = [&](const char* tipo) {
    Connection(pasta_.banco().string(), OpenMode::ReadWrite)
        .execute_script(std::string("UPDATE Receita_Vencimento SET CD_TIPO_VCTO = '") + tipo +
                        "' WHERE CD_RECEITA = '8109';");
  };
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra(kCinco[0]);
  ASSERT_TRUE(w.salva_em(arquivo("linha.pvdcalc")));
  const std::string antes = le(arquivo("linha.pvdcalc"));
  regra_8109("99");  // a due-date kind without rules: no list
  digita(w.txtreceita, "8109", w.TxtPA);
  digita(w.TxtPA, "0225", w.txtAuxiliar);
  ASSERT_EQ(QApplication::focusWidget(), w.txtvcto);
  digita(w.txtvcto, "240325", w.txtvalor);
  digita(w.txtvalor, "10000", w.cmdincluir);
  clica(w.cmdincluir);
  ASSERT_EQ(w.linha_aux(), 2);
  ASSERT_EQ(w.gridmostra->item(1, kColVencimento)->text(), "24/03/2025");
  regra_8109("04");
  PastaDeTrabalho::limpa_mensagens();
  EXPECT_FALSE(w.salva_em(arquivo("linha.pvdcalc")));
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_NE(PastaDeTrabalho::ultima().find("não foi salvo em \"" + arquivo("linha.pvdcalc").string() +
                                           "\": a linha 2 (receita 8109, PA 02/2025, vencimento 24/03/2025, valor "
                                           "10.000,00) não seria aberta com o arquivo: " +
                                           kVencimentoForaDaLista + "25/03/2025."),
            std::string::npos)
      << PastaDeTrabalho::ultima();
  EXPECT_EQ(le(arquivo("linha.pvdcalc")), antes);
  EXPECT_TRUE(w.linhas_nao_salvas());
}

// A period replaced by one with several legal due dates, in a line loaded
// from the grid or in a new line: the line is priced with the due date the
// screen shows, one of the new period's legal dates, never with the date
// the box kept from the old period. Left by a click elsewhere, the new
// period's list shows its first date and the command takes it; a command
// given at once finds no date of the new period on the screen and brings up
// the list with the legal dates, none chosen, the line as it was. The
// figures are those
// of the same line typed fresh, and the calculation saves and opens whole.
TEST_F(ArquivoTest, ANewPeriodIsPricedWithTheDueDateTheScreenShows) {
  const std::string novas = "31/07/2025, 29/08/2025, 30/09/2025.";
  struct Caso {
    const char* nome;
    bool carregada;  // a line of the grid, else a new line
    std::function<void(TelaCalculoAutomatico&)> comando;
    std::string pedido;  // the first command's refusal; empty: none
  };
  const Caso casos[] = {
      {"loaded, the amount clicked, Atualizar", true,
       [this](TelaCalculoAutomatico& w) {
         QTest::mouseClick(w.txtvalor, Qt::LeftButton);
         processa();
         clica(w.cmdatualizar);
       },
       ""},
      {"loaded, Atualizar at once", true, [this](TelaCalculoAutomatico& w) { clica(w.cmdatualizar); },
       kVencimentosForaDaLista + novas},
      {"loaded, Enter at once", true,
       [this](TelaCalculoAutomatico& w) {
         QTest::keyClick(w.TxtPA, Qt::Key_Return);
         processa();
       },
       kVencimentosForaDaLista + novas},
      {"new, Calcular at once", false, [this](TelaCalculoAutomatico& w) { clica(w.cmdincluir); },
       std::string(kInformeVencimento) + " Vencimentos legais: " + novas},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SetUp();
    auto& w = *tela_;
    digita(w.txtdtconsolidacao, "301026", w.txtreceita);
    entra(kCinco[0]);
    if (caso.carregada) {
      entra(kCinco[1]);
      ASSERT_EQ(w.linha_aux(), 2);
      QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {},
                        w.gridmostra->visualItemRect(w.gridmostra->item(1, 0)).center());
      processa();
      ASSERT_EQ(w.txtvcto->text(), "30/05/2025");
    } else {
      digita(w.txtreceita, "2089", w.TxtPA);
      digita(w.TxtPA, "0125", w.txtAuxiliar);
      w.cmbVcto->setCurrentIndex(1);
      digita(w.txtvalor, "15000,00", w.TxtPA);
      ASSERT_EQ(w.txtvcto->text(), "30/05/2025");
    }
    const auto linhas_antes = figuras();
    // The new period typed over the old one.
    w.TxtPA->setFocus();
    processa();
    w.TxtPA->selectAll();
    QTest::keyClicks(w.TxtPA, QStringLiteral("0225"));
    PastaDeTrabalho::limpa_mensagens();
    caso.comando(w);
    if (!caso.pedido.empty()) {
      EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|" + caso.pedido});
      EXPECT_EQ(figuras(), linhas_antes);
      ASSERT_TRUE(w.cmbVcto->isVisible());
      EXPECT_FALSE(w.txtvcto->isVisible());
      ASSERT_EQ(QApplication::focusWidget(), w.cmbVcto);
      EXPECT_EQ(w.cmbVcto->count(), 3);
      EXPECT_EQ(w.cmbVcto->currentIndex(), -1);  // none chosen for the user
      // The user chooses the second date and gives the command again.
      QTest::keyClick(w.cmbVcto, Qt::Key_Down);
      QTest::keyClick(w.cmbVcto, Qt::Key_Down);
      ASSERT_EQ(w.cmbVcto->currentText(), "29/08/2025");
      PastaDeTrabalho::limpa_mensagens();
      clica(caso.carregada ? w.cmdatualizar : w.cmdincluir);
    }
    EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
    const std::string esperado = caso.pedido.empty() ? "31/07/2025" : "29/08/2025";
    ASSERT_EQ(w.linha_aux(), 2);
    EXPECT_EQ(w.linhas()[1].tb_pa, "02/2025");
    EXPECT_EQ(w.gridmostra->item(1, kColVencimento)->text().toStdString(), esperado);

    // The same line typed fresh.
    const Digitada fresca{"2089", "0225", esperado.c_str(), "15000,00", ""};
    entra(fresca);
    ASSERT_EQ(w.linha_aux(), 3);
    for (int c = 0; c < kColunas; ++c)
      EXPECT_EQ(w.gridmostra->item(1, c)->text().toStdString(), w.gridmostra->item(2, c)->text().toStdString())
          << "column " << c;

    // Saved and opened: every line, the same figures.
    const auto antes = figuras();
    PastaDeTrabalho::limpa_mensagens();
    const bool salvo = w.salva_em(arquivo("periodo.pvdcalc"));
    EXPECT_TRUE(salvo) << PastaDeTrabalho::ultima();
    if (!salvo) continue;
    tela_ = std::make_unique<TelaCalculoAutomatico>();
    tela_->show();
    ASSERT_TRUE(tela_->abre_de(arquivo("periodo.pvdcalc")));
    EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
    EXPECT_EQ(figuras(), antes);
  }
}

// Every entry a line keeps, the hidden ones too: the ex officio fine (of a
// code that has one here), the alienation date and the art. 39 answer, and
// the special payment condition.
TEST_F(ArquivoTest, HiddenEntriesSurviveTheRoundTrip) {
  Connection(pasta_.conexao(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_LANCAMENTO_OFIC = 1 WHERE CD_RECEITA = '2172';");
  ArquivoCalculo a;
  a.data_pagamento = "01/08/2014";
  LinhaArquivo multa = linha_de("2172", "Mensal", "01/2014", "25/02/2014", "1.000,00", "75,0", "25/02/2014");
  LinhaArquivo alienacao = linha_de("4600", "Mensal", "03/2013", "30/04/2013", "2.000,00");
  alienacao.alienacao_data = "15/03/2013";
  alienacao.alienacao_art39 = true;
  LinhaArquivo nao = linha_de("4600", "Mensal", "03/2013", "30/04/2013", "2.000,00");
  nao.alienacao_data = "15/03/2013";
  LinhaArquivo especial = linha_de("8109", "Mensal", "10/2013", "25/11/2013", "3.000,00");
  especial.condicao_pagamento = kCondicaoEspecial;
  a.linhas = {multa, alienacao, nao, especial};
  ASSERT_EQ(grava_arquivo_calculo(arquivo("ocultas.pvdcalc"), a), "");

  ASSERT_TRUE(tela_->abre_de(arquivo("ocultas.pvdcalc")));
  // The special condition is told as the screen tells it after Calcular.
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + kAvisoCondicao32});
  ASSERT_EQ(tela_->linha_aux(), 4);
  const auto& l = tela_->linhas();
  EXPECT_EQ(l[0].tb_ident_tipo_ct, 2);  // with ex officio fine
  EXPECT_NE(tela_->gridmostra->item(0, kColMultaOficio)->text(), "0,00");
  EXPECT_EQ(l[3].tb_ind_cond_pagto, "1");
  EXPECT_TRUE(l[1].tb_alienacao);
  EXPECT_FALSE(l[2].tb_alienacao);
  EXPECT_EQ(l[2].tb_dt_alienacao, "15/03/2013");
  const auto antes = figuras();

  ASSERT_TRUE(tela_->salva_em(arquivo("ocultas-2.pvdcalc")));
  const Leitura lida = le_arquivo_calculo(arquivo("ocultas-2.pvdcalc"));
  ASSERT_EQ(lida.situacao, SituacaoLeitura::Lido);
  EXPECT_EQ(lida.arquivo.linhas, a.linhas);
  EXPECT_EQ(lida.arquivo.data_pagamento, a.data_pagamento);
  tela_ = std::make_unique<TelaCalculoAutomatico>();
  tela_->show();
  ASSERT_TRUE(tela_->abre_de(arquivo("ocultas-2.pvdcalc")));
  EXPECT_EQ(figuras(), antes);
}

TEST_F(ArquivoTest, ALineTheDatabaseRefusesIsNamedAndLeftOut) {
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.linhas = {
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00"),
      linha_de("9999", "Mensal", "01/2025", "25/02/2025", "1,00"),    // no such code
      linha_de("8109", "Mensal", "01/2025", "26/02/2025", "5,00"),    // not the legal date
      linha_de("2362", "Mensal", "08/2026", "30/09/2026", "8.765,43"),
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "abc"),     // no amount
  };
  ASSERT_EQ(grava_arquivo_calculo(arquivo("recusas.pvdcalc"), a), "");
  ASSERT_TRUE(tela_->abre_de(arquivo("recusas.pvdcalc")));
  ASSERT_EQ(tela_->linha_aux(), 2);
  EXPECT_EQ(tela_->gridmostra->item(0, kColTotal)->text(), "14.251,00");
  EXPECT_EQ(tela_->gridmostra->item(1, kColTotal)->text(), "9.720,85");
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  const std::string& msg = PastaDeTrabalho::mensagens()[0];
  EXPECT_NE(msg.find("foi aberto com 2 de 5 linhas"), std::string::npos) << msg;
  EXPECT_NE(msg.find("Linha 2 (receita 9999, PA 01/2025, vencimento 25/02/2025, valor 1,00): Receita inválida."),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("Linha 3 (receita 8109, PA 01/2025, vencimento 26/02/2025, valor 5,00): Data de vencimento "
                     "incompatível com período de apuração."),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("Linha 5 (receita 8109, PA 01/2025, vencimento 25/02/2025, valor abc): Valor inválido: abc."),
            std::string::npos)
      << msg;
  // The screen is not the file: leaving asks.
  EXPECT_TRUE(tela_->linhas_nao_salvas());
  EXPECT_EQ(tela_->windowTitle(), "Vesto Dabril - recusas.pvdcalc*");
}

// A saved amount is read as the amount box reads it: the forms a person
// types and the grid's, blanks, tabs and line ends around them dropped; any other text is
// refused with its line, and the file keeps that line. What is saved again
// is the amount read.
TEST_F(ArquivoTest, AmountsAreReadAsTheAmountBoxReadsThem) {
  const std::string longo(500000, 'x');
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.linhas = {
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10000,5"),
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00 "),
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "15.000"),
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10,5"),
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", "\t10000,5\n"),
      linha_de("8109", "Mensal", "01/2025", "25/02/2025", longo.c_str()),
  };
  ASSERT_EQ(grava_arquivo_calculo(arquivo("valores.pvdcalc"), a), "");
  ASSERT_TRUE(tela_->abre_de(arquivo("valores.pvdcalc")));
  ASSERT_EQ(tela_->linha_aux(), 4);
  const std::pair<const char*, const char*> lidas[] = {
      {"10.000,50", "14.251,71"}, {"10.000,00", "14.251,00"}, {"10,50", nullptr}, {"10.000,50", "14.251,71"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tela_->gridmostra->item(i, kColValorOriginal)->text().toStdString(), lidas[i].first);
    if (lidas[i].second) {
      EXPECT_EQ(tela_->gridmostra->item(i, kColTotal)->text().toStdString(), lidas[i].second);
    }
  }
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_NE(PastaDeTrabalho::ultima().find("Linha 3 (receita 8109, PA 01/2025, vencimento 25/02/2025, valor 15.000): "
                                           "Valor inválido: 15.000. Escreva o valor como 10000,50 ou 10.000,50."),
            std::string::npos)
      << PastaDeTrabalho::ultima();
  // A long text is quoted cut short: the message stays readable.
  const std::string x40(40, 'x');
  EXPECT_NE(PastaDeTrabalho::ultima().find("Linha 6 (receita 8109, PA 01/2025, vencimento 25/02/2025, valor " + x40 +
                                           "…): Valor inválido: " + x40 + "…. Escreva"),
            std::string::npos);
  EXPECT_LT(PastaDeTrabalho::ultima().size(), 1000u);
  EXPECT_EQ(tela_->windowTitle(), "Vesto Dabril - valores.pvdcalc*");

  ASSERT_TRUE(tela_->salva_em(arquivo("valores-2.pvdcalc")));
  std::vector<std::string> salvos;
  for (const auto& l : le_arquivo_calculo(arquivo("valores-2.pvdcalc")).arquivo.linhas) salvos.push_back(l.valor);
  EXPECT_EQ(salvos, (std::vector<std::string>{"10.000,50", "10.000,00", "10,50", "10.000,50"}));
}

// An empty due date is the period's one legal date when it has just one, as
// the screen fills it; otherwise it is asked for, with the legal dates. A
// code paid with the manual DARF is told so, as the command line tells it.
TEST_F(ArquivoTest, AnEmptyDueDateAndACodeOfTheManualDarf) {
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.linhas = {
      linha_de("8109", "Mensal", "01/2025", "", "10000"),
      linha_de("6012", "Trimestral", "01/2024", "", "1000"),
      linha_de("0013", "Mensal", "01/2025", "25/02/2025", "100"),
  };
  ASSERT_EQ(grava_arquivo_calculo(arquivo("vencimentos.pvdcalc"), a), "");
  ASSERT_TRUE(tela_->abre_de(arquivo("vencimentos.pvdcalc")));
  ASSERT_EQ(tela_->linha_aux(), 1);
  EXPECT_EQ(tela_->gridmostra->item(0, kColVencimento)->text(), "25/02/2025");
  EXPECT_EQ(tela_->gridmostra->item(0, kColTotal)->text(), "14.251,00");
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  const std::string& msg = PastaDeTrabalho::ultima();
  EXPECT_NE(msg.find("vencimento vazio, valor 1000): Informe a data de vencimento. Vencimentos legais: "),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("28/06/2024"), std::string::npos) << msg;
  EXPECT_NE(msg.find(std::string("valor 100): ") + kReceitaDoDarfManual), std::string::npos) << msg;
}

TEST_F(ArquivoTest, AFileNotOpenedLeavesTheScreenAsItWas) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra(kCinco[0]);
  ASSERT_TRUE(w.salva_em(arquivo("bom.pvdcalc")));
  const auto antes = figuras();
  const std::string fora = R"({"formato": "Cálculo Pelorn Vesto Dabril", "versao_formato": 2, "linhas": []})";
  const std::pair<const char*, std::string> casos[] = {
      {"planilha.csv", "receita;periodo;vencimento;valor\n"},
      {"novo.pvdcalc", fora},
      {"cortado.pvdcalc", le(arquivo("bom.pvdcalc")).substr(0, 120)},
  };
  for (const auto& [nome, texto] : casos) {
    SCOPED_TRACE(nome);
    escreve(arquivo(nome), texto);
    PastaDeTrabalho::limpa_mensagens();
    EXPECT_FALSE(w.abre_de(arquivo(nome)));
    ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
    EXPECT_NE(PastaDeTrabalho::ultima().find(std::string("O arquivo \"") + nome + "\""), std::string::npos);
    EXPECT_EQ(figuras(), antes);
    EXPECT_EQ(w.txtdtconsolidacao->text(), "30/10/2026");
    EXPECT_EQ(w.arquivo_calculo(), arquivo("bom.pvdcalc"));
  }
  PastaDeTrabalho::limpa_mensagens();
  EXPECT_FALSE(w.abre_de(arquivo("nenhum.pvdcalc")));
  EXPECT_NE(PastaDeTrabalho::ultima().find("não pôde ser lido: o arquivo não existe"), std::string::npos);
}

// The labels and buttons of the file dialog the screen opens, as the user
// reads them; the dialog is then closed.
std::vector<std::string> textos_do_dialogo(const std::function<void()>& abre) {
  std::vector<std::string> textos;
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialogo) return;
    for (const char* nome : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      if (auto* rotulo = dialogo->findChild<QLabel*>(QString::fromLatin1(nome)))
        textos.push_back(rotulo->text().remove(QLatin1Char('&')).toStdString());
    if (auto* botoes = dialogo->findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : botoes->buttons()) textos.push_back(b->text().remove(QLatin1Char('&')).toStdString());
    dialogo->reject();
  });
  abre();
  return textos;
}

// Without Qt's translations (none are loaded here) the dialogs of a
// calculation file still read Portuguese.
TEST_F(ArquivoTest, FileDialogsReadPortugueseWithoutQtsTranslations) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra(kCinco[0]);
  ASSERT_TRUE(w.salva_em(arquivo("um.pvdcalc")));
  EXPECT_EQ(textos_do_dialogo([&] { w.abre_calculo(); }),
            (std::vector<std::string>{"Procurar em:", "Nome do arquivo:", "Arquivos do tipo:", "Abrir", "Cancelar"}));
  EXPECT_EQ(textos_do_dialogo([&] { w.salva_calculo_como(); }),
            (std::vector<std::string>{"Salvar em:", "Nome do arquivo:", "Arquivos do tipo:", "Salvar", "Cancelar"}));
}

// Drives the file dialogs the screen opens: at each, the next step (a file
// name chosen, or none: the dialog cancelled). A box of the toolkit's own is
// closed unanswered.
void conduz_dialogos(std::vector<QString> passos, const std::function<void()>& abre) {
  QTimer relogio;
  std::size_t proximo = 0;
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    QWidget* ativo = QApplication::activeModalWidget();
    if (auto* caixa = qobject_cast<QMessageBox*>(ativo)) caixa->reject();
    auto* dialogo = qobject_cast<QFileDialog*>(ativo);
    if (!dialogo || !dialogo->isVisible()) return;
    if (proximo >= passos.size() || passos[proximo].isEmpty()) {
      ++proximo;
      dialogo->reject();
      return;
    }
    // Typed as the user does.
    if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nome->setText(passos[proximo]);
    ++proximo;
    // From the event loop: a box the acceptance opens leaves the clock
    // running.
    QMetaObject::invokeMethod(
        dialogo, [dialogo] { static_cast<QDialog*>(dialogo)->accept(); }, Qt::QueuedConnection);
  });
  relogio.start(10);
  abre();
}

// A file chosen that exists already is replaced only on the user's word,
// asked in Portuguese; "Não" goes back to the dialog.
TEST_F(ArquivoTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra(kCinco[0]);
  const QString existente = QString::fromStdString(arquivo("antigo.pvdcalc").string());
  const QString planilha = QString::fromStdString(arquivo("antiga.csv").string());
  for (const QString& f : {existente, planilha}) {
    std::ofstream(f.toStdString()) << "antes";
  }
  const auto pergunta = [](const QString& f) {
    return "Pelorn Vesto Dabril|O arquivo \"" + f.toStdString() + "\" já existe. Deseja substituí-lo?";
  };
  for (const auto& [arquivo_escolhido, abre] :
       std::vector<std::pair<QString, std::function<void()>>>{{existente, [&] { w.salva_calculo_como(); }},
                                                              {planilha, [&] { w.exporta_planilha(); }}}) {
    SCOPED_TRACE(arquivo_escolhido.toStdString());
    PastaDeTrabalho::limpa_mensagens();
    PastaDeTrabalho::responde({MsgAnswer::No});
    conduz_dialogos({arquivo_escolhido, QString()}, abre);
    EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{pergunta(arquivo_escolhido)});
    EXPECT_EQ(le(arquivo_escolhido.toStdString()), "antes");

    PastaDeTrabalho::limpa_mensagens();
    PastaDeTrabalho::responde({MsgAnswer::Yes, MsgAnswer::Ok});
    conduz_dialogos({arquivo_escolhido}, abre);
    ASSERT_FALSE(PastaDeTrabalho::mensagens().empty());
    EXPECT_EQ(PastaDeTrabalho::mensagens().front(), pergunta(arquivo_escolhido));
    EXPECT_NE(le(arquivo_escolhido.toStdString()), "antes");
  }
}

// Opened with lines left out, "Salvar cálculo" does not write the shorter
// calculation over the file those lines are kept in: it asks for a name.
TEST_F(ArquivoTest, AFileOpenedWithLinesLeftOutIsNotOverwrittenByASimpleSave) {
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.linhas = {linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00"),
              linha_de("9999", "Mensal", "01/2025", "25/02/2025", "1,00")};
  ASSERT_EQ(grava_arquivo_calculo(arquivo("duas.pvdcalc"), a), "");
  const std::string antes = le(arquivo("duas.pvdcalc"));
  ASSERT_TRUE(tela_->abre_de(arquivo("duas.pvdcalc")));
  ASSERT_EQ(tela_->linha_aux(), 1);
  bool dialogo_aberto = false;
  QTimer relogio;
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialogo_aberto = true;
      dialogo->reject();
    }
  });
  relogio.start(10);
  tela_->salva_calculo();
  relogio.stop();
  EXPECT_TRUE(dialogo_aberto);
  EXPECT_EQ(le(arquivo("duas.pvdcalc")), antes);

  // Once saved under a name, the file holds what the screen shows: a simple
  // save writes there again.
  ASSERT_TRUE(tela_->salva_em(arquivo("uma.pvdcalc")));
  dialogo_aberto = false;
  relogio.start(10);
  tela_->salva_calculo();
  relogio.stop();
  EXPECT_FALSE(dialogo_aberto);
}

// A calculation opened from a file the user may not write is not saved
// over it by a simple save: the message names the file and the reason, and
// the file stays as it was.
TEST_F(ArquivoTest, AFileTheUserMayNotWriteIsNotSavedOver) {
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.linhas = {linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00")};
  const fs::path protegido = arquivo("protegido.pvdcalc");
  ASSERT_EQ(grava_arquivo_calculo(protegido, a), "");
  fs::permissions(protegido, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string antes = le(protegido);
  ASSERT_TRUE(tela_->abre_de(protegido));
  entra(kCinco[1]);
  ASSERT_EQ(tela_->linha_aux(), 2);
  PastaDeTrabalho::limpa_mensagens();
  {
    const pelorn::testing::ObeyPermissions como_usuario;
    ASSERT_TRUE(como_usuario.obeys());
    tela_->salva_calculo();
  }
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_NE(PastaDeTrabalho::mensagens()[0].find("O cálculo não foi salvo em \"" + protegido.string() +
                                                 "\": sem permissão de gravação."),
            std::string::npos)
      << PastaDeTrabalho::mensagens()[0];
  EXPECT_EQ(le(protegido), antes);
  EXPECT_TRUE(tela_->linhas_nao_salvas());
}

// Every change of the lines of a calculation opened from its file marks
// them unsaved: a line updated, a line deleted (the last one too: the file
// still holds it), the lines calculated again for another payment date.
TEST_F(ArquivoTest, ChangesOfTheLinesMarkThemUnsaved) {
  auto& w = *tela_;
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  a.linhas = {linha_de("8109", "Mensal", "01/2025", "25/02/2025", "10.000,00"),
              linha_de("2362", "Mensal", "08/2026", "30/09/2026", "8.765,43")};
  const auto abre = [&] {
    ASSERT_EQ(grava_arquivo_calculo(arquivo("mudancas.pvdcalc"), a), "");
    ASSERT_TRUE(w.abre_de(arquivo("mudancas.pvdcalc")));
    ASSERT_EQ(w.windowTitle().toStdString(), "Vesto Dabril - mudancas.pvdcalc");
  };
  const auto carrega = [&](int linha) {
    QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {},
                      w.gridmostra->visualItemRect(w.gridmostra->item(linha, 0)).center());
    QApplication::processEvents();
  };
  const std::string nao_salvo = "Vesto Dabril - mudancas.pvdcalc*";

  abre();
  carrega(0);
  digita(w.txtvalor, "20000", w.cmdatualizar);
  clica(w.cmdatualizar);
  ASSERT_EQ(w.gridmostra->item(0, kColValorOriginal)->text(), "20.000,00");
  EXPECT_EQ(w.windowTitle().toStdString(), nao_salvo) << "Atualizar";

  abre();
  carrega(1);
  PastaDeTrabalho::responde({MsgAnswer::Ok});
  clica(w.cmdexcluir);
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(w.windowTitle().toStdString(), nao_salvo) << "Excluir";
  carrega(0);
  PastaDeTrabalho::responde({MsgAnswer::Ok});
  clica(w.cmdexcluir);
  ASSERT_EQ(w.linha_aux(), 0);
  EXPECT_EQ(w.windowTitle().toStdString(), nao_salvo) << "Excluir, the last line";
  // Leaving asks; saved, the file holds no line.
  PastaDeTrabalho::responde({MsgAnswer::Yes});
  EXPECT_TRUE(w.pode_descartar_linhas());
  EXPECT_TRUE(le_arquivo_calculo(arquivo("mudancas.pvdcalc")).arquivo.linhas.empty());

  abre();
  digita(w.txtdtconsolidacao, "281026", w.txtreceita);
  ASSERT_EQ(w.txtdtconsolidacao->text(), "28/10/2026");
  EXPECT_EQ(w.windowTitle().toStdString(), nao_salvo) << "payment date";
  PastaDeTrabalho::limpa_mensagens();
  ASSERT_TRUE(w.salva_em(arquivo("mudancas.pvdcalc")));
  EXPECT_EQ(le_arquivo_calculo(arquivo("mudancas.pvdcalc")).arquivo.data_pagamento, "28/10/2026");
}

TEST_F(ArquivoTest, LinesNotSavedAreAskedAboutBeforeTheyAreLost) {
  auto& w = *tela_;
  const std::string limpar = "Pelorn Vesto Dabril|Atenção! Todas as informações digitadas serão perdidas! Deseja continuar?";
  const std::string pergunta =
      "Pelorn Vesto Dabril|Há linhas neste cálculo que não foram salvas. Deseja salvá-las antes de continuar?";
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra(kCinco[0]);
  PastaDeTrabalho::limpa_mensagens();

  // Cancel: Limpar Tela (asking only whether to save), closing the screen
  // and opening another file keep the lines.
  PastaDeTrabalho::responde({MsgAnswer::Cancel});
  clica(w.CmdLimpar);
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{pergunta});
  EXPECT_EQ(w.linha_aux(), 1);
  PastaDeTrabalho::responde({MsgAnswer::Cancel});
  EXPECT_FALSE(w.close());
  EXPECT_EQ(w.linha_aux(), 1);
  PastaDeTrabalho::responde({MsgAnswer::Cancel});
  EXPECT_FALSE(w.pode_descartar_linhas());

  // Saved, nothing is asked; Limpar Tela gives its warning alone. A change
  // makes the lines unsaved again.
  ASSERT_TRUE(w.salva_em(arquivo("um.pvdcalc")));
  PastaDeTrabalho::limpa_mensagens();
  EXPECT_TRUE(w.pode_descartar_linhas());
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  PastaDeTrabalho::responde({MsgAnswer::No});
  clica(w.CmdLimpar);
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{limpar});
  EXPECT_EQ(w.linha_aux(), 1);
  entra(kCinco[4]);
  EXPECT_TRUE(w.linhas_nao_salvas());
  EXPECT_EQ(w.windowTitle(), "Vesto Dabril - um.pvdcalc*");

  // Yes saves into the file, then clears: a new calculation of no file.
  PastaDeTrabalho::limpa_mensagens();
  PastaDeTrabalho::responde({MsgAnswer::Yes});
  clica(w.CmdLimpar);
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{pergunta});
  EXPECT_EQ(w.linha_aux(), 0);
  EXPECT_EQ(w.windowTitle(), "Vesto Dabril");
  EXPECT_EQ(le_arquivo_calculo(arquivo("um.pvdcalc")).arquivo.linhas.size(), 2u);

  // No throws the lines away.
  entra(kCinco[0]);
  PastaDeTrabalho::limpa_mensagens();
  PastaDeTrabalho::responde({MsgAnswer::No});
  clica(w.CmdLimpar);
  EXPECT_EQ(PastaDeTrabalho::mensagens(), std::vector<std::string>{pergunta});
  EXPECT_EQ(w.linha_aux(), 0);
  EXPECT_EQ(le_arquivo_calculo(arquivo("um.pvdcalc")).arquivo.linhas.size(), 2u);
}

}  // namespace
}  // namespace pelorn::calc
