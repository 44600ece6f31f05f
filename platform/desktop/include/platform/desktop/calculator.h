// A desktop calculator for the user, started as a child process of the
// program. Only that child is ever closed, and only while it still runs: a
// calculator that has ended is never signalled, whatever process may have
// its number by then. A calculator still open when the program ends runs on.
//
// The calculator is the first of these that is installed: the program
// named by PELORN_CALCULATOR, gnome-calculator, kcalc, galculator,
// qalculate-gtk, xcalc.
#pragma once

#include <QString>

namespace pelorn {

// The calculator program found, or an empty text.
QString find_calculator();

// Starts the calculator, unless the one started before still runs.
// False when no calculator could be started.
bool start_calculator();

// Whether the calculator that this program started still runs.
bool calculator_running();

// Asks the calculator that this program started to close, if it still
// runs, and returns at once: it never waits for the calculator to end.
void close_calculator();

}  // namespace pelorn
