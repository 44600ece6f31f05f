// The help pages installed beside the program: every topic that a screen or
// a menu opens has a page of its own with real content, the contents page
// leads to all of them, and every link of every page leads somewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/desktop/help_viewer.h"
#include "platform/interrupted_save_texts.h"
#include "program/screen_kit/help_topics.h"
#include "program/slip_screens/money_fields.h"

namespace pelorn::shell {
namespace {

// A topic page carries at least this many words of text: a paragraph on
// what the screen or field is for and what the program checks there.
constexpr int kPalavrasMinimas = 60;

QString pasta_ajuda() { return QStringLiteral(PELORN_TEST_PROGRAM_DIR) + QStringLiteral("/help"); }

// One page as the help viewer reads it: its title, the words of its body,
// its links and the anchors that links may point to. The pages are kept
// well-formed so that a missing end tag cannot swallow the rest of a page.
struct Pagina {
  QString erro;  // empty when the page could be read
  QString titulo;
  int palavras = 0;
  QString texto;  // the body's text, spaces made single
  QStringList links;
  QSet<QString> ancoras;
};

Pagina le_pagina(const QString& arquivo) {
  Pagina p;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    p.erro = QStringLiteral("cannot be opened");
    return p;
  }
  QXmlStreamReader xml(&f);
  bool no_titulo = false;
  bool no_corpo = false;
  QString texto;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString nome = xml.name().toString().toLower();
      if (nome == QLatin1String("title")) no_titulo = true;
      if (nome == QLatin1String("body")) no_corpo = true;
      const auto atributos = xml.attributes();
      if (nome == QLatin1String("a") && atributos.hasAttribute(QStringLiteral("href")))
        p.links << atributos.value(QStringLiteral("href")).toString();
      for (const char* a : {"name", "id"})
        if (atributos.hasAttribute(QLatin1String(a))) p.ancoras << atributos.value(QLatin1String(a)).toString();
    } else if (xml.isEndElement()) {
      const QString nome = xml.name().toString().toLower();
      if (nome == QLatin1String("title")) no_titulo = false;
      if (nome == QLatin1String("body")) no_corpo = false;
    } else if (xml.isCharacters()) {
      if (no_titulo) p.titulo += xml.text();
      if (no_corpo) texto += xml.text().toString() + QLatin1Char(' ');
    }
  }
  if (xml.hasError()) p.erro = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
  p.titulo = p.titulo.simplified();
  p.texto = texto.simplified();
  static const QRegularExpression palavra(QStringLiteral("\\w{2,}"), QRegularExpression::UseUnicodePropertiesOption);
  for (auto it = palavra.globalMatch(texto); it.hasNext(); it.next()) ++p.palavras;
  return p;
}

std::map<QString, Pagina> le_pasta() {
  std::map<QString, Pagina> paginas;
  const QDir pasta(pasta_ajuda());
  for (const QString& nome : pasta.entryList({QStringLiteral("*.html")}, QDir::Files))
    paginas[nome] = le_pagina(pasta.filePath(nome));
  return paginas;
}

QString pagina_do_topico(int topico) { return QString::number(topico) + QStringLiteral(".html"); }

TEST(HelpPages, EveryTopicOpenedByTheProgramHasAPageOfItsOwn) {
  const auto paginas = le_pasta();
  QSet<QString> titulos;
  for (int topico : ajuda::kTopicos) {
    SCOPED_TRACE(topico);
    const auto it = paginas.find(pagina_do_topico(topico));
    if (it == paginas.end()) {
      ADD_FAILURE() << "no page in " << pasta_ajuda().toStdString();
      continue;
    }
    const Pagina& p = it->second;
    EXPECT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_FALSE(p.titulo.isEmpty());
    // The search lists the topics by title: two alike could not be told apart.
    EXPECT_FALSE(titulos.contains(p.titulo)) << "title used twice: " << p.titulo.toStdString();
    titulos << p.titulo;
    EXPECT_GE(p.palavras, kPalavrasMinimas) << p.titulo.toStdString();
    EXPECT_TRUE(p.links.contains(QStringLiteral("index.html"))) << "no way back to the contents";
  }
}

