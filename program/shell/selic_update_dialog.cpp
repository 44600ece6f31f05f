#include "selic_update_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/desktop/download.h"
#include "platform/messages.h"
#include "program/shell/database_access.h"
#include "program/shell/date_texts.h"
#include "program/shell/help_topics.h"
#include "program/shell/state.h"
#include "program/shell/selic_update.h"

namespace pelorn::shell {
namespace {


QString q(const std::string& texto) { return QString::fromStdString(texto); }

// The SELIC months of the working copy; none after a failure, which has
// been shown.
std::optional<selic::MesesDaBase> meses_da_base() {
  auto cn = abre_banco();
  if (cn.falhou()) {
    mostra_erro(cn.falha());
    return std::nullopt;
  }
  try {
    return selic::le_meses_da_base(*cn);
  } catch (const std::exception& e) {
    mostra_erro(e);
    return std::nullopt;
  }
}

}  // namespace

DialogoAtualizaSelic::DialogoAtualizaSelic(Serial hoje, int limite_ms, QWidget* parent)
    : QDialog(parent), hoje_(hoje), limite_ms_(limite_ms) {
  setObjectName(QStringLiteral("FrmAtualizaSelic"));
  setWindowTitle(QStringLiteral("Atualizar taxa SELIC"));
  setProperty("help_topic", ajuda::kAtualizarSelic);  // F1 anywhere in it

  auto* layout = new QVBoxLayout(this);
  lblUltimo = new QLabel(this);
  lblUltimo->setObjectName(QStringLiteral("lblUltimo"));
  lblUltimo->setWordWrap(true);
  layout->addWidget(lblUltimo);
  auto* explicacao = new QLabel(
      QStringLiteral("O Banco Central publica a taxa SELIC de cada mês no início do mês seguinte. Baixe os meses "
                     "novos do seu serviço de dados abertos, ou abra um arquivo salvo desse serviço (série 4390, "
                     "JSON ou CSV)."),
      this);
  explicacao->setWordWrap(true);
  layout->addWidget(explicacao);

  auto* origens = new QHBoxLayout;
  cmdBaixar = new QPushButton(QStringLiteral("&Baixar do Banco Central"), this);
  cmdBaixar->setObjectName(QStringLiteral("cmdBaixar"));
  cmdArquivo = new QPushButton(QStringLiteral("&Abrir arquivo..."), this);
  cmdArquivo->setObjectName(QStringLiteral("cmdArquivo"));
  origens->addWidget(cmdBaixar);
  origens->addWidget(cmdArquivo);
  origens->addStretch(1);
  layout->addLayout(origens);

  grdMeses = new QTableWidget(0, 3, this);
  grdMeses->setObjectName(QStringLiteral("grdMeses"));
  grdMeses->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Taxa (% ao mês)"), QStringLiteral("Fator")});
  grdMeses->verticalHeader()->hide();
  grdMeses->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdMeses->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdMeses->setSelectionMode(QAbstractItemView::NoSelection);
  grdMeses->setFocusPolicy(Qt::NoFocus);
  grdMeses->setAccessibleName(QStringLiteral("Meses lidos"));
  layout->addWidget(grdMeses, 1);

  lblSituacao = new QLabel(this);
  lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
  lblSituacao->setWordWrap(true);
  layout->addWidget(lblSituacao);
  barra = new QProgressBar(this);
  barra->setObjectName(QStringLiteral("barra"));
  barra->setRange(0, 0);  // busy, without a known end
  barra->setTextVisible(false);
  barra->setAccessibleName(QStringLiteral("Andamento do download"));
  barra->hide();
  layout->addWidget(barra);

  auto* comandos = new QHBoxLayout;
  comandos->addStretch(1);
  cmdAdicionar = new QPushButton(QStringLiteral("A&dicionar"), this);
  cmdAdicionar->setObjectName(QStringLiteral("cmdAdicionar"));
  cmdAdicionar->setEnabled(false);
  cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
  comandos->addWidget(cmdAdicionar);
  comandos->addWidget(cmdFechar);
  layout->addLayout(comandos);

  connect(cmdBaixar, &QPushButton::clicked, this, &DialogoAtualizaSelic::baixa);
  connect(cmdArquivo, &QPushButton::clicked, this, [this] {
    const QString caminho = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir arquivo da taxa SELIC"), QDir::homePath(),
        QStringLiteral("Série do Banco Central (*.json *.csv *.txt);;Todos os arquivos (*)"));
    if (!caminho.isEmpty()) le_arquivo(caminho);
  });
  connect(cmdAdicionar, &QPushButton::clicked, this, &DialogoAtualizaSelic::adiciona);
  connect(cmdFechar, &QPushButton::clicked, this, &DialogoAtualizaSelic::reject);

  resize(520, 420);
  mostra_ultimo();
  cmdBaixar->setDefault(true);
  cmdBaixar->setFocus();
}

void DialogoAtualizaSelic::mostra_ultimo() {
  const auto base = meses_da_base();
  if (!base) return;
  lblUltimo->setText(q(base->empty() ? std::string(kSemSelicNoBanco) : selic::texto_ultimo_mes(base->rbegin()->first)));
}

void DialogoAtualizaSelic::aviso(const std::string& texto) {
  message_box(estado().titulo_aplicacao, texto, MsgIcon::Exclamation);
}

void DialogoAtualizaSelic::limpa() {
  lidos_.clear();
  grdMeses->setRowCount(0);
  lblSituacao->clear();
  cmdAdicionar->setEnabled(false);
  cmdAdicionar->setDefault(false);
}

