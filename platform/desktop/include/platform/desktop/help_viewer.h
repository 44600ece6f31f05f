// The program's help: HTML topics by number in a help folder, shown in a
// window of the program. Topic n is the file "<n>.html"; the contents page
// is "index.html". The title of a topic is the <title> of its file.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QWidget;

namespace pelorn {

class HelpFiles {
 public:
  explicit HelpFiles(QString folder) : folder_(std::move(folder)) {}

  const QString& folder() const { return folder_; }
  QString contents_file() const;
  QString topic_file(int topic) const;  // empty when the topic has no file

  // Topics whose title contains `text` (case and accents ignored), as
  // (topic number, title), in topic order; all topics for an empty text.
  std::vector<std::pair<int, QString>> search(const QString& text) const;

 private:
  QString folder_;
};

// Shows the contents, a topic (the contents when the topic has no file) or
// the search window, non-modal, one help window for the program; the window
// takes the keys.
void show_help_contents(const HelpFiles& files, QWidget* parent = nullptr);
void show_help_topic(const HelpFiles& files, int topic, QWidget* parent = nullptr);
void show_help_search(const HelpFiles& files, QWidget* parent = nullptr);

}  // namespace pelorn
