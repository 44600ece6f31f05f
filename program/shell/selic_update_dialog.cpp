/*
 * Lets the user read SELIC months from the central bank's service or from a saved file, compare
 * them with the months of the working copy, and write the new months and, only with their own
 * confirmation, the corrections. A download and a file both reach mostra_serie. It plans the write
 * with selic::planeja against the months just read from the database and fills the two grids. It
 * also keeps the series and the flags tem_novos_ and tem_correcoes_, which habilita_gravacao and
 * adiciona use. limpa resets that state before each new read and after each write. While a
 * download runs, Esc and "Fechar" cancel it instead of closing the dialog.
 */
#include "selic_update_dialog.h"

#include <QCheckBox>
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
#include "platform/desktop/qt_texts.h"
#include "platform/messages.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/screen_kit/help_topics.h"
#include "program/data/state.h"
#include "program/selic/selic_update.h"
#include "program/selic/selic_download_texts.h"

namespace pelorn::shell {
namespace {


QString q(const std::string& texto) { return QString::fromStdString(texto); }

// A grid of months that is read, not edited.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& colunas, const QString& nome_acessivel) {
  // The grid starts with no rows; mostra_serie sets the row count from the plan. Focus and
  // selection are off, so the keyboard moves between the checkbox and the buttons.
  auto* g = new QTableWidget(0, static_cast<int>(colunas.size()), pai);
  g->setObjectName(QLatin1String(nome));
  g->setAccessibleName(nome_acessivel);
  g->setHorizontalHeaderLabels(colunas);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::NoSelection);
  g->setFocusPolicy(Qt::NoFocus);
  return g;
}

// Puts one centred item per column into row `linha`. The callers size the grid before calling, so
// the row already exists.
void preenche(QTableWidget* g, int linha, const std::vector<std::string>& colunas) {
  for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
    auto* celula = new QTableWidgetItem(q(colunas[static_cast<std::size_t>(c)]));
    celula->setTextAlignment(Qt::AlignCenter);
    g->setItem(linha, c, celula);
  }
}

// The SELIC months of the working copy; none after a failure, which has
// been shown.
std::optional<selic::MesesDaBase> meses_da_base() {
  // Opens a new connection on each call, so the months are read fresh each time and any change
  // written since the last read is seen.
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

  grdMeses = grade(this, "grdMeses", {QStringLiteral("Mês"), QStringLiteral("Taxa (% ao mês)"), QStringLiteral("Fator")},
                   QStringLiteral("Meses novos"));
  layout->addWidget(grdMeses, 1);

  // Months we hold at another rate: shown apart, written only when the
  // user accepts them.
  lblCorrecoes = new QLabel(
      QStringLiteral("Correções: a base de dados tem para estes meses uma taxa diferente da do Banco Central."), this);
  lblCorrecoes->setObjectName(QStringLiteral("lblCorrecoes"));
  lblCorrecoes->setWordWrap(true);
  layout->addWidget(lblCorrecoes);
  grdCorrecoes = grade(this, "grdCorrecoes",
                       {QStringLiteral("Mês"), QStringLiteral("Taxa na base (%)"), QStringLiteral("Taxa do Banco Central (%)")},
                       QStringLiteral("Correções da taxa SELIC"));
  layout->addWidget(grdCorrecoes, 1);
  chkCorrecoes = new QCheckBox(QStringLiteral("Aceitar as c&orreções: gravar as taxas do Banco Central no lugar das da base"),
                               this);
  chkCorrecoes->setObjectName(QStringLiteral("chkCorrecoes"));
  layout->addWidget(chkCorrecoes);
  // The corrections block stays hidden until a plan has corrections; limpa hides it again.
  for (QWidget* w : {static_cast<QWidget*>(lblCorrecoes), static_cast<QWidget*>(grdCorrecoes),
                     static_cast<QWidget*>(chkCorrecoes)})
    w->hide();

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
    QFileDialog dialogo(this, QStringLiteral("Abrir arquivo da taxa SELIC"), QDir::homePath(),
                        QStringLiteral("Série do Banco Central (*.json *.csv *.txt);;Todos os arquivos (*)"));
    dialogo.setObjectName(QStringLiteral("dlgArquivoSelic"));
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    set_portuguese_labels(&dialogo);
    // A cancelled dialog or an empty selection returns without calling limpa, so the grids shown
    // before stay as they were.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    le_arquivo(dialogo.selectedFiles().constFirst());
  });
  connect(cmdAdicionar, &QPushButton::clicked, this, &DialogoAtualizaSelic::adiciona);
  // Ticking or clearing the box decides again whether Adicionar may write.
  connect(chkCorrecoes, &QCheckBox::toggled, this, &DialogoAtualizaSelic::habilita_gravacao);
  // Routed to the reject override below, so while a download runs this button cancels it.
  connect(cmdFechar, &QPushButton::clicked, this, &DialogoAtualizaSelic::reject);

  resize(560, 520);
  mostra_ultimo();
  cmdBaixar->setDefault(true);
  cmdBaixar->setFocus();
}

