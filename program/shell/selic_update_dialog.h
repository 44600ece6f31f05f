// The dialog "Atualizar taxa SELIC": states the latest SELIC month of the
// working copy and the last payment date it allows, reads the latest months
// from the central bank (a download, or a file saved from its service),
// shows the months it would add with their rates and, apart, the months we
// hold at another rate (corrections), and writes them when the user
// confirms; corrections need their own confirmation. The checks and the
// write are those of the command line.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "platform/dates.h"
#include "program/selic/selic_series.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace pelorn {
class Download;
struct DownloadResult;
}

namespace pelorn::shell {

class DialogoAtualizaSelic : public QDialog {
  Q_OBJECT
 public:
  // `hoje` decides which months have ended; `limite_ms` bounds a download.
  DialogoAtualizaSelic(Serial hoje, int limite_ms, QWidget* parent = nullptr);

  // The commands. "Abrir arquivo..." asks for the file, then reads it.
  void baixa();
  void le_arquivo(const QString& caminho);
  void adiciona();
  void cancela_download();

  // Whether months were added or corrected while the dialog was open, and
  // which were corrected.
  bool adicionou() const { return adicionou_; }
  const std::vector<std::int32_t>& corrigidos() const { return corrigidos_; }

  QLabel* lblUltimo;
  QPushButton* cmdBaixar;
  QPushButton* cmdArquivo;
  QTableWidget* grdMeses;
  QLabel* lblCorrecoes;
  QTableWidget* grdCorrecoes;
  QCheckBox* chkCorrecoes;
  QLabel* lblSituacao;
  QProgressBar* barra;
  QPushButton* cmdAdicionar;
  QPushButton* cmdFechar;

 protected:
  void reject() override;

 private:
  void mostra_ultimo();
  void ocupado(bool sim);
  void recebe(const DownloadResult& r);
  void mostra_serie(const selic::SerieLida& serie);
  void limpa();
  void aviso(const std::string& texto);
  void habilita_gravacao();

  Serial hoje_;
  int limite_ms_;
  Download* download_ = nullptr;
  QUrl endereco_;
  std::int32_t desde_ = 0;  // the first month asked of the service
  std::vector<selic::MesLido> lidos_;
  bool de_servico_ = false;  // the series shown came from a download
  bool tem_novos_ = false;
  bool tem_correcoes_ = false;
  bool adicionou_ = false;
  std::vector<std::int32_t> corrigidos_;
};

// What the dialog changed.
struct SelicAtualizada {
  bool alterada = false;                   // months added or corrected
  std::vector<std::int32_t> corrigidos;    // months corrected (yyyymm)
};

// Shows the dialog modally on today's date.
SelicAtualizada mostra_atualizacao_selic(QWidget* parent);

}  // namespace pelorn::shell