TEST(HelpPages, TheContentsLeadToEveryTopic) {
  const auto paginas = le_pasta();
  const auto indice = paginas.find(QStringLiteral("index.html"));
  ASSERT_NE(indice, paginas.end());
  QSet<QString> destinos;
  for (const QString& link : indice->second.links) destinos << link.section(QLatin1Char('#'), 0, 0);
  for (int topico : ajuda::kTopicos) EXPECT_TRUE(destinos.contains(pagina_do_topico(topico))) << topico;
}

TEST(HelpPages, EveryLinkOfEveryPageLeadsToAPageOrAnAnchorOfTheFolder) {
  const auto paginas = le_pasta();
  ASSERT_FALSE(paginas.empty());
  for (const auto& [nome, p] : paginas) {
    SCOPED_TRACE(nome.toStdString());
    EXPECT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    for (const QString& link : p.links) {
      // The viewer shows pages of the help folder only: no other address.
      EXPECT_FALSE(link.contains(QLatin1Char(':')) || link.startsWith(QLatin1Char('/')) || link.contains(QLatin1String("..")))
          << link.toStdString();
      const QString arquivo = link.section(QLatin1Char('#'), 0, 0);
      const QString ancora = link.section(QLatin1Char('#'), 1);
      const auto alvo = paginas.find(arquivo.isEmpty() ? nome : arquivo);
      if (alvo == paginas.end()) {
        ADD_FAILURE() << "link to a missing page: " << link.toStdString();
        continue;
      }
      if (!ancora.isEmpty()) {
        EXPECT_TRUE(alvo->second.ancoras.contains(ancora)) << "missing anchor: " << link.toStdString();
      }
    }
  }
}

// The cells of every table row of a page, as text.
std::vector<QStringList> linhas_de_tabela(const QString& arquivo) {
  std::vector<QStringList> linhas;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return linhas;
  QXmlStreamReader xml(&f);
  bool na_celula = false;
  while (!xml.atEnd()) {
    xml.readNext();
    const QString nome = xml.name().toString().toLower();
    if (xml.isStartElement() && nome == QLatin1String("tr")) linhas.emplace_back();
    if (xml.isStartElement() && (nome == QLatin1String("td") || nome == QLatin1String("th")) && !linhas.empty()) {
      linhas.back() << QString();
      na_celula = true;
    }
    if (xml.isEndElement() && (nome == QLatin1String("td") || nome == QLatin1String("th"))) na_celula = false;
    if (xml.isCharacters() && na_celula) linhas.back().back() += xml.text();
  }
  return linhas;
}

// A period as the calculation screen shows it: each part before the year
// with two digits ("1/1997" is shown 01/1997).
QString periodo_como_na_tela(const QString& periodo) {
  QStringList partes = periodo.split(QLatin1Char('/'));
  for (int i = 0; i + 1 < partes.size(); ++i) partes[i] = partes[i].rightJustified(2, QLatin1Char('0'));
  return partes.join(QLatin1Char('/'));
}

// Sortable form of a period: the year first, then the parts before it.
QString chave_do_periodo(const QString& periodo) {
  QStringList partes = periodo_como_na_tela(periodo).split(QLatin1Char('/'));
  std::reverse(partes.begin(), partes.end());
  return partes.join(QLatin1Char('/'));
}

