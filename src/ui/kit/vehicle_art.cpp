/*
 * Draws a vehicle model from the side, either from a picture file or, where there is none, from a
 * list of simple shapes computed from its catalogue row. For the shapes, the length is split into
 * segments, and helpers append to one shared Builder in painting order, so later shapes cover
 * earlier ones. The coordinates have the rear at the left and y growing downwards, and they do not
 * depend on the widget; paintEvent scales and centres them. Pictures are decoded once and kept in
 * a cache that both the lookup and the painting use.
 */
#include "ui/kit/vehicle_art.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/file_roots.h"
#include "transit/vehicle_models.h"
#include "ui/kit/box_style.h"

namespace {

constexpr double BODY_LEFT = 6.0;
constexpr double JOINT = 5.0;
const RgbColor WHITE = RgbColor::hex(0xffffff);
const RgbColor COMFORT_STRIPE = RgbColor::hex(0x1d2b3a);

// One rigid part of the vehicle, from `start` to `end` along its length. Index 0 is the rear, and
// a vehicle of one segment is rear and front at once.
struct Segment {
    int index = 0;
    double start = 0.0, end = 0.0;
    bool rear = false, front = false;
    double width() const { return end - start; }
    double centre() const { return (start + end) / 2.0; }
};

struct Livery {
    RgbColor body, shade, stripe;
};

struct Builder {
    std::vector<ArtShape> shapes;

