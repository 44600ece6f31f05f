/*
 * Turns a calculation (payment date, program version and its lines) into indented JSON and back,
 * and reads and writes such files on disk. One table of text keys drives both directions, so a key
 * added to it is both written and read; the bool and the condition keys are handled beside it.
 * Reading runs le_arquivo_calculo, then le_conteudo, then de_json, then le_linha for each line,
 * and each step returns a Leitura whose situacao and detalhe mensagem_leitura turns into the
 * user's message. Writing serializes first and hands the text to replace_file, which calls back to
 * fill a temporary path.
 */
#include "program/calc_screen/calc_file.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "platform/files.h"
#include "platform/interrupted_save_texts.h"
#include "platform/json_keys.h"
#include "platform/dates.h"
#include "platform/write_failures.h"

namespace pelorn::calc {
namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s(const QString& q) { return q.toStdString(); }

// The keys of a line: the texts first, then the two that are not texts.
struct CampoTexto {
  const char* chave;
  // The member pointer lets one loop read into and write from each field by its place in the
  // table.
  std::string LinhaArquivo::*membro;
  // A required field missing or null fails the line; an optional one then keeps the LinhaArquivo
  // default.
  bool obrigatorio;
};
constexpr CampoTexto kCamposTexto[] = {
    {"receita", &LinhaArquivo::receita, true},
    {"tipo_periodo", &LinhaArquivo::tipo_periodo, true},
    {"periodo", &LinhaArquivo::periodo, true},
    {"vencimento", &LinhaArquivo::vencimento, true},
    {"valor", &LinhaArquivo::valor, true},
    {"multa_oficio_percentual", &LinhaArquivo::multa_oficio_percentual, false},
    {"multa_oficio_vencimento", &LinhaArquivo::multa_oficio_vencimento, false},
    {"alienacao_data", &LinhaArquivo::alienacao_data, false},
};
constexpr const char* kArt39 = "alienacao_art39";
constexpr const char* kCondicao = "condicao_pagamento";

// Every failure leaves arquivo empty; only situacao and detalhe say what went wrong.
Leitura falha(SituacaoLeitura situacao, std::string detalhe) {
  Leitura l;
  l.situacao = situacao;
  l.detalhe = std::move(detalhe);
  return l;
}

bool data_valida(const std::string& texto) { return parse_ddmmyyyy(texto).has_value(); }

// An amount written by hand as a JSON number (10000.5): the same amount
// in the typing form (10000,5), every digit it has, for the amount check
// to judge as any other text.
std::string valor_de_numero(double numero) {
  // The 'f' format with FloatingPointShortest gives the fewest digits that read back as the same
  // double, without an exponent: 10000.5 gives "10000.5", then "10000,5".
  QString texto = QString::number(numero, 'f', QLocale::FloatingPointShortest);
  texto.replace(QLatin1Char('.'), QLatin1Char(','));
  return s(texto);
}

// Reads one line object; empty on success, else what is wrong with it.
std::string le_linha(const QJsonValue& valor, LinhaArquivo& linha) {
  if (!valor.isObject()) return "não é um objeto";
  const QJsonObject o = valor.toObject();
  for (const CampoTexto& c : kCamposTexto) {
    const QJsonValue v = o.value(QLatin1String(c.chave));
    // Missing and null get different messages, e.g. falta o campo "periodo" against o campo
    // "periodo" é nulo (null).
    if (v.isUndefined() || v.isNull()) {
      if (c.obrigatorio)
        return std::string(v.isNull() ? "o campo \"" : "falta o campo \"") + c.chave +
               (v.isNull() ? "\" é nulo (null)" : "\"");
      continue;
    }
    // Only valor accepts a JSON number; any other text field given as a number fails below.
    if (v.isDouble() && c.membro == &LinhaArquivo::valor) {
      linha.valor = valor_de_numero(v.toDouble());
      continue;
    }
    if (!v.isString()) return std::string("o campo \"") + c.chave + "\" não é um texto";
    linha.*c.membro = s(v.toString());
  }
  // Absent or null leaves the default; anything but true or false fails the line.
  if (const QJsonValue v = o.value(QLatin1String(kArt39)); !v.isUndefined() && !v.isNull()) {
    if (!v.isBool()) return std::string("o campo \"") + kArt39 + "\" não é true nem false";
    linha.alienacao_art39 = v.toBool();
  }
  if (const QJsonValue v = o.value(QLatin1String(kCondicao)); !v.isUndefined() && !v.isNull()) {
    // toInt(-1) gives -1 for a value that is not a whole number fitting an int, e.g. 7.5, so that
    // fails with any value other than the two conditions.
    const int condicao = v.toInt(-1);
    if (!v.isDouble() || (condicao != kCondicaoNormal && condicao != kCondicaoEspecial))
      return std::string("o campo \"") + kCondicao + "\" não é 7 nem 32";
    linha.condicao_pagamento = condicao;
  }
  return {};
}

// A key given twice in one object: which of the two was meant cannot be
// known. Nothing when there is none; else what is wrong, naming the line
// (the place in "linhas") and the key.
std::optional<std::string> chave_repetida(std::string_view t) {
  const auto r = repeated_json_key(t);
  if (!r) return std::nullopt;
  // place[0] is the root's key and place[1] the array item; item counts from zero, so a repeat in
  // the third line reads "linha 3: ...". A repeat anywhere else is named without a place.
  const std::string repetida = "o campo \"" + r->key + "\" aparece mais de uma vez";
  // A line: an object in the root's "linhas".
  if (r->place.size() == 2 && r->place[1].in_array && r->place[0].key == "linhas")
    return "linha " + std::to_string(r->place[1].item + 1) + ": " + repetida;
  return repetida;
}

}  // namespace

