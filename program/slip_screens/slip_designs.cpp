#include "slip_designs.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTextLayout>
#include <memory>
#include <algorithm>

#include "brevant/emblem.h"
#include "platform/desktop/printer.h"
#include "program/slip_screens/slip_record.h"

namespace pelorn::slip {
namespace {

constexpr int kDeslocamentoVia2 = 6645;  // copy 2 repeats copy 1 this much lower

// Builds a design copy by copy: each call adds the element of copy 1 and,
// when a second name is given, its twin of copy 2 6645 twips lower.
class Construtor {
 public:
  Construtor(QString titulo, int altura) {
    d_.titulo = std::move(titulo);
    d_.altura = altura;
  }

  void texto(const char* n1, const char* n2, const QString& legenda, int l, int t, int w, int h, double pt,
             bool negrito = false, Alinhamento a = Alinhamento::Esquerda) {
    Elemento e{TipoElemento::Texto, n1, QRect(l, t, w, h), legenda, pt, negrito, a, false};
    duas_vias(e, n2);
  }
  void campo(const char* n1, const char* n2, const char* campo, int l, int t, int w, int h, double pt,
             bool negrito = false, Alinhamento a = Alinhamento::Esquerda) {
    Elemento e{TipoElemento::Campo, n1, QRect(l, t, w, h), campo, pt, negrito, a, false};
    duas_vias(e, n2);
  }
  void horizontal(const char* n1, const char* n2, int l, int t, int w, bool traco_ponto = false) {
    Elemento e{TipoElemento::Linha, n1, QRect(l, t, w, 0), {}, 0, false, Alinhamento::Esquerda, traco_ponto};
    duas_vias(e, n2);
  }
  void vertical(const char* n1, const char* n2, int l, int t, int h) {
    Elemento e{TipoElemento::Linha, n1, QRect(l, t, 0, h), {}, 0, false, Alinhamento::Esquerda, false};
    duas_vias(e, n2);
  }
  void moldura(const char* n1, const char* n2, int l, int t, int w, int h) {
    duas_vias({TipoElemento::Moldura, n1, QRect(l, t, w, h), {}, 0, false, Alinhamento::Esquerda, false}, n2);
  }
  void imagem(const char* n1, const char* n2, int l, int t, int w, int h) {
    duas_vias({TipoElemento::Imagem, n1, QRect(l, t, w, h), {}, 0, false, Alinhamento::Esquerda, false}, n2);
  }
  // A box of the right column: number, caption and (boxes 02-10) value.
  void quadro(int x_numero, int x_legenda, int x_valor, const char* num1, const char* num2, int topo_numero,
              const char* leg1, const char* leg2, const QString& legenda, int topo_legenda, int largura_legenda,
              int altura_legenda, const char* val1 = nullptr, const char* val2 = nullptr,
              const char* campo_valor = nullptr, int topo_valor = 0) {
    texto(num1, num2, QString(), x_numero, topo_numero, 330, 330, 12, true, Alinhamento::Centro);
    texto(leg1, leg2, legenda, x_legenda, topo_legenda, largura_legenda, altura_legenda, 8.25);
    if (val1) campo(val1, val2, campo_valor, x_valor, topo_valor, 2150, 225, 11.25, false, Alinhamento::Direita);
  }

  Elemento& operator[](const char* nome) {
    for (auto& e : d_.elementos)
      if (e.nome == QLatin1String(nome)) return e;
    throw std::logic_error(std::string("design element missing: ") + nome);
  }
  Desenho pronto() { return std::move(d_); }
  std::vector<Elemento>& elementos() { return d_.elementos; }

