// Quelmora: a river city. The river runs from the north-west corner to the
// south; the hilly west bank is quiet housing around a main square, the east
// bank holds the old town inside a ring avenue, the university quarter north
// of it, Zugló and its park to the north-east, the housing estate at the end
// of the eastern avenue, the market and the factory quarter to the south-east
// and garden land in the south that fills with houses over the years.
//
// Roads end exactly on the road they join, so the network build finds one
// junction there; crossings are kept well apart and steep.

#include "city_plan.h"

#include <algorithm>
#include <cmath>

#include "map_builder.h"

// Size of the map. Roads drawn to 0, W or H run out to its edge, and the outer zones use the same
// limits.
static constexpr double W = 2600.0;
static constexpr double H = 1600.0;

// The river's centre line, from above the north edge to below the south edge.
static const std::vector<Vec2> RIVER_CONTROLS = {{395, -40}, {455, 140},  {590, 370},  {725, 610},
                                                 {790, 850}, {805, 1090}, {775, 1340}, {725, 1640}};

// The river as one smoothed line that water, quays and bridges are all measured from, so moving a
// control point moves them together. The controls start above 0 and end below H, so a height on
// the map finds a real point of the line.
struct River {
    std::vector<Vec2> line = smooth_points(RIVER_CONTROLS, 4.0);

    // Takes the first piece of the line that spans y and interpolates along it, which gives one
    // clear answer because the controls run steadily downward. Heights beyond either end get the x
    // of that end. The lower limit on the divisor keeps a level piece from dividing by zero.
    double x_at(double y) const {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            if (line[i].y <= y && line[i + 1].y >= y) {
                const double t = (y - line[i].y) / std::max(line[i + 1].y - line[i].y, 1e-9);
                return line[i].x + (line[i + 1].x - line[i].x) * t;
            }
        }
        return y < line.front().y ? line.front().x : line.back().x;
    }
    // Half the width swings gently between 41 and 53, so the banks do not look ruled.
    static double half_width(double y) { return 47.0 + 6.0 * std::sin(y / 260.0); }

    // Sets a point off to both sides of the centre line at each sample. The direction there comes
    // from the neighbours before and after; at the two ends the point itself stands in for the
    // missing one.
    std::vector<Vec2> polygon() const {
        std::vector<Vec2> right, left;
        const auto pts = smooth_points(RIVER_CONTROLS, 40.0);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[i == 0 ? 0 : i - 1];
            const Vec2 b = pts[i + 1 == pts.size() ? i : i + 1];
            const Vec2 n = (b - a).normalized().orthogonal();
            const double w = half_width(pts[i].y);
            right.push_back(pts[i] - n * w);
            left.push_back(pts[i] + n * w);
        }
        std::vector<Vec2> poly = right;
        // The second side is appended backwards so the outline goes down one bank and up the other
        // instead of crossing itself.
        poly.insert(poly.end(), left.rbegin(), left.rend());
        return poly;
    }

    // The centre line from one height to another, every 100 pixels.
    std::vector<Vec2> centre(double y0, double y1) const {
        std::vector<Vec2> pts;
        const double step = y1 > y0 ? 100.0 : -100.0;
        // The step carries the sign of the direction, so one test serves both ways. It stops short
        // of y1, which is then added exactly: from 1240 to 0 this gives 1240, 1140 and so on to
        // 40, then 0.
        for (double y = y0; (y1 - y) * step > 0; y += step) pts.push_back({x_at(y), y});
        pts.push_back({x_at(y1), y1});
        return pts;
    }

    // A road following the river at a horizontal distance, north edge to south edge.
    std::vector<Vec2> bank_road(double offset) const {
        // The last sample falls on the south edge because H is a multiple of 100; with another
        // height the road would end short of it.
        std::vector<Vec2> pts;
        for (double y = 0; y <= H; y += 100) pts.push_back({x_at(y) + offset, y});
        return pts;
    }
};

