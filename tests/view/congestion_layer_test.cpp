/*
 * Checks the congestion layer by driving its clock by hand and reading back painted pixels. Tests
 * set congestion directly on the edges of a small network, and advance turns those values into
 * bands, at once on the first call after setup and then at half-second intervals. Between redraws
 * the bands stay as they were, whatever happens to the network or the camera. The changed areas
 * are a separate output that is used up when collected.
 */
#include "view/congestion_layer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "traffic/support/traffic_fixtures.h"

namespace {

// Two parallel streets: edge 0 along y = 100, edge 1 along y = 300.
std::unique_ptr<RoadNetwork> two_streets() {
    return build_network({sampled_road({{0, 100}, {400, 100}}, RoadTypes::STREET, "North Street"),
                          sampled_road({{0, 300}, {400, 300}}, RoadTypes::STREET, "South Street")});
}

// The layer as the map's tiles take it, painted over a transparent view,
// read back without premultiplying.
struct Picture {
    QImage image;

    Picture(CongestionLayer& layer, double zoom, Vec2 offset, QSize size = {400, 400}) {
        std::vector<Rect2> areas;
        // Takes the pending changes as a side effect, so a test that checks the areas must collect
        // them before it builds a Picture.
        layer.collect_changes(areas);
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setTransform(QTransform(zoom, 0.0, 0.0, zoom, offset.x, offset.y));
        // The painter's transform inverted, to give the visible world: at zoom 2 and offset (-100,
        // -100), a 400 by 400 view starts at (50, 50) and spans 200 by 200.
        const Rect2 shown{(Vec2{} - offset) / zoom,
                          Vec2{double(size.width()), double(size.height())} / zoom};
        layer.draw(painter, shown);
    }
    QColor at(Vec2 screen) const {
        return image.pixelColor(static_cast<int>(std::floor(screen.x)),
                                static_cast<int>(std::floor(screen.y)));
    }
};

void expect_tint(const QColor& c, CongestionLayer::Rgb rgb, double alpha) {
    // Alpha 0.18 is stored as about 46 of 255, so one premultiplied step is already about 0.022 of
    // a colour channel; that is why the colours get a wider tolerance than alpha.
    EXPECT_NEAR(c.alphaF(), alpha, 0.01);
    // Premultiplied storage loses precision at low alpha.
    EXPECT_NEAR(c.redF(), rgb.r, 0.03);
    EXPECT_NEAR(c.greenF(), rgb.g, 0.03);
    EXPECT_NEAR(c.blueF(), rgb.b, 0.03);
}

TEST(CongestionTintTest, OrangeToRedFromThreeTenths) {
    using L = CongestionLayer;
    EXPECT_FALSE(L::tint_for(0.29).has_value());
    EXPECT_FALSE(L::tint_for(0.0).has_value());
    // NaN compares false with every threshold, so a plain "below 0.3" test would not catch it.
    EXPECT_FALSE(L::tint_for(std::numeric_limits<double>::quiet_NaN()).has_value());

    struct Case {
        double congestion;
        L::Rgb rgb;
        double alpha;
    };
    // Colour and alpha both run linearly from 0.3 to 1.0. For 0.65 the share is 0.35 / 0.7 = 0.5,
    // so green is halfway from 0.6 to 0.1 and alpha halfway from 0.18 to 0.40.
    const Case cases[] = {
        {0.3, {1.0, 0.6, 0.1}, 0.18},
        {1.0, {0.9, 0.1, 0.1}, 0.40},
        {0.65, {0.95, 0.35, 0.1}, 0.29},
        {1.7, {0.9, 0.1, 0.1}, 0.40},  // beyond a full jam stays red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.congestion);
        const auto tint = L::tint_for(c.congestion);
        ASSERT_TRUE(tint.has_value());
        EXPECT_NEAR(tint->color.r, c.rgb.r, 1e-9);
        EXPECT_NEAR(tint->color.g, c.rgb.g, 1e-9);
        EXPECT_NEAR(tint->color.b, c.rgb.b, 1e-9);
        EXPECT_NEAR(tint->alpha, c.alpha, 1e-9);
    }
}

TEST(CongestionLayerTest, NothingBeforeSetup) {
    CongestionLayer layer;
    EXPECT_FALSE(layer.advance(1.0));
    EXPECT_EQ(layer.redraws(), 0);
    const Picture picture(layer, 1.0, {});
    EXPECT_EQ(picture.at({200, 100}).alpha(), 0);
}

TEST(CongestionLayerTest, FirstPictureAtTheFirstFrameThenTwiceASecond) {
    auto network = two_streets();
    CongestionLayer layer;
    layer.setup(*network);
    // Set after setup and still seen, because the layer reads the network when it redraws; the
    // network must therefore outlive its use by the layer.
    network->edge(0)->congestion = 0.8;

    EXPECT_TRUE(layer.advance(0.016));
    ASSERT_EQ(layer.bands().size(), 1u);
    EXPECT_EQ(layer.bands()[0].edge_id, 0);

    // A jam that starts now waits for the next picture.
    network->edge(1)->congestion = 1.0;
    // 29 frames come to about 0.483 s, just short of the interval; the 30th completes it.
    for (int frame = 0; frame < 29; ++frame) EXPECT_FALSE(layer.advance(1.0 / 60.0));
    EXPECT_EQ(layer.bands().size(), 1u);
    EXPECT_EQ(layer.redraws(), 1);
    EXPECT_TRUE(layer.advance(1.0 / 60.0));  // half a second after the first picture
    ASSERT_EQ(layer.bands().size(), 2u);
    EXPECT_EQ(layer.bands()[1].edge_id, 1);
    EXPECT_DOUBLE_EQ(layer.countdown(), CongestionLayer::REDRAW_SECONDS);

    // A long stall gives one picture, not a burst of them.
    EXPECT_TRUE(layer.advance(3.0));
    EXPECT_FALSE(layer.advance(0.1));
    EXPECT_EQ(layer.redraws(), 3);
}

TEST(CongestionLayerTest, PaintsEachRoadWithItsTint) {
    auto network = two_streets();
    network->edge(0)->congestion = 1.0;
    network->edge(1)->congestion = 0.3;
    CongestionLayer layer;
    layer.setup(*network);
    layer.advance(0.0);
    const double zoom = 1.0;
    // The offset moves the streets from y = 100 and 300 to screen rows 50 and 250.
    const Picture picture(layer, zoom, {0.0, -50.0});
    expect_tint(picture.at({200, 50}), CongestionLayer::COLOR_JAM, 0.4);
    expect_tint(picture.at({200, 250}), CongestionLayer::COLOR_BUSY, 0.18);
    // The band is the carriageway: two lanes of 11.
    EXPECT_GT(picture.at({200, 50 + 10.5}).alpha(), 0);
    EXPECT_EQ(picture.at({200, 50 + 11.5}).alpha(), 0);
    EXPECT_EQ(picture.at({200, 150}).alpha(), 0);
}

TEST(CongestionLayerTest, BelowThreeTenthsIsNotTinted) {
    auto network = two_streets();
    network->edge(0)->congestion = 0.29;
    CongestionLayer layer;
    layer.setup(*network);
    layer.advance(0.0);
    EXPECT_TRUE(layer.bands().empty());
    const Picture picture(layer, 1.0, {0.0, 0.0});
    EXPECT_EQ(picture.at({200, 100}).alpha(), 0);
}

TEST(CongestionLayerTest, PictureHoldsBetweenRedrawsWhateverTheCamera) {
    auto network = two_streets();
    network->edge(0)->congestion = 1.0;
    CongestionLayer layer;
    layer.setup(*network);
    layer.advance(0.0);
    // Screen (200, 100) shows world ((200 + 100) / 2, (100 + 100) / 2) = (150, 100), on the north
    // street.
    const Picture first(layer, 2.0, {-100.0, -100.0});
    expect_tint(first.at({200, 100}), CongestionLayer::COLOR_JAM, 0.4);

    // The jam clears at once, but the picture changes only at the next redraw,
    // also when the view pans or zooms meanwhile.
    network->edge(0)->congestion = 0.0;
    layer.advance(0.2);
    const Picture panned(layer, 2.0, {-70.0, -100.0});
    expect_tint(panned.at({230, 100}), CongestionLayer::COLOR_JAM, 0.4);
    // World y is (123 + 100) / 2 = 111.5, just past the band's half width of 11, so the band has
    // scaled with the zoom.
    EXPECT_EQ(panned.at({230, 100 + 23}).alpha(), 0);
    const Picture zoomed(layer, 1.0, {0.0, 0.0});
    expect_tint(zoomed.at({200, 100}), CongestionLayer::COLOR_JAM, 0.4);

    // With the 0.2 s before, this completes the half second.
    layer.advance(0.3);
    const Picture cleared(layer, 2.0, {-100.0, -100.0});
    EXPECT_EQ(cleared.at({200, 100}).alpha(), 0);
}

TEST(CongestionLayerTest, ANewPictureNamesOnlyTheRoadsWhoseTintChanged) {
    auto network = two_streets();
    CongestionLayer layer;
    layer.setup(*network);
    std::vector<Rect2> areas;
    layer.collect_changes(areas);
    EXPECT_TRUE(areas.empty());  // no picture yet

    network->edge(0)->congestion = 0.8;
    layer.advance(0.0);
    layer.collect_changes(areas);
    ASSERT_EQ(areas.size(), 1u);
    const Rect2 north = CongestionLayer::band_bounds(*network->edge(0));
    EXPECT_EQ(areas[0], north);
    EXPECT_TRUE(north.grow(-1.0).intersects(Rect2{{200, 100}, {0.1, 0.1}}));
    EXPECT_FALSE(north.intersects(Rect2{{200, 300}, {0.1, 0.1}}));

    // The same tints again: nothing to draw; taken once only.
    areas.clear();
    layer.collect_changes(areas);
    layer.advance(0.5);
    layer.collect_changes(areas);
    EXPECT_TRUE(areas.empty());

    // The north road eases, the south one jams: both change.
    network->edge(0)->congestion = 0.1;
    network->edge(1)->congestion = 1.0;
    layer.advance(0.5);
    layer.collect_changes(areas);
    // The north road has lost its band, yet its area is still named, or its old tint would stay on
    // the map.
    EXPECT_EQ(areas.size(), 2u);
    ASSERT_EQ(layer.look()->bands.size(), 1u);
    // Bands are held only for tinted roads, so a band's index is not its edge id.
    EXPECT_EQ(layer.look()->bands[0].edge_id, 1);
}

}  // namespace
