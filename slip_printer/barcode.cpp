#include "barcode.h"

#include <cstdio>

#include "platform/dates.h"
#include "checks.h"
#include "digits.h"

namespace brevant {
namespace {

constexpr std::string_view kPrefixo = "856";            // product, segment, value type
constexpr std::string_view kCodigoCalculado = "0064";   // black DARF from a calculation
constexpr std::string_view kCodigoManual = "0153";      // manual black DARF
constexpr std::string_view kCodigoSimples = "0154";     // DARF SIMPLES

// Years for which a bar code is printed.
constexpr int kPrimeiroAnoBarras = 2014;   // period, and due date of the black DARF
constexpr int kUltimoAnoBarras = 2023;     // period, and due date of the black DARF
constexpr int kPrimeiroAnoValidade = 2001;  // validity date; due date of the DARF SIMPLES
constexpr int kMatriz = 1;                  // CNPJ branch of the head office

constexpr std::size_t kPosicoesValor = 11;
constexpr std::size_t kPosicoesReceitaBruta = 9;
constexpr std::size_t kPosicoesPercentual = 4;
constexpr std::size_t kDigitosBaseCnpj = 8;
constexpr std::size_t kDigitosCnpjSemDv = 12;
constexpr std::size_t kDigitosCpf = 11;
constexpr std::size_t kTamanhoBloco = 11;
constexpr std::string_view kEntreBlocos = "    ";

// 400 Gregorian years hold a whole number of weeks and leap days, so the
// day within a year does not change when the year moves by 400.
constexpr int kCicloGregoriano = 400;
constexpr int kAnoBaseCiclo = 2000;

int numero(std::string_view digitos) noexcept {
  int n = 0;
  for (char c : digitos) n = n * 10 + (c - '0');
  return n;
}

// A date field read for the bar code: its digit count and its year.
struct DataLida {
  std::size_t digitos = 0;
  int ano = 0;
  bool tem_8_digitos() const noexcept { return digitos == 8; }
};

DataLida le_data(std::string_view campo, std::size_t capacidade) {
  const Digitos d = CopiaDigitos(campo, capacidade);
  DataLida r;
  r.digitos = d.excedeu ? capacidade + 1 : d.digitos.size();
  if (r.tem_8_digitos()) r.ano = numero(d.digitos.substr(4, 4));
  return r;
}

bool ano_entre(const DataLida& d, int primeiro, int ultimo) noexcept {
  return d.tem_8_digitos() && d.ano >= primeiro && d.ano <= ultimo;
}

// Digits right-aligned in n positions, zeros before them; nothing when
// the field has more digits than that.
std::optional<std::string> alinhado(const Digitos& d, std::size_t n) {
  if (d.excedeu || d.digitos.size() > n) return std::nullopt;
  return std::string(n - d.digitos.size(), '0') + d.digitos;
}

bool so_digitos(std::string_view t) noexcept {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// "856", the check digit over "856" + positions 5 to 44, then the rest;
// nothing unless the parts made exactly 40 digits.
std::optional<std::string> fecha_codigo(const std::string& posicoes_5_a_44) {
  if (posicoes_5_a_44.size() != kDigitosCodigo - 4 || !so_digitos(posicoes_5_a_44)) return std::nullopt;
  const std::string sem_dv = std::string(kPrefixo) + posicoes_5_a_44;
  return std::string(kPrefixo) + DigitoModulo10(sem_dv) + posicoes_5_a_44;
}

}  // namespace

std::string DataJuliana(std::string_view data) {
  const Digitos d = CopiaDigitos(data, kDigitosDarfPreto);
  if (d.excedeu || d.digitos.size() != 8) return {};
  const int dia = numero(d.digitos.substr(0, 2));
  const int mes = numero(d.digitos.substr(2, 2));
  const int ano = kAnoBaseCiclo + numero(d.digitos.substr(4, 4)) % kCicloGregoriano;
  const auto serial = pelorn::date_serial(ano, mes, dia);
  const auto vespera = serial ? pelorn::date_serial(pelorn::ymd_of(*serial).year, 1, 0) : std::nullopt;
  if (!serial || !vespera) return {};
  char ddd[4];
  std::snprintf(ddd, sizeof ddd, "%03d", static_cast<int>(*serial - *vespera));
  return std::string(1, d.digitos[7]) + ddd;
}

char DigitoModulo10(std::string_view digitos) noexcept {
  int soma = 0;
  int peso = 2;
  for (char c : digitos) {
    const int produto = (c - '0') * peso;
    soma += produto / 10 + produto % 10;
    peso = peso == 2 ? 1 : 2;
  }
  const int dv = 10 - soma % 10;
  return static_cast<char>('0' + (dv == 10 ? 0 : dv));
}

std::optional<std::string> codigo_darf_preto(const CamposDarfPreto& c) {
  constexpr std::size_t cap = kDigitosDarfPreto;
  // Rule 1: a reference or an addition (fine, interest).
  for (std::string_view campo : {c.multa, c.juros, c.referencia}) {
    const Digitos d = CopiaDigitos(campo, cap);
    if (d.excedeu || d.nao_zeros > 0) return std::nullopt;
  }
  // Rules 2 and 3: period and due date within the bar-code years.
  const DataLida periodo = le_data(c.periodo, cap);
  const DataLida vencimento = le_data(c.vencimento, cap);
  if (!ano_entre(periodo, kPrimeiroAnoBarras, kUltimoAnoBarras)) return std::nullopt;
  if (!ano_entre(vencimento, kPrimeiroAnoBarras, kUltimoAnoBarras)) return std::nullopt;
  // Rule 4: a slip from a calculation is valid within its due date's year.
  const int origem = origem_do_darf(c.origem);
  if (origem == 1) {
    const DataLida validade = le_data(c.validade, cap);
    if (!validade.tem_8_digitos() || validade.ano < kPrimeiroAnoValidade || validade.ano != vencimento.ano)
      return std::nullopt;
  }

  const auto valor = alinhado(CopiaDigitos(c.total, cap), kPosicoesValor);
  const Digitos id = CopiaDigitos(c.cpf_cnpj, cap);
  const Digitos receita = CopiaDigitos(c.receita, cap);
  if (!valor || id.excedeu || id.digitos.size() < kDigitosCpf || receita.digitos.size() != 4) return std::nullopt;
  const std::string identificador = id.digitos.size() > kDigitosCpf
                                        ? "1" + id.digitos.substr(0, kDigitosCnpjSemDv)
                                        : "0" + id.digitos.substr(0, kDigitosCpf) + "0";
  if (identificador.size() != 1 + kDigitosCnpjSemDv) return std::nullopt;
  const std::string_view codigo_guia = origem == 1 ? kCodigoCalculado : kCodigoManual;
  return fecha_codigo(*valor + std::string(codigo_guia) + DataJuliana(c.vencimento) + identificador +
                      receita.digitos + DataJuliana(c.periodo));
}

std::optional<std::string> codigo_darf_simples(const CamposDarfSimples& c) {
  constexpr std::size_t cap = kDigitosDarfSimples;
  // Rule 1: an addition (fine, interest).
  for (std::string_view campo : {c.multa, c.juros}) {
    const Digitos d = CopiaDigitos(campo, cap);
    if (d.excedeu || d.nao_zeros > 0) return std::nullopt;
  }
  // Rule 2: a gross revenue that does not fit its 9 positions; and a
  // percentage that does not fit its 4 (it would run into the revenue).
  const auto receita_bruta = alinhado(CopiaDigitos(c.receita_bruta, cap), kPosicoesReceitaBruta);
  const auto percentual = alinhado(CopiaDigitos(c.percentual, cap), kPosicoesPercentual);
  if (!receita_bruta || !percentual) return std::nullopt;
  // Rule 3: the period within the bar-code years.
  if (!ano_entre(le_data(c.periodo, cap), kPrimeiroAnoBarras, kUltimoAnoBarras)) return std::nullopt;
  // Rule 4: the due date from 2001 on (no upper bound).
  const DataLida vencimento = le_data(c.vencimento, cap);
  if (!vencimento.tem_8_digitos() || vencimento.ano < kPrimeiroAnoValidade) return std::nullopt;
  // Rule 5: only the head office ("0001") pays with a bar code.
  const Digitos cnpj = CopiaDigitos(c.cnpj, cap);
  if (cnpj.digitos.size() < kDigitosCnpjSemDv || numero(cnpj.digitos.substr(8, 4)) != kMatriz) return std::nullopt;

  const auto valor = alinhado(CopiaDigitos(c.total, cap), kPosicoesValor);
  if (!valor) return std::nullopt;
  return fecha_codigo(*valor + std::string(kCodigoSimples) + DataJuliana(c.vencimento) +
                      cnpj.digitos.substr(0, kDigitosBaseCnpj) + *receita_bruta + *percentual);
}

std::string linha_digitavel(std::string_view codigo44) {
  std::string linha;
  linha.reserve(kTamanhoLinhaDigitavel);
  for (std::size_t b = 0; b < 4; ++b) {
    const std::string_view bloco = codigo44.substr(b * kTamanhoBloco, kTamanhoBloco);
    linha += bloco;
    linha += '-';
    linha += DigitoModulo10(bloco);
    if (b < 3) linha += kEntreBlocos;
  }
  return linha;
}

std::vector<int> elementos_barras(std::string_view codigo) {
  std::vector<int> e;
  if (codigo.size() % 2 != 0 || !so_digitos(codigo)) return e;
  e.reserve(2 + codigo.size() / 2 * 5);
  e.push_back(kInicio);
  for (std::size_t i = 0; i + 1 < codigo.size(); i += 2) {
    const std::string_view barras = kPadraoDigito[static_cast<std::size_t>(codigo[i] - '0')];
    const std::string_view espacos = kPadraoDigito[static_cast<std::size_t>(codigo[i + 1] - '0')];
    for (std::size_t k = 0; k < 5; ++k) {
      const bool barra_larga = barras[k] == '1';
      const bool espaco_largo = espacos[k] == '1';
      e.push_back(barra_larga ? (espaco_largo ? kBarraLargaEspacoLargo : kBarraLargaEspacoEstreito)
                              : (espaco_largo ? kBarraEstreitaEspacoLargo : kBarraEstreitaEspacoEstreito));
    }
  }
  e.push_back(kFim);
  return e;
}

}  // namespace brevant
