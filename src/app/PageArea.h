#pragma once
// The window's central area: the transfer's progress bar (hidden), the page control and, while
// no data set is shown, the hint of what to do first in its place.

#include <QWidget>

class PageControl;
class StartHint;

class PageArea : public QWidget {
    Q_OBJECT
public:
    explicit PageArea(QWidget* parent);

    PageControl& Pages() const { return *pages_; }
    StartHint& Hint() const { return *hint_; }

private:
    PageControl* pages_ = nullptr;
    StartHint* hint_ = nullptr;
};
