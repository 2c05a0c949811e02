/*
 * Draws how a key count changed from one operation to the next. Show sorts the points by time and
 * asks for a repaint. paintEvent puts a caption with the smallest and largest counts above a
 * stepped line with a dot at each point, the fewest keys at the bottom and the most at the top.
 */
#include "app/KeyCountChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr Bilingual Caption{"Ключей в микросхеме: от %1 до %2", "Keys on the chip: %1 to %2"};

} // namespace

KeyCountChart::KeyCountChart(Language language, QWidget* parent) : QWidget(parent), language_(language)
{
    setObjectName(QStringLiteral("SiteKeyChart"));
    setMinimumHeight(fontMetrics().lineSpacing() * 4);
}

void KeyCountChart::Show(QList<Point> points)
{
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.time < b.time; });
    points_ = std::move(points);
    update();
}

void KeyCountChart::paintEvent(QPaintEvent*)
{
    if (points_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto extremes = std::minmax_element(points_.begin(), points_.end(),
                                              [](const Point& a, const Point& b) { return a.keys < b.keys; });
    const int fewest = extremes.first->keys;
    const int most = extremes.second->keys;
    const int lineHeight = fontMetrics().lineSpacing();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     Caption.in(language_).arg(fewest).arg(most));
    const QRectF area = QRectF(rect()).adjusted(4, lineHeight + 4, -4, -4);
    // With every count equal the range would be zero; 1 keeps the division defined and puts every
    // point on the bottom edge.
    const int range = std::max(1, most - fewest);
    // The operations evenly apart, in their order: years between two visits take no more room
    // than minutes.
    const auto at = [&](qsizetype index, int keys) {
        // A single point sits in the middle; otherwise 5 points, for example, fall at 0, 1/4, 1/2,
        // 3/4 and the full width.
        const double x = points_.size() == 1 ? area.center().x()
                                             : area.left() + area.width() * double(index) / double(points_.size() - 1);
        return QPointF(x, area.bottom() - area.height() * double(keys - fewest) / range);
    };
    // A step at each operation: the count holds until the chip is seen again.
    QPainterPath line(at(0, points_.constFirst().keys));
    for (qsizetype index = 1; index < points_.size(); ++index) {
        // Each step runs across at the previous count, then rises or falls to the new one: a count
        // going from 10 to 14 draws a flat run at 10 and a rise to 14 at the new point.
        line.lineTo(at(index, points_[index - 1].keys));
        line.lineTo(at(index, points_[index].keys));
    }
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawPath(line);
    painter.setBrush(palette().color(QPalette::Highlight));
    for (qsizetype index = 0; index < points_.size(); ++index)
        painter.drawEllipse(at(index, points_[index].keys), 3, 3);
}
