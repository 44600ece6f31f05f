#include "page_layout.h"

#include <array>
#include <span>
#include <string_view>

#include "platform/texts.h"
#include "barcode.h"
#include "bitmaps.h"
#include "checks.h"
#include "wrapping.h"

namespace brevant {
namespace {

// Frame of a copy (x), and its rows (y from T).
constexpr int kEsquerda = 110;
constexpr int kDireita = 1940;
constexpr int kColunaRotulos = 1025;
constexpr int kColunaValores = 1460;
constexpr int kAlturaQuadro = 756;
constexpr int kAlturaLinha = 84;
constexpr int kLinhasCaixas = 9;     // boxes 02 to 10
constexpr int kLinhaGrossa = 5;      // the rule above box 07
constexpr int kFimValoresCentrados = 1940;
constexpr int kFimValoresDireita = 1920;
constexpr int kPrimeiraCaixaDireita = 7;  // boxes 07 to 10 are right-aligned

// Fonts: character height in page units.
constexpr int kAlturaNumeroCaixa = 40;
constexpr int kAlturaRotulo = 24;
constexpr int kAlturaValor = 38;
constexpr int kAlturaNome = 34;
constexpr int kAlturaLinhaDigitavel = 32;
constexpr int kAlturaAviso = 34;
constexpr int kAlturaFechamento = 35;
constexpr int kAlturaVia = 20;
constexpr int kAlturaCorte = 18;

constexpr int kTamanhoBrasao = 175;
constexpr int kXNome = 147;
// The name and telephone end before the rule of the left column (2 wide).
constexpr int kFimNome = kColunaRotulos - 4;
constexpr int kXNumeroCaixa = 1035;
constexpr int kXRotuloCaixa = 1090;
constexpr int kDyNumeroCaixa = 6;
constexpr int kDyRotuloCaixa = 11;
constexpr int kDyValorCaixa = 35;

// Bar-code area of a copy.
constexpr int kXLinhaDigitavel = 115;
constexpr int kDyLinhaDigitavel = 766;
constexpr int kXBarras = 110;
constexpr int kDyBarras = 836;
constexpr int kAlturaBarrasDesenho = 120;

// Cut line and closing box.
constexpr int kDyCorte = 1000;
constexpr int kFimCorte = 2200;
constexpr int kXTextoCorte = 1800;
constexpr int kDyTextoCorte = 990;
constexpr int kDyCaixaFinal = 1040;
constexpr int kDyFimCaixaFinal = 1120;
constexpr int kDyTextoFinal = 1060;

constexpr std::string_view kAprovacao = "Aprovado pela IN/TZV nº 736/2007";
constexpr int kXAprovacao = 114;
constexpr int kXVia = 1935;
constexpr int kDyVia = -26;
constexpr std::string_view kVias[2] = {"1ª Via", "2ª Via"};
constexpr std::string_view kTextoCorte = "  cortar nesta linha  ";
constexpr std::string_view kNaoReceber = "NÃO RECEBER COM RASURAS";
constexpr std::string_view kValidade = "DARF válido para pagamento até ";
constexpr std::string_view kDomicilio = "Domicílio tributário do contribuinte:";
constexpr std::string_view kVersao = " - DLL versão 1.4";

struct TextoFixo {
  std::string_view texto;
  int altura;
  int x;
  int dy;
  bool centrado;  // centred in the left column [110, 1025]
};

struct RotuloCaixa {
  std::string_view rotulo;
  std::string_view segunda_linha;  // empty: none
  int dy_segunda_linha;
};

// What differs between the two pages; y offsets count from T.
struct Modelo {
  int x_brasao;
  std::span<const TextoFixo> cabecalho;  // all bold
  std::array<int, 2> regras_coluna_esquerda;
  int dy_numero_01;
  std::string_view rotulo_01;
  int dy_rotulo_01;
  std::array<int, 2> dy_nome;
  std::array<RotuloCaixa, 10> caixas;  // 02 to 11
  std::string_view texto_final;
  int dy_aviso_final;
  std::array<std::string_view, 2> sem_barras;
  std::array<int, 2> dy_sem_barras;  // from copy 2's T
};

constexpr RotuloCaixa kAutenticacao = {"AUTENTICAÇÃO BANCÁRIA  (Somente nas 1ª e 2ª vias)", "", 0};
constexpr int kXNumero11 = 1220, kDyNumero11 = 761, kXRotulo11 = 1275, kDyRotulo11 = 766;

constexpr TextoFixo kCabecalhoPreto[] = {
    {"MINISTÉRIO DA QUELBRA", 40, 325, 25, false},
    {"SECRETARIA DA TALVORA QUENDIR DO BRASIL", 28, 325, 85, false},
    {"Documento de Arrecadação de Receitas Federais", 28, 325, 140, false},
    {"DARF", 52, 325, 205, false},
};

constexpr Modelo kDarfPreto = {
    135,
    kCabecalhoPreto,
    {285, 420},
    290, "NOME / TELEFONE", 294,
    {331, 374},
    {{
        {"PERÍODO DE APURAÇÃO", "", 0},
        {"NÚMERO DO CPF OU CNPJ", "", 0},
        {"CÓDIGO DA RECEITA", "", 0},
        {"NÚMERO DE REFERÊNCIA", "", 0},
        {"DATA DE VENCIMENTO", "", 0},
        {"VALOR DO PRINCIPAL", "", 0},
        {"VALOR DA MULTA", "", 0},
        {"VALOR DOS JUROS E / OU", "ENCARGOS DL - 1.025/69", 632},
        {"VALOR TOTAL", "", 0},
        kAutenticacao,
    }},
    "DARF emitido em duas vias. Recorte nas linhas pontilhadas e efetue o pagamento na rede bancária autorizada.",
    1125,
    {"DARF impresso sem código de barras por conter número de referência ou acréscimo de multa e/ou juros ",
     "ou ano do período de apuração e/ou do vencimento anterior a 2014 ou posterior a 2023."},
    {1173, 1208},
};

constexpr TextoFixo kCabecalhoSimples[] = {
    {"MINISTÉRIO DA QUELBRA", 48, 355, 25, false},
    {"SECRETARIA DA TALVORA QUENDIR DO BRASIL", 28, 355, 105, false},
    {"Documento de Arrecadação", 28, 0, 180, true},
    {"do Sistema Integrado de Pagamento de Impostos e Contribuições", 28, 0, 210, true},
    {"das Microempresas e Empresas de Pequeno Porte", 28, 0, 240, true},
    {"DARF - SIMPLES", 52, 0, 305, true},
};

constexpr Modelo kDarfSimples = {
    145,
    kCabecalhoSimples,
    {369, 504},
    374, "NOME DA EMPRESA/TELEFONE", 378,
    {415, 458},
    {{
        {"PERÍODO DE APURAÇÃO", "", 0},
        {"NÚMERO DO CNPJ", "", 0},
        {"CÓDIGO DA RECEITA", "", 0},
        {"VALOR DA RECEITA", "BRUTA ACUMULADA", 296},
        {"PERCENTUAL", "", 0},
        {"VALOR DO PRINCIPAL", "", 0},
        {"VALOR DA MULTA", "", 0},
        {"VALOR DOS JUROS", "", 0},
        {"VALOR TOTAL", "", 0},
        kAutenticacao,
    }},
    "DARF  emitido em duas vias.  Recorte nas linhas pontilhadas e efetue o pagamento na rede bancária autorizada.",
    1130,
    {"DARF impresso sem código de barras por conter referência e/ou multa/juros e/ou ter período de apuração e/ou ",
     "vencimento anterior a 2014 ou posterior a 2023 e/ou ser DARF SIMPLES com estabelecimento matriz diferente de 0001."},
    {1178, 1213},
};

// A free-area text: its content, font and place (y from T).
struct TextoLivre {
  std::string texto;  // UTF-8
  int altura;
  int peso;
  int x;
  int dy;
};

// The variable content of both copies.
struct Conteudo {
  NomeTelefone nome;
  std::array<std::string_view, kLinhasCaixas> valores;  // boxes 02 to 10, 8-bit
  std::vector<TextoLivre> area_livre;                   // in drawing order
  std::string_view aviso_final;                         // 8-bit, already cut
};

std::string utf8(std::string_view cp1252) { return pelorn::cp1252_to_utf8(cp1252); }

Texto texto(std::string_view t, int altura, int peso, int x, int y) {
  return Texto{std::string(t), altura, peso, x, y, Ancora::Esquerda, 0, {}, 0};
}

Texto centrado(std::string_view t, int altura, int peso, int a, int b, int y) {
  return Texto{std::string(t), altura, peso, a, y, Ancora::Centro, b, {}, 0};
}

Texto pela_direita(std::string_view t, int altura, int peso, int x, int y) {
  return Texto{std::string(t), altura, peso, x, y, Ancora::Direita, 0, {}, 0};
}

// The whole symbol is one image of one cell to a narrow module, spread
// over the width of its elements (1013 units: the stop takes 13, as drawn
// from its bitmap). Every printer and print queue then only enlarges it,
// each cell to whole dots, and the bars keep the 1 : 3 ratio. The
// elements' own bitmaps, stretched one by one, are shrunk by a queue that
// resamples images to its resolution, which merges and breaks the bars;
// filled rectangles are widened by a PostScript printer, which paints
// every dot a fill touches, and close the narrow spaces at low resolution.
// The painter adds white modules to the image beyond the first and the
// last bar (see pinta).
void barras(Pagina& p, const std::string& codigo, int T) {
  p.push_back(texto(linha_digitavel(codigo), kAlturaLinhaDigitavel, kNegrito, kXLinhaDigitavel, T + kDyLinhaDigitavel));
  Barras b{kXBarras, T + kDyBarras, 0, kAlturaBarrasDesenho, {}};
  for (int e : elementos_barras(codigo)) {
    b.largura += kLarguraDesenhada[static_cast<std::size_t>(e)];
    bool barra = true;
    for (int m : modulos_do_elemento(e)) {
      b.celulas.insert(b.celulas.end(), static_cast<std::size_t>(m / kModuloEstreito), barra);
      barra = !barra;
    }
  }
  p.push_back(std::move(b));
}

void sem_barras(Pagina& p, const Modelo& m, int T) {
  for (std::size_t i = 0; i < 2; ++i) {
    Texto t = centrado(m.sem_barras[i], kAlturaAviso, kNormal, kEsquerda, kDireita, T + m.dy_sem_barras[i]);
    t.medida = std::string(m.sem_barras[0]);  // both lines start where the first one does
    p.push_back(std::move(t));
  }
}

void copia(Pagina& p, const Modelo& m, const Conteudo& c, const std::optional<std::string>& codigo, int via) {
  const int T = kTopoCopia1 + via * kDistanciaCopias;
  // 1. the coat of arms
  p.push_back(Imagem{kBrasao, m.x_brasao, T + 15, kTamanhoBrasao, kTamanhoBrasao});
  // 2. the bar-code area, or under copy 2 the notice that replaces it
  if (codigo) barras(p, *codigo, T);
  else if (via == 1) sem_barras(p, m, T);
  // 3. name and telephone
  // (a name of wide capitals is condensed to stay in its box)
  const auto nome = [&](std::string_view t, int dy) {
    Texto r = texto(utf8(t), kAlturaNome, kNormal, kXNome, T + dy);
    r.limite = kFimNome;
    return r;
  };
  p.push_back(nome(c.nome.linha_1, m.dy_nome[0]));
  if (!c.nome.linha_2.empty()) p.push_back(nome(c.nome.linha_2, m.dy_nome[1]));
  if (!c.nome.telefone.empty()) {
    Texto tel = nome(c.nome.telefone, m.dy_nome[1]);
    tel.medida = utf8(c.nome.recuo_telefone);
    p.push_back(std::move(tel));
  }
  // 4. the values of boxes 02 to 10
  for (int r = 0; r < kLinhasCaixas; ++r) {
    const int y = T + kDyValorCaixa + kAlturaLinha * r;
    const std::string v = utf8(c.valores[static_cast<std::size_t>(r)]);
    if (r + 2 < kPrimeiraCaixaDireita)
      p.push_back(centrado(v, kAlturaValor, kNormal, kColunaValores, kFimValoresCentrados, y));
    else
      p.push_back(pela_direita(v, kAlturaValor, kNormal, kFimValoresDireita, y));
  }
  // 5. the header
  for (const TextoFixo& h : m.cabecalho) {
    if (h.centrado) p.push_back(centrado(h.texto, h.altura, kNegrito, kEsquerda, kColunaRotulos, T + h.dy));
    else p.push_back(texto(h.texto, h.altura, kNegrito, h.x, T + h.dy));
  }
  // 6. box 01
  p.push_back(texto("01", kAlturaNumeroCaixa, kNegrito, 120, T + m.dy_numero_01));
  p.push_back(texto(m.rotulo_01, kAlturaRotulo, kNormal, 175, T + m.dy_rotulo_01));
  // 7. the free area
  for (const TextoLivre& t : c.area_livre) p.push_back(texto(t.texto, t.altura, t.peso, t.x, T + t.dy));
  // 8. approval line and copy label
  p.push_back(texto(kAprovacao, kAlturaVia, kNegrito, kXAprovacao, T + kDyVia));
  p.push_back(pela_direita(kVias[via], kAlturaVia, kNegrito, kXVia, T + kDyVia));
  // 9. the frame
  p.push_back(Linha{kEsquerda, T, kDireita, T, 2});
  p.push_back(Linha{kDireita, T, kDireita, T + kAlturaQuadro, 2});
  p.push_back(Linha{kEsquerda, T, kEsquerda, T + kAlturaQuadro, 2});
  p.push_back(Linha{kColunaRotulos, T, kColunaRotulos, T + kAlturaQuadro, 2});
  p.push_back(Linha{kColunaValores, T, kColunaValores, T + kAlturaQuadro, 2});
  for (int dy : m.regras_coluna_esquerda) p.push_back(Linha{kEsquerda, T + dy, kColunaRotulos, T + dy, 2});
  // 10. the cut line
  p.push_back(Linha{0, T + kDyCorte, kFimCorte, T + kDyCorte, 1, true});
  p.push_back(texto(kTextoCorte, kAlturaCorte, kNormal, kXTextoCorte, T + kDyTextoCorte));
  // 11. under copy 2, the closing box
  if (via == 1) {
    p.push_back(Caixa{kEsquerda, T + kDyCaixaFinal, kDireita, T + kDyFimCaixaFinal});
    p.push_back(centrado(m.texto_final, kAlturaFechamento, kNormal, kEsquerda, kDireita, T + kDyTextoFinal));
    if (!c.aviso_final.empty())
      p.push_back(centrado(utf8(c.aviso_final), kAlturaFechamento, kNormal, kEsquerda, kDireita, T + m.dy_aviso_final));
  }
  // 12. the rules of the right columns with the boxes' numbers and labels
  for (int r = 1; r <= kLinhasCaixas; ++r) {
    const int y = T + kAlturaLinha * r;
    const bool ultima = r == kLinhasCaixas;
    p.push_back(Linha{ultima ? kEsquerda : kColunaRotulos, y, kDireita, y, (r == kLinhaGrossa || ultima) ? 3 : 2});
    const RotuloCaixa& caixa = m.caixas[static_cast<std::size_t>(r - 1)];
    const int topo = T + kAlturaLinha * (r - 1);
    char numero[3] = {static_cast<char>('0' + (r + 1) / 10), static_cast<char>('0' + (r + 1) % 10), 0};
    p.push_back(texto(numero, kAlturaNumeroCaixa, kNegrito, kXNumeroCaixa, topo + kDyNumeroCaixa));
    p.push_back(texto(caixa.rotulo, kAlturaRotulo, kNormal, kXRotuloCaixa, topo + kDyRotuloCaixa));
    if (!caixa.segunda_linha.empty())
      p.push_back(texto(caixa.segunda_linha, kAlturaRotulo, kNormal, kXRotuloCaixa, T + caixa.dy_segunda_linha));
  }
  p.push_back(texto("11", kAlturaNumeroCaixa, kNegrito, kXNumero11, T + kDyNumero11));
  p.push_back(texto(m.caixas[9].rotulo, kAlturaRotulo, kNormal, kXRotulo11, T + kDyRotulo11));
}

Pagina pagina(const Modelo& m, const Conteudo& c, const std::optional<std::string>& codigo) {
  Pagina p;
  p.reserve(2 * 200);
  copia(p, m, c, codigo, 0);
  copia(p, m, c, codigo, 1);
  return p;
}

void observacoes(std::vector<TextoLivre>& a, std::string_view obs, std::array<int, 2> dy) {
  constexpr int altura = 27;
  a.push_back({utf8(corta(obs, kMaxLinhaObservacoes)), altura, kNormal, 137, dy[0]});
  a.push_back({utf8(trecho(obs, kMaxLinhaObservacoes, kMaxLinhaObservacoes)), altura, kNormal, 137, dy[1]});
}

std::string aplicacao(std::string_view t) { return utf8(corta(t, kMaxAplicacao)) + std::string(kVersao); }

}  // namespace

Pagina pagina_darf_preto(const CamposDarfPreto& f, const std::optional<std::string>& codigo) {
  Conteudo c;
  c.nome = quebra_nome_telefone(f.nome, f.telefone);
  c.valores = {f.periodo, f.cpf_cnpj, f.receita, f.referencia, f.vencimento,
               f.principal, f.multa, f.juros, f.total};
  auto& a = c.area_livre;
  observacoes(a, f.observacoes, {425, 460});
  if (origem_do_darf(f.origem) == 1 && !f.validade.empty())
    a.push_back({std::string(kValidade) + utf8(f.validade), 37, kNegrito, 137, 510});
  if (!f.domicilio.empty()) {
    a.push_back({std::string(kDomicilio), 22, kNormal, 137, 560});
    a.push_back({utf8(f.domicilio), 27, kNegrito, 137, 585});
  }
  a.push_back({aplicacao(f.aplicacao), 22, kNormal, 137, 700});
  a.push_back({std::string(kNaoReceber), 34, kNegrito, 137, 640});
  a.push_back({utf8(f.observacao_1), 22, kNormal, 830, 640});
  a.push_back({utf8(f.observacao_2), 22, kNormal, 830, 670});
  c.aviso_final = corta(f.aviso, kMaxAviso);
  return pagina(kDarfPreto, c, codigo);
}

Pagina pagina_darf_simples(const CamposDarfSimples& f, const std::optional<std::string>& codigo) {
  Conteudo c;
  c.nome = quebra_nome_telefone(f.nome, f.telefone);
  c.valores = {f.periodo, f.cnpj, f.receita, f.receita_bruta, f.percentual,
               f.principal, f.multa, f.juros, f.total};
  auto& a = c.area_livre;
  observacoes(a, f.observacoes, {509, 541});
  if (!f.vencimento.empty()) a.push_back({std::string(kValidade) + utf8(f.vencimento), 37, kNegrito, 137, 573});
  if (!f.domicilio.empty()) {
    a.push_back({std::string(kDomicilio), 21, kNormal, 137, 616});
    a.push_back({utf8(f.domicilio), 27, kNegrito, 137, 640});
  }
  a.push_back({aplicacao(f.aplicacao), 22, kNormal, 137, 724});
  a.push_back({std::string(kNaoReceber), 34, kNegrito, 137, 679});
  a.push_back({utf8(f.observacao_1), 22, kNormal, 830, 679});
  a.push_back({utf8(f.observacao_2), 22, kNormal, 830, 709});
  c.aviso_final = corta(f.aviso, kMaxAviso);
  return pagina(kDarfSimples, c, codigo);
}

}  // namespace brevant
