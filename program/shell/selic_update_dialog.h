// The dialog "Atualizar taxa SELIC": states the latest SELIC month of the
// working copy and the last payment date it allows, reads the newer months
// from the central bank (a download, or a file saved from its service),
// shows the months it would add with their rates, and adds them when the
// user confirms. The checks and the write are those of the command line.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/dates.h"
#include "program/shell/selic_series.h"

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

  // Whether months were added while the dialog was open.
  bool adicionou() const { return adicionou_; }

  QLabel* lblUltimo;
  QPushButton* cmdBaixar;
  QPushButton* cmdArquivo;
  QTableWidget* grdMeses;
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

  Serial hoje_;
  int limite_ms_;
  Download* download_ = nullptr;
  QUrl endereco_;
  std::vector<selic::MesLido> lidos_;
  bool adicionou_ = false;
};

// Shows the dialog modally on today's date; whether months were added.
bool mostra_atualizacao_selic(QWidget* parent);

}  // namespace pelorn::shell
