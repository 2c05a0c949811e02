/*
 * Ties the touch-memory and RFID tool buttons to the programmer link. Click starts or stops a
 * reader when its button is pressed or released. Every toggle of either button is copied into the
 * session's reader state by FollowButtons. StopAll and ReaderLost put both buttons up. Only one
 * reader runs at a time: a button pressed while its twin is down, or whose start fails, is put
 * back up.
 */
#include "app/ReaderButtons.h"

#include "session/Session.h"
#include "programmer/Clock.h"

#include <QToolButton>

ReaderButtons::ReaderButtons(ProgrammerLink& link, QToolButton& touchMemory, QToolButton& rfid, Session& session)
        : link_(link), touchMemory_(touchMemory), rfid_(rfid), session_(session)
{
    for (QToolButton* button : {&touchMemory_, &rfid_})
        QObject::connect(button, &QToolButton::toggled, &session_, [this] { FollowButtons(); });
}

void ReaderButtons::FollowButtons()
{
    // When both buttons are down, touch memory wins; setChecked calls made here and in Click also
    // pass through this handler.
    session_.SetReader(touchMemory_.isChecked() ? ReaderState::TouchMemory
                       : rfid_.isChecked()      ? ReaderState::Rfid
                                                : ReaderState::Off);
}

void ReaderButtons::Click(KeyReader reader, bool pressed)
{
    QToolButton& button = reader == KeyReader::TouchMemory ? touchMemory_ : rfid_;
    QToolButton& other = reader == KeyReader::TouchMemory ? rfid_ : touchMemory_;
    // A click that starts nothing (the other reader runs, the port cannot be opened) puts the
    // button back up.
    if (other.isChecked()) {
        button.setChecked(false);
        return;
    }
    if (!pressed) {
        StopReader(link_);
        return;
    }
    if (!StartReader(link_, reader, session_.CurrentLanguage())) button.setChecked(false);
}

void ReaderButtons::StopAll()
{
    bool wasRunning = false;
    for (QToolButton* button : {&rfid_, &touchMemory_}) {
        if (!button->isChecked()) continue;
        button->setChecked(false);
        StopReader(link_);
        wasRunning = true;
    }
    // The pause follows only a real stop; with both buttons up, StopAll returns at once.
    if (wasRunning) link_.clock().sleepMs(100);
}

void ReaderButtons::ReaderLost()
{
    touchMemory_.setChecked(false);
    rfid_.setChecked(false);
}
