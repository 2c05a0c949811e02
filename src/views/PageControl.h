#pragma once
// The page control: the program switches its pages, never the user. Its tabs are one pixel in
// size, it takes no focus, and no key (Ctrl+Tab, Ctrl+PageDown ...) turns a page.

#include "model/Language.h"

#include <QTabWidget>

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // The hints of the pages' password fields and configuration boxes in `language`.
    void ApplyHints(Language language);
    // The control of that object name on one of the pages; nullptr when no page has it.
    QWidget* ControlNamed(const char* name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
