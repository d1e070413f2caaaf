#pragma once

// A side view of one vehicle model for sheets, tiles, shop cards and the
// picker. A picture file "ui/vehicles/<model id>.png" wins when it exists;
// otherwise the view is drawn from the catalogue record (type, length,
// segments, livery, season), so every model has a picture without assets.
//
// The drawn view is first built as a list of shapes in its own units (a box
// of art length x 50), then painted scaled and centred; the list is what the
// tests look at.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/city_palette.h"

struct ArtShape {
    enum class Kind { RECT, ROUNDED_RECT, POLYGON, DISC, ELLIPSE, LINE, RING };

    Kind kind = Kind::RECT;
    std::string part;  // "body", "door", "tyre", "pole", ... for the reader of the list
    int segment = -1;  // the segment it belongs to, -1 for the whole vehicle
    QRectF rect;       // RECT, ROUNDED_RECT
    std::array<double, 4> radii{};  // ROUNDED_RECT: top-left, top-right, bottom-right, bottom-left
    QPolygonF points;               // POLYGON, and LINE as a polyline
    QPointF centre;                 // DISC, ELLIPSE, RING
    double radius = 0.0, radius_y = 0.0;
    double width = 0.0;  // LINE and RING stroke, ROUNDED_RECT border
    RgbColor color;
    std::optional<RgbColor> gradient_bottom;  // a vertical gradient from `color` down to it
    std::optional<RgbColor> border;
};

class VehicleArt : public QWidget {
    Q_OBJECT
public:
    static constexpr double BODY_TOP = 12.0;
    static constexpr double BODY_BOTTOM = 42.0;
    static constexpr double ART_HEIGHT = 50.0;
    static constexpr double DEFAULT_LENGTH = 34.0;

    static constexpr RgbColor COLOR_BODY = RgbColor::hex(0xf4f6f8);
    static constexpr RgbColor COLOR_BODY_SHADE = RgbColor::hex(0xcfd6de);
    static constexpr RgbColor TRAM_BODY = RgbColor::hex(0xffcc33);
    static constexpr RgbColor TRAM_BODY_SHADE = RgbColor::hex(0xe0a800);
    static constexpr std::array<RgbColor, 3> TYPE_STRIPE = {
        RgbColor::hex(0x2e86de), RgbColor::hex(0xe5534b), RgbColor::hex(0x1d2b3a)};
    static constexpr RgbColor COLOR_GLASS_TOP = RgbColor::hex(0xcfe9ff);
    static constexpr RgbColor COLOR_GLASS_BOTTOM = RgbColor::hex(0x3d78b0);
    static constexpr RgbColor COLOR_DOOR = RgbColor::hex(0x2c4f73);
    static constexpr RgbColor COLOR_TIRE = RgbColor::hex(0x23282e);
    static constexpr RgbColor COLOR_HUB = RgbColor::hex(0xaab4be);
    static constexpr RgbColor COLOR_POLE = RgbColor::hex(0x37474f);
    static constexpr RgbColor COLOR_DISPLAY = RgbColor::hex(0x1d2b3a);
    static constexpr RgbColor COLOR_DISPLAY_TEXT = RgbColor::hex(0xffb300);

    explicit VehicleArt(QWidget* parent = nullptr);

    const std::string& model_id() const { return _model_id; }
    void set_model_id(std::string id);

    static double art_length(std::string_view model_id);
    // The model's picture file when it exists; only catalogue ids are looked up.
    static std::optional<std::filesystem::path> picture(std::string_view model_id);
    // The drawn view in its own units; empty for an id the catalogue lacks.
    static std::vector<ArtShape> procedural(std::string_view model_id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string _model_id = "bus_solo";
};

void paint_shapes(class QPainter& painter, const std::vector<ArtShape>& shapes);
