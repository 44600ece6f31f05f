// The orientation notice frmOrienta ("Esclarecimento ao Contribuinte"): a
// short legal notice laid out word by word on the window's surface, lines
// running from 10 % to 90 % of its width, a segment going on where the one
// before stopped.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>
#include <vector>

class QPushButton;

namespace pelorn::shell {

struct SegmentoAviso {
  QString texto;
  bool negrito;
};
// The three segments of the notice (size 12 each).
const std::vector<SegmentoAviso>& segmentos_aviso();

struct TrechoImpresso {
  int segmento;
  QString texto;
  double x, y;  // top left corner of the text
  double largura;
};

// Measures of the drawing surface: the printed width of a text of a
// segment, and the height of one line of a segment.
struct MedidasAviso {
  std::function<double(int segmento, const QString& texto)> largura;
  std::function<double(int segmento)> altura_linha;
};

// Lays the segments out on a surface of width w; the first line starts one
// line (of the surface's initial font, `linha_inicial`) below the top.
std::vector<TrechoImpresso> dispoe_aviso(const std::vector<SegmentoAviso>& segmentos, double w,
                                         double linha_inicial, const MedidasAviso& medidas);

class FrmOrienta : public QDialog {
  Q_OBJECT
 public:
  explicit FrmOrienta(QWidget* parent = nullptr);
  const std::vector<TrechoImpresso>& trechos() const { return trechos_; }
  QFont fonte_segmento(int segmento) const;
  QPushButton* cmdCont;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<TrechoImpresso> trechos_;
};

}  // namespace pelorn::shell