void DialogoAtualizaSelic::mostra_ultimo() {
  const auto base = meses_da_base();
  if (!base) return;
  // The month of the last entry in the database's months is the one reported; an empty series gets
  // the fixed "no SELIC" text.
  lblUltimo->setText(q(base->empty() ? std::string(kSemSelicNoBanco) : selic::texto_ultimo_mes(base->rbegin()->first)));
}

void DialogoAtualizaSelic::aviso(const std::string& texto) {
  message_box(estado().titulo_aplicacao, texto, MsgIcon::Exclamation);
}

// Forgets the read series and both flags, so Adicionar has nothing to write until a new series is
// shown.
void DialogoAtualizaSelic::limpa() {
  lidos_.clear();
  tem_novos_ = tem_correcoes_ = false;
  grdMeses->setRowCount(0);
  grdCorrecoes->setRowCount(0);
  chkCorrecoes->setChecked(false);
  for (QWidget* w : {static_cast<QWidget*>(lblCorrecoes), static_cast<QWidget*>(grdCorrecoes),
                     static_cast<QWidget*>(chkCorrecoes)})
    w->hide();
  lblSituacao->clear();
  cmdAdicionar->setEnabled(false);
  cmdAdicionar->setDefault(false);
}

void DialogoAtualizaSelic::habilita_gravacao() {
  // Adicionar needs something to write, and any corrections must be accepted first. With 3 new
  // months and 1 correction left unticked, pode is false: the new months are not written alone
  // either. With 3 new months and no correction, pode is true.
  const bool pode = (tem_novos_ || tem_correcoes_) && (!tem_correcoes_ || chkCorrecoes->isChecked());
  cmdAdicionar->setEnabled(pode);
  cmdAdicionar->setDefault(pode);
}

// Besides the progress bar, this stops a second download or a file read from starting while one
// runs. It also labels the close button "Cancelar" and focuses it, so Enter or Space cancels the
// download.
void DialogoAtualizaSelic::ocupado(bool sim) {
  barra->setVisible(sim);
  cmdBaixar->setEnabled(!sim);
  cmdArquivo->setEnabled(!sim);
  cmdFechar->setText(sim ? QStringLiteral("&Cancelar") : QStringLiteral("&Fechar"));
  if (sim) cmdFechar->setFocus();
}

void DialogoAtualizaSelic::baixa() {
  // A click while a download is running is ignored.
  if (download_) return;
  const auto base = meses_da_base();
  if (!base) return;
  // With no month in the database there is no month after which to ask the service.
  if (base->empty()) return aviso(kSemSelicNoBanco);
  const QString origem = selic::base_do_servico();
  desde_ = selic::primeiro_mes_pedido(*base);
  const auto endereco = selic::endereco_da_serie(origem, desde_);
  if (!endereco) return aviso(selic::texto_base_invalida(origem));
  // The grids are cleared only once the address is valid, so a refused address leaves the previous
  // read on screen.
  limpa();
  endereco_ = *endereco;
  // The download is a child of the dialog; its finished signal reaches recebe.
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
  // deleteLater is used because this runs from the download's own signal. Clearing the pointer
  // lets reject close the dialog again and lets baixa start another download.
  download_->deleteLater();
  download_ = nullptr;
  ocupado(false);
  lblSituacao->clear();
  if (r.outcome == DownloadResult::Outcome::Cancelled) {
    lblSituacao->setText(QStringLiteral("O download foi cancelado. Nenhum mês foi adicionado."));
    return;
  }
  if (r.outcome != DownloadResult::Outcome::Ok) {
    const std::string falha = selic::texto_falha_download(r, endereco_, limite_ms_, desde_);
    lblSituacao->setText(q(falha));
    return aviso(falha + "\n" + selic::kNadaAlterado);
  }
  const selic::SerieLida serie = selic::le_serie(r.body);
  // A download without any month asked for says so in the service's words.
  if (!serie.erro && serie.meses.empty()) {
    const std::string texto = selic::texto_sem_meses_servico(desde_);
    lblSituacao->setText(q(texto));
    return aviso(texto + "\n" + selic::kNadaAlterado);
  }
  // Set only around mostra_serie, so a plan refused for lack of months is worded as the service's
  // answer for a download but not for a file.
  de_servico_ = true;
  mostra_serie(serie);
  de_servico_ = false;
}

