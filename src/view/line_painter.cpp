#include "view/line_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "transit/transit_line.h"

namespace {

QColor rgb_color(std::uint32_t rgb, double alpha = 1.0) {
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QPolygonF polygon_of(std::span<const Vec2> points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Vec2& p : points) poly << QPointF(p.x, p.y);
    return poly;
}

void fill_disc(QPainter& painter, Vec2 centre, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
}

}  // namespace

double LinePainter::route_width(const TransitLine& line) {
    return TransitLine::ROUTE_WIDTH * (line.selected() ? SELECTED_WIDTH_FACTOR : 1.0);
}

std::vector<LinePainter::Arrow> LinePainter::arrow_marks(std::span<const Vec2> path, double spacing) {
    std::vector<Arrow> arrows;
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec2 d = path[i + 1] - path[i];
        const double length = d.length();
        sum += length;
        if (sum >= spacing && length > 0.0) {
            sum = 0.0;
            arrows.push_back({path[i], d / length});
        }
    }
    return arrows;
}

std::uint32_t LinePainter::arrow_color(const TransitLine& line) {
    if (line.selected()) return 0xffffff;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = static_cast<double>((line.color >> shift) & 0xffu);
        const auto mixed = static_cast<std::uint32_t>(std::lround(channel + (255.0 - channel) * 0.5));
        out |= std::min<std::uint32_t>(mixed, 255u) << shift;
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> LinePainter::runs_near(std::span<const Vec2> path, const Rect2* area,
                                                                         double margin) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (path.size() < 2) return runs;
    if (area == nullptr) return {{0, path.size() - 1}};
    const Rect2 near = area->grow(margin);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Rect2 segment = Rect2{path[i], {}}.expand(path[i + 1]);
        // A zero-size box (an axis-parallel segment) still counts when it lies inside.
        const bool hits = segment.grow(1e-9).intersects(near);
        if (!hits) continue;
        if (!runs.empty() && runs.back().second == i) {
            runs.back().second = i + 1;
        } else {
            runs.emplace_back(i, i + 1);
        }
    }
    return runs;
}

void LinePainter::paint_line(QPainter& painter, const TransitLine& line, const Rect2* picture, const Rect2* mend) {
    const auto& path = line.path();
    if (path.size() < 2) return;
    const double width = route_width(line);
    const double margin = width + UNDERLAY_EXTRA + 4.0;
    std::vector<QPolygonF> pieces;
    if (picture == nullptr) {
        pieces.push_back(polygon_of(path));
    } else {
        for (std::size_t first = 0; first + 1 < path.size(); first += CHUNK_POINTS) {
            const std::size_t last = std::min(first + CHUNK_POINTS, path.size() - 1);
            const std::span<const Vec2> run = std::span<const Vec2>(path).subspan(first, last - first + 1);
            if (runs_near(run, picture, margin).empty()) continue;
            if (mend != nullptr && runs_near(run, mend, margin).empty()) continue;
            pieces.push_back(polygon_of(run));
        }
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (line.selected()) {
        painter.setPen(QPen(rgb_color(0xffffff, UNDERLAY_ALPHA), width + UNDERLAY_EXTRA, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        for (const QPolygonF& piece : pieces) painter.drawPolyline(piece);
    }
    painter.setPen(QPen(rgb_color(line.color, ROUTE_ALPHA), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF& piece : pieces) painter.drawPolyline(piece);

    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb_color(arrow_color(line)));
    for (const Arrow& arrow : arrow_marks(path, TransitLine::ARROW_SPACING)) {
        const Vec2 side{-arrow.direction.y, arrow.direction.x};
        const Vec2 tip = arrow.point + arrow.direction * (1.6 * width);
        const Vec2 left = arrow.point - side * (0.9 * width);
        const Vec2 right = arrow.point + side * (0.9 * width);
        const QPointF corners[3] = {{tip.x, tip.y}, {left.x, left.y}, {right.x, right.y}};
        painter.drawConvexPolygon(corners, 3);
    }

    for (const Vec2& p : line.reversal_points()) {
        fill_disc(painter, p, 1.3 * width + 2.0, Qt::white);
        fill_disc(painter, p, 1.3 * width, rgb_color(line.color));
        fill_disc(painter, p, 0.55 * width, Qt::white);
    }

    if (line.editing()) {
        for (const Waypoint& w : line.waypoints) {
            fill_disc(painter, w.point, HANDLE_RADIUS, rgb_color(line.color, 0.95));
            fill_disc(painter, w.point, HANDLE_INNER_RADIUS, Qt::white);
        }
    }
    painter.restore();
}

void LinePainter::_watch(std::span<TransitLine* const> lines) {
    _connections.clear();
    _drawn.assign(lines.begin(), lines.end());
    for (TransitLine* line : lines)
        if (line) _connections.push_back(line->changed.connect([this] { _valid = false; }));
}

void LinePainter::paint(QPainter& painter, const CityViewport& view, std::span<TransitLine* const> lines) {
    _redrew = false;
    if (!view.is_valid()) return;
    const bool same_lines = std::equal(lines.begin(), lines.end(), _drawn.begin(), _drawn.end());
    if (!same_lines) _watch(lines);
    if (!_valid || !same_lines || !_picture.covers(view)) {
        _picture.redraw(view, [&](QPainter& layer) {
            // The selected line goes on top of the others.
            for (const TransitLine* line : lines)
                if (line && !line->selected()) paint_line(layer, *line);
            for (const TransitLine* line : lines)
                if (line && line->selected()) paint_line(layer, *line);
        });
        _valid = true;
        _redrew = true;
    }
    _picture.blit(painter, view);
}
