/*
 * Turns a failed download of the SELIC series into one Portuguese message for the user, picked by
 * the outcome the download reports. Every message names the service by the host of the address
 * asked for. Timeouts state the limit in whole seconds. A 404 is worded as a service that returned
 * no months from `desde`, and other HTTP errors quote the service's own explanation when its body
 * carries one. Outcomes with no message of their own fall through to a general text that shows the
 * network error code.
 */
#include "program/selic/selic_download_texts.h"

#include <algorithm>

#include "platform/desktop/download.h"
#include "program/texts/command_name.h"
#include "program/selic/selic_series.h"
#include "program/selic/selic_update.h"

namespace pelorn::shell::selic {

std::string texto_falha_download(const DownloadResult& r, const QUrl& endereco, int limite_ms, std::int32_t desde) {
  using O = DownloadResult::Outcome;
  // Without its article: each sentence joins it to its own preposition
  // ("do serviço", "no serviço", "ao serviço").
  const std::string servico = "serviço do Banco Central (" + endereco.host().toStdString() + ")";
  // Whole seconds, rounded down but never below 1: 30000 ms reads as "30 segundos", 1500 ms as "1
  // segundo", and 800 ms also as "1 segundo".
  const int limite_s = std::max(1, limite_ms / 1000);
  const std::string segundos = std::to_string(limite_s) + (limite_s == 1 ? " segundo" : " segundos");
  // Built once here, and used only by the HttpError and Redirected messages.
  const std::string status = "HTTP " + std::to_string(r.http_status);
  switch (r.outcome) {
    case O::NoNetwork:
      // Points to the way that needs no network: reading a saved copy of the service's answer
      // through the button or the command-line option.
      return "Não foi possível conectar com o " + servico +
             ": o computador está sem internet, ou a conexão foi recusada. Sem internet, atualize a partir de um "
             "arquivo salvo desse serviço em outro computador: botão \"Abrir arquivo...\" ou " + nome_do_comando() +
             " --atualizar-selic ARQUIVO.";
    case O::Interrupted:
      return "A conexão com o " + servico + " foi interrompida antes do fim da resposta. Tente de novo.";
    case O::ProxyFailed:
      // When the result names no proxy, the message speaks of the proxy configured in the system.
      return (r.proxy.isEmpty() ? std::string("O proxy configurado no sistema") : "O proxy " + r.proxy.toStdString()) +
             " falhou: a conexão com o " + servico +
             " não pôde ser feita por ele. Verifique as configurações de proxy do sistema.";
    case O::TlsError:
      return "A conexão segura com o " + servico +
             " falhou: o certificado do serviço não pôde ser verificado. O repositório de certificados do sistema "
             "pode estar ausente ou desatualizado: instale ou atualize o pacote ca-certificates. Nada foi baixado.";
    case O::NotHttp:
      // The reason given depends on the scheme of the address, compared without case. Over https,
      // the secure connection itself may be what failed.
      return "O servidor no endereço do " + servico + " não respondeu como o serviço: " +
             (endereco.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                  ? "a conexão segura (HTTPS) com ele não pôde ser feita, ou não trouxe uma resposta HTTP"
                  : "a sua resposta não é HTTP") +
             ". A rede pode estar desviando o acesso (uma rede que pede login antes de liberar a internet, um "
             "firewall); confira a conexão com a internet, tente de novo mais tarde ou atualize a partir de um "
             "arquivo salvo desse serviço: botão \"Abrir arquivo...\" ou " + nome_do_comando() +
             " --atualizar-selic ARQUIVO. Nada foi baixado.";
    case O::HttpError: {
      // A 404 uses the same text as a service answer with no months from `desde`, with the status
      // added after it, as in "(HTTP 404)".
      if (r.http_status == 404) return texto_sem_meses_servico(desde) + " (" + status + ")";
      // detalhe_do_servico reads the body as a JSON object and quotes its error words, cut to 300
      // characters. Without such words, only the status is shown.
      const auto detalhe = detalhe_do_servico(r.body);
      return "Erro " + status + " no " + servico + (detalhe ? ": o serviço respondeu " + *detalhe : "") + ".";
    }
    case O::Redirected:
      // A redirect whose target in `detail` is the same host is worded as too many hops. Any other
      // target is named as an address the program does not follow.
      if (r.detail == endereco.host())
        return "O " + servico + " redirecionou o pedido (" + status +
               ") mais vezes do que o programa segue. Tente de novo mais tarde.";
      return "O pedido ao " + servico + " foi enviado para outro endereço (" + r.detail.toStdString() + ", " + status +
             "), que o programa não segue.";
    case O::TimedOut:
      // Whether any of the answer had arrived separates a slow transfer from a server that never
      // answered.
      if (r.answer_started)
        return "A resposta do " + servico + " não terminou em " + segundos +
               ": a conexão está lenta demais. Tente de novo mais tarde.";
      return "Sem resposta do " + servico + " em " + segundos + ".";
    case O::TooLarge:
      return "A resposta do " + servico + " passa de 1 MB: não é a série da taxa SELIC.";
    case O::Cancelled:
      return "O download foi cancelado.";
    case O::Unreadable:
      return "A resposta do " + servico +
             " não pôde ser lida: veio danificada (por exemplo, compactada de forma inválida) ou fora das regras do "
             "protocolo. Tente de novo mais tarde; nada foi baixado.";
    case O::Unsupported:
      // RemoveUserInfo keeps any user name or password written in the address out of the message.
      return "O endereço " + endereco.toString(QUrl::RemoveUserInfo).toStdString() +
             " não é de um serviço que o programa consulte (só HTTP ou HTTPS). Confira a variável " +
             kVariavelEndereco + "; nada foi baixado.";
    case O::Ok:
    // Ok and Other have no message of their own and fall through to the general text after the
    // switch.
    case O::Other:
      break;
  }
  // The network layer's own words are in English: its code only.
  return "O download do " + servico + " falhou por um erro de rede que o programa não identifica" +
         (r.network_error != 0 ? " (código " + std::to_string(r.network_error) + ")" : "") +
         ". Tente de novo mais tarde; nada foi baixado.";
}

}  // namespace pelorn::shell::selic
