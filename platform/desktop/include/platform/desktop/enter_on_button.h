// Enter on a command button that has the focus presses it, as the space
// bar does. (The toolkit does so only for a button that may become the
// default, and passes Enter on to the window otherwise: in a dialog to its
// default button, elsewhere to nothing.)
#pragma once

class QPushButton;

namespace pelorn {

// Makes Enter (and the keypad's Enter) on button press it while it is
// enabled; the button owns what does it.
void press_on_enter(QPushButton* button);

}  // namespace pelorn