LinhaArquivo linha_do_arquivo(const Linha& l) {
  LinhaArquivo a;
  a.receita = l.celulas[kColReceita];
  a.tipo_periodo = l.tb_tipo_periodo;
  a.periodo = l.tb_pa;
  a.vencimento = l.celulas[kColVencimento];
  // The amount is tb_valor when set, else the text of the original-value cell.
  a.valor = l.tb_valor.empty() ? l.celulas[kColValorOriginal] : l.tb_valor;
  a.multa_oficio_percentual = l.tb_percentual_multa;
  a.multa_oficio_vencimento = l.tb_dt_vcto_multa;
  a.alienacao_data = l.tb_dt_alienacao;
  a.alienacao_art39 = l.tb_alienacao;
  // Only the text "1" gives the special condition; any other text, the empty one included, gives
  // the normal one.
  a.condicao_pagamento = l.tb_ind_cond_pagto == "1" ? kCondicaoEspecial : kCondicaoNormal;
  return a;
}

std::string para_json(const ArquivoCalculo& arquivo) {
  QJsonArray linhas;
  for (const LinhaArquivo& l : arquivo.linhas) {
    QJsonObject o;
    // Every text field is written, unset optional ones as empty strings; on reading, an empty
    // string is kept as given, not taken as missing.
    for (const CampoTexto& c : kCamposTexto) o.insert(QLatin1String(c.chave), q(l.*c.membro));
    o.insert(QLatin1String(kArt39), l.alienacao_art39);
    o.insert(QLatin1String(kCondicao), l.condicao_pagamento);
    linhas.append(o);
  }
  QJsonObject raiz;
  raiz.insert(QStringLiteral("formato"), q(kNomeFormato));
  raiz.insert(QStringLiteral("versao_formato"), kVersaoFormato);
  raiz.insert(QStringLiteral("versao_programa"), q(arquivo.versao_programa));
  raiz.insert(QStringLiteral("data_pagamento"), q(arquivo.data_pagamento));
  raiz.insert(QStringLiteral("linhas"), linhas);
  return QJsonDocument(raiz).toJson(QJsonDocument::Indented).toStdString();
}

