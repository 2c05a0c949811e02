/*
 * Decides whether a key event is a command chord: Control, Alt or Meta held, with a key that is
 * not itself a modifier.
 */
#include "views/CommandChords.h"

#include <QKeyEvent>

bool IsCommandChord(const QKeyEvent& event)
{
    const bool commandModifier = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Pressing Control alone already carries the Control modifier; this keeps it from counting.
    const bool modifierAlone = event.key() == Qt::Key_Control || event.key() == Qt::Key_Alt ||
                               event.key() == Qt::Key_Meta || event.key() == Qt::Key_Shift ||
                               event.key() == Qt::Key_AltGr;
    return commandModifier && !modifierAlone;
}
