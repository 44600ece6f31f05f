// Access keys (the underlined letter of a caption, Alt+letter): which
// controls and menus offer which key, and how the main window settles a
// key that its menu bar and the screen in front both offer. Qt alone takes
// turns between such owners, one press each; here the screen in front
// always has the key (its commands are the ones in sight), and the menu
// bar is reached by F10 and the arrows, as by its other keys.
#pragma once

#include <QChar>
#include <QString>
#include <vector>

class QMainWindow;
class QMdiArea;
class QObject;
class QWidget;

namespace pelorn::shell {

// The access key of a caption: the character after a lone '&' ("&&" is a
// plain '&'), upper case; a null QChar when the caption has none.
QChar letra_de_acesso(const QString& texto);

// One owner of an access key: a control of a screen (button, option, check
// box, frame, label tied to a box, tab) or a menu's item.
struct ChaveDeAcesso {
  QChar letra;
  const QObject* dono;  // the widget, or the QAction of a menu item
  QString texto;        // the caption as written, for messages
};

// The access keys of the controls of a window or screen, those hidden now
// included (they may show later); a label counts only when tied to a box.
std::vector<ChaveDeAcesso> chaves_da_tela(const QWidget* tela);

// The access keys that answer now: controls shown and enabled.
std::vector<ChaveDeAcesso> chaves_ativas(const QWidget* tela);

// The access keys of a menu bar's menus, or of one menu's items.
std::vector<ChaveDeAcesso> chaves_do_menu(const QWidget* barra_ou_menu);

// Settles the keys of the window's menu bar against the screen in front of
// its work area, and opens the first menu on F10.
void resolve_chaves_de_acesso(QMainWindow* janela, QMdiArea* area);

}  // namespace pelorn::shell