// The page that lists the codes of the automatic calculation says what the
// installed database holds: each code offered to the calculation with its
// name, its kinds of period and the first and last period of each.
TEST(HelpPages, TheListOfAutomaticCodesIsTheDatabases) {
  const std::map<QString, QString> periodicidades = {
      {"AN", "Exercício"}, {"SE", "Semestral"}, {"TR", "Trimestral"}, {"ME", "Mensal"},
      {"QZ", "Quinzenal"}, {"DC", "Decendial"}, {"SM", "Semanal"},   {"DI", "Diário"},
  };
  std::map<QString, QStringList> na_base;  // code and kind of period -> row of the page
  Connection db(testing::full_database_file().string());
  Recordset rs(db,
               "SELECT r.CD_RECEITA, r.nm_receita, v.IN_PERIODICIDADE, v.Periodo_Inicial, v.Periodo_Final FROM Receita r "
               "JOIN Receita_Vencimento v ON v.CD_RECEITA = r.CD_RECEITA WHERE r.IN_USO_PELORN_AUTO = 1");
  for (; !rs.eof(); rs.move_next()) {
    const QString codigo = QString::fromStdString(rs.text("CD_RECEITA"));
    const QString tipo = periodicidades.at(QString::fromStdString(rs.text("IN_PERIODICIDADE")));
    const QString inicio = periodo_como_na_tela(QString::fromStdString(rs.text("Periodo_Inicial")));
    const QString fim = periodo_como_na_tela(QString::fromStdString(rs.text("Periodo_Final")));
    QStringList& linha = na_base[codigo + QLatin1Char(' ') + tipo];
    if (linha.isEmpty()) {
      linha = {codigo, QString::fromStdString(rs.text("nm_receita")), tipo, inicio, fim};
      continue;
    }
    if (chave_do_periodo(inicio) < chave_do_periodo(linha[3])) linha[3] = inicio;
    // The last period is blank while any rule of that kind has no end.
    if (fim.isEmpty() || (!linha[4].isEmpty() && chave_do_periodo(fim) > chave_do_periodo(linha[4]))) linha[4] = fim;
  }
  ASSERT_FALSE(na_base.empty());

  std::map<QString, QStringList> na_pagina;
  static const QRegularExpression codigo(QStringLiteral("^\\d{4}$"));
  for (const QStringList& linha : linhas_de_tabela(pasta_ajuda() + QStringLiteral("/receitas_automaticas.html"))) {
    if (linha.size() != 5 || !codigo.match(linha[0]).hasMatch()) continue;
    EXPECT_TRUE(na_pagina.emplace(linha[0] + QLatin1Char(' ') + linha[2], linha).second) << linha.join(" | ").toStdString();
  }
  for (const auto& [chave, linha] : na_base) {
    const auto it = na_pagina.find(chave);
    if (it == na_pagina.end()) {
      ADD_FAILURE() << "missing from the page: " << linha.join(" | ").toStdString();
      continue;
    }
    EXPECT_EQ(it->second, linha);
  }
  for (const auto& [chave, linha] : na_pagina)
    EXPECT_TRUE(na_base.count(chave)) << "not in the database: " << linha.join(" | ").toStdString();

  // The contents lead to it.
  const Pagina indice = le_pagina(pasta_ajuda() + QStringLiteral("/index.html"));
  EXPECT_TRUE(indice.links.contains(QStringLiteral("receitas_automaticas.html")));
}

