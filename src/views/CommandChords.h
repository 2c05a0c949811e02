#pragma once
// Keys held with Control, Alt or Meta are the window's commands (its shortcuts and menus), never
// typing for a cell or a field.

class QKeyEvent;

// A key other than a modifier, pressed with Control, Alt or Meta.
bool IsCommandChord(const QKeyEvent& event);