Leitura de_json(std::string_view texto) {
  QJsonParseError erro{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())), &erro);
  // The raw text is searched for the format name, so a file of this format cut short still reads
  // as damaged although its root cannot be parsed.
  if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
    // A file of ours cut short or edited by hand is damaged; anything else
    // is some other file.
    if (erro.error != QJsonParseError::NoError && texto.find(kNomeFormato) != std::string_view::npos)
      return falha(SituacaoLeitura::Danificado,
                   "o texto JSON está incompleto ou com erro de sintaxe (posição " + std::to_string(erro.offset) + ")");
    return falha(SituacaoLeitura::Estranho, "o conteúdo não é um texto JSON");
  }
  const QJsonObject raiz = doc.object();
  if (raiz.value(QStringLiteral("formato")).toString() != q(kNomeFormato))
    return falha(SituacaoLeitura::Estranho, "falta o nome do formato");
  const QJsonValue versao = raiz.value(QStringLiteral("versao_formato"));
  const double numero = versao.toDouble(0);
  // A string "1" fails isDouble; 2.5 fails because its cast to long long gives 2, not 2.5.
  if (!versao.isDouble() || numero < 1 || numero != static_cast<double>(static_cast<long long>(numero)))
    return falha(SituacaoLeitura::Danificado, "a versão do formato não é um número inteiro positivo");
  // The newer format is told before the repeated-key, date and line checks, so such a file reads
  // as newer whatever else it holds.
  if (numero > kVersaoFormato)
    return falha(SituacaoLeitura::MaisNovo, std::to_string(static_cast<long long>(numero)));
  // Scanned in the raw text, since a parsed object holds one value per key.
  if (const auto repetida = chave_repetida(texto)) return falha(SituacaoLeitura::Danificado, *repetida);

  Leitura l;
  const QJsonValue programa = raiz.value(QStringLiteral("versao_programa"));
  // Optional: left empty when absent or not a string.
  if (programa.isString()) l.arquivo.versao_programa = s(programa.toString());
  const QJsonValue pagamento = raiz.value(QStringLiteral("data_pagamento"));
  if (!pagamento.isString() || !data_valida(s(pagamento.toString())))
    return falha(SituacaoLeitura::Danificado, "a data de pagamento não é uma data dd/mm/aaaa");
  l.arquivo.data_pagamento = s(pagamento.toString());
  const QJsonValue linhas = raiz.value(QStringLiteral("linhas"));
  if (!linhas.isArray()) return falha(SituacaoLeitura::Danificado, "falta a lista de linhas");
  const QJsonArray lista = linhas.toArray();
  if (lista.size() > kMaxLinhas)
    return falha(SituacaoLeitura::Danificado, "há mais de " + std::to_string(kMaxLinhas) + " linhas");
  // Stops at the first bad line, numbered from one in the message.
  for (qsizetype i = 0; i < lista.size(); ++i) {
    LinhaArquivo linha;
    if (const std::string problema = le_linha(lista.at(i), linha); !problema.empty())
      return falha(SituacaoLeitura::Danificado, "linha " + std::to_string(i + 1) + ": " + problema);
    l.arquivo.linhas.push_back(std::move(linha));
  }
  l.situacao = SituacaoLeitura::Lido;
  return l;
}

