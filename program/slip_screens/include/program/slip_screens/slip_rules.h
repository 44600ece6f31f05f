// Rules of the DARF slips that both screens share: the codes printed only
// without bar code, the head-office question, the bar-code forecast of the
// status panel, the application text and remark lines, and the texts of
// one slip as the slip printing library and the report designs take them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pelorn::slip {

// Revenue codes whose DARF is printed only without bar code.
bool so_sem_codigo_barras(std::string_view codigo);

// The SIMPLES (revenue 6106, compared by numeric value) began with the
// period of January 1997: whether a slip's period ("dd/mm/yyyy") is
// earlier. The calculation refuses such a period with the same message.
bool periodo_antes_do_simples(std::string_view codigo, std::string_view pa);
inline constexpr const char* kSimplesDesde1997 = "O menor período de apuração para o Simples é a partir de 01/01/1997.";

// Year of a "dd/mm/yyyy" text: characters 7 to 10 read as a number.
int ano_do_texto(std::string_view data);

// The 17-digit form of a reference: left-padded with zeros, last 17. A
// longer text is no reference (its box refuses it before reading it).
inline constexpr std::size_t kDigitosReferencia = 17;
std::string referencia_17(std::string_view referencia);

// Whether the head-office question is asked for a row with cd_cnpj_matriz
// 1. `tributo` is CD_TRIBUTO (nothing when the column is empty: on the
// manual screen such a row gets the question only for years after 1998).
bool pergunta_matriz(std::optional<std::string> tributo, std::string_view codigo, int ano);

// Calculated screen: revenue codes whose slip needs a reference number
// before "&Imprimir" is enabled (compared by numeric value).
bool exige_referencia_para_imprimir(std::string_view codigo);
// Print-button rule of the calculated screen.
bool pode_imprimir_calculado(std::string_view pa, std::string_view codigo, std::string_view identificador,
                             std::string_view nome, std::string_view principal, std::string_view referencia);

// The status panel's captions and the forecast that chooses between them.
inline constexpr const char* kGerandoBarras = "Gerando código de barras e preparando para impressão...";
inline constexpr const char* kPreparando = "Preparando para impressão...";
bool previsao_codigo_barras(std::string_view referencia, std::string_view multa, std::string_view juros,
                            std::string_view periodo, std::string_view vencimento);

// Whether a slip's total fits the bar code, which holds it in 11 digits
// (999.999.999,99 at most); the slip printing library refuses a larger
// amount as bad data. The other amounts never pass the total.
inline constexpr int kDigitosValorCodigoBarras = 11;
bool total_cabe_no_codigo_barras(std::string_view total);
inline constexpr const char* kTotalAcimaDoCodigoBarras =
    "O valor total deste DARF passa de 999.999.999,99, o maior valor que o código de barras comporta. "
    "O DARF será impresso sem código de barras.";

// "Vesto Dabril " + version + "." + municipality + " - opção " + n.
std::string texto_aplicativo(std::string_view versao, std::string_view municipio, int opcao);
// "CondPag = " + condition when shown, else empty.
std::string linha_condicao(bool mostra, int condicao);

// Messages shared by the two print commands.
inline constexpr const char* kProblemaImpressao =
    "Ocorreu um problema durante a impressão. Verifique a configuração de sua impressora e tente novamente.";
inline constexpr const char* kPerguntaMatriz =
    "Esta Receita somente poderá ser paga pelo estabelecimento Matriz. Confirma CNPJ ?";
inline constexpr const char* kSoSemBarras =
    "Para este Código de Receita só podem ser impressos DARFs sem código de barras.";

// The black DARF as DarfPreto takes it (19 texts) and the DARF SIMPLES as
// DarfVerde takes it (18 texts), in their order.
using GuiaPreta = std::array<std::string, 19>;
using GuiaSimples = std::array<std::string, 18>;

// The texts of one slip printed without bar code, in the order the screen
// function of either screen takes them.
struct TextosSemBarras {
  std::string vencimento, identificador, receita, periodo, principal, juros, multa, total, nome, telefone,
      referencia, validade, aplicativo, obs1, obs2, condicao1, condicao2;
};

// The texts of the screen a slip is made of.
struct TelaGuia {
  std::string nome, telefone, periodo, identificador, receita, referencia, vencimento;
  std::string principal, multa, juros, total;  // as the boxes and the total label show them
  std::string obs1, obs2;
};

// Manual DARF (slip origin "2").
GuiaPreta guia_preta_manual(const TelaGuia& t, const std::string& aplicativo, const std::string& domicilio,
                            const std::string& condicao1);

// Calculated DARF (slip origin "1"): reference trimmed-empty -> empty.
GuiaPreta guia_preta_calculada(const TelaGuia& t, const std::string& aplicativo, const std::string& domicilio,
                               const std::string& validade, const std::string& condicao1,
                               const std::string& condicao2);
GuiaSimples guia_simples_calculada(const TelaGuia& t, const std::string& aplicativo, const std::string& domicilio,
                                   const std::string& validade, const std::string& condicao1,
                                   const std::string& condicao2);

// Remark lines of a calculated slip: revenue 4600 carries the alienation.
struct LinhasCondicao {
  std::string linha1, linha2;
};
LinhasCondicao condicoes_calculadas(int receita, bool mostra, int condicao, bool alienacao);

}  // namespace pelorn::slip