void DialogoAtualizaSelic::le_arquivo(const QString& caminho) {
  // Clears before reading, so a file that fails leaves the grids empty rather than showing the
  // previous series.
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
  // `hoje_` decides which months have ended and which month is still in progress.
  const selic::Plano plano = selic::planeja(serie.meses, *base, hoje_);
  if (plano.recusa) {
    // The service-worded text is chosen only when the refusal is for lack of months and the series
    // came from a download; any other refusal keeps the plan's own text.
    const std::string recusa = plano.sem_meses && de_servico_ ? selic::texto_sem_meses_servico(plano.desde) : *plano.recusa;
    lblSituacao->setText(q(recusa));
    return aviso(recusa + "\n" + selic::kNadaAlterado);
  }
  const std::string em_curso = plano.em_curso ? selic::texto_em_curso(*plano.em_curso) : std::string();
  // Nothing to write: the user is told, and lidos_ stays empty, so Adicionar remains disabled.
  if (plano.novos.empty() && plano.correcoes.empty()) {
    const std::string texto = selic::texto_ja_atualizada(plano.ultimo) + (em_curso.empty() ? "" : "\n" + em_curso);
    lblSituacao->setText(q(texto));
    message_box(estado().titulo_aplicacao, texto, MsgIcon::Information);
    return;
  }
  grdMeses->setRowCount(static_cast<int>(plano.novos.size()));
  for (int i = 0; i < grdMeses->rowCount(); ++i) {
    const selic::MesLido& m = plano.novos[static_cast<std::size_t>(i)];
    preenche(grdMeses, i, {selic::texto_mes(m.mes), selic::texto_taxa(m.centesimos), selic::texto_fator(m.centesimos)});
  }
  grdCorrecoes->setRowCount(static_cast<int>(plano.correcoes.size()));
  for (int i = 0; i < grdCorrecoes->rowCount(); ++i) {
    const selic::Correcao& c = plano.correcoes[static_cast<std::size_t>(i)];
    preenche(grdCorrecoes, i, {selic::texto_mes(c.mes), selic::texto_taxa(c.nossa), selic::texto_taxa(c.do_banco)});
  }
  // The whole series is kept, not just the plan's months. adiciona plans again against the
  // database at the moment of writing.
  lidos_ = serie.meses;
  tem_novos_ = !plano.novos.empty();
  tem_correcoes_ = !plano.correcoes.empty();
  for (QWidget* w : {static_cast<QWidget*>(lblCorrecoes), static_cast<QWidget*>(grdCorrecoes),
                     static_cast<QWidget*>(chkCorrecoes)})
    w->setVisible(tem_correcoes_);
  std::string situacao = tem_correcoes_
                             ? "Confira os meses. As correções só são gravadas se você marcar \"Aceitar as correções\"; "
                               "sem elas, nada é gravado."
                             : "Confira os meses e clique em Adicionar.";
  if (!em_curso.empty()) situacao += " " + em_curso;
  lblSituacao->setText(q(situacao));
  habilita_gravacao();
  // Focus goes to the step the user must take next: accepting the corrections, or writing.
  if (tem_correcoes_) chkCorrecoes->setFocus();
  else cmdAdicionar->setFocus();
}

void DialogoAtualizaSelic::adiciona() {
  // Only a series shown by mostra_serie with something to write fills lidos_.
  if (lidos_.empty()) return;
  const bool aceita = tem_correcoes_ && chkCorrecoes->isChecked();
  auto cn = abre_banco();
  if (cn.falhou()) return mostra_erro(cn.falha());
  selic::Plano plano;
  try {
    // grava plans again against the current months, so the result may differ from the grids. With
    // `aceita` false, corrections are not written.
    plano = selic::grava(*cn, lidos_, hoje_, aceita);
  } catch (const std::exception& e) {
    return mostra_erro(e);
  }
  // Clears lidos_ before the result is shown, so a second click cannot write the same series
  // twice.
  limpa();
  if (plano.recusa) return aviso(*plano.recusa + "\n" + selic::kNadaAlterado);
  // Corrections that needed acceptance and did not get it are listed, and the user is told that
  // nothing changed.
  if (selic::falta_aceitar(plano, aceita))
    return aviso(selic::texto_correcoes(plano.correcoes) + "\n" + selic::kNadaAlterado);
  if (plano.novos.empty() && plano.correcoes.empty()) {
    message_box(estado().titulo_aplicacao, selic::texto_ja_atualizada(plano.ultimo), MsgIcon::Information);
    return;
  }
  adicionou_ = true;
  // The months corrected accumulate over every write made while the dialog is open, and the caller
  // receives them all.
  for (const selic::Correcao& c : plano.correcoes) corrigidos_.push_back(c.mes);
  mostra_ultimo();
  std::string texto;
  if (!plano.correcoes.empty()) texto += selic::texto_corrigidos(plano.correcoes) + "\n";
  if (!plano.novos.empty()) texto += selic::texto_adicionados(plano.novos) + "\n";
  // With no new month, the last month is the plan's latest month; otherwise it is the last new
  // month added.
  texto += selic::texto_ultimo_mes(plano.novos.empty() ? plano.ultimo : plano.novos.back().mes);
  lblSituacao->setText(q(texto));
  message_box(estado().titulo_aplicacao, texto, MsgIcon::Information);
  cmdFechar->setFocus();
}

void DialogoAtualizaSelic::reject() {
  // While a download runs, Esc and "Cancelar" stop it; the dialog stays.
  if (download_) return cancela_download();
  QDialog::reject();
}

SelicAtualizada mostra_atualizacao_selic(QWidget* parent) {
  // Runs modally on today's date. After the dialog closes, returns whether anything was written
  // and which months were corrected.
  DialogoAtualizaSelic dialogo(today(), selic::kLimiteDownloadMs, parent);
  dialogo.exec();
  return {dialogo.adicionou(), dialogo.corrigidos()};
}

}  // namespace pelorn::shell
