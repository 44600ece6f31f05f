#include "program/selic/selic_series.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <cerrno>
#include <string_view>

#include "platform/dates.h"
#include "platform/json_keys.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "platform/write_failures.h"

namespace pelorn::shell::selic {
namespace {

constexpr qsizetype kTamanhoCitacao = 40;
constexpr qsizetype kTamanhoDetalhe = 300;  // the service's own words, which say why
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kCaminhoSerie = "/dados/serie/bcdata.sgs.4390/dados";

// An outside text as a message quotes it: in quotes, cut short (unless
// `inteira`: the path the user gave, named whole), with its control
// characters shown as blanks.
std::string citacao(std::string_view texto, bool inteira = false, qsizetype tamanho = kTamanhoCitacao) {
  QString t = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
  for (QChar& c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  if (!inteira && t.size() > tamanho) t = t.left(tamanho) + QStringLiteral("…");
  return "\"" + t.toStdString() + "\"";
}

// "1,07", "1.07", "1.1", "1", "1,070" -> hundredths; digits only, at most
// two decimal places that are not zero.
std::optional<int> le_centesimos(std::string_view texto) {
  texto = trim_blanks(texto);
  std::size_t i = 0;
  int inteiro = 0;
  for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i) {
    if (i >= 4) return std::nullopt;
    inteiro = inteiro * 10 + (texto[i] - '0');
  }
  if (i == 0) return std::nullopt;
  int fracao = 0;
  if (i < texto.size()) {
    if (texto[i] != ',' && texto[i] != '.') return std::nullopt;
    const std::string_view casas = texto.substr(i + 1);
    if (casas.empty()) return std::nullopt;
    for (std::size_t k = 0; k < casas.size(); ++k) {
      const char c = casas[k];
      if (c < '0' || c > '9') return std::nullopt;
      if (k < 2) fracao += (c - '0') * (k == 0 ? 10 : 1);
      else if (c != '0') return std::nullopt;
    }
  }
  return inteiro * 100 + fracao;
}

// One month of the series from its two texts, or why not.
std::optional<std::string> le_mes(std::string_view data, std::string_view valor, std::string onde,
                                  std::vector<MesLido>& meses) {
  const std::optional<Serial> dia = parse_ddmmyyyy(trim_blanks(data));
  if (!dia) return onde + ": a data " + citacao(data) + " não é uma data no formato dd/mm/aaaa.";
  const Ymd d = ymd_of(*dia);
  if (d.day != 1) return onde + ": a data " + format_ddmmyyyy(*dia) + " não é o primeiro dia de um mês.";
  const std::int32_t mes = d.year * 100 + d.month;
  const std::optional<int> taxa = le_centesimos(valor);
  if (!taxa || *taxa <= 0 || *taxa >= 1000)
    return onde + " (" + texto_mes(mes) + "): a taxa " + citacao(valor) +
           " não é um número maior que 0 e menor que 10 (% ao mês) com até duas casas decimais.";
  meses.push_back({mes, *taxa, std::move(onde)});
  return std::nullopt;
}

// The text of a field of an item of the JSON series: a text as it is; for
// "valor", a number too, in its shortest decimal form (1.07 reads as "1.07",
// as --calcular takes a spreadsheet's number as its value). Else none, and
// `erro` says what the field is instead.
std::optional<std::string> campo_do_item(const QJsonObject& o, const char* campo, const std::string& onde,
                                         std::optional<std::string>& erro) {
  const bool valor = std::string_view(campo) == "valor";
  const QJsonValue v = o.value(QLatin1String(campo));
  if (v.isString()) return v.toString().toStdString();
  if (v.isDouble() && valor) return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest).toStdString();
  const std::string exemplo = valor ? "\"1.07\" ou 1.07" : "\"01/10/2026\"";
  if (v.isUndefined()) {
    erro = onde + ": falta o campo \"" + campo + "\", por exemplo " + exemplo + ".";
    return std::nullopt;
  }
  std::string tipo = "um número";
  if (v.isNull()) tipo = "null";
  else if (v.isBool()) tipo = v.toBool() ? "true" : "false";
  else if (v.isArray()) tipo = "uma lista";
  else if (v.isObject()) tipo = "um objeto";
  erro = onde + ": o campo \"" + campo + "\" é " + tipo + ", e não " + (valor ? "a taxa do mês" : "a data do mês") +
         " como texto" + (valor ? " ou número" : "") + ", por exemplo " + exemplo + ".";
  return std::nullopt;
}

SerieLida le_json(const QByteArray& conteudo) {
  SerieLida s;
  QJsonParseError erro{};
  const QJsonDocument doc = QJsonDocument::fromJson(conteudo, &erro);
  if (erro.error != QJsonParseError::NoError) {
    s.erro = "Os dados lidos não são um JSON válido (erro perto do caractere " + std::to_string(erro.offset + 1) + ").";
    return s;
  }
  if (!doc.isArray()) {
    std::string erro_texto = "Os dados lidos não são a série do Banco Central: era esperada uma lista de meses, como "
                             "[{\"data\": \"01/10/2026\", \"valor\": \"1.07\"}].";
    // The service answers some failures with an object that says why.
    if (const auto detalhe = detalhe_do_servico(conteudo))
      return {{}, erro_texto + " O serviço respondeu: " + *detalhe + "."};
    s.erro = erro_texto;
    return s;
  }
  // A month edited by hand with a key given twice: the parser would keep
  // the last silently.
  if (const auto repetida = repeated_json_key(std::string_view(conteudo.constData(), conteudo.size()))) {
    const std::string campo = "o campo \"" + repetida->key + "\" aparece mais de uma vez.";
    if (repetida->place.size() == 1)
      s.erro = "Item " + std::to_string(repetida->place[0].item + 1) + ": " + campo;
    else
      s.erro = "Os dados lidos não são a série do Banco Central: " + campo;
    return s;
  }
  const QJsonArray itens = doc.array();
  for (qsizetype i = 0; i < itens.size(); ++i) {
    const std::string onde = "Item " + std::to_string(i + 1);
    if (!itens[i].isObject()) {
      s.erro = onde + ": era esperado um objeto com \"data\" e \"valor\".";
      return s;
    }
    const QJsonObject o = itens[i].toObject();
    const std::optional<std::string> data = campo_do_item(o, "data", onde, s.erro);
    if (!data) return s;
    const std::optional<std::string> valor = campo_do_item(o, "valor", onde, s.erro);
    if (!valor) return s;
    if ((s.erro = le_mes(*data, *valor, onde, s.meses))) return s;
  }
  return s;
}

std::string_view sem_aspas(std::string_view campo) {
  campo = trim_blanks(campo);
  if (campo.size() >= 2 && campo.front() == '"' && campo.back() == '"') campo = trim_blanks(campo.substr(1, campo.size() - 2));
  return campo;
}

SerieLida le_csv(std::string_view texto) {
  SerieLida s;
  bool primeira = true;
  int numero = 0;
  while (!texto.empty()) {
    const std::size_t fim = texto.find('\n');
    std::string_view linha = texto.substr(0, fim);
    texto = fim == std::string_view::npos ? std::string_view() : texto.substr(fim + 1);
    ++numero;
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    if (trim_blanks(linha).empty()) continue;
    const std::string onde = "Linha " + std::to_string(numero);
    const std::size_t separador = linha.find(';');
    if (separador == std::string_view::npos || linha.find(';', separador + 1) != std::string_view::npos) {
      s.erro = onde + ": eram esperados dois campos, data e valor, separados por ponto e vírgula, como "
                      "\"01/10/2026\";\"1,07\".";
      return s;
    }
    const std::string_view data = sem_aspas(linha.substr(0, separador));
    const std::string_view valor = sem_aspas(linha.substr(separador + 1));
    const bool cabecalho = primeira && equals_no_case(data, "data") && equals_no_case(valor, "valor");
    primeira = false;
    if (cabecalho) continue;
    if ((s.erro = le_mes(data, valor, onde, s.meses))) return s;
  }
  return s;
}

}  // namespace

