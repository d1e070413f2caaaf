// Vehicle pictures: the drawn view is checked as its list of shapes, the
// picture files by their precedence.
#include "ui/kit/vehicle_art.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "core/balance.h"
#include "support/kit_test_support.h"
#include "support/scoped_file_roots.h"
#include "support/temp_folder.h"
#include "transit/vehicle_models.h"

namespace {

// Checks vehicle pictures mostly as data: a test asks for a model's list of shapes, picks them by
// part name and compares counts, segments and coordinates. Other tests paint the control on a
// transparent image and count or sample pixels. The fixture points the asset root at the build's
// assets, and the picture file test moves it to a temporary folder. Selected shapes are pointers
// into the caller's list, so they end when that list is destroyed or assigned again. Segments
// count from 0 at the rear.
std::vector<const ArtShape*> parts(const std::vector<ArtShape>& shapes, std::string_view part) {
    std::vector<const ArtShape*> out;
    for (const ArtShape& s : shapes) {
        if (s.part == part) out.push_back(&s);
    }
    return out;
}

// The shapes must outlive the pointers.
std::vector<const ArtShape*> parts(std::vector<ArtShape>&&, std::string_view) = delete;

// Returns a reference into the caller's list. The count is checked with EXPECT because ASSERT
// needs a function returning void; with several matches the failure is recorded and the first one
// is returned.
const ArtShape& only(const std::vector<ArtShape>& shapes, std::string_view part) {
    const auto found = parts(shapes, part);
    EXPECT_EQ(found.size(), 1u) << part;
    return *found.front();
}

// Counts a pixel as painted at any alpha above 0, so faint edges are included.
int painted_pixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// What the control itself paints, on a transparent picture.
QImage rendered(QWidget& w) {
    // An image without area cannot be painted on, so a control with a zero side gets an image at
    // least one pixel wide and high. Left transparent, it counts as nothing painted.
    QImage image(w.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out `DrawWindowBackground` keeps the widget's background from filling the image and
    // hiding what is transparent.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class VehicleArtTest : public ::testing::Test {
protected:
    void SetUp() override { roots.set_asset_root(kit_test::build_asset_dir()); }

    const test_support::ScopedFileRoots roots;
};

TEST_F(VehicleArtTest, ArtLengthFollowsTheModelLength) {
    // The same formula as below, 40 + 2.4 * length, with a length of 34.
    EXPECT_NEAR(VehicleArt::art_length("bus_solo"), 121.6, 1e-9);
    EXPECT_NEAR(VehicleArt::art_length("tram_long"), 40 + 2.4 * 88, 1e-9);
}

TEST_F(VehicleArtTest, PantographRidesOnTheMiddleSegment) {
    const struct {
        const char* model;
        int segments;
        int carrier;
    } cases[] = {{"tram_short", 2, 1}, {"tram_classic", 3, 1}, {"tram_long", 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(VehicleModels::info(c.model).segments, c.segments);
        const auto shapes = VehicleArt::procedural(c.model);
        // The carrier is half the segment count, rounded down: 2 and 3 segments give 1, 4 give 2.
        // With two segments that is the front one.
        EXPECT_EQ(only(shapes, "pantograph").segment, c.carrier);
        EXPECT_TRUE(parts(shapes, "pole").empty());
        // Two bogies of two wheels under every segment.
        EXPECT_EQ(parts(shapes, "tyre").size(), 4u * c.segments);
    }
}

TEST_F(VehicleArtTest, TrolleyPolesRiseBackwardFromTheRearSegment) {
    const auto shapes = VehicleArt::procedural("trolley_articulated");
    const auto poles = parts(shapes, "pole");
    ASSERT_EQ(poles.size(), 2u);
    for (const ArtShape* pole : poles) {
        // Segment 0 is the rear one.
        EXPECT_EQ(pole->segment, 0);
        // The points run from the base to the tip. x falls toward the rear and y falls upward, so
        // the tip has the smaller value in both.
        EXPECT_LT(pole->points.back().x(), pole->points.front().x());
        EXPECT_LT(pole->points.back().y(), pole->points.front().y());
    }
    EXPECT_TRUE(parts(shapes, "pantograph").empty());
}

TEST_F(VehicleArtTest, BusWheels) {
    // bus_solo: one segment from 6 to 115.6.
    const auto solo = VehicleArt::procedural("bus_solo");
    auto tyres = parts(solo, "tyre");
    ASSERT_EQ(tyres.size(), 2u);
    // The art length of 121.6 less 6 at each end.
    const double w = 109.6;
    std::vector<double> xs;
    for (const ArtShape* t : tyres) xs.push_back(t->centre.x());
    // Sorted so that the check does not depend on the order in which the wheels are drawn.
    std::sort(xs.begin(), xs.end());
    // The rear wheel, at 6 + 24.112 = 30.112; the front one is measured back from the front end,
    // 115.6 - 21.92 = 93.68.
    EXPECT_NEAR(xs[0], 6 + 0.22 * w, 1e-9);
    EXPECT_NEAR(xs[1], 115.6 - 0.2 * w, 1e-9);
    EXPECT_NEAR(tyres.front()->radius, 5.6, 1e-9);

    // bus_articulated: two wheels close together near the rear of the rear
    // segment, one near the front of the front segment.
    const auto articulated = VehicleArt::procedural("bus_articulated");
    tyres = parts(articulated, "tyre");
    ASSERT_EQ(tyres.size(), 3u);
    const double length = VehicleArt::art_length("bus_articulated");
    // Two equal segments share what is left after 6 at each end and a gap of 5 between them.
    const double seg = (length - 12 - 5) / 2;
    std::vector<std::pair<int, double>> wheels;
    for (const ArtShape* t : tyres) wheels.emplace_back(t->segment, t->centre.x());
    // Pairs sort by segment first and by x within it, which puts the two rear wheels first and the
    // front one last.
    std::sort(wheels.begin(), wheels.end());
    EXPECT_EQ(wheels[0].first, 0);
    EXPECT_EQ(wheels[1].first, 0);
    EXPECT_NEAR(wheels[0].second, 6 + 0.18 * seg, 1e-9);
    EXPECT_NEAR(wheels[1].second, 6 + 0.22 * seg, 1e-9);
    EXPECT_EQ(wheels[2].first, 1);
    EXPECT_NEAR(wheels[2].second, length - 6 - 0.2 * seg, 1e-9);
}

TEST_F(VehicleArtTest, DoorsPerModel) {
    // Cells per segment (rear first) decide: a bus has doors in its first and
    // last cells and the middle one past five cells; a tram in its second and
    // second-to-last cells.
    const struct {
        const char* model;
        int doors;
    } cases[] = {
        {"bus_midi", 3},             // 6 cells
        {"bus_solo", 3},             // 7 cells
        {"bus_articulated", 4},      // 5 + 4 cells
        {"trolley_articulated", 4},  // 5 + 5 cells
        {"tram_short", 4},           // 4 + 4 cells
        {"tram_classic", 5},  // 4 + 4 + 3 cells: the front's second cell is also its second-to-last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto shapes = VehicleArt::procedural(c.model);
        const auto doors = parts(shapes, "door");
        EXPECT_EQ(static_cast<int>(doors.size()), c.doors);
        // Each door has exactly one split line, so both counts must match.
        EXPECT_EQ(parts(shapes, "door_split").size(), doors.size());
        // Every pane, door or window, gets a glint.
        EXPECT_EQ(parts(shapes, "glint").size(), doors.size() + parts(shapes, "window").size());
    }
    // bus_midi's band runs from 10 to 83.4: 6 cells of 12.23, each pane 1 in
    // from its cell's left and 1.5 from its right; doors reach 8 above the bottom.
    const auto midi = VehicleArt::procedural("bus_midi");
    const auto midi_doors = parts(midi, "door");
    ASSERT_EQ(midi_doors.size(), 3u);
    // The first door listed is the rearmost: it begins 1 inside the band's start at 10 and is
    // 12.233 - 2.5 = 9.733 wide.
    EXPECT_NEAR(midi_doors[0]->rect.left(), 11, 1e-9);
    EXPECT_NEAR(midi_doors[0]->rect.width(), 73.4 / 6 - 2.5, 1e-9);
    EXPECT_NEAR(midi_doors[0]->rect.top(), 16, 1e-9);
    EXPECT_NEAR(midi_doors[0]->rect.bottom(), 34, 1e-9);
}

TEST_F(VehicleArtTest, ComfortBusAndGasBusLiveries) {
    auto shapes = VehicleArt::procedural("bus_comfort");
    // This model changes only the stripe and adds a roof box; its body keeps the common colour and
    // the box the common shade.
    EXPECT_EQ(only(shapes, "stripe").color, RgbColor::hex(0x1d2b3a));
    EXPECT_EQ(only(shapes, "body").color, VehicleArt::COLOR_BODY);
    EXPECT_EQ(only(shapes, "roof_box").color, VehicleArt::COLOR_BODY_SHADE);

    shapes = VehicleArt::procedural("bus_cng");
    // The expected colours are read from the model's own data, so a change of its palette needs no
    // change here.
    const Balance::ModelColors colors = *VehicleModels::info("bus_cng").colors;
    EXPECT_EQ(only(shapes, "body").color, RgbColor::hex(colors.body));
    // The roof entry of the palette colours the stripe, while the roof box takes the body colour
    // darkened by 0.18.
    EXPECT_EQ(only(shapes, "stripe").color, RgbColor::hex(colors.roof));
    EXPECT_EQ(only(shapes, "roof_box").color, RgbColor::hex(colors.body).darkened(0.18));
    // Colours of its own do not make a model a seasonal one, so no decoration may appear.
    for (const char* decoration : {"light", "wreath", "pumpkin", "egg"})
        EXPECT_TRUE(parts(shapes, decoration).empty());

    shapes = VehicleArt::procedural("bus_solo");
    EXPECT_TRUE(parts(shapes, "roof_box").empty());
    EXPECT_EQ(only(shapes, "stripe").color, VehicleArt::TYPE_STRIPE[0]);
}

TEST_F(VehicleArtTest, SeasonalDecorations) {
    auto shapes = VehicleArt::procedural("bus_christmas");
    EXPECT_FALSE(parts(shapes, "light").empty());
    // Exactly one wreath, drawn as a ring and not as a filled shape.
    EXPECT_EQ(only(shapes, "wreath").kind, ArtShape::Kind::RING);
    shapes = VehicleArt::procedural("bus_halloween");
    EXPECT_EQ(only(shapes, "pumpkin").segment, 0);
    EXPECT_EQ(parts(shapes, "eye").size(), 2u);
    shapes = VehicleArt::procedural("tram_easter");
    const auto eggs = parts(shapes, "egg");
    ASSERT_EQ(eggs.size(), 6u);
    // Eggs are taller than wide: a radius of 2.6 stretched by 1.35 gives 3.51.
    EXPECT_NEAR(eggs[0]->radius_y, 2.6 * 1.35, 1e-9);
    // The fifth egg has the first one's colour again, as in a cycle of four.
    EXPECT_EQ(eggs[4]->color, eggs[0]->color);
}

TEST_F(VehicleArtTest, UnknownModelDrawsNothing) {
    EXPECT_TRUE(VehicleArt::procedural("bus_rocket").empty());
    EXPECT_FALSE(VehicleArt::picture("bus_rocket").has_value());
    // An id that climbs out of the vehicle folder gives no picture either, since it names no model
    // in the catalogue.
    EXPECT_FALSE(VehicleArt::picture("../../icons/help").has_value());
    VehicleArt art;
    art.set_model_id("bus_rocket");
    art.resize(200, 80);
    EXPECT_EQ(painted_pixels(rendered(art)), 0);
}

TEST_F(VehicleArtTest, EveryModelIsDrawnAtAnySize) {
    for (const Balance::VehicleModelRow& row : Balance::VEHICLE_MODELS) {
        SCOPED_TRACE(std::string(row.id));
        VehicleArt art;
        art.set_model_id(std::string(row.id));
        art.resize(240, 92);
        const int painted = painted_pixels(rendered(art));
        // The bounds catch both an almost empty picture and one that fills its whole box: of 240 *
        // 92 = 22080 pixels, between 5000 and 19872 may be painted.
        EXPECT_GT(painted, 5000);
        EXPECT_LT(painted, 240 * 92 / 10 * 9);
        // With either side at zero there is no room to scale into, and painting has to end without
        // drawing anything.
        art.resize(0, 92);
        EXPECT_EQ(painted_pixels(rendered(art)), 0);
        art.resize(240, 0);
        EXPECT_EQ(painted_pixels(rendered(art)), 0);
    }
}

TEST_F(VehicleArtTest, APictureFileWinsForCatalogueModelsOnly) {
    const test_support::TempFolder assets("vehicle_art_test_assets");
    const std::filesystem::path& root = assets.path();
    std::filesystem::create_directories(root / "ui/vehicles");
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(
        red.save(QString::fromStdString((root / "ui/vehicles/bus_christmas.png").string())));
    // The file for the unknown model really exists, so the missing picture below can only come
    // from the catalogue check and not from a missing file.
    ASSERT_TRUE(red.save(QString::fromStdString((root / "ui/vehicles/bus_rocket.png").string())));
    // Replaces the root set in `SetUp`; from here on only the two files just written can be found.
    roots.set_asset_root(root);

    EXPECT_TRUE(VehicleArt::picture("bus_christmas").has_value());
    EXPECT_FALSE(VehicleArt::picture("bus_rocket").has_value());
    // A catalogue model without a file has no picture.
    EXPECT_FALSE(VehicleArt::picture("bus_solo").has_value());

    VehicleArt art;
    art.set_model_id("bus_christmas");
    // A square control around a 2:1 picture tells uniform scaling from stretching: the smaller of
    // 200 / 40 and 200 / 20 is 5, which leaves 50 free rows above and below.
    art.resize(200, 200);
    const QImage shot = rendered(art);
    // Scaled uniformly (x5) and centred: 200 x 100 in the middle band.
    EXPECT_EQ(shot.pixel(100, 100), qRgb(255, 0, 0));
    // Just inside the top left corner of the band, which covers rows 50 to 149; the next check at
    // row 40 lies above it and must stay transparent.
    EXPECT_EQ(shot.pixel(5, 55), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(shot.pixel(100, 40)), 0);
}

}  // namespace