namespace {

Leitura le_conteudo(const std::filesystem::path& caminho) {
  std::error_code erro;
  const auto tamanho = std::filesystem::file_size(caminho, erro);
  // The size of a pipe or a device is "not supported".
  if (erro)
    return falha(SituacaoLeitura::Ilegivel,
                 read_failure_text(erro == std::errc::not_supported ? ENODEV : erro.value()));
  // Too large is told as not a calculation, before any byte is read.
  if (tamanho > kTamanhoMaximoArquivo) return falha(SituacaoLeitura::Estranho, "o arquivo é grande demais");
  // Cleared so that an open failing without setting errno is not told with an older error.
  errno = 0;
  std::ifstream entrada(caminho, std::ios::binary);
  if (!entrada)
    return falha(SituacaoLeitura::Ilegivel, errno != 0 ? read_failure_text(errno) : "não foi possível abri-lo");
  std::string conteudo(static_cast<std::size_t>(tamanho), '\0');
  entrada.read(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  // Fewer bytes than the size taken before, e.g. when the file shrank in between.
  if (entrada.gcount() != static_cast<std::streamsize>(conteudo.size()))
    return falha(SituacaoLeitura::Ilegivel, "a leitura parou antes do fim");
  return de_json(conteudo);
}

}  // namespace

Leitura le_arquivo_calculo(const std::filesystem::path& caminho) {
  Leitura l = le_conteudo(caminho);
  if (l.situacao == SituacaoLeitura::Lido) return l;
  // Whatever kept it from being read, a file that a save of it left empty
  // or cut is told with the copies that hold its contents whole.
  if (std::optional<InterruptedSave> gravacao = interrupted_save_of_cut_file(caminho)) {
    // Any failed situation is replaced here, but detalhe stays as le_conteudo left it.
    l.situacao = gravacao->state == InterruptedSave::State::Emptied ? SituacaoLeitura::Esvaziado
                                                                   : SituacaoLeitura::Cortado;
    l.gravacao = std::move(*gravacao);
  }
  return l;
}

std::string grava_arquivo_calculo(const std::filesystem::path& caminho, const ArquivoCalculo& arquivo) {
  // Serialized before the replace so the callback only writes bytes.
  const std::string texto = para_json(arquivo);
  std::string motivo;
  errno = 0;
  const bool gravado = replace_file(caminho, [&](const std::filesystem::path& temporario) {
    // Cleared so that motivo reflects only this stream's failure.
    errno = 0;
    std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
    saida.write(texto.data(), static_cast<std::streamsize>(texto.size()));
    saida.close();
    // Closing flushes; a failure in write or close leaves the stream failed.
    if (!saida) {
      // The failed write's own reason: a full disk, a quota.
      motivo = write_failure_text(errno);
      return false;
    }
    return true;
  });
  // The reason of the call that failed, before anything else can change it.
  const int erro_do_sistema = errno;
  if (gravado) return {};
  // replace_file failed with neither the callback's reason nor an errno.
  if (motivo.empty() && erro_do_sistema == 0) return "a pasta não aceita a gravação (permissão ou espaço em disco)";
  return save_failure_text(erro_do_sistema, motivo);
}

std::string mensagem_leitura(const Leitura& leitura, std::string_view nome) {
  const std::string arquivo = "O arquivo \"" + std::string(nome) + "\"";
  switch (leitura.situacao) {
    // A file read whole needs no message.
    case SituacaoLeitura::Lido: return {};
    case SituacaoLeitura::Ilegivel: return arquivo + " não pôde ser lido: " + leitura.detalhe + ".";
    case SituacaoLeitura::Estranho:
      return arquivo + " não é um cálculo do Pelorn Vesto Dabril (" + leitura.detalhe + ").";
    case SituacaoLeitura::MaisNovo:
      return arquivo + " foi gravado por uma versão mais nova do Pelorn Vesto Dabril (formato " + leitura.detalhe +
             "; esta versão lê o formato " + std::to_string(kVersaoFormato) +
             "). Atualize o programa para abri-lo.";
    case SituacaoLeitura::Danificado: return arquivo + " está danificado: " + leitura.detalhe + ".";
    // Emptied and cut files are told from the interrupted save, not from detalhe.
    case SituacaoLeitura::Esvaziado: return emptied_file_notice(leitura.gravacao, nome);
    case SituacaoLeitura::Cortado: return cut_file_notice(leitura.gravacao, nome);
  }
  // Reached only for a situacao value outside the listed cases.
  return {};
}

std::filesystem::path com_extensao(const std::filesystem::path& caminho) {
  std::string ext = caminho.extension().string();
  // Compared in lower case, so the extension in any letter case is kept as written; any other path
  // gets it appended after its own extension, e.g. "conta.json" keeps ".json" before it.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == kExtensaoCalculo) return caminho;
  std::filesystem::path p = caminho;
  p += kExtensaoCalculo;
  return p;
}

}  // namespace pelorn::calc