SerieLida le_serie(const QByteArray& conteudo) {
  std::string_view texto(conteudo.constData(), static_cast<std::size_t>(conteudo.size()));
  // A text saved in UTF-16 or UTF-32 would read as lines of NUL bytes.
  if (const char* codificacao = utf16_or_32_mark(texto))
    return {{},
            std::string("Os dados lidos estão em ") + codificacao +
                ", e a série é lida em UTF-8: salve o arquivo como texto em UTF-8 (num editor de texto, "
                "\"Salvar como\" com a codificação UTF-8), ou baixe-o de novo do Banco Central."};
  if (texto.starts_with(kBom)) texto.remove_prefix(kBom.size());
  const QByteArray aparado = QByteArray::fromRawData(texto.data(), static_cast<qsizetype>(texto.size())).trimmed();
  // Not even a header, only blanks and line ends: no series (a download cut
  // short, a file saved empty), which must not pass for one without new months.
  if (aparado.isEmpty())
    return {{}, "Os dados lidos estão vazios: não são a série da taxa SELIC do Banco Central."};
  // A page in place of the series (a network's sign-in page, a page saved
  // from the browser, a service's XML error): said so, not read as lines of
  // a CSV.
  if (aparado.startsWith('<')) {
    const bool html = aparado.left(1024).toLower().contains("<html") || aparado.left(1024).toLower().contains("<!doctype html");
    const bool xml = !html && aparado.startsWith("<?xml");
    return {{}, std::string("Os dados lidos são ") + (xml ? "um documento XML" : html ? "uma página da web (HTML)" : "uma página da web (HTML ou XML)") +
                    ", não a série da taxa SELIC do Banco Central."};
  }
  if (aparado.startsWith('[') || aparado.startsWith('{'))
    return le_json(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())));
  return le_csv(texto);
}