// The centre line of a road between two heights, in the order asked for.
static std::vector<Vec2> along_y(const RoadPath& road, double y0, double y1) {
    // Both ends are measured exactly on the road and only samples strictly between the two heights
    // are added, so the piece meets a neighbour cut at the same height. The road must run north to
    // south, as the two quays do, for the samples to come in the right order.
    std::vector<Vec2> out;
    out.push_back(MapBuilder::at_y(road, y0, road.centerline(4).front().x));
    for (Vec2 p : road.centerline(20)) {
        if (p.y > std::min(y0, y1) && p.y < std::max(y0, y1)) out.push_back(p);
    }
    out.push_back(MapBuilder::at_y(road, y1, road.centerline(4).front().x));
    // Samples were collected north to south. Going up, as from Y_MID to Y_NORTH, only they are
    // turned round, since the two ends already stand in the order asked for.
    if (y0 > y1) std::reverse(out.begin() + 1, out.end() - 1);
    return out;
}

// The centre line of a road between two of its points, nearest to a and b.
static std::vector<Vec2> between(const RoadPath& road, Vec2 a, Vec2 b) {
    // Finds the sample nearest to each end, copies the run between them and then replaces the
    // outer two with exact points on the road. The order of a and b decides the direction of the
    // result.
    const auto pts = road.centerline(10);
    auto index_of = [&](Vec2 p) {
        std::size_t best = 0;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (pts[i].distance_squared_to(p) < pts[best].distance_squared_to(p)) best = i;
        return best;
    };
    const std::size_t ia = index_of(a), ib = index_of(b);
    std::vector<Vec2> out;
    if (ia <= ib)
        for (std::size_t i = ia; i <= ib; ++i) out.push_back(pts[i]);
    else
        for (std::size_t i = ia + 1; i-- > ib;) out.push_back(pts[i]);
    // Samples can lie some pixels away from the points asked for, and this closes that gap. If
    // both ends fall on the same sample, one point remains and it ends up as the one nearest to b.
    out.front() = MapBuilder::nearest(road, a);
    out.back() = MapBuilder::nearest(road, b);
    return out;
}

// Strings pieces of outline together. A point within half a pixel of the last one kept is dropped,
// so pieces that share a corner do not double it. The first and last points of the result are not
// compared.
static std::vector<Vec2> join(std::initializer_list<std::vector<Vec2>> parts) {
    std::vector<Vec2> out;
    for (const auto& part : parts) {
        for (Vec2 p : part) {
            if (out.empty() || out.back().distance_to(p) > 0.5) out.push_back(p);
        }
    }
    return out;
}

// Shorthand for the growth lists below, where the steps of one zone stand in order of date.
static GrowthStep step(int year, int month, Zone zone, int level, const char* key) {
    return GrowthStep{year, month, zone, level, key};
}

