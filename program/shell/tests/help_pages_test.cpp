// The help pages installed beside the program: every topic that a screen or
// a menu opens has a page of its own with real content, the contents page
// leads to all of them, and every link of every page leads somewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <QXmlStreamReader>
#include <map>

#include "platform/desktop/help_viewer.h"
#include "program/shell/help_topics.h"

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
  QTest::keyClick(janela, Qt::Key_Return);
  EXPECT_NE(navegador->source(), pagina) << navegador->source().toString().toStdString();
}

}  // namespace
}  // namespace pelorn::shell