std::optional<std::string> detalhe_do_servico(const QByteArray& corpo) {
  QJsonParseError erro{};
  const QJsonDocument doc = QJsonDocument::fromJson(corpo.trimmed(), &erro);
  if (erro.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  // {"erro": {"statusCode": 400, "detail": "..."}}, or the words at the top.
  QJsonObject o = doc.object();
  for (const char* chave : {"erro", "error"})
    if (const QJsonValue v = o.value(QLatin1String(chave)); v.isObject()) o = v.toObject();
  for (const char* chave : {"detail", "message", "mensagem", "erro", "error"})
    if (const QJsonValue v = o.value(QLatin1String(chave)); v.isString() && !v.toString().trimmed().isEmpty())
      return citacao(v.toString().trimmed().toStdString(), false, kTamanhoDetalhe);
  return std::nullopt;
}

SerieLida le_arquivo(const QString& caminho) { return le_arquivo(QFile::encodeName(caminho).toStdString()); }

SerieLida le_arquivo(const std::string& caminho) {
  const std::string nome = citacao(QString::fromLocal8Bit(caminho).toStdString(), true);
  auto erro = [](std::string texto) { return SerieLida{{}, std::move(texto)}; };
  auto ilegivel = [&](int erro_do_sistema) {
    return erro("Não foi possível ler o arquivo " + nome + ": " + read_failure_text(erro_do_sistema) + ".");
  };
  // Looked at before it is opened: opening a pipe would wait for a writer.
  struct stat info {};
  if (::stat(caminho.c_str(), &info) != 0) return ilegivel(errno);
  if (S_ISDIR(info.st_mode)) return ilegivel(EISDIR);
  if (!S_ISREG(info.st_mode)) return ilegivel(ENODEV);
  const std::string grande = "O arquivo " + nome + " tem mais de 1 MB: não é uma série da taxa SELIC do Banco Central.";
  if (info.st_size > kTamanhoMaximo) return erro(grande);
  // Opened and read by its bytes: a name that is not UTF-8 would not
  // survive a round through a QString.
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ilegivel(errno);
  QByteArray conteudo;
  char bloco[64 * 1024];
  int falha = 0;
  while (conteudo.size() <= kTamanhoMaximo) {
    const ssize_t lidos = ::read(fd, bloco, sizeof bloco);
    if (lidos < 0 && errno == EINTR) continue;
    if (lidos < 0) falha = errno;
    if (lidos <= 0) break;
    conteudo.append(bloco, static_cast<qsizetype>(lidos));
  }
  ::close(fd);
  if (falha != 0) return ilegivel(falha);
  if (conteudo.size() > kTamanhoMaximo) return erro(grande);
  return le_serie(conteudo);
}

std::string texto_mes(std::int32_t mes) {
  const int m = mes % 100;
  return (m < 10 ? "0" : "") + std::to_string(m) + "/" + std::to_string(mes / 100);
}

std::string texto_taxa(int centesimos) { return format_number(centesimos / 100.0, "##0.00"); }

std::string texto_fator(int centesimos) { return format_number(1 + centesimos / 10000.0, "0.0000"); }

std::int32_t mes_seguinte(std::int32_t mes) { return mes % 100 == 12 ? (mes / 100 + 1) * 100 + 1 : mes + 1; }

std::optional<QUrl> endereco_da_serie(const QString& base, std::int32_t primeiro_mes) {
  QString texto = base.trimmed();
  while (texto.endsWith(QLatin1Char('/'))) texto.chop(1);
  QUrl url(texto, QUrl::StrictMode);
  const QString esquema = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("https") && esquema != QLatin1String("http")) ||
      url.hasQuery() || url.hasFragment())
    return std::nullopt;
  url.setPath(url.path() + QLatin1String(kCaminhoSerie));
  url.setQuery(QStringLiteral("formato=json&dataInicial=01/") + QString::fromStdString(texto_mes(primeiro_mes)));
  return url;
}

QString base_do_servico() {
  const QString outra = qEnvironmentVariable(kVariavelEndereco);
  return outra.isEmpty() ? QString::fromLatin1(kEnderecoServico) : outra;
}

std::string texto_base_invalida(const QString& base) {
  return std::string(kVariavelEndereco) + " não é um endereço http ou https: " + citacao(base.toStdString()) + ".";
}

}  // namespace pelorn::shell::selic
