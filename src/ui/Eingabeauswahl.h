#pragma once

// Selecting the whole text of an edit control the way a user expects of a
// desktop program: Ctrl+A and moving into the control with Tab (or
// Shift+Tab) select everything in it, so the next keystroke replaces the
// value. Works for every line edit, number field (spin box) and editable
// drop-down of the program, also where a window filters the keys of its
// fields (the due-date slots take digits only): the filter sits on the
// application and sees the keys first.

class QApplication;

// Installs the selection on the application; a second call does nothing.
void EingabeauswahlEinrichten(QApplication& app);