// Builds water first, then roads, then zones. The order matters: later roads measure their ends on
// earlier ones, and zone outlines are cut from finished roads. Heights and columns are named once
// and shared by streets and zones, so changing one moves both.
std::unique_ptr<CityMapData> build_quelmora() {
    auto map = std::make_unique<CityMapData>("ProtoCity");
    map->city_name = "Quelmora";
    map->map_size = {W, H};
    map->camera_start = {1150, 830};
    MapBuilder b(*map);
    const River river;

    auto& water = b.folder(*map, "Water");
    auto& zones = b.folder(*map, "Zones");
    auto& roads = b.folder(*map, "Roads");

    // What the builder adds goes below the node entered last, so each enter has to come before the
    // roads or zones meant for that node.
    b.enter(water);
    b.water("Folyó", river.polygon());

    // ---------------------------------------------------------------- roads
    // Along the river and over it.
    auto& banks = b.group(roads, "Rakpartok", {});
    b.enter(banks);
    // The quays lie 140 to the left and 130 to the right of the centre line, measured level. Even
    // where the river slants this leaves room for its half width of at most 53. Both are kept by
    // reference because bridges, streets and zones are measured on them.
    auto& also_rakpart = b.road("Alsó rakpart", STREET, river.bank_road(-140), true);
    auto& parti_sor = b.road("Parti sor", STREET, river.bank_road(130), true);
    const double Y_NORTH = 440, Y_MID = 830, Y_SOUTH = 1240;
    const double X_SAS = 1130, X_BASTYA = 1330;
    // The last argument is a rough x on the road: it picks the crossing if there are several and
    // is the fallback if there is none. Each bridge joins two points at one height, so it lies
    // level and is about 270 long.
    const Vec2 north_w = MapBuilder::at_y(also_rakpart, Y_NORTH, 500),
               north_e = MapBuilder::at_y(parti_sor, Y_NORTH, 760);
    const Vec2 mid_w = MapBuilder::at_y(also_rakpart, Y_MID, 650),
               mid_e = MapBuilder::at_y(parti_sor, Y_MID, 920);
    const Vec2 south_w = MapBuilder::at_y(also_rakpart, Y_SOUTH, 650),
               south_e = MapBuilder::at_y(parti_sor, Y_SOUTH, 920);
    b.road("Északi híd", STREET, {north_w, north_e});
    b.road("Nagy híd", AVENUE, {mid_w, mid_e});
    b.road("Déli híd", STREET, {south_w, south_e});

    // The ring avenue around the old town and the avenues through it.
    auto& avenues = b.group(roads, "Sugárutak", {});
    b.enter(avenues);
    // An open curve from the east end of the north bridge to the east end of the south bridge;
    // Parti sor closes the loop on the river side. Columns such as X_SAS therefore cut it twice,
    // once in the north and once in the south.
    auto& ring = b.road("Nagykörút", AVENUE,
                        {north_e,
                         {1000, 425},
                         {1320, 468},
                         {1505, 640},
                         {1548, 830},
                         {1495, 1025},
                         {1300, 1185},
                         {1060, 1238},
                         south_e},
                        true);
    // Square centres, bridge and avenues share the height 830. Vár út, Nagy híd, Hídfő út and
    // Keleti út thus form one straight line from x = 415, the east side of Fő tér, to x = 2115,
    // the west side of Keleti tér.
    const Vec2 ring_east = MapBuilder::at_y(ring, Y_MID, 1548);
    const Vec2 keleti_centre{2200, 830};
    const double keleti_r = 85;
    const Vec2 fo_ter_centre{330, 830};
    const double fo_ter_r = 85;
    b.road("Hídfő út", AVENUE, {mid_e, ring_east});
    b.road("Keleti út", AVENUE, {ring_east, MapBuilder::on_circle(keleti_centre, keleti_r, 180)});
    b.road("Vár út", AVENUE, {MapBuilder::on_circle(fo_ter_centre, fo_ter_r, 0), mid_w});

    // The old town: a tight grid with one-way pairs.
    auto& old_town = b.group(roads, "Belváros", {});
    b.enter(old_town);
    // The y hints choose the two ends. At x = 1130 the ring passes at roughly 440 and 1220, so 420
    // selects the north crossing and 1235 the south one. The points run southward here and
    // northward in Bástya utca.
    b.road("Sas utca", ONE_WAY,
           {MapBuilder::at_x(ring, X_SAS, 420), MapBuilder::at_x(ring, X_SAS, 1235)});
    b.road("Bástya utca", ONE_WAY,
           {MapBuilder::at_x(ring, X_BASTYA, 1180), MapBuilder::at_x(ring, X_BASTYA, 470)});
    // The height 620 equals Y_TO, so this street and Tó utca reach the ring at the same point.
    // Change both together.
    b.road("Kapu utca", ONE_WAY,
           {MapBuilder::at_y(ring, 620, 1500), MapBuilder::at_y(parti_sor, 620, 850)});
    // Likewise 1030 equals Y_VIRAG, which makes Virág utca the continuation of this street beyond
    // the ring.
    b.road("Malom utca", ONE_WAY,
           {MapBuilder::at_y(parti_sor, 1030, 920), MapBuilder::at_y(ring, 1030, 1490)});

    // North: the university and hospital quarter, Zugló and its park.
    auto& north = b.group(roads, "Észak", {});
    b.enter(north);
    const double X_HATAR = 1580, X_ZUGLOI = 1740, X_LIGET = 1970, X_ERDO = 2200;
    const double Y_EGYETEM = 250, Y_RET = 430, Y_TO = 620;
    // Starts at (2200, 745), the top of Keleti tér. Centre and radius are enough to work that out,
    // so the roundabout itself can be added later.
    b.road("Erdősor", STREET, {MapBuilder::on_circle(keleti_centre, keleti_r, 90), {X_ERDO, 0}});
    b.road("Egyetem utca", STREET,
           {MapBuilder::at_y(parti_sor, Y_EGYETEM, 640), {X_ERDO, Y_EGYETEM}});
    // Uses the same column and hint as the north end of Sas utca, so both streets meet the ring in
    // one junction. Tudós utca does the same with Bástya utca.
    b.road("Kórház utca", STREET, {MapBuilder::at_x(ring, X_SAS, 420), {X_SAS, 0}});
    b.road("Könyvtár utca", STREET, {MapBuilder::at_x(ring, 910, 430), {910, 0}});
    b.road("Tudós utca", STREET, {MapBuilder::at_x(ring, X_BASTYA, 470), {X_BASTYA, Y_EGYETEM}});
    b.road("Határ utca", STREET, {{X_HATAR, Y_EGYETEM}, {X_HATAR, Y_RET}});
    b.road("Rét utca", STREET,
           {{X_HATAR, Y_RET}, {X_ZUGLOI, Y_RET - 12}, {X_LIGET, Y_RET + 18}, {X_ERDO, Y_RET}},
           true);
    // Begins on Liget utca, whose column is X_LIGET, and stops as a dead end.
    b.road("Akác köz", STREET, {{X_LIGET, 350}, {2060, 340}, {2115, 355}}, true);
    b.road("Tó utca", STREET, {MapBuilder::at_y(ring, Y_TO, 1510), {X_ERDO, Y_TO}});

    // East: the streets across the avenue, the housing estate beyond the roundabout.
    auto& east = b.group(roads, "Kelet", {});
    b.enter(east);
    const double Y_VIRAG = 1030, Y_VASAR = 1200, Y_GYARI = 1400, Y_RAKTAR = 1520;
    const double X_PIAC = 1620, X_PANEL = 2430;
    const Vec2 piac_centre{X_PIAC, Y_GYARI};
    const double piac_r = 70;
    b.road("Zuglói utca", STREET, {{X_ZUGLOI, 0}, {X_ZUGLOI, Y_VIRAG}});
    b.road("Liget utca", STREET, {{X_LIGET, 0}, {X_LIGET, H}});
    // The curve has a point every 45 degrees from its start angle, so the arms at 0, 90, 180 and
    // 270 degrees land on points of the curve itself.
    b.roundabout("Keleti tér", keleti_centre, keleti_r, 180);
    b.road("Gyár utca", STREET, {MapBuilder::on_circle(keleti_centre, keleti_r, 270), {X_ERDO, H}});
    b.road("Tömb utca", STREET, {MapBuilder::on_circle(keleti_centre, keleti_r, 0), {W, 830}});
    b.road("Kilátó utca", STREET, {{X_ERDO, Y_TO}, {W, Y_TO}});
    b.road("Panel utca", STREET, {{X_PANEL, Y_TO}, {X_PANEL, Y_VIRAG}});
    // The two lanes here leave Panel utca at X_PANEL and end blind; their first point must stay on
    // that column to be connected.
    b.road("Toronyház köz", STREET, {{X_PANEL, 740}, {2490, 735}, {2530, 760}}, true);
    b.road("Kilátó köz", STREET, {{X_PANEL, 930}, {2350, 925}, {2320, 950}}, true);
    b.road("Lakótelepi utca", STREET, {{X_ERDO, Y_VIRAG}, {W, Y_VIRAG}});
    b.road("Virág utca", STREET, {MapBuilder::at_y(ring, Y_VIRAG, 1500), {X_ERDO, Y_VIRAG}});

    // South: the market square, the factory quarter and the garden land.
    auto& south = b.group(roads, "Dél", {});
    b.enter(south);
    b.roundabout("Piac tér", piac_centre, piac_r, 90);
    // From (1620, 1330), the top of Piac tér, up to Virág utca. Vásár utca then starts on this
    // street at height 1200.
    b.road("Piac utca", STREET,
           {MapBuilder::on_circle(piac_centre, piac_r, 90), {X_PIAC, Y_VIRAG}});
    b.road("Vásár utca", STREET, {{X_PIAC, Y_VASAR}, {W, Y_VASAR}});
    b.road("Déli út", STREET,
           {MapBuilder::at_y(parti_sor, Y_GYARI, 900),
            MapBuilder::on_circle(piac_centre, piac_r, 180)});
    b.road("Gyári út", STREET, {MapBuilder::on_circle(piac_centre, piac_r, 0), {W, Y_GYARI}});
    b.road("Kert utca", STREET, {MapBuilder::on_circle(piac_centre, piac_r, 270), {X_PIAC, H}});
    // Continues Sas utca south of the ring from the same crossing. The curve passes through its
    // controls, so it meets Déli út exactly at (1185, 1400).
    b.road("Kertész utca", STREET,
           {MapBuilder::at_x(ring, X_SAS, 1235),
            {1150, 1320},
            {1185, Y_GYARI},
            {1200, 1500},
            {1185, H}},
           true);
    // Its first point lies on Déli út, which runs level at Y_GYARI.
    b.road("Malomkert utca", STREET, {{1010, Y_GYARI}, {1000, 1480}, {1030, 1545}}, true);
    b.road("Kalász utca", STREET, {MapBuilder::at_x(ring, X_BASTYA, 1180), {X_BASTYA, H}});
    b.road("Raktár utca", STREET, {{X_LIGET, Y_RAKTAR}, {W, Y_RAKTAR}});

    // West bank: curving streets on the hill around the main square.
    auto& west = b.group(roads, "Nyugat", {});
    b.enter(west);
    // The roundabout comes first here, but its streets again rely only on centre and radius. Kút,
    // Rózsa, Híd and Fürdő utca are kept by reference because streets below end on them.
    b.roundabout("Fő tér", fo_ter_centre, fo_ter_r, 0);
    b.road("Szőlő utca", STREET,
           {MapBuilder::on_circle(fo_ter_centre, fo_ter_r, 90),
            {320, 620},
            {290, 450},
            {240, 300},
            {190, 150},
            {160, 0}},
           true);
    auto& kut = b.road("Kút utca", STREET,
                       {MapBuilder::on_circle(fo_ter_centre, fo_ter_r, 270),
                        {345, 1060},
                        {330, 1250},
                        {290, 1420},
                        {270, H}},
                       true);
    b.road("Hegyi út", STREET,
           {MapBuilder::on_circle(fo_ter_centre, fo_ter_r, 180), {150, 805}, {70, 770}, {0, 755}},
           true);
    auto& rozsa = b.road(
        "Rózsa utca", STREET,
        {MapBuilder::at_y(also_rakpart, 560, 560), {430, 545}, {250, 585}, {100, 610}, {0, 615}},
        true);
    // Starts at the west end of the north bridge, as Fürdő utca does at the south bridge, so each
    // bridge leads straight into a street.
    auto& hid_utca =
        b.road("Híd utca", STREET, {north_w, {380, 400}, {240, 360}, {100, 300}, {0, 280}}, true);
    auto& furdo = b.road("Fürdő utca", STREET,
                         {south_w, {520, 1215}, {400, 1235}, {200, 1290}, {0, 1310}}, true);
    // Joins Híd utca to Fürdő utca and crosses Rózsa utca and Hegyi út on the way. Both must exist
    // before it, since its ends are measured on them.
    b.road("Hegyoldal utca", STREET,
           {MapBuilder::at_x(hid_utca, 150, 320),
            {135, 500},
            {120, 700},
            {140, 1000},
            MapBuilder::at_x(furdo, 160, 1290)},
           true);
    // This street and Hajó utca both start at (530, 830) on Vár út, one going south and one north,
    // and make a single crossing there.
    b.road("Fő utca", STREET, {{530, Y_MID}, MapBuilder::at_x(furdo, 530, 1215)});
    b.road("Hajó utca", STREET, {{530, Y_MID}, {505, 700}, MapBuilder::at_x(rozsa, 445, 545)},
           true);
    b.road("Fenyő utca", STREET, {MapBuilder::at_y(kut, 1110, 345), {270, 1125}, {205, 1150}},
           true);

    // ---------------------------------------------------------------- zones
    b.enter(zones);
    // West bank.
    b.zone("Hegyvidék", Zone::RESIDENTIAL, 1,
           join({{{0, 0}},
                 along_y(also_rakpart, 0, 560),
                 between(rozsa, MapBuilder::at_y(also_rakpart, 560, 560), {0, 615})}));
    // Down the quay and back up the middle of the river, so the strip reaches under the water and
    // leaves no gap along the curved bank. Korzó and Déli part do the same on the other side.
    b.zone("Parti sétány", Zone::PARK, 1, join({along_y(also_rakpart, 0, H), river.centre(H, 0)}));
    // The last five points step around the rectangle of Fő tér, 200 to 460 by 700 to 960, so the
    // two zones share an edge instead of overlapping.
    b.zone("Vízváros", Zone::RESIDENTIAL, 2,
           join({between(rozsa, {330, 560}, MapBuilder::at_y(also_rakpart, 560, 560)),
                 along_y(also_rakpart, 560, Y_SOUTH),
                 between(furdo, south_w, {345, 1230}),
                 {{345, 1230}, {345, 960}, {460, 960}, {460, 700}, {330, 700}}}));
    // The islands of the roundabouts are small gardens.
    auto island = [&](const char* name, Vec2 centre, double r) {
        std::vector<Vec2> ring_pts;
        for (int i = 0; i < 12; ++i) ring_pts.push_back(MapBuilder::on_circle(centre, r, 30.0 * i));
        b.zone(name, Zone::PARK, 1, ring_pts);
    };
    island("Fő téri kert", fo_ter_centre, fo_ter_r - 12);
    b.zone("Fő tér", Zone::COMMERCIAL, 2, {{200, 700}, {460, 700}, {460, 960}, {200, 960}});
    // Wraps the west side of Fő tér and shares the points (130, 600) and (140, 1290) with
    // Szőlőhegy, so a change to either has to be made in both zones.
    b.zone("Rózsadomb", Zone::RESIDENTIAL, 2,
           {{130, 600},
            {330, 570},
            {330, 700},
            {200, 700},
            {200, 960},
            {345, 960},
            {345, 1240},
            {140, 1290}});
    b.zone("Szőlőhegy", Zone::EMPTY, 1, {{0, 615}, {130, 600}, {140, 1290}, {0, 1310}}).growth = {
        step(2030, 4, Zone::RESIDENTIAL, 1, "GROWTH_SZOLOHEGY"),
        step(2031, 6, Zone::RESIDENTIAL, 2, "GROWTH_SZOLOHEGY_2")};
    // Fürdő utca is drawn from the bridge westward and is taken here in reverse. Its end repeats
    // the corner (0, 1310), which join drops.
    b.zone("Kertváros", Zone::RESIDENTIAL, 1,
           join({{{0, 1310}},
                 between(furdo, {0, 1310}, south_w),
                 along_y(also_rakpart, Y_SOUTH, H),
                 {{0, H}}}))
        .growth = {step(2028, 6, Zone::RESIDENTIAL, 2, "GROWTH_KERTVAROS")};

    // East bank, north.
    const Vec2 ring_910 = MapBuilder::at_x(ring, 910, 430),
               ring_1060 = MapBuilder::at_x(ring, X_SAS, 420);
    // Bounded by Könyvtár utca at 910, Kórház utca at 1130, Egyetem utca above and the ring below,
    // the ring being followed from east to west.
    b.zone("Egyetemkert", Zone::PARK, 1,
           join({{{910, Y_EGYETEM}, {X_SAS, Y_EGYETEM}}, between(ring, ring_1060, ring_910)}));
    // Follows the ring up to 910, climbs around Egyetemkert and comes back to the ring at X_SAS,
    // which leaves the park out as a notch.
    b.zone("Egyetemváros", Zone::OFFICE, 2,
           join({along_y(parti_sor, 0, Y_NORTH),
                 between(ring, north_e, ring_910),
                 {{910, Y_EGYETEM}, {X_SAS, Y_EGYETEM}},
                 between(ring, ring_1060, MapBuilder::at_y(ring, Y_TO, 1510)),
                 {{X_HATAR, Y_TO}, {X_HATAR, 0}}}))
        .growth = {step(2027, 11, Zone::OFFICE, 3, "GROWTH_EGYETEMVAROS")};
    b.zone("Zugló", Zone::RESIDENTIAL, 2,
           {{X_HATAR, 0}, {X_ERDO, 0}, {X_ERDO, Y_TO}, {X_HATAR, Y_TO}});
    b.zone("Városliget", Zone::PARK, 1, {{X_ERDO, 0}, {W, 0}, {W, Y_TO}, {X_ERDO, Y_TO}});
    b.zone("Korzó", Zone::PARK, 1,
           join({along_y(parti_sor, 0, Y_SOUTH), river.centre(Y_SOUTH, 0)}));

    // The old town, in four quarters around the avenue and Bástya utca.
    const Vec2 ring_sas_n = MapBuilder::at_x(ring, X_SAS, 420),
               ring_sas_s = MapBuilder::at_x(ring, X_SAS, 1235);
    // The four zones of the old town meet at (X_SAS, Y_MID), where Sas utca crosses Hídfő út. This
    // one closes by going up the quay from 830 to 440.
    b.zone("Belváros", Zone::COMMERCIAL, 3,
           join({between(ring, north_e, ring_sas_n),
                 {{X_SAS, Y_MID}, mid_e},
                 along_y(parti_sor, Y_MID, Y_NORTH)}));
    // Its two straight sides need no points of their own: they run from the ring to the common
    // corner and from there back to the first point.
    b.zone("Hivatalnegyed", Zone::OFFICE, 3,
           join({between(ring, ring_sas_n, ring_east), {{X_SAS, Y_MID}}}));
    b.zone("Óváros", Zone::RESIDENTIAL, 3,
           join({{mid_e, {X_SAS, Y_MID}},
                 between(ring, ring_sas_s, south_e),
                 along_y(parti_sor, Y_SOUTH, Y_MID)}));
    b.zone("Csarnoknegyed", Zone::COMMERCIAL, 3,
           join({{{X_SAS, Y_MID}}, between(ring, ring_east, ring_sas_s)}));

    // East bank, east.
    const Vec2 ring_to = MapBuilder::at_y(ring, Y_TO, 1510),
               ring_virag = MapBuilder::at_y(ring, Y_VIRAG, 1500);
    b.zone("Tópark", Zone::PARK, 1,
           {{X_ZUGLOI, Y_TO}, {X_LIGET, Y_TO}, {X_LIGET, Y_MID}, {X_ZUGLOI, Y_MID}});
    island("Keleti téri kert", keleti_centre, keleti_r - 12);
    // The second to fifth points dip around Tópark, down to Y_MID between X_ZUGLOI and X_LIGET, so
    // the park is left out. The ring then leads back north to the start.
    b.zone("Ligetváros", Zone::RESIDENTIAL, 2,
           join({{ring_to,
                  {X_ZUGLOI, Y_TO},
                  {X_ZUGLOI, Y_MID},
                  {X_LIGET, Y_MID},
                  {X_LIGET, Y_TO},
                  {X_ERDO, Y_TO},
                  {X_ERDO, Y_VIRAG},
                  ring_virag},
                 between(ring, ring_virag, ring_to)}));
    b.zone("Keleti lakótelep", Zone::RESIDENTIAL, 3,
           {{X_ERDO, Y_TO}, {W, Y_TO}, {W, Y_VIRAG}, {X_ERDO, Y_VIRAG}});
    // The ring passes Y_VIRAG before it reaches the south end of Bástya utca, so this last piece
    // runs against its direction.
    b.zone("Virágkert", Zone::RESIDENTIAL, 1,
           join({{ring_virag, {X_ERDO, Y_VIRAG}, {X_ERDO, Y_VASAR}, {X_BASTYA, Y_VASAR}},
                 between(ring, MapBuilder::at_x(ring, X_BASTYA, 1180), ring_virag)}))
        .growth = {step(2028, 4, Zone::RESIDENTIAL, 2, "GROWTH_VIRAGKERT")};
    b.zone("Új központ", Zone::EMPTY, 1,
           {{X_ERDO, Y_VIRAG}, {W, Y_VIRAG}, {W, Y_VASAR}, {X_ERDO, Y_VASAR}})
        .growth = {step(2029, 9, Zone::COMMERCIAL, 2, "GROWTH_UJ_KOZPONT"),
                   step(2031, 3, Zone::COMMERCIAL, 3, "GROWTH_UJ_KOZPONT_2")};

    // East bank, south.
    island("Piac téri kert", piac_centre, piac_r - 12);
    b.zone("Piac tér", Zone::COMMERCIAL, 2,
           {{X_BASTYA, Y_VASAR}, {1800, Y_VASAR}, {1800, H}, {X_BASTYA, H}});
    b.zone("Gyárváros", Zone::OFFICE, 1, {{1800, Y_VASAR}, {W, Y_VASAR}, {W, H}, {1800, H}})
        .growth = {step(2028, 10, Zone::OFFICE, 2, "GROWTH_GYARVAROS"),
                   step(2030, 6, Zone::OFFICE, 3, "GROWTH_GYARVAROS_2")};
    // The three points from (1185, H) to (1180, Y_GYARI) follow Kertész utca and are repeated in
    // Malomkert. Keep the two lists equal, or a gap or overlap opens between the zones.
    b.zone("Déli kertek", Zone::EMPTY, 1,
           join({between(ring, south_e, MapBuilder::at_x(ring, X_BASTYA, 1180)),
                 {{X_BASTYA, H}, {1185, H}, {1200, 1500}, {1180, Y_GYARI}},
                 along_y(parti_sor, Y_GYARI, Y_SOUTH)}))
        .growth = {step(2027, 9, Zone::RESIDENTIAL, 1, "GROWTH_DELI_KERTEK"),
                   step(2029, 3, Zone::RESIDENTIAL, 2, "GROWTH_DELI_KERTEK_2")};
    b.zone("Malomkert", Zone::EMPTY, 1,
           join({along_y(parti_sor, Y_GYARI, H), {{1185, H}, {1200, 1500}, {1180, Y_GYARI}}}))
        .growth = {step(2027, 2, Zone::RESIDENTIAL, 1, "GROWTH_MALOMKERT"),
                   step(2029, 5, Zone::RESIDENTIAL, 2, "GROWTH_MALOMKERT_2")};
    // Takes over from Korzó at Y_SOUTH, so the green strip continues to the south edge.
    b.zone("Déli part", Zone::PARK, 1,
           join({along_y(parti_sor, Y_SOUTH, H), river.centre(H, Y_SOUTH)}));
    return map;
}
