// A Qt GUI application object for code that may run without one.
//
// Fonts, printers and painting on a printer need a QGuiApplication. A
// library called from the program finds the program's QApplication; called
// from a process without any application object (a test, a tool), the
// guard makes an offscreen QGuiApplication and deletes it when it goes out
// of scope. A process whose application object is a plain QCoreApplication
// cannot get a GUI one: `ready()` is then false.
#pragma once

#include <memory>

class QGuiApplication;

namespace pelorn {

class GuiApplicationGuard {
 public:
  GuiApplicationGuard();
  ~GuiApplicationGuard();
  GuiApplicationGuard(const GuiApplicationGuard&) = delete;
  GuiApplicationGuard& operator=(const GuiApplicationGuard&) = delete;

  // A QGuiApplication exists (the process's or the guard's own).
  bool ready() const noexcept { return ready_; }
  // The guard made the application object itself.
  bool owns_application() const noexcept { return own_ != nullptr; }

 private:
  int argc_ = 3;
  char arg0_[8] = "pelorn";
  char arg1_[16] = "-platform";
  char arg2_[16] = "offscreen";
  char* argv_[4] = {arg0_, arg1_, arg2_, nullptr};
  std::unique_ptr<QGuiApplication> own_;
  bool ready_ = false;
};

}  // namespace pelorn
