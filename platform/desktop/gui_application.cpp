#include "platform/desktop/gui_application.h"

#include <QGuiApplication>

namespace pelorn {

GuiApplicationGuard::GuiApplicationGuard() {
  if (QCoreApplication::instance()) {
    ready_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    return;
  }
  own_ = std::make_unique<QGuiApplication>(argc_, argv_);
  ready_ = true;
}

GuiApplicationGuard::~GuiApplicationGuard() = default;

}  // namespace pelorn
