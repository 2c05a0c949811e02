#pragma once
// The number of keys a site's chip held over time, as a line from its first operation to its
// last, one step apart each: keys added or removed between two visits show as a step.

#include "model/Language.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class KeyCountChart : public QWidget {
public:
    struct Point {
        QDateTime time;
        int keys = 0;
    };

    KeyCountChart(Language language, QWidget* parent);

    // Any order; nothing is drawn with fewer than one point.
    void Show(QList<Point> points);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Language language_;
    QList<Point> points_; // oldest first
};