 private:
  void duas_vias(Elemento e, const char* n2) {
    d_.elementos.push_back(e);
    if (n2) {
      e.nome = QString::fromUtf8(n2);
      e.caixa.translate(0, kDeslocamentoVia2);
      d_.elementos.push_back(e);
    }
  }
  Desenho d_;
};

QString numero(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The number captions of boxes 01-11 are set after the boxes are built.
void numera(Construtor& c, std::initializer_list<std::pair<const char*, int>> numeros) {
  for (const auto& [nome, n] : numeros) c[nome].conteudo = numero(n);
}

const QString kAprovacao = QStringLiteral("Aprovado pela IN/TZV nº 736, de 2 de maio de 2007.");
const QString kAutenticacao = QStringLiteral("AUTENTICAÇÃO BANCÁRIA (Somente nas 1ª e 2ª vias)");
const QString kCortar = QStringLiteral("cortar nesta linha");
const QString kEncerramento = QStringLiteral(
    "DARF emitido em duas vias. Recorte nas linhas pontilhadas e efetue o pagamento na rede bancária autorizada.");

Desenho monta_darf() {
  Construtor c(QStringLiteral("DARF"), 15180);
  // Frame, header and the texts above the frame.
  c.moldura("Shape1", "Shape2", 75, 255, 10365, 5595);
  c.imagem("Image1", "Image2", 180, 285, 933, 927);
  c.texto("Label1", "Label18", QStringLiteral("MINISTÉRIO DA QUELBRA"), 1280, 420, 4035, 330, 14.25, true);
  c.texto("Label2", "Label19", QStringLiteral("SECRETARIA DA TALVORA QUENDIR DO BRASIL"), 1280, 765, 4260, 255, 9, true);
  c.texto("Label3", "Label69", QStringLiteral("Documento de Arrecadação de Receitas Federais"), 1280, 1080, 4260, 255,
          8.25, true);
  c.texto("Label4", "Label20", QStringLiteral("DARF"), 1280, 1470, 1065, 370, 14.25, true);
  c.texto("Label5", "Label33", kAprovacao, 105, 75, 3400, 180, 6);
  c.texto("Label70", nullptr, QStringLiteral("1ª Via"), 10050, 75, 360, 180, 6, false, Alinhamento::Direita);
  c.texto("Label71", nullptr, QStringLiteral("2ª Via"), 10050, 6720, 360, 180, 6, false, Alinhamento::Direita);
  // Box 01 and the rest of the left column.
  c.texto("Label52", "Label58", QString(), 120, 2010, 330, 330, 12, true, Alinhamento::Centro);
  c.texto("Label6", "Label21", QStringLiteral("NOME/TELEFONE"), 540, 1980, 3735, 210, 8.25);
  c.campo("Text12", "Text24", "Nome", 540, 2190, 5000, 450, 9.75);
  c.campo("Text13", "Text25", "Telefone", 540, 2655, 5000, 210, 9.75);
  c.campo("Text1", "Text27", "Obs1", 225, 3180, 5310, 220, 8.25);
  c.campo("Text15", "Text26", "Obs2", 225, 3420, 5310, 220, 8.25);
  c.texto("Label63", "Label68", QStringLiteral("ATENÇÃO"), 2250, 3855, 915, 285, 9, true);
  c.texto("Label60", "Label66", QStringLiteral("É vedado o recolhimento de tributos administrados pela"), 610, 4155,
          4500, 210, 8.25);
  c.texto("Label61", "Label67", QStringLiteral("Secretaria da Talvora Quendir do Brasil (TZV) cujo valor total"), 610,
          4365, 4500, 210, 8.25);
  c.texto("Label54", "Label62", QStringLiteral("seja inferior a R$ 10,00. Ocorrendo tal situação, adicione esse"), 610,
          4575, 4500, 210, 8.25);
  c.texto("Label55", "Label64", QStringLiteral("valor ao tributo de mesmo código de períodos subseqüentes,"), 610, 4785,
          4500, 210, 8.25);
  c.texto("Label56", "Label65", QStringLiteral("até que o total seja igual ou superior a R$ 10,00."), 610, 4995, 4500,
          210, 8.25);
  c.campo("Text29", "Text31", "strValidade", 225, 5400, 3800, 210, 8.25, true);
  c.campo("Text30", "Text32", "strAplicativo", 225, 5610, 3800, 210, 8.25);
  c.campo("Text2", "Text33", "strCondicao1", 4080, 5400, 1450, 210, 8.25);
  c.campo("Text28", "Text34", "strCondicao2", 4080, 5610, 1450, 210, 8.25);
  // Boxes 02 to 11.
  auto q = [&](auto... a) { c.quadro(5625, 6045, 8265, a...); };
  q("Label23", "Label36", 330, "Label7", "Label22", QStringLiteral("PERÍODO DE APURAÇÃO"), 330, 2000, 210, "Text3",
    "Text14", "PA", 330);
  q("Label24", "Label37", 825, "Label8", "Label25", QStringLiteral("NÚMERO DO CPF OU CNPJ"), 825, 2150, 210, "Text4",
    "Text16", "NI", 825);
  q("Label42", "Label38", 1320, "Label9", "Label26", QStringLiteral("CÓDIGO DA RECEITA"), 1320, 2000, 210, "Text5",
    "Text17", "Receita", 1320);
  q("Label46", "Label39", 1770, "Label10", "Label27", QStringLiteral("NÚMERO DE REFERÊNCIA"), 1770, 2150, 210,
    "Text6", "Text18", "Referencia", 1770);
  q("Label47", "Label40", 2250, "Label11", "Label28", QStringLiteral("DATA DE VENCIMENTO"), 2250, 2000, 210, "Text7",
    "Text19", "dtVencimento", 2250);
  q("Label48", "Label43", 2745, "Label12", "Label29", QStringLiteral("VALOR DO PRINCIPAL"), 2745, 2000, 210, "Text8",
    "Text20", "vlPrinc", 2745);
  q("Label49", "Label44", 3225, "Label13", "Label30", QStringLiteral("VALOR DA MULTA"), 3210, 2000, 210, "Text9",
    "Text21", "vlMulta", 3225);
  q("Label50", "Label45", 3690, "Label14", "Label31", QStringLiteral("VALOR DOS JUROS E/OU ENCARGOS DL - 1.025/69"),
    3690, 2000, 420, "Text10", "Text22", "vlJuros", 3690);
  q("Label51", "Label57", 4170, "Label15", "Label32", QStringLiteral("VALOR TOTAL"), 4170, 2000, 210, "Text11",
    "Text23", "vlTotal", 4170);
  q("Label53", "Label59", 4680, "Label17", "Label35", kAutenticacao, 4665, 4350, 300);
  numera(c, {{"Label52", 1}, {"Label58", 1}, {"Label23", 2}, {"Label36", 2}, {"Label24", 3}, {"Label37", 3},
             {"Label42", 4}, {"Label38", 4}, {"Label46", 5}, {"Label39", 5}, {"Label47", 6}, {"Label40", 6},
             {"Label48", 7}, {"Label43", 7}, {"Label49", 8}, {"Label44", 8}, {"Label50", 9}, {"Label45", 9},
             {"Label51", 10}, {"Label57", 10}, {"Label53", 11}, {"Label59", 11}});
  // Lines of the copy.
  c.vertical("Line12", "Line21", 5565, 255, 5600);
  c.vertical("Line2", "Line3", 8205, 270, 4310);
  c.horizontal("Line13", "Line22", 90, 1965, 5475);
  c.horizontal("Line7", "Line17", 90, 3150, 10360);
  c.horizontal("Line29", "Line30", 90, 3810, 5475);
  c.horizontal("Line10", "Line19", 5565, 765, 4880);
  c.horizontal("Line9", "Line28", 5565, 1260, 4880);
  c.horizontal("Line11", "Line20", 5565, 1725, 4880);
  c.horizontal("Line8", "Line18", 5565, 2190, 4880);
  c.horizontal("Line15", "Line25", 5565, 2670, 4880);
  c.horizontal("Line4", "Line26", 5565, 3630, 4880);
  c.horizontal("Line6", "Line5", 5565, 4110, 4880);
  c.horizontal("Line16", "Line27", 5565, 4575, 4880);
  // Cut lines: dash-dot under copy 1, solid under copy 2.
  c.horizontal("Line1", nullptr, 0, 6360, 9090, true);
  c.texto("Label16", nullptr, kCortar, 9090, 6255, 1155, 195, 6.75, false, Alinhamento::Centro);
  c.horizontal("Line14", nullptr, 10260, 6360, 915, true);
  c.horizontal("Line23", nullptr, 0, 13005, 9090);
  c.texto("Label34", nullptr, kCortar, 9090, 12900, 1155, 195, 6.75, false, Alinhamento::Centro);
  c.horizontal("Line24", nullptr, 10260, 13005, 915);
  // Closing box.
  c.moldura("Shape3", nullptr, 75, 13410, 10660, 345);
  c.texto("Label41", nullptr, kEncerramento, 465, 13455, 9885, 210, 9.75, false, Alinhamento::Centro);
  // Where copy 2 differs from copy 1.
  c["Text24"].caixa = QRect(540, 8835, 4995, 210);
  c["Text25"].caixa = QRect(540, 9045, 4995, 210);
  c["Label68"].caixa.moveTopLeft(QPoint(2235, 10455));
  const char* nota[] = {"Label66", "Label67", "Label62", "Label64", "Label65"};
  for (int i = 0; i < 5; ++i) c[nota[i]].caixa.moveTop(10755 + 210 * i);
  c["Line30"].caixa.moveTopLeft(QPoint(105, 10425));
  c["Label20"].caixa.setHeight(375);
  c["Line3"].caixa.setHeight(4305);
  for (const char* n : {"Label22", "Label26", "Label28", "Label29", "Label30", "Label31", "Label32"})
    c[n].caixa.setWidth(1995);
  c["Text33"].caixa.setWidth(1455);
  c["Text34"].caixa.setWidth(1455);
  return c.pronto();
}

Desenho monta_darf_simples() {
  Construtor c(QStringLiteral("DARF SIMPLES"), 16600);
  c.moldura("Shape1", "Shape2", 75, 240, 10365, 5595);
  c.imagem("Image1", "Image2", 165, 270, 933, 927);
  c.texto("Label1", "Label18", QStringLiteral("MINISTÉRIO DA QUELBRA"), 1280, 405, 4035, 330, 14.25, true);
  c.texto("Label2", "Label19", QStringLiteral("SECRETARIA DA TALVORA QUENDIR DO BRASIL"), 1280, 750, 4260, 255, 9, true);
  c.texto("Label3", "Label20", QStringLiteral("Documento de Arrecadação"), 1500, 1245, 2430, 270, 8.25, true,
          Alinhamento::Centro);
  c.texto("Label44", "Label39", QStringLiteral("do Sistema Integrado de Pagamento de Impostos e Contribuições"), 75,
          1515, 5505, 270, 8.25, true, Alinhamento::Centro);
  c.texto("Label45", "Label40", QStringLiteral("das Microempresas e Empresas de Pequeno Porte"), 645, 1785, 4305, 270,
          8.25, true, Alinhamento::Centro);
  c.texto("Label4", "Label21", QStringLiteral("DARF - SIMPLES"), 1545, 2055, 2400, 370, 14.25, true,
          Alinhamento::Centro);
  c.texto("Label27", "Label36", kAprovacao, 90, 75, 3400, 180, 6);
  c.texto("Label60", nullptr, QStringLiteral("1ª Via"), 10050, 90, 360, 180, 6, false, Alinhamento::Direita);
  c.texto("Label61", nullptr, QStringLiteral("2ª Via"), 10050, 6735, 360, 180, 6, false, Alinhamento::Direita);
  c.texto("Label52", "Label77", QStringLiteral("01"), 105, 2460, 330, 330, 12, true, Alinhamento::Centro);
  c.texto("Label6", "Label22", QStringLiteral("NOME DA EMPRESA/TELEFONE"), 525, 2460, 3735, 210, 8.25);
  c.campo("Text12", "Text23", "Nome", 525, 2670, 5000, 210, 9.75);
  c.campo("Text13", "Text24", "Telefone", 525, 2880, 5000, 210, 9.75);
  c.campo("Text1", "Text26", "Obs", 210, 3165, 5310, 440, 8.25);
  c.texto("Label63", "Label88", QStringLiteral("ATENÇÃO"), 210, 3810, 915, 285, 9);
  c.texto("Label64", "Label89", QStringLiteral("para o preenchimento dos seguintes campos:"), 1155, 3840, 3345, 255,
          8.25);
  c.texto("Label71", "Label79", QStringLiteral("02 -"), 520, 4125, 280, 210, 6);
  c.texto("Label58", "Label83",
          QStringLiteral("Informe  a  data  de  encerramento  do  período  de  apuração  no  formato DD/MM/AAAA. Ex.: "
                         "período de apuração de janeiro de 2007  ->  31/01/2007"),
          790, 4125, 4500, 320, 6);
  c.texto("Label66", "Label54", QStringLiteral("05 -"), 520, 4440, 280, 210, 6);
  c.texto("Label55", "Label80",
          QStringLiteral("Informe a soma das receitas brutas mensais de janeiro até o mês de apuração."), 790, 4440,
          3550, 320, 6);
  c.texto("Label68", "Label62", QStringLiteral("06 -"), 520, 4755, 280, 210, 6);
  c.texto("Label56", "Label81",
          QStringLiteral("Informe o percentual decorrente da receita bruta acumulada a ser aplicado sobre a receita "
                         "mensal, com duas casas decimais."),
          790, 4755, 3575, 320, 6);
  c.texto("Label70", "Label78", QStringLiteral("07 -"), 520, 5070, 280, 210, 6);
  c.texto("Label57", "Label82",
          QStringLiteral("Informe o resultado da aplicação do percentual do campo 06 sobre a receita bruta mensal."),
          790, 5070, 3260, 320, 6);
  c.campo("Text15", "Text25", "strValidade", 210, 5400, 3800, 210, 8.25, true);
  c.campo("Text27", "Text28", "strAplicativo", 210, 5610, 3800, 210, 8.25);
  c.campo("Text29", "Text31", "strCondicao1", 4065, 5400, 1450, 210, 8.25);
  c.campo("Text30", "Text32", "strCondicao2", 4065, 5610, 1450, 210, 8.25);
  auto q = [&](auto... a) { c.quadro(5610, 6030, 8250, a...); };
  q("Label43", "Label5", 330, "Label7", "Label23", QStringLiteral("PERÍODO DE APURAÇÃO"), 330, 2000, 210, "Text3",
    "Text2", "PA", 330);
  q("Label17", "Label65", 825, "Label8", "Label24", QStringLiteral("NÚMERO DO CNPJ"), 825, 2000, 210, "Text4",
    "Text14", "NI", 825);
  q("Label42", "Label67", 1320, "Label9", "Label25", QStringLiteral("CÓDIGO DA RECEITA"), 1320, 2000, 210, "Text5",
    "Text16", "Receita", 1320);
  q("Label46", "Label69", 1785, "Label10", "Label29", QStringLiteral("VALOR DA RECEITA"), 1740, 2000, 210, "Text6",
    "Text17", "VRBA", 1800);
  c.texto("Label26", "Label35", QStringLiteral("BRUTA ACUMULADA"), 6030, 1950, 2000, 210, 8.25);
  q("Label47", "Label72", 2250, "Label11", "Label30", QStringLiteral("PERCENTUAL"), 2250, 2000, 210, "Text7", "Text18",
    "Percentual", 2250);
  q("Label48", "Label73", 2730, "Label12", "Label31", QStringLiteral("VALOR DO PRINCIPAL"), 2730, 2000, 210, "Text8",
    "Text19", "vlPrinc", 2730);
  q("Label49", "Label74", 3210, "Label13", "Label32", QStringLiteral("VALOR DA MULTA"), 3210, 2000, 210, "Text9",
    "Text20", "vlMulta", 3210);
  q("Label50", "Label75", 3675, "Label14", "Label33", QStringLiteral("VALOR DOS JUROS"), 3675, 2000, 210, "Text10",
    "Text21", "vlJuros", 3675);
  q("Label51", "Label76", 4155, "Label15", "Label34", QStringLiteral("VALOR TOTAL"), 4155, 2000, 210, "Text11",
    "Text22", "vlTotal", 4155);
  q("Label53", "Label59", 4650, "Label16", "Label38", kAutenticacao, 4635, 4350, 300);
  numera(c, {{"Label43", 2}, {"Label5", 2}, {"Label17", 3}, {"Label65", 3}, {"Label42", 4}, {"Label67", 4},
             {"Label46", 5}, {"Label69", 5}, {"Label47", 6}, {"Label72", 6}, {"Label48", 7}, {"Label73", 7},
             {"Label49", 8}, {"Label74", 8}, {"Label50", 9}, {"Label75", 9}, {"Label51", 10}, {"Label76", 10},
             {"Label53", 11}, {"Label59", 11}});
  c["Label12"].caixa.moveLeft(6000);
  c.vertical("Line12", "Line21", 5550, 240, 5600);
  c.vertical("Line2", "Line3", 8190, 255, 4310);
  c.horizontal("Line13", "Line22", 75, 2430, 5475);
  c.horizontal("Line7", "Line16", 75, 3135, 10365);
  c.horizontal("Line29", "Line30", 75, 3780, 5475);
  c.horizontal("Line10", "Line19", 5550, 750, 4890);
  c.horizontal("Line9", "Line18", 5550, 1230, 4890);
  c.horizontal("Line11", "Line20", 5550, 1710, 4890);
  c.horizontal("Line8", "Line17", 5550, 2175, 4890);
  c.horizontal("Line15", "Line25", 5550, 2655, 4890);
  c.horizontal("Line4", "Line26", 5550, 3615, 4890);
  c.horizontal("Line6", "Line5", 5550, 4095, 4890);
  c.horizontal("Line27", "Line28", 5550, 4560, 4890);
  c.horizontal("Line1", nullptr, 0, 6345, 9090);
  c.texto("Label28", nullptr, kCortar, 9090, 6240, 1155, 195, 6.75, false, Alinhamento::Centro);
  c.horizontal("Line14", nullptr, 10260, 6345, 915);
  c.horizontal("Line23", nullptr, 0, 12990, 9090);
  c.texto("Label37", nullptr, kCortar, 9090, 12885, 1155, 195, 6.75, false, Alinhamento::Centro);
  c.horizontal("Line24", nullptr, 10260, 12990, 915);
  c.moldura("Shape3", nullptr, 75, 13410, 10660, 345);
  c.texto("Label41", nullptr, kEncerramento, 465, 13455, 9885, 210, 9.75, false, Alinhamento::Centro);
  // Where copy 2 differs from copy 1.
  c["Label22"].caixa.moveTop(9090);
  c["Text23"].caixa = QRect(525, 9300, 4995, 210);
  c["Text24"].caixa = QRect(525, 9510, 4995, 210);
  c["Label29"].caixa.moveTop(8400);
  c["Label35"].caixa.moveTop(8610);
  c["Text17"].caixa.moveTop(8430);
  c["Label31"].caixa.moveLeft(6030);
  c["Label21"].caixa.setHeight(375);
  c["Line3"].caixa.setHeight(4305);
  for (const char* n : {"Label23", "Label24", "Label25", "Label29", "Label35", "Label30", "Label31", "Label32",
                        "Label33", "Label34"})
    c[n].caixa.setWidth(1995);
  c["Text31"].caixa.setWidth(1455);
  c["Text32"].caixa.setWidth(1455);
  return c.pronto();
}

int alinhamento_qt(Alinhamento a) {
  switch (a) {
    case Alinhamento::Direita: return Qt::AlignRight;
    case Alinhamento::Centro: return Qt::AlignHCenter;
    case Alinhamento::Esquerda: break;
  }
  return Qt::AlignLeft;
}

// Room a line may take beyond its box before it wraps: the designs' boxes
// were sized to their captions, and font renderers differ by a few twips.
constexpr int kFolga = 60;

// Wraps the text at blanks inside the box; lines below the box's height are
// dropped, the first line always shows.
void pinta_texto(QPainter& p, const Elemento& e, const QString& texto) {
  if (texto.isEmpty()) return;
  QFont fonte(QStringLiteral("Arial"));
  fonte.setStyleHint(QFont::SansSerif);
  fonte.setPixelSize(static_cast<int>(e.pontos * 20 + 0.5));  // 1 point = 20 twips
  fonte.setBold(e.negrito);
  // A caption of one line wider than its box (its font's metric twin may
  // run a little wider than the design's face) is condensed to fit the box:
  // it never runs over the line beside it into the box's value.
  if (e.tipo == TipoElemento::Texto) {
    const double largura = QFontMetricsF(fonte, p.device()).horizontalAdvance(texto);
    const bool uma_linha = e.caixa.height() < 2 * QFontMetricsF(fonte, p.device()).lineSpacing();
    if (uma_linha && largura > e.caixa.width())
      fonte.setStretch(std::max(50, static_cast<int>(100.0 * e.caixa.width() / largura)));
  }
  QTextOption opcao(Qt::Alignment(alinhamento_qt(e.alinhamento)));
  opcao.setWrapMode(QTextOption::WordWrap);
  // The text laid out in lines of the box's width, and its widest line.
  double maior = 0;
  const auto monta = [&](const QFont& f) {
    auto layout = std::make_unique<QTextLayout>(texto, f, p.device());
    layout->setTextOption(opcao);
    layout->beginLayout();
    double y = 0;
    maior = 0;
    for (QTextLine linha = layout->createLine(); linha.isValid(); linha = layout->createLine()) {
      linha.setLineWidth(e.caixa.width() + kFolga);
      linha.setPosition(QPointF(0, y));
      y += linha.height();
      maior = std::max(maior, linha.naturalTextWidth());
    }
    layout->endLayout();
    return layout;
  };
  auto layout = monta(fonte);
  // A word wider than the box and its margin (a name of wide capitals,
  // which cannot wrap) is condensed to the box's own width: it never runs
  // into the box beside.
  if (maior > e.caixa.width() + kFolga) {
    const double limite = e.caixa.width();
    const int largura = fonte.stretch() > 0 ? fonte.stretch() : 100;  // 0: the face's own width
    for (int estreito = std::clamp(static_cast<int>(largura * limite / maior), 1, largura - 1);; --estreito) {
      fonte.setStretch(estreito);
      layout = monta(fonte);
      if (maior <= limite || estreito == 1) break;
    }
  }
  p.save();
  p.setPen(Qt::black);
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine l = layout->lineAt(i);
    if (i > 0 && l.position().y() + l.height() > e.caixa.height() + 1) break;
    const int recuo = e.alinhamento == Alinhamento::Direita ? kFolga : e.alinhamento == Alinhamento::Centro ? kFolga / 2 : 0;
    l.draw(&p, e.caixa.topLeft() - QPoint(recuo, 0));
  }
  p.restore();
}

}  // namespace

const Elemento* Desenho::elemento(const QString& nome) const {
  for (const auto& e : elementos)
    if (e.nome == nome) return &e;
  return nullptr;
}

const Desenho& dsrDARFCB() {
  static const Desenho d = monta_darf();
  return d;
}

const Desenho& dsrDARFSimplesCB() {
  static const Desenho d = monta_darf_simples();
  return d;
}

void pinta_desenho(QPainter& p, const Desenho& desenho, const RegistroDarf& registro) {
  static const QImage brasao = [] {
    const brevant::Bitmap b = brevant::brasao();
    QImage img(b.largura, b.altura, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < b.altura; ++y)
      for (int x = 0; x < b.largura; ++x) img.setPixel(x, y, b.preto(x, y) ? 1 : 0);
    return img;
  }();
  for (const Elemento& e : desenho.elementos) {
    switch (e.tipo) {
      case TipoElemento::Texto: pinta_texto(p, e, e.conteudo); break;
      case TipoElemento::Campo:
        pinta_texto(p, e, QString::fromStdString(registro.valor(e.conteudo.toStdString())));
        break;
      case TipoElemento::Linha: {
        QPen pen(Qt::black, 15, e.traco_ponto ? Qt::DashDotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(e.caixa.left(), e.caixa.top(), e.caixa.left() + e.caixa.width(), e.caixa.top() + e.caixa.height());
        break;
      }
      case TipoElemento::Moldura:
        p.setPen(QPen(Qt::black, 15));
        p.setBrush(Qt::NoBrush);
        p.drawRect(e.caixa);
        break;
      case TipoElemento::Imagem: p.drawImage(QRectF(e.caixa), brasao); break;
    }
  }
}

bool imprime_desenho(const Desenho& desenho, const RegistroDarf& registro) {
  const auto desenha = [&](QPrinter& impressora) {
    // The paper and orientation of the printer set-up, A4 portrait without
    // one (where the 11200-twip design, 197.6 mm, fills the width).
    const auto setup = current_printer_setup();
    impressora.setPageLayout(QPageLayout(setup ? setup->page_size : QPageSize(QPageSize::A4),
                                         setup ? setup->orientation : QPageLayout::Portrait,
                                         QMarginsF(6, 10, 6, 10), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&impressora)) return false;
    // A design larger than the printable area is scaled down to it, so that
    // the slip still prints on one sheet (never up), and centred across it.
    int fundo = 0;
    for (const Elemento& e : desenho.elementos) fundo = std::max(fundo, e.caixa.top() + e.caixa.height());
    const QRectF area = impressora.pageRect(QPrinter::DevicePixel);
    const double pontos_por_twip = impressora.resolution() / 1440.0;
    const double escala =
        pontos_por_twip * shrink_to_fit(QSizeF(desenho.largura, std::max(fundo, 1)) * pontos_por_twip, area.size());
    p.translate(std::max(0.0, (area.width() - desenho.largura * escala) / 2), 0);
    p.scale(escala, escala);
    pinta_desenho(p, desenho, registro);
    return p.end();
  };
  return print_document({desenho.titulo, QString(), nullptr}, desenha) == PrintOutcome::Printed;
}

}  // namespace pelorn::slip
