#include "typed_marks.h"

#include <QLineEdit>
#include <QVariant>

namespace pelorn::calc {
namespace {

constexpr const char* kAceito = "pelorn_texto_aceito";

}  // namespace

void acompanha_aceite(QLineEdit* caixa) {
  // Whoever changed it, the text is no longer the one accepted. A text the
  // program writes with the box's signals blocked differs from the one
  // kept, unless the program marks it.
  QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa] { desmarca_aceito(caixa); });
}

void marca_aceito(QLineEdit* caixa) { caixa->setProperty(kAceito, caixa->text()); }

void desmarca_aceito(QLineEdit* caixa) { caixa->setProperty(kAceito, QVariant()); }

bool aceito(const QLineEdit* caixa) {
  const QVariant v = caixa->property(kAceito);
  return v.isValid() && v.toString() == caixa->text();
}

std::optional<std::string> texto_aceito(const QLineEdit* caixa) {
  if (caixa->text().isEmpty()) return std::string();
  if (!aceito(caixa)) return std::nullopt;
  return caixa->text().toStdString();
}

}  // namespace pelorn::calc
