#pragma once

class QWidget;

// The taskbar button of a top-level window. On X11 it is the window manager's
// skip-taskbar state of the window (_NET_WM_STATE_SKIP_TASKBAR); on other
// platforms these do nothing and report the button as shown.

// Shows or hides the window's taskbar button. `fenetreAffichee` says whether
// the window is mapped: then the window manager is asked; otherwise the state
// is written where the window manager reads it when the window is mapped.
void MontrerDansBarreDesTaches(QWidget* fenetre, bool montrer, bool fenetreAffichee);

// The window asks to be kept off the taskbar (read back from X11).
bool HorsBarreDesTaches(QWidget* fenetre);
