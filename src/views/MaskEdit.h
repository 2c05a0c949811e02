#pragma once
// A masked field of decimal digits whose blank positions show as 'F', as the code and password
// fields use it. Key handlers see every press and release but never swallow the key. A field the
// user comes to (by Tab, by a click, by Enter on the field before, or as the page puts the focus
// there) offers its whole value to be typed over, also at the first click into it, so the digits
// typed replace it and never mix with the old ones; Home and the arrow keys move inside it as usual.

#include "views/KeyPhase.h"

#include <QLineEdit>

#include <functional>

class FocusTracker;

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Digits { Two = 2, Four = 4 };
    using KeyHandler = std::function<void(QKeyEvent& event, KeyPhase phase)>;

    MaskEdit(const QString& objectName, Digits digits, QWidget* parent = nullptr);
    ~MaskEdit() override;

    // Every digit position is filled.
    bool IsComplete() const { return hasAcceptableInput(); }
    void SetKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }

signals:
    void Entered();
    void Exited();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    KeyHandler keyHandler_;
    FocusTracker* focus_;
    bool clickSelectsAll_ = false; // the field was just come to: its first click selects the whole value
    bool selectingClickHeld_ = false;
};
