#include "typed_marks.h"

#include <QLineEdit>
#include <QVariant>

namespace pelorn::calc {
namespace {

constexpr const char* kDigitado = "pelorn_digitado";
constexpr const char* kEditadoAgora = "pelorn_editado_agora";
constexpr const char* kAceito = "pelorn_texto_aceito";

}  // namespace

void acompanha_digitacao(QLineEdit* caixa) {
  // An edit by the user is signalled before its change; any other change
  // is the program's.
  QObject::connect(caixa, &QLineEdit::textEdited, caixa, [caixa] { caixa->setProperty(kEditadoAgora, true); });
  QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa] {
    caixa->setProperty(kDigitado, caixa->property(kEditadoAgora).toBool());
    caixa->setProperty(kEditadoAgora, false);
    // Whoever changed it, the text is no longer the one accepted: the
    // program marks its own accepted text after writing it.
    desmarca_aceito(caixa);
  });
}

bool digitado(const QLineEdit* caixa) { return caixa->property(kDigitado).toBool(); }

void marca_escrita_pelo_programa(QLineEdit* caixa) { caixa->setProperty(kDigitado, false); }

void marca_aceito(QLineEdit* caixa) {
  caixa->setProperty(kDigitado, false);
  caixa->setProperty(kAceito, caixa->text());
}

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
