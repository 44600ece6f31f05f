#include "typed_marks.h"

#include <QLineEdit>
#include <QVariant>

namespace pelorn::calc {
namespace {

constexpr const char* kDigitado = "pelorn_digitado";
constexpr const char* kEditadoAgora = "pelorn_editado_agora";

}  // namespace

void acompanha_digitacao(QLineEdit* caixa) {
  // An edit by the user is signalled before its change; any other change
  // is the program's.
  QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa] { caixa->setProperty(kEditadoAgora, true); });
  QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa] {
    caixa->setProperty(kDigitado, caixa->property(kEditadoAgora).toBool());
    caixa->setProperty(kEditadoAgora, false);
  });
}

bool digitado(const QLineEdit* caixa) { return caixa->property(kDigitado).toBool(); }

void marca_escrita_pelo_programa(QLineEdit* caixa) { caixa->setProperty(kDigitado, false); }

bool escrita_pelo_programa(const QLineEdit* caixa, int tamanho) {
  return caixa->text().size() == tamanho && !digitado(caixa);
}

}  // namespace pelorn::calc