// Pages that once said what the program does not do: each states what it
// does. The DARF SIMPLES comes only from a calculated line of 6106, which no
// automatic code of the installed database is; its pages say that 6106 is
// paid with the manual DARF.
TEST(HelpPages, PagesSayWhatTheProgramReallyDoes) {
  Connection db(testing::full_database_file().string());
  Recordset rs(db, "SELECT COUNT(*) AS n FROM Receita WHERE CD_RECEITA = '6106' AND IN_USO_PELORN_AUTO = 1");
  const bool simples_calculado = rs.number("n") > 0;
  struct Caso {
    const char* pagina;
    const char* diz;
    const char* nao_diz;
  };
  std::vector<Caso> casos = {
      {"41.html", "não a traz para a frente", "apenas a traz para a frente"},
      {"41.html", "tela Cálculo dos acréscimos legais é fechada", nullptr},
      // The exercise 2026 of 0211 is calculated: its refusal is no example.
      {"32.html", "0211 do exercício 2008", "0211 do exercício 2026"},
      // A full first remark line keeps the key that moves the cursor on.
      {"28.html", "o caractere dessa tecla não é escrito", "continue digitando: o cursor passa para a segunda"},
      // The manual slip opens with the personalisation's bar-code choice;
      // the calculated slip opens with the manual slip's last choice, until
      // the main window is activated again.
      {"134.html", "ao abrir a tela, a opção é a do menu Personalizar", "resto da execução do programa"},
      {"28.html", "cada vez que a tela é aberta a opção inicial é a do menu Personalizar", "resto da execução"},
      {"28.html", "No DARF do cálculo, a opção inicial é a última escolha feita no Preenchimento de DARF", nullptr},
      {"28.html", "Sempre que a janela principal volta a ficar ativa", nullptr},
      {"27.html", "a opção inicial é a última escolha feita na tela Preenchimento de DARF",
       "a opção inicial é a do menu Personalizar"},
      // The list command reads 4600's two alienation columns, every due-date
      // form of the date box, cells padded as spreadsheets pad them, and "-".
      {"145.html", "alienacao_art39", "dd/mm/aaaa. Onde a tela"},
      {"145.html", "250225 vale 25/02/2025", nullptr},
      {"145.html", "espaços sem quebra em volta de uma célula", nullptr},
      {"145.html", "10.000,00;;", nullptr},
      {"145.html", "a lista é lida da entrada padrão", nullptr},
      // A comma list's amount is joined only where nothing else can be
      // meant, and the examples are read as the help says.
      {"145.html", "só onde a linha tem um campo a mais que o cabeçalho, contados como foram escritos",
       "lido como foi digitado onde o número de campos"},
      {"145.html", "conta como coluna: uma linha com algo nela", "Valor inválido. ou o erro"},
      // The identifier box takes the printed forms as well as the digits.
      {"60.html", "12.345.678/0001-95", "Digite somente os números"},
      // Limpar Tela asks one question: the save question takes the warning's place.
      {"143.html", "Limpar Tela faz só essa pergunta", "Limpar Tela, o botão Sair"},
      {"132.html", "o aviso acima não aparece", "pergunta em seguida"},
      // A new municipality reaches a hidden calculation screen when it is shown again.
      {"58.html", "quando a tela de cálculo volta a ser mostrada", "exceto quando a tela em uso"},
      {"56.html", "tem mais de quatro caracteres", "O código não é um número."},
  };
  // The amount boxes of the manual DARF take the display form, cut nothing
  // and drop nothing from a refused text.
  for (const char* pagina : {"67.html", "68.html", "69.html"}) {
    casos.push_back({pagina, "O campo não tem limite de caracteres", "com até 12 caracteres"});
    casos.push_back({pagina, "o sistema não retira nem muda nenhum caractere", "são retirados"});
  }
  if (!simples_calculado) {
    for (const char* pagina : {"27.html", "28.html", "32.html", "60.html", "109.html", "110.html"})
      casos.push_back({pagina, "nenhuma linha do cálculo tem a receita 6106", nullptr});
    for (const char* pagina : {"27.html", "28.html", "32.html", "60.html", "109.html", "110.html"})
      casos.push_back({pagina, "DARF comum", nullptr});
  }
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pagina);
    const Pagina p = le_pagina(pasta_ajuda() + QLatin1Char('/') + QLatin1String(c.pagina));
    ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_TRUE(p.texto.contains(QString::fromUtf8(c.diz))) << c.diz;
    if (c.nao_diz) {
      EXPECT_FALSE(p.texto.contains(QString::fromUtf8(c.nao_diz))) << c.nao_diz;
    }
  }
}