    // The returned reference points into the vector, and the next added shape may move the
    // storage. Set the remaining fields before adding anything else. A segment of -1 marks a shape
    // that belongs to no single segment.
    ArtShape& add(ArtShape::Kind kind, std::string part, RgbColor color, int segment = -1) {
        ArtShape s;
        s.kind = kind;
        s.part = std::move(part);
        s.color = color;
        s.segment = segment;
        shapes.push_back(std::move(s));
        return shapes.back();
    }
    ArtShape& rect(std::string part, QRectF r, RgbColor color, int segment = -1) {
        ArtShape& s = add(ArtShape::Kind::RECT, std::move(part), color, segment);
        s.rect = r;
        return s;
    }
    ArtShape& rounded(std::string part, QRectF r, std::array<double, 4> radii, RgbColor color,
                      int segment) {
        ArtShape& s = add(ArtShape::Kind::ROUNDED_RECT, std::move(part), color, segment);
        s.rect = r;
        s.radii = radii;
        return s;
    }
    ArtShape& line(std::string part, QPolygonF points, double width, RgbColor color,
                   int segment = -1) {
        ArtShape& s = add(ArtShape::Kind::LINE, std::move(part), color, segment);
        s.points = std::move(points);
        s.width = width;
        return s;
    }
    ArtShape& polygon(std::string part, QPolygonF points, RgbColor color, int segment = -1) {
        ArtShape& s = add(ArtShape::Kind::POLYGON, std::move(part), color, segment);
        s.points = std::move(points);
        return s;
    }
    ArtShape& disc(std::string part, QPointF c, double r, RgbColor color, int segment = -1) {
        ArtShape& s = add(ArtShape::Kind::DISC, std::move(part), color, segment);
        s.centre = c;
        s.radius = r;
        return s;
    }
};

std::vector<Segment> segments_of(double length, int count) {
    const int n = std::max(count, 1);
    // The margin is taken off at both ends, and a joint between each two segments. A length of 100
    // with two segments leaves 100 - 12 - 5 = 83, so each is 41.5 wide: 6 to 47.5 and 52.5 to 94.
    const double total = (length - BODY_LEFT) - BODY_LEFT - JOINT * (n - 1);
    // A catalogue row too short for its joints draws zero-width segments, not negative ones.
    const double width = std::max(total / n, 0.0);
    std::vector<Segment> out;
    for (int i = 0; i < n; ++i) {
        Segment s;
        s.index = i;
        s.start = BODY_LEFT + i * (width + JOINT);
        s.end = s.start + width;
        s.rear = i == 0;
        s.front = i == n - 1;
        out.push_back(s);
    }
    return out;
}

Livery livery_of(std::string_view id, const Balance::VehicleModelRow& row) {
    const bool tram = row.type == 2;
    Livery l;
    if (row.colors) {
        // The catalogue's livery is body then second colour, as on the map,
        // so a vehicle looks the same in its picture and in the street.
        l.body = RgbColor::hex(row.colors->body);
        l.shade = l.body.darkened(0.18);
        l.stripe = RgbColor::hex(row.colors->roof);
    } else {
        l.body = tram ? VehicleArt::TRAM_BODY : VehicleArt::COLOR_BODY;
        l.shade = tram ? VehicleArt::TRAM_BODY_SHADE : VehicleArt::COLOR_BODY_SHADE;
        // Clamped so that an unexpected type still gives an index from 0 to 2.
        const std::size_t type = static_cast<std::size_t>(std::clamp<std::int64_t>(row.type, 0, 2));
        l.stripe = VehicleArt::TYPE_STRIPE[type];
    }
    // Comes after both branches, so this model's stripe wins over the catalogue's and the type's.
    if (id == "bus_comfort") l.stripe = COMFORT_STRIPE;
    return l;
}

void add_joints(Builder& b, const std::vector<Segment>& segs) {
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. A single
    // segment has no joint.
    for (std::size_t i = 0; i + 1 < segs.size(); ++i) {
        const double joint = segs[i].end;
        // The bellows reach 1 unit beyond the gap on each side. The bodies are added later and
        // cover those edges, so no slit shows between them.
        b.rect("bellows", QRectF(joint - 1.0, 16.0, JOINT + 2.0, 22.0), RgbColor::hex(0x3a4552));
        for (double into : {1.0, 2.6, 4.2}) {
            b.rect("pleat", QRectF(joint + into - 0.4, 17.0, 0.8, 20.0), RgbColor::hex(0x596778));
        }
    }
}

void add_roof_gear(Builder& b, std::int64_t type, const std::vector<Segment>& segs) {
    // Type 1 gets two poles and type 2 a pantograph; other types keep a bare roof.
    if (type == 1) {
        const Segment& first = segs.front();
        const double p = first.start + 0.35 * first.width();
        b.rect("pole_base", QRectF(p - 4.0, 9.0, 14.0, 3.0), VehicleArt::COLOR_POLE, first.index);
        // The poles lean towards the rear: the tip is 26 units left of the foot and 10 higher. The
        // second is the same line moved 6 units forward.
        b.line("pole", QPolygonF({QPointF(p, 11.0), QPointF(p - 26.0, 1.0)}), 1.6,
               VehicleArt::COLOR_POLE, first.index);
        b.line("pole", QPolygonF({QPointF(p + 6.0, 11.0), QPointF(p - 20.0, 1.0)}), 1.6,
               VehicleArt::COLOR_POLE, first.index);
    } else if (type == 2) {
        // Of three segments this is the middle one, of two the front one, and a lone segment is
        // its own middle.
        const Segment& middle = segs[segs.size() / 2];
        const double c = middle.centre();
        b.rect("pantograph_base", QRectF(c - 8.0, 9.0, 16.0, 3.0), VehicleArt::COLOR_POLE,
               middle.index);
        b.line("pantograph",
               QPolygonF({QPointF(c - 7.0, 9.0), QPointF(c, 2.0), QPointF(c + 7.0, 9.0)}), 1.4,
               VehicleArt::COLOR_POLE, middle.index);
        b.line("pantograph_bar", QPolygonF({QPointF(c - 6.0, 2.0), QPointF(c + 6.0, 2.0)}), 1.6,
               VehicleArt::COLOR_POLE, middle.index);
    }
}

void add_glint(Builder& b, const QRectF& pane, int segment) {
    // A slanted highlight from the lower left to the upper right of the pane. Its ends are
    // fractions of the pane, so it suits tall doors and low windows alike.
    b.line(
        "glint",
        QPolygonF({QPointF(pane.left() + 0.25 * pane.width(), pane.top() + 0.9 * pane.height()),
                   QPointF(pane.left() + 0.65 * pane.width(), pane.top() + 0.1 * pane.height())}),
        1.0, {1.0, 1.0, 1.0, 0.35}, segment);
}

bool is_door(int cell, int count, bool tram) {
    // Trams have doors in the second and the second last cell, others in the first and last, plus
    // a middle one from six cells on. With six cells that is 1 and 4 for a tram and 0, 3 and 5
    // otherwise. With two cells, both are doors in either case.
    if (tram) return cell == 1 || cell == count - 2;
    return cell == 0 || cell == count - 1 || (count > 5 && cell == count / 2);
}

void add_windows(Builder& b, const Segment& s, bool tram, const Livery& l) {
    const double top = VehicleArt::BODY_TOP, bottom = VehicleArt::BODY_BOTTOM;
    const double left = s.start + (s.rear ? 4.0 : 3.0);
    // The front keeps 13 units free for the windscreen, which begins 11 before the end.
    const double right = s.end - (s.front ? 13.0 : 3.0);
    const double band = std::max(right - left, 0.0);
    // Cells are about 13 units wide, and there are at least two, so the division below is never by
    // zero. A lone segment from 6 to 94 has a band from 10 to 81; 71 / 13 rounds to 5 cells of
    // 14.2 each.
    const int count = std::max(static_cast<int>(std::lround(band / 13.0)), 2);
    const double cell = band / count;
    for (int i = 0; i < count; ++i) {
        const double x = left + i * cell + 1.0;
        const double w = std::max(cell - 2.5, 0.0);
        if (is_door(i, count, tram)) {
            // Doors reach down to 8 units above the body's bottom and so cover the stripe, which
            // lies 12 to 9 above it and is added before them.
            const QRectF pane(x, top + 4.0, w, (bottom - 8.0) - (top + 4.0));
            ArtShape& door = b.rect("door", pane, VehicleArt::COLOR_DOOR.lightened(0.25), s.index);
            door.gradient_bottom = VehicleArt::COLOR_DOOR;
            b.rect("door_split", QRectF(pane.center().x() - 0.4, pane.top(), 0.8, pane.height()),
                   l.body.darkened(0.3), s.index);
            add_glint(b, pane, s.index);
        } else {
            const QRectF pane(x, top + 4.0, w, 11.0);
            ArtShape& window = b.rect("window", pane, VehicleArt::COLOR_GLASS_TOP, s.index);
            window.gradient_bottom = VehicleArt::COLOR_GLASS_BOTTOM;
            add_glint(b, pane, s.index);
        }
    }
}

void add_front(Builder& b, const Segment& s) {
    const double top = VehicleArt::BODY_TOP, bottom = VehicleArt::BODY_BOTTOM, end = s.end;
    const double window_top = top + 4.0;
    ArtShape& screen = b.polygon(
        "windscreen",
        QPolygonF({QPointF(end - 11.0, window_top - 1.0), QPointF(end - 2.5, window_top + 1.5),
                   QPointF(end - 1.5, bottom - 13.0), QPointF(end - 11.0, bottom - 13.0)}),
        VehicleArt::COLOR_GLASS_TOP, s.index);
    screen.gradient_bottom = VehicleArt::COLOR_GLASS_BOTTOM;
    // Added after the windscreen because it overlaps the upper edge of the glass.
    b.rect("display", QRectF(end - 18.0, top + 0.8, 15.0, 2.6), VehicleArt::COLOR_DISPLAY, s.index);
    b.rect("display_text", QRectF(end - 16.5, top + 1.5, 10.0, 1.2), VehicleArt::COLOR_DISPLAY_TEXT,
           s.index);
    b.rect("headlight", QRectF(end - 4.0, bottom - 9.0, 3.0, 2.2), RgbColor::hex(0xffe082),
           s.index);
}

void add_segment(Builder& b, const Segment& s, bool tram, const Livery& l) {
    const double top = VehicleArt::BODY_TOP, bottom = VehicleArt::BODY_BOTTOM;
    const double front_corner = s.front ? 9.0 : 6.0;
    ArtShape& body = b.rounded("body", QRectF(s.start, top, s.width(), bottom - top),
                               {6.0, front_corner, 6.0, 6.0}, l.body, s.index);
    body.border = l.shade.darkened(0.25);
    // For a shape with a border, `width` is the thickness of the outline and not the size of the
    // shape.
    body.width = 1.0;
    // Skirt and stripe sit 1 unit inside the body on each side. The clamp keeps a zero-width
    // segment from giving a negative width.
    const double inner = std::max(s.width() - 2.0, 0.0);
    b.rounded("skirt", QRectF(s.start + 1.0, bottom - 7.0, inner, 6.0), {0.0, 0.0, 6.0, 6.0},
              l.shade, s.index);
    b.rect("stripe", QRectF(s.start + 1.0, bottom - 12.0, inner, 3.0), l.stripe, s.index);
    // Windows and doors must follow the body, skirt and stripe, which would otherwise paint over
    // them.
    add_windows(b, s, tram, l);
    if (s.front) add_front(b, s);
    if (s.rear)
        b.rect("tail_light", QRectF(s.start + 1.0, bottom - 9.0, 2.0, 2.2), RgbColor::hex(0xef5350),
               s.index);
    b.line("roof_highlight",
           QPolygonF({QPointF(s.start + 5.0, top + 1.2), QPointF(s.end - 8.0, top + 1.2)}), 1.0,
           {1.0, 1.0, 1.0, 0.5}, s.index);
}

void add_wheel(Builder& b, double x, double r, int segment) {
    // All axles share one height, so a larger wheel reaches lower: a radius of 5.6 ends at 48.6, a
    // radius of 3.6 at 46.6.
    b.disc("tyre", QPointF(x, 43.0), r, VehicleArt::COLOR_TIRE, segment);
    b.disc("hub", QPointF(x, 43.0), 0.45 * r, VehicleArt::COLOR_HUB, segment);
}

void add_wheels(Builder& b, const std::vector<Segment>& segs, bool tram) {
    for (const Segment& s : segs) {
        if (tram) {
            // A tram segment rests on two pairs of wheels. In a segment from 6 to 94 the first
            // pair is centred on 6 + 0.22 * 88 = 25.36, with wheels at 21.86 and 28.86.
            for (double at : {0.22, 0.78}) {
                const double bogie = s.start + at * s.width();
                add_wheel(b, bogie - 3.5, 3.6, s.index);
                add_wheel(b, bogie + 3.5, 3.6, s.index);
            }
            continue;
        }
        // The front segment has its axle a fifth of its width behind the nose, any other segment
        // near its own rear end. A lone segment from 6 to 94 gets wheels at 76.4 and, from the
        // line below, at 25.36.
        add_wheel(b, s.end - (s.front ? 0.2 : 0.82) * s.width(), 5.6, s.index);
        if (s.rear) add_wheel(b, s.start + 0.22 * s.width(), 5.6, s.index);
    }
}

void add_christmas(Builder& b, const std::vector<Segment>& segs) {
    static const RgbColor LIGHTS[] = {RgbColor::hex(0xffeb3b), RgbColor::hex(0x4caf50),
                                      RgbColor::hex(0xe53935), RgbColor::hex(0x42a5f5)};
    const double stop = segs.back().end - 6.0;
    int n = 0;
    // The chain runs over the whole vehicle, joints included, so its lights carry no segment. From
    // 6 to 94 they sit at 10, 16 and so on up to 82, thirteen in all, alternating between two
    // heights so that the chain seems to sag.
    for (double x = segs.front().start + 4.0; x < stop; x += 6.0, ++n) {
        const double below = n % 2 == 0 ? 0.5 : 1.7;
        b.disc("light", QPointF(x, VehicleArt::BODY_TOP + below), 1.4, LIGHTS[n % 4]);
    }
    const Segment& front = segs.back();
    const QPointF wreath(front.end - 8.0, VehicleArt::BODY_BOTTOM - 15.5);
    ArtShape& ring = b.add(ArtShape::Kind::RING, "wreath", RgbColor::hex(0x2e7d32), front.index);
    // The ring's fields are set before the berry is added, because that may move the shape `ring`
    // refers to.
    ring.centre = wreath;
    ring.radius = 3.4;
    ring.width = 2.2;
    b.disc("berry", wreath + QPointF(0.0, 2.8), 1.2, RgbColor::hex(0xe53935), front.index);
}

void add_halloween(Builder& b, const std::vector<Segment>& segs) {
    const Segment& rear = segs.front();
    const double cx = rear.centre(), cy = VehicleArt::BODY_BOTTOM - 15.0;
    const RgbColor dark = RgbColor::hex(0x1d1d1d);
    b.disc("pumpkin", QPointF(cx, cy), 5.0, RgbColor::hex(0xf57c00), rear.index);
    b.rect("stem", QRectF(cx - 0.8, cy - 7.0, 1.6, 2.5), RgbColor::hex(0x33691e), rear.index);
    for (double side : {-1.0, 1.0}) {
        const double inner = cx + side * 1.2, outer = cx + side * 3.0;
        // On the left side `inner` is the larger x, so min and max put the corners in the same
        // order for both eyes.
        b.polygon("eye",
                  QPolygonF({QPointF(std::min(inner, outer), cy - 1.5),
                             QPointF(std::max(inner, outer), cy - 1.5),
                             QPointF((inner + outer) / 2.0, cy - 3.0)}),
                  dark, rear.index);
    }
    b.line("mouth", QPolygonF({QPointF(cx - 2.5, cy + 1.5), QPointF(cx + 2.5, cy + 1.5)}), 1.0,
           dark, rear.index);
}

void add_easter(Builder& b, const std::vector<Segment>& segs) {
    static const RgbColor EGGS[] = {RgbColor::hex(0xce93d8), RgbColor::hex(0x80deea),
                                    RgbColor::hex(0xa5d6a7), RgbColor::hex(0xffab91)};
    // Counts across segments, so the colours carry on: the second segment starts with the third
    // colour, and the third with the first again.
    int n = 0;
    for (const Segment& s : segs) {
        for (double at : {0.3, 0.7}) {
            ArtShape& egg = b.add(ArtShape::Kind::ELLIPSE, "egg", EGGS[n++ % 4], s.index);
            egg.centre = QPointF(s.start + at * s.width(), VehicleArt::BODY_BOTTOM - 15.5);
            egg.radius = 2.6;
            egg.radius_y = 2.6 * 1.35;
        }
    }
}

void add_decoration(Builder& b, std::string_view season, const std::vector<Segment>& segs) {
    // A season without a branch here adds nothing.
    if (season == "christmas") add_christmas(b, segs);
    if (season == "halloween") add_halloween(b, segs);
    if (season == "easter") add_easter(b, segs);
}

// Pictures by full path: the existence test and the decoding run once each.
const QImage& cached_picture(const std::filesystem::path& file) {
    static std::map<std::filesystem::path, QImage> pictures;
    auto it = pictures.find(file);
    if (it == pictures.end()) {
        QImage image;
        std::error_code ec;
        // The overload with an error code returns false on failure instead of throwing, so an
        // unreadable path ends up like a missing file.
        if (std::filesystem::is_regular_file(file, ec))
            image.load(QString::fromStdString(file.string()));
        // Failures are stored too, as a null image, so a file that appears later is not noticed
        // while the program runs. Entries of a std::map stay in place when others are added, so
        // the returned reference remains valid.
        it = pictures.emplace(file, std::move(image)).first;
    }
    return it->second;
}

QBrush fill_of(const ArtShape& s, const QRectF& bounds) {
    if (!s.gradient_bottom) return QBrush(to_qcolor(s.color));
    // Runs straight down the left edge of the bounds, from `color` at the top to `gradient_bottom`
    // at the bottom.
    QLinearGradient g(bounds.topLeft(), bounds.bottomLeft());
    g.setColorAt(0.0, to_qcolor(s.color));
    g.setColorAt(1.0, to_qcolor(*s.gradient_bottom));
    return QBrush(g);
}

void paint_shape(QPainter& p, const ArtShape& s) {
    // Painter settings carry over from one shape to the next, so each case sets the render hint,
    // pen and brush that its own drawing call relies on.
    switch (s.kind) {
        case ArtShape::Kind::RECT:
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(s.rect, fill_of(s, s.rect));
            break;
        case ArtShape::Kind::ROUNDED_RECT: {
            p.setRenderHint(QPainter::Antialiasing, true);
            const QPainterPath path = rounded_path(s.rect, s.radii);
            p.fillPath(path, fill_of(s, s.rect));
            // The width is tested because Qt draws a pen of width 0 as a one-pixel line, not as
            // nothing.
            if (s.border && s.width > 0.0) p.strokePath(path, QPen(to_qcolor(*s.border), s.width));
            break;
        }
        case ArtShape::Kind::POLYGON:
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(fill_of(s, s.points.boundingRect()));
            p.drawPolygon(s.points);
            break;
        case ArtShape::Kind::DISC:
        case ArtShape::Kind::ELLIPSE: {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(to_qcolor(s.color));
            const double ry = s.kind == ArtShape::Kind::ELLIPSE ? s.radius_y : s.radius;
            p.drawEllipse(s.centre, s.radius, ry);
            break;
        }
        case ArtShape::Kind::RING:
            p.setRenderHint(QPainter::Antialiasing, true);
            // The pen is centred on the radius: a radius of 3.4 with a width of 2.2 paints from
            // 2.3 to 4.5.
            p.setPen(QPen(to_qcolor(s.color), s.width));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(s.centre, s.radius, s.radius);
            break;
        case ArtShape::Kind::LINE:
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(to_qcolor(s.color), s.width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(s.points);
            break;
    }
}

}  // namespace

void paint_shapes(QPainter& painter, const std::vector<ArtShape>& shapes) {
    // The shapes change pen, brush and hints; save and restore hand the painter back as the caller
    // had it.
    painter.save();
    for (const ArtShape& s : shapes) paint_shape(painter, s);
    painter.restore();
}

VehicleArt::VehicleArt(QWidget* parent) : QWidget(parent) {}

void VehicleArt::set_model_id(std::string id) {
    // Unknown ids are accepted here and simply paint nothing. The picture is looked up at paint
    // time, so only a repaint has to be requested.
    _model_id = std::move(id);
    update();
}

double VehicleArt::art_length(std::string_view model_id) {
    const double length = VehicleModels::info(model_id).length;
    // The fixed part keeps short vehicles readable: a length of 12 gives 40 + 28.8 = 68.8. A zero
    // or negative length falls back to the default.
    return 40.0 + 2.4 * (length > 0.0 ? length : DEFAULT_LENGTH);
}

std::optional<std::filesystem::path> VehicleArt::picture(std::string_view model_id) {
    // Only catalogue ids become file names, so no id can walk out of the folder.
    if (!VehicleModels::exists(model_id)) return std::nullopt;
    const std::filesystem::path file =
        FileRoots::asset("ui/vehicles/" + std::string(model_id) + ".png");
    // A missing file and one that cannot be decoded look the same here, and both lead paintEvent
    // to the drawn shapes.
    if (cached_picture(file).isNull()) return std::nullopt;
    return file;
}

std::vector<ArtShape> VehicleArt::procedural(std::string_view model_id) {
    if (!VehicleModels::exists(model_id)) return {};
    const Balance::VehicleModelRow& row = VehicleModels::info(model_id);
    const double length = art_length(model_id);
    const bool tram = row.type == 2;
    const bool special = row.colors.has_value();
    const Livery l = livery_of(model_id, row);
    // A row with fewer than one segment is drawn as one, so the list is not empty and the helpers
    // may use its front and back.
    const std::vector<Segment> segs =
        segments_of(length, static_cast<int>(std::max<std::int64_t>(row.segments, 1)));

    Builder b;
    // Added first so that everything else, wheels included, lies on top of the shadow.
    b.rect("shadow", QRectF(10.0, 45.0, std::max(length - 20.0, 0.0), 3.0), {0.0, 0.0, 0.0, 0.18});
    add_joints(b, segs);
    add_roof_gear(b, row.type, segs);
    // The roof box covers 30 to 60 percent of the rear segment. It goes to models with a catalogue
    // livery and to this one id.
    if (special || model_id == "bus_comfort") {
        const Segment& first = segs.front();
        b.rect("roof_box",
               QRectF(first.start + 0.3 * first.width(), BODY_TOP - 3.5, 0.3 * first.width(), 3.5),
               l.shade, first.index);
    }
    for (const Segment& s : segs) add_segment(b, s, tram, l);
    // Wheels come after the bodies, so they are painted over the lower edge and not hidden behind
    // it.
    add_wheels(b, segs, tram);
    // Last, so that the decoration covers the bodywork. It needs a catalogue livery as well as a
    // season.
    if (special && row.season) add_decoration(b, *row.season, segs);
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // list would be copied.
    return std::move(b.shapes);
}

void VehicleArt::paintEvent(QPaintEvent*) {
    if (!VehicleModels::exists(_model_id)) return;
    QPainter painter(this);
    if (const auto file = picture(_model_id)) {
        const QImage& image = cached_picture(*file);
        // The smaller ratio fits the picture in both directions and keeps its proportions: 200 by
        // 100 in a widget of 100 by 100 is drawn as 100 by 50, 25 from the top. A returned path
        // implies a picture that is not null, so neither divisor is zero.
        const double scale =
            std::min(double(width()) / image.width(), double(height()) / image.height());
        const QSizeF size(image.width() * scale, image.height() * scale);
        const QRectF target(
            QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, image);
        return;
    }
    const double length = art_length(_model_id);
    const double scale = std::min(width() / length, height() / ART_HEIGHT);
    // A widget without width or height has nothing to show. Written as a negation, the test would
    // stop NaN as well.
    if (!(scale > 0.0)) return;
    // The offset is in widget pixels, so the translation has to come before the scaling; the other
    // way round it would be scaled too.
    painter.translate((width() - length * scale) / 2.0, (height() - ART_HEIGHT * scale) / 2.0);
    painter.scale(scale, scale);
    paint_shapes(painter, procedural(_model_id));
}
