// While a save of the window waits for another program that writes the
// same file: a box over the active window names the file and offers
// "Cancelar" (Esc, or closing the box, does the same). The windows keep
// drawing and the clock runs meanwhile, as the toolkit's events go on
// being handled; the box is modal to the whole program, so no click or key
// reaches another window, to start another save or close a window under
// the one that waits. The box is a message box: the screen reader reads its
// text as it appears.
#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

class QMessageBox;

namespace pelorn {

class SaveWaitBox : public SaveWait {
 public:
  // Installed for every save of the process while it lives (set_save_wait),
  // its boxes titled `title`. Made once the QApplication exists.
  explicit SaveWaitBox(std::string title);
  ~SaveWaitBox() override;
  SaveWaitBox(const SaveWaitBox&) = delete;
  SaveWaitBox& operator=(const SaveWaitBox&) = delete;

  void begins(const std::filesystem::path& file) override;
  bool goes_on(std::chrono::milliseconds pause) override;
  void ends() override;

 private:
  struct Shown {
    QPointer<QMessageBox> box;  // null once gone with the window it covered
    bool with_box = false;      // false: a wait off the window's thread, without a word
    std::shared_ptr<bool> stopped;
  };
  std::string title_;
  // The newest last: a save that something handled meanwhile starts (a
  // timer's) waits inside the one before.
  std::vector<Shown> waits_;
};

// Whether a save waits now with its box up: a window is not closed
// meanwhile.
bool save_waits();

}  // namespace pelorn
