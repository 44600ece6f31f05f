// The central bank's monthly SELIC series (SGS 4390, "Selic acumulada no
// mês", % a month with two decimals) as its open-data service gives it:
// JSON, an array of {"data": "01/10/2026", "valor": "1.07"}, or CSV, a
// header "data";"valor" and lines "01/10/2026";"1,07" (quotes optional,
// decimal comma or point, a UTF-8 byte-order mark and CRLF line ends
// accepted).
//
// Rates are kept as exact hundredths of a percent (1,07 % -> 107), read
// from their digits, never through a floating-point number. Months are
// yyyymm integers (10/2026 -> 202610).
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelorn::shell::selic {

// Answers and files beyond this size are no series of the service.
inline constexpr qint64 kTamanhoMaximo = 1024 * 1024;
// How long a download of the series may take, in all.
inline constexpr int kLimiteDownloadMs = 30000;

// The service's own address; PELORN_SELIC_URL replaces it (an office
// mirror, tests).
inline constexpr const char* kEnderecoServico = "https://api.bcb.gov.br";
inline constexpr const char* kVariavelEndereco = "PELORN_SELIC_URL";

struct MesLido {
  std::int32_t mes = 0;     // yyyymm
  int centesimos = 0;       // % a month, in hundredths
  std::string onde;         // "linha 3" of a file, "item 2" of a JSON array
};

// The months read, or why the text is no such series (the line or item at
// fault named). A series without any month (a header alone, an empty list)
// is no error; an empty text is.
struct SerieLida {
  std::vector<MesLido> meses;
  std::optional<std::string> erro;
};

// Reads a JSON answer (the text starts with '[' or '{') or a CSV file.
SerieLida le_serie(const QByteArray& conteudo);

// The words of the service's answer to a refused query
// ({"erro": {"statusCode": 400, "detail": "..."}}), quoted; none when the
// text holds none.
std::optional<std::string> detalhe_do_servico(const QByteArray& corpo);

// Reads a file saved from the service: a regular file of at most
// kTamanhoMaximo bytes. One that cannot be read is named with the
// system's reason (read_failure_text): missing, no permission, a folder,
// a device or a pipe, a failed read.
SerieLida le_arquivo(const QString& caminho);
// The same, the name as the system's bytes (they need not be UTF-8).
SerieLida le_arquivo(const std::string& caminho);

// "10/2026".
std::string texto_mes(std::int32_t mes);
// "1,07".
std::string texto_taxa(int centesimos);
// The monthly factor as stored, written with a comma: 107 -> "1,0107".
std::string texto_fator(int centesimos);
// The month after (202612 -> 202701).
std::int32_t mes_seguinte(std::int32_t mes);

// The service's address for the months from `primeiro_mes` on, below the
// base `base` (kEnderecoServico, or the text of PELORN_SELIC_URL); none when
// the base is no http or https address.
std::optional<QUrl> endereco_da_serie(const QString& base, std::int32_t primeiro_mes);

// The base address in use: PELORN_SELIC_URL when set, else the service's.
QString base_do_servico();
// Why a base gives no address.
std::string texto_base_invalida(const QString& base);

}  // namespace pelorn::shell::selic