// The pages that tell of the notices of saves cut short quote them as the
// program words them now: each phrase quoted is in the notice of its state
// and in every page that tells of it.
TEST(HelpPages, TheNoticesOfSavesCutShortAreQuotedAsTheProgramWordsThem) {
  using State = InterruptedSave::State;
  using Ending = InterruptedSave::Ending;
  const auto aviso = [](State state, Ending ending = Ending::Stopped, bool vazio = false, bool rasgado = false,
                        bool so_zeros = false) {
    InterruptedSave s;
    s.file = "/tmp/tabela.csv";
    s.state = state;
    s.ending = ending;
    s.empty = vazio;
    s.torn = rasgado;
    s.zeros = so_zeros;
    s.whole_copy = "/tmp/Conteúdo anterior/tabela.csv";
    s.kept_copies = {s.whole_copy};
    return interrupted_save_notice(s);
  };
  InterruptedSave s;
  s.file = "/tmp/tabela.csv";
  s.state = State::Whole;
  s.saved_since = true;
  s.whole_copy = "/tmp/Conteúdo anterior/tabela.csv";
  s.kept_copies = {s.whole_copy};
  const std::string gravado_depois = interrupted_save_notice(s);
  s.state = State::Cut;
  s.saved_since = false;
  s.changed_copies = {s.whole_copy};
  const std::string alterada = interrupted_save_notice(s);
  s.changed_copies.clear();
  s.kept_copies.push_back("/tmp/Conteúdo anterior/tabela.csv.novo");
  s.state = State::Another;
  const std::string outro = interrupted_save_notice(s);
  const struct {
    std::vector<const char*> paginas;
    std::string aviso;
    const char* citado;
  } casos[] = {
      {{"143.html", "programa.html", "145.html"}, aviso(State::Cut, Ending::Stopped, true),
       "vazio, sem nenhum byte do conteúdo novo"},
      {{"143.html", "programa.html", "145.html"}, aviso(State::Cut, Ending::Stopped, false, true),
       "o começo do conteúdo novo e, no lugar do resto, só zeros"},
      {{"143.html", "programa.html"}, aviso(State::Cut, Ending::Stopped, false, true, true),
       "só zeros, sem nenhum byte do conteúdo novo"},
      {{"143.html", "programa.html"}, aviso(State::HoldsNew, Ending::Failed),
       "falhou (o programa avisou do erro e deixou o arquivo vazio)"},
      {{"143.html"}, aviso(State::HoldsNew, Ending::Failed),
       "tem agora o conteúdo novo inteiro (copiado de volta para ele)"},
      {{"143.html"}, aviso(State::Cut), "interrompida (o programa foi encerrado à força ou o computador desligou)"},
      {{"143.html", "programa.html"}, aviso(State::Changed), "nenhum conteúdo que o programa possa reconhecer"},
      // Told apart from the file left empty by a failed save, which is
      // another state: a list of states does not run the two together.
      {{"143.html"}, aviso(State::Changed), "não tem agora nenhum conteúdo que o programa possa reconhecer"},
      {{"143.html", "programa.html"}, aviso(State::Emptied, Ending::Failed),
       "falhou, e o conteúdo anterior dele não pôde ser reposto"},
      {{"145.html"}, aviso(State::Cut),
       "fica até que você a apague, ou até que o programa grave esse mesmo arquivo de novo, inteiro"},
      {{"143.html", "programa.html", "145.html"}, outro, "não era mais o mesmo arquivo"},
      {{"143.html"}, outro, "Nenhuma gravação as apaga"},
      // A copy the user changed since it was kept, and a file the program
      // saved whole before its notice was told.
      {{"145.html"}, alterada, "foi alterada depois de guardada"},
      {{"143.html", "programa.html"}, alterada,
       "foi alterada depois de guardada: não tem mais o último conteúdo inteiro dele que o programa guardou nela, e "
       "fica como está, sua"},
      {{"143.html", "programa.html", "145.html"}, gravado_depois,
       "mas depois o programa gravou o arquivo de novo, inteiro"},
      {{"143.html", "programa.html"}, gravado_depois, "mas depois o programa gravou o arquivo de novo, inteiro."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.citado);
    EXPECT_NE(c.aviso.find(c.citado), std::string::npos) << c.aviso;
    for (const char* pagina : c.paginas) {
      const Pagina p = le_pagina(pasta_ajuda() + QLatin1Char('/') + QLatin1String(pagina));
      ASSERT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
      EXPECT_TRUE(p.texto.contains(QString::fromUtf8(c.citado))) << pagina;
    }
  }
}

// The examples of the manual DARF's amount pages are what the boxes do:
// each text of the column "Digitado", left in the box, shows as the page
// says.
TEST(HelpPages, TheAmountExamplesAreWhatTheBoxesShow) {
  for (const char* pagina : {"67.html", "68.html", "69.html"}) {
    SCOPED_TRACE(pagina);
    bool na_tabela = false;
    int exemplos = 0;
    for (const QStringList& linha : linhas_de_tabela(pasta_ajuda() + QLatin1Char('/') + QLatin1String(pagina))) {
      if (linha.size() != 2) continue;
      if (linha[0] == QLatin1String("Digitado") || linha[0] == QLatin1String("Mensagem")) {
        na_tabela = linha[0] == QLatin1String("Digitado");
        continue;
      }
      if (!na_tabela) continue;
      ++exemplos;
      const std::string digitado = linha[0].toStdString();
      const slip::ValorAceito r = slip::critica_valor_digitado(digitado, std::string(pagina) == "67.html");
      EXPECT_EQ(r.resultado, slip::CriticaValor::Aceito) << digitado;
      EXPECT_EQ(r.exibicao, linha[1].toStdString()) << digitado;
    }
    EXPECT_GT(exemplos, 0);
  }
}

