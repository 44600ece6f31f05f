#include "platform/desktop/help_viewer.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorn {
namespace {

QString fold(const QString& s) {
  QString d = s.normalized(QString::NormalizationForm_D);
  d.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
  return d.toCaseFolded();
}

QString title_of(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString html = QString::fromUtf8(f.readAll());
  static const QRegularExpression re(QStringLiteral("<title>(.*?)</title>"),
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const auto m = re.match(html);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

const QString kPageName = QStringLiteral("Página da ajuda");

// The one help window of the program.
class HelpWindow : public QDialog {
 public:
  explicit HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setModal(false);
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(QStringLiteral("Localizar"));
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("helpResults"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenLinks(true);
    // What a screen reader announces: the search box by its purpose, the
    // list by what it holds, the page by its name.
    search_->setAccessibleName(QStringLiteral("Localizar"));
    search_->setAccessibleDescription(QStringLiteral("Digite uma palavra para listar os tópicos que a contêm"));
    results_->setAccessibleName(QStringLiteral("Tópicos encontrados"));
    browser_->setAccessibleName(kPageName);
    layout->addWidget(search_);
    layout->addWidget(results_);
    layout->addWidget(browser_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString&) { fill_results(); });
    connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      show_file(files_.topic_file(item->data(Qt::UserRole).toInt()));
    });
    // Return in the search box opens the first topic found; Down goes into
    // the list of topics found.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
      if (results_->count() == 0) return QApplication::beep();
      show_file(files_.topic_file(results_->item(0)->data(Qt::UserRole).toInt()));
      browser_->setFocus(Qt::OtherFocusReason);
    });
    search_->installEventFilter(this);
    // A link reached by Tab: the page tells the screen reader of no link of
    // its own, so the page's name says the link while it is the one chosen
    // (the reader says a new name of the control that has the focus).
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { browser_->setAccessibleName(kPageName); });
    browser_->installEventFilter(this);
  }

  void set_files(const HelpFiles& files) {
    files_ = files;
    browser_->setSearchPaths({files.folder()});
  }
  void show_file(const QString& file) {
    search_->hide();
    results_->hide();
    browser_->setSource(QUrl::fromLocalFile(file.isEmpty() ? files_.contents_file() : file));
  }
  void show_search() {
    search_->show();
    results_->show();
    fill_results();
    search_->setFocus();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == browser_ && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) QMetaObject::invokeMethod(this, [this] { say_link(); }, Qt::QueuedConnection);
    }
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && results_->count() > 0) {
      results_->setFocus(Qt::TabFocusReason);
      if (results_->currentRow() < 0) results_->setCurrentRow(0);
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  // The page's name says the link chosen by Tab (moving among the links
  // tells of no change of its own), else the page's name alone.
  void say_link() {
    const QTextCursor c = browser_->textCursor();
    QTextCursor first_char(browser_->document());
    if (c.hasSelection()) first_char.setPosition(c.selectionStart() + 1);
    const bool no_link = !c.hasSelection() || !first_char.charFormat().isAnchor();
    browser_->setAccessibleName(no_link ? kPageName : kPageName + QStringLiteral(", link ") + c.selectedText().simplified());
    // The reader says no new name of the page (its role is that of a
    // label), but a new selection: the link's text, selected.
    if (no_link) return;
    QAccessibleTextSelectionEvent selection(browser_, c.selectionStart(), c.selectionEnd());
    selection.setCursorPosition(c.position());
    QAccessible::updateAccessibility(&selection);
  }
  void fill_results() {
    results_->clear();
    for (const auto& [topic, title] : files_.search(search_->text())) {
      auto* item = new QListWidgetItem(title, results_);
      item->setData(Qt::UserRole, topic);
    }
  }

  HelpFiles files_{QString()};
  QLineEdit* search_;
  QListWidget* results_;
  QTextBrowser* browser_;
};

HelpWindow* window_for(const HelpFiles& files, QWidget* parent) {
  static QPointer<HelpWindow> window;
  // Opened from a modal dialog, the help belongs to that dialog: any other
  // window is blocked while the dialog is up, and the help could not be
  // scrolled nor its links followed.
  if (QWidget* modal = QApplication::activeModalWidget()) parent = modal;
  if (window && window->parentWidget() != parent) window->setParent(parent, window->windowFlags());
  if (!window) window = new HelpWindow(parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->set_files(files);
  return window;
}

// The help window takes the keys, also where no desktop hands them to a
// window that opens.
void show_with_keys(HelpWindow* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

QString HelpFiles::contents_file() const { return QDir(folder_).filePath(QStringLiteral("index.html")); }

QString HelpFiles::topic_file(int topic) const {
  const QString f = QDir(folder_).filePath(QString::number(topic) + QStringLiteral(".html"));
  return QFileInfo::exists(f) ? f : QString();
}

std::vector<std::pair<int, QString>> HelpFiles::search(const QString& text) const {
  std::vector<std::pair<int, QString>> found;
  const QString wanted = fold(text.trimmed());
  const auto entries = QDir(folder_).entryInfoList({QStringLiteral("*.html")}, QDir::Files);
  for (const QFileInfo& fi : entries) {
    bool ok = false;
    const int topic = fi.completeBaseName().toInt(&ok);
    if (!ok) continue;
    const QString title = title_of(fi.filePath());
    if (wanted.isEmpty() || fold(title).contains(wanted)) found.emplace_back(topic, title);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void show_help_contents(const HelpFiles& files, QWidget* parent) {
  HelpWindow* w = window_for(files, parent);
  w->show_file(QString());
  show_with_keys(w);
}

void show_help_topic(const HelpFiles& files, int topic, QWidget* parent) {
  HelpWindow* w = window_for(files, parent);
  w->show_file(files.topic_file(topic));
  show_with_keys(w);
}

void show_help_search(const HelpFiles& files, QWidget* parent) {
  HelpWindow* w = window_for(files, parent);
  w->show_search();
  show_with_keys(w);
}

}  // namespace pelorn