void DialogoAtualizaSelic::ocupado(bool sim) {
  barra->setVisible(sim);
  cmdBaixar->setEnabled(!sim);
  cmdArquivo->setEnabled(!sim);
  cmdFechar->setText(sim ? QStringLiteral("&Cancelar") : QStringLiteral("&Fechar"));
  if (sim) cmdFechar->setFocus();
}

void DialogoAtualizaSelic::baixa() {
  if (download_) return;
  const auto base = meses_da_base();
  if (!base) return;
  if (base->empty()) return aviso(kSemSelicNoBanco);
  const QString origem = selic::base_do_servico();
  const auto endereco = selic::endereco_da_serie(origem, selic::primeiro_mes_pedido(*base));
  if (!endereco) return aviso(selic::texto_base_invalida(origem));
  limpa();
  endereco_ = *endereco;
  download_ = new Download(endereco_, limite_ms_, selic::kTamanhoMaximo, this);
  connect(download_, &Download::finished, this, &DialogoAtualizaSelic::recebe);
  ocupado(true);
  lblSituacao->setText(QStringLiteral("Baixando a taxa SELIC do Banco Central (") + endereco_.host() +
                       QStringLiteral(")..."));
  download_->start();
}

void DialogoAtualizaSelic::cancela_download() {
  if (download_) download_->cancel();
}

void DialogoAtualizaSelic::recebe(const DownloadResult& r) {
  download_->deleteLater();
  download_ = nullptr;
  ocupado(false);
  lblSituacao->clear();
  if (r.outcome == DownloadResult::Outcome::Cancelled) {
    lblSituacao->setText(QStringLiteral("O download foi cancelado. Nenhum mês foi adicionado."));
    return;
  }
  if (r.outcome != DownloadResult::Outcome::Ok) {
    const std::string falha = selic::texto_falha_download(r, endereco_, limite_ms_);
    lblSituacao->setText(q(falha));
    return aviso(falha + "\n" + selic::kNadaAlterado);
  }
  mostra_serie(selic::le_serie(r.body));
}

void DialogoAtualizaSelic::le_arquivo(const QString& caminho) {
  limpa();
  mostra_serie(selic::le_arquivo(caminho));
}

void DialogoAtualizaSelic::mostra_serie(const selic::SerieLida& serie) {
  if (serie.erro) {
    lblSituacao->setText(q(*serie.erro));
    return aviso(*serie.erro + "\n" + selic::kNadaAlterado);
  }
  const auto base = meses_da_base();
  if (!base) return;
  const selic::Plano plano = selic::planeja(serie.meses, *base, hoje_);
  if (plano.recusa) {
    lblSituacao->setText(q(*plano.recusa));
    return aviso(*plano.recusa + "\n" + selic::kNadaAlterado);
  }
  const std::string em_curso = plano.em_curso ? selic::texto_em_curso(*plano.em_curso) : std::string();
  if (plano.novos.empty()) {
    const std::string texto = selic::texto_ja_atualizada(plano.ultimo) + (em_curso.empty() ? "" : "\n" + em_curso);
    lblSituacao->setText(q(texto));
    message_box(estado().titulo_aplicacao, texto, MsgIcon::Information);
    return;
  }
  grdMeses->setRowCount(static_cast<int>(plano.novos.size()));
  for (int i = 0; i < grdMeses->rowCount(); ++i) {
    const selic::MesLido& m = plano.novos[static_cast<std::size_t>(i)];
    const std::string colunas[] = {selic::texto_mes(m.mes), selic::texto_taxa(m.centesimos),
                                   selic::texto_fator(m.centesimos)};
    for (int c = 0; c < 3; ++c) {
      auto* celula = new QTableWidgetItem(q(colunas[c]));
      celula->setTextAlignment(Qt::AlignCenter);
      grdMeses->setItem(i, c, celula);
    }
  }
  lidos_ = serie.meses;
  lblSituacao->setText(q("Confira os meses e clique em Adicionar." + (em_curso.empty() ? "" : " " + em_curso)));
  cmdAdicionar->setEnabled(true);
  cmdAdicionar->setDefault(true);
  cmdAdicionar->setFocus();
}

void DialogoAtualizaSelic::adiciona() {
  if (lidos_.empty()) return;
  auto cn = abre_banco();
  if (cn.falhou()) return mostra_erro(cn.falha());
  selic::Plano plano;
  try {
    plano = selic::grava(*cn, lidos_, hoje_);
  } catch (const std::exception& e) {
    return mostra_erro(e);
  }
  limpa();
  if (plano.recusa) return aviso(*plano.recusa + "\n" + selic::kNadaAlterado);
  if (plano.novos.empty()) {
    message_box(estado().titulo_aplicacao, selic::texto_ja_atualizada(plano.ultimo), MsgIcon::Information);
    return;
  }
  adicionou_ = true;
  mostra_ultimo();
  const std::string texto = selic::texto_adicionados(plano.novos) + "\n" + selic::texto_ultimo_mes(plano.novos.back().mes);
  lblSituacao->setText(q(texto));
  message_box(estado().titulo_aplicacao, texto, MsgIcon::Information);
  cmdFechar->setFocus();
}

void DialogoAtualizaSelic::reject() {
  // While a download runs, Esc and "Cancelar" stop it; the dialog stays.
  if (download_) return cancela_download();
  QDialog::reject();
}

bool mostra_atualizacao_selic(QWidget* parent) {
  DialogoAtualizaSelic dialogo(today(), selic::kLimiteDownloadMs, parent);
  dialogo.exec();
  return dialogo.adicionou();
}

}  // namespace pelorn::shell