// F1 in a modal dialog (the personalisation, the lookups) shows the help
// while the dialog waits: the help can be read and its links followed.
TEST(HelpViewer, LinksOfTheHelpCanBeFollowedWhileAModalDialogWaits) {
  static int argc = 1;
  static char nome[] = "shell_help_tests";
  static char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  QWidget principal;
  principal.show();
  QDialog dialogo(&principal);
  dialogo.setModal(true);
  dialogo.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialogo);

  show_help_topic(HelpFiles(pasta_ajuda()), ajuda::kMunicipioEConsultas, &principal);
  QTextBrowser* navegador = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("helpViewer") && w->isVisible())
      navegador = w->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
  ASSERT_NE(navegador, nullptr);
  const QUrl pagina = navegador->source();
  ASSERT_TRUE(pagina.fileName() == pagina_do_topico(ajuda::kMunicipioEConsultas)) << pagina.toString().toStdString();

  // Keys as the window system delivers them (a window that the dialog
  // blocks gets none): Tab reaches the page's first link, Enter follows it.
  navegador->setFocus();
  QWindow* janela = navegador->window()->windowHandle();
  ASSERT_NE(janela, nullptr);
  QTest::keyClick(janela, Qt::Key_Tab);
  QApplication::processEvents();
  // A screen reader says the link reached by Tab: the page's name carries it.
  const QString link = navegador->textCursor().selectedText().simplified();
  EXPECT_FALSE(link.isEmpty());
  EXPECT_EQ(navegador->accessibleName(), QStringLiteral("Página da ajuda, link ") + link);
  QTest::keyClick(janela, Qt::Key_Return);
  EXPECT_NE(navegador->source(), pagina) << navegador->source().toString().toStdString();
  EXPECT_EQ(navegador->accessibleName(), QStringLiteral("Página da ajuda"));  // a new page, no link chosen
}

// Localizar: Return in the search box opens the first topic found, Down
// goes into the list of topics found, where Return opens the chosen one.
TEST(HelpViewer, SearchOpensTheTopicFoundByReturnAndReachesTheListByDown) {
  static int argc = 1;
  static char nome[] = "shell_help_tests";
  static char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  QWidget principal;
  principal.show();
  const HelpFiles arquivos(pasta_ajuda());
  const auto achados = arquivos.search(QStringLiteral("calculadora"));
  ASSERT_EQ(achados.size(), 1u);
  const auto varios = arquivos.search(QStringLiteral("darf"));
  ASSERT_GT(varios.size(), 2u);
  struct Caso {
    const char* texto;
    std::vector<Qt::Key> teclas;
    int topico;
  } const casos[] = {
      {"calculadora", {Qt::Key_Return}, achados[0].first},
      {"darf", {Qt::Key_Return}, varios[0].first},
      {"darf", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, varios[1].first},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.texto) + " " + std::to_string(c.teclas.size()));
    show_help_search(arquivos, &principal);
    QDialog* ajuda = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("helpViewer") && w->isVisible()) ajuda = qobject_cast<QDialog*>(w);
    ASSERT_NE(ajuda, nullptr);
    auto* busca = ajuda->findChild<QLineEdit*>(QStringLiteral("helpSearch"));
    auto* navegador = ajuda->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    ASSERT_TRUE(busca && navegador);
    ASSERT_TRUE(QTest::qWaitForWindowActive(ajuda));
    ASSERT_EQ(QApplication::focusWidget(), busca);
    QTest::keyClicks(busca, QString::fromUtf8(c.texto));
    for (Qt::Key k : c.teclas) QTest::keyClick(QApplication::focusWidget(), k);
    EXPECT_EQ(navegador->source().fileName().toStdString(), pagina_do_topico(c.topico).toStdString());
    EXPECT_FALSE(busca->isVisible());
    ajuda->close();
    QApplication::processEvents();
  }
}

// The accessibility page, which no F1 opens: reached from the contents,
// whole, and with its way back.
TEST(HelpPages, TheAccessibilityPageIsReachedFromTheContents) {
  const auto paginas = le_pasta();
  const auto it = paginas.find(pagina_do_topico(ajuda::kAcessibilidade));
  ASSERT_NE(it, paginas.end());
  EXPECT_TRUE(it->second.erro.isEmpty()) << it->second.erro.toStdString();
  EXPECT_EQ(it->second.titulo, QStringLiteral("Acessibilidade"));
  EXPECT_GE(it->second.palavras, kPalavrasMinimas);
  EXPECT_TRUE(it->second.links.contains(QStringLiteral("index.html")));
  const auto indice = paginas.find(QStringLiteral("index.html"));
  ASSERT_NE(indice, paginas.end());
  EXPECT_TRUE(indice->second.links.contains(pagina_do_topico(ajuda::kAcessibilidade)));
}

}  // namespace
}  // namespace pelorn::shell
