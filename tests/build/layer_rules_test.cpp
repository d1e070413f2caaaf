// The include rules between the game's layers (see layer_rules.h), checked on
// the source tree as it stands when the test runs, so a new include needs no
// rebuild to be caught.
#include "layer_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <vector>

#include "include_scan.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// --- reading the include lines ----------------------------------------------------

TEST(IncludeScan, FindsTheDirectivesThePreprocessorSees) {
    const std::string text =
        "#include \"core/economy.h\"\n"                      // 1
        "  #  include <vector>  // the table\n"              // 2
        "// #include \"world/world.h\"\n"                    // 3
        "/* #include \"view/a.h\" */ #include \"ui/b.h\"\n"  // 4: not at the line's start
        "/* a comment\n"                                     // 5
        "#include \"game/game.h\"\n"                         // 6: inside the comment
        "*/\n"                                               // 7
        "const char* s = \"/*\"; int n = 1'000;\n"           // 8: opens no comment
        "#include \"platform/rng.h\"\n"                      // 9
        "#define HEADER \"map/x.h\"\n"                       // 10
        "#include <QString>";                                // 11, no newline at the end
    const std::vector<IncludeDirective> found = scan_includes(text);
    std::vector<std::string> seen;
    for (const IncludeDirective& d : found) {
        // Number, opening delimiter and name are joined into one string, such as "2 <vector", so a
        // single comparison checks all three fields and their order.
        seen.push_back(std::to_string(d.line) + (d.angled ? " <" : " \"") + d.name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1 \"core/economy.h", "2 <vector", "4 \"ui/b.h",
                                              "9 \"platform/rng.h", "11 <QString"}));
}

// --- the rules on a small made-up tree ---------------------------------------------

const std::set<std::string> FAKE_TREE = {
    "src/platform/rng.h",
    "src/core/economy.h",
    "src/map/map_file.h",
    "src/roads/lane.h",
    "src/transit/stop.h",
    "src/world/world.h",
    "src/view/painter.h",
    "src/ui/kit/kit_button.h",
    "src/ui/hud/hud.h",
    "src/ui/map_widget.h",
    "src/game/game.h",
    "src/main.cpp",
    "bench/support/bench_game.h",
    "tests/support/temp_folder.h",
};

// Stands in for the Qt installation. A name missing from the table gives "", the answer the rules
// expect for a header of no Qt module. The transparent std::less<> lets find take the string_view
// without building a string.
std::string fake_qt_module(std::string_view header) {
    static const std::map<std::string, std::string, std::less<>> modules = {
        {"QString", "QtCore"},    {"QPainter", "QtGui"},   {"QImage", "QtGui"},
        {"QWidget", "QtWidgets"}, {"QLabel", "QtWidgets"}, {"QSvgRenderer", "QtSvg"}};
    const auto it = modules.find(header);
    return it == modules.end() ? "" : it->second;
}

LayerRules fake_rules() {
    // The tree's keys use forward slashes, and generic_string gives that form on each platform.
    // build_config.h is left out of the tree on purpose of the lookup order: it can be found only
    // through the generated names.
    return LayerRules([](const fs::path& p) { return FAKE_TREE.count(p.generic_string()) != 0; },
                      fake_qt_module, {"build_config.h"});
}

struct RuleCase {
    const char* file;
    const char* include;
    bool angled;
    const char* problem;  // part of the complaint, "" when the include is fine
};

void expect_cases(std::span<const RuleCase> cases) {
    const LayerRules rules = fake_rules();
    for (const RuleCase& c : cases) {
        // The line number 1 is a filler; check does not read it.
        const std::string problem = rules.check(c.file, {1, c.include, c.angled});
        // The empty case needs its own branch, because each string contains "" and HasSubstr would
        // accept any complaint.
        if (*c.problem == '\0') {
            EXPECT_THAT(problem, IsEmpty()) << c.file << " includes " << c.include;
        } else {
            EXPECT_THAT(problem, HasSubstr(c.problem)) << c.file << " includes " << c.include;
        }
    }
}

TEST(LayerRules, KeepsTheOrderBetweenTheLayers) {
    // The two ways to miss differ. "bench/support/bench_game.h" from src/game is tried as
    // src/game/bench/... and src/bench/..., and neither exists.
    // "../../tests/support/temp_folder.h" normalizes to a file that does exist but belongs to no
    // layer.
    const RuleCase cases[] = {
        // down and within a layer
        {"src/core/economy.cpp", "platform/rng.h", false, ""},
        {"src/transit/stop.cpp", "stop.h", false, ""},
        {"src/map/map_file.cpp", "../core/economy.h", false, ""},
        {"src/view/painter.cpp", "world/world.h", false, ""},
        {"src/game/game.cpp", "ui/map_widget.h", false, ""},
        {"src/main.cpp", "game/game.h", false, ""},
        {"bench/city_bench.cpp", "support/bench_game.h", false, ""},
        {"bench/city_bench.cpp", "game/game.h", false, ""},
        // up, also by a relative path or through angle brackets
        {"src/platform/rng.cpp", "core/economy.h", false,
         "points up: platform may not include core"},
        {"src/roads/lane.cpp", "transit/stop.h", false, "points up: roads may not include transit"},
        {"src/world/world.cpp", "view/painter.h", false, "points up: world may not include view"},
        {"src/view/painter.cpp", "ui/hud/hud.h", false, "points up: view may not include ui"},
        {"src/ui/hud/hud.cpp", "game/game.h", false, "points up: ui may not include game"},
        {"src/core/economy.cpp", "../world/world.h", false,
         "points up: core may not include world"},
        {"src/core/economy.cpp", "world/world.h", true, "points up: core may not include world"},
        {"src/game/game.cpp", "bench/support/bench_game.h", false, "names no file"},
        {"src/core/economy.cpp", "../../tests/support/temp_folder.h", false, "reaches outside"},
        {"src/core/economy.cpp", "core/missing.h", false, "names no file"},
        // headers the build writes sit with the core layer
        {"src/core/build_info.cpp", "build_config.h", false, ""},
        {"src/platform/rng.cpp", "build_config.h", false,
         "points up: platform may not include core"},
        // sideways: the kit below the screens
        {"src/ui/hud/hud.cpp", "ui/kit/kit_button.h", false, ""},
        {"src/ui/map_widget.cpp", "ui/kit/kit_button.h", false, ""},
        {"src/ui/kit/kit_button.cpp", "ui/hud/hud.h", false, "sideways"},
        {"src/ui/kit/kit_button.cpp", "ui/map_widget.h", false, "sideways"},
    };
    expect_cases(cases);
}

TEST(LayerRules, KeepsQtOutOfTheSimulationAndWidgetsOutOfTheDrawing) {
    // queue and map guard against taking a lower-case standard header for a Qt one. QtCore/QString
    // gets its module from the path, as the fake table holds bare names only. The quoted QString
    // matches no project file first and then falls through to the Qt rule.
    const RuleCase cases[] = {
        {"src/core/economy.cpp", "vector", true, ""},
        {"src/core/economy.cpp", "queue", true, ""},
        {"src/map/map_file.cpp", "map", true, ""},
        {"src/platform/rng.cpp", "nlohmann/json.hpp", true, ""},
        {"src/world/world.cpp", "QString", true,
         "Qt header <QString> in the simulation layer world"},
        {"src/core/economy.cpp", "QtCore/QString", true, "in the simulation layer core"},
        {"src/core/economy.cpp", "qglobal.h", true, "in the simulation layer core"},
        {"src/core/economy.cpp", "QFutureThing", true, "in the simulation layer core"},
        {"src/transit/stop.cpp", "QString", false, "in the simulation layer transit"},
        {"src/core/economy.cpp", "economy.moc", false, "in the simulation layer core"},
        {"src/view/painter.cpp", "QPainter", true, ""},
        {"src/view/painter.cpp", "QString", true, ""},
        {"src/view/painter.cpp", "QtGui/QImage", true, ""},
        {"src/view/painter.cpp", "QWidget", true, "(QtWidgets) in the drawing layer"},
        {"src/view/painter.cpp", "QtWidgets/QLabel", true, "(QtWidgets) in the drawing layer"},
        {"src/view/painter.cpp", "QSvgRenderer", true, "(QtSvg) in the drawing layer"},
        {"src/view/painter.cpp", "painter.moc", false, ""},
        {"src/ui/hud/hud.cpp", "QWidget", true, ""},
        {"src/ui/hud/hud.cpp", "QSvgRenderer", true, ""},
        {"src/game/game.cpp", "moc_game.cpp", false, ""},
    };
    expect_cases(cases);
}

TEST(LayerRules, PlacesEachFileInItsLayer) {
    // A nullptr expects no layer: src/audio is not in the layer table, src/stray.h lies right
    // under src/ without being main.cpp, and tests/ and tools/ are outside both known roots.
    const std::pair<const char*, const char*> cases[] = {
        {"src/platform/rng.h", "platform"},
        {"src/ui/kit/kit_button.h", "ui"},
        {"src/main.cpp", "main.cpp"},
        {"bench/support/bench_game.h", "bench"},
        {"src/audio/mixer.h", nullptr},
        {"src/stray.h", nullptr},
        {"tests/support/temp_folder.h", nullptr},
        {"tools/map_preview/map_preview.cpp", nullptr},
    };
    for (const auto& [file, layer] : cases) {
        const Layer* found = LayerRules::layer_of(file);
        if (layer == nullptr) {
            EXPECT_EQ(found, nullptr) << file;
        } else {
            // ASSERT rather than EXPECT, since the next line dereferences the pointer. A failure
            // here ends the test and skips the cases after it.
            ASSERT_NE(found, nullptr) << file;
            EXPECT_EQ(found->name, layer) << file;
        }
    }
}

// --- the game's own tree -----------------------------------------------------------

const fs::path SOURCE_ROOT = TEST_SOURCE_DIR;
// Headers are looked up one folder down, as in QtGui/QPainter, so this must be the folder that
// holds the module folders.
const fs::path QT_ROOT = TEST_QT_INCLUDE_ROOT;

// Tries the two modules the drawing layer may use before walking the others. A header present in
// several modules is therefore credited to QtCore or QtGui first, whatever order the directory
// walk has.
std::string installed_qt_module(std::string_view header) {
    std::error_code ec;
    for (const char* first : {"QtCore", "QtGui"}) {
        if (fs::is_regular_file(QT_ROOT / first / header, ec)) return first;
    }
    // With the error code, a root that cannot be opened gives an empty walk instead of an
    // exception, and the result is "".
    for (const fs::directory_entry& module : fs::directory_iterator(QT_ROOT, ec)) {
        const std::string name = module.path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test; folders not
        // named Qt... are passed over.
        if (name.rfind("Qt", 0) == 0 && fs::is_regular_file(module.path() / header, ec)) {
            return name;
        }
    }
    return "";
}

std::set<std::string> generated_headers() {
    std::set<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened leaves the set empty. Subfolders are not entered, and bare
    // file names are stored because the rules compare them with the include as it is spelled.
    for (const fs::directory_entry& entry : fs::directory_iterator(TEST_GENERATED_DIR, ec)) {
        if (entry.path().extension() == ".h") names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<fs::path> game_sources() {
    std::vector<fs::path> files;
    for (const char* top : {"src", "bench"}) {
        // No error code here: a missing src or bench folder throws, so the test fails rather than
        // checking half the tree.
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(SOURCE_ROOT / top)) {
            const fs::path ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp")) {
                // The rules read the layer from the first parts of the path, so the part above
                // src/ or bench/ has to go.
                files.push_back(fs::relative(entry.path(), SOURCE_ROOT));
            }
        }
    }
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_text(const fs::path& path) {
    // Binary mode leaves line endings untouched. The scanner splits at \n, and a trailing \r does
    // no harm because the directive pattern stops at the closing quote or bracket.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points straight at a wrong Qt root. Without it, a lookup that always answered "" would show up
// in the next test as complaints about "no known module" for headers such as <QPainter> in view.
TEST(GameLayers, TheInstalledQtIsFoundForTheModuleCheck) {
    EXPECT_EQ(installed_qt_module("QPainter"), "QtGui") << QT_ROOT;
    EXPECT_EQ(installed_qt_module("QString"), "QtCore");
    EXPECT_EQ(installed_qt_module("QWidget"), "QtWidgets");
    EXPECT_EQ(installed_qt_module("vector"), "");
}

TEST(GameLayers, EveryIncludeOfTheGameKeepsTheLayerRules) {
    // The same rules as in the fake cases, now asking the disk. The rules pass paths relative to
    // the source root, so the lookup joins them to it, and the error code turns a failed query
    // into "not a file".
    const LayerRules rules(
        [](const fs::path& p) {
            std::error_code ec;
            return fs::is_regular_file(SOURCE_ROOT / p, ec);
        },
        installed_qt_module, generated_headers());
    const std::vector<fs::path> files = game_sources();
    // An empty list would run the loop zero times and report no problems, so the test stops here
    // unless at least 101 files were found.
    ASSERT_GT(files.size(), 100u) << "the game's sources are not under " << SOURCE_ROOT;

    std::size_t includes = 0;
    // Complaints are gathered and shown together at the end, so one run lists each broken include
    // instead of stopping at the first.
    std::ostringstream problems;
    for (const fs::path& file : files) {
        // check returns "" for a file without a layer, so a new folder missing from the table
        // would pass unnoticed if it were not reported here.
        if (LayerRules::layer_of(file) == nullptr) {
            problems << file.generic_string()
                     << ": in no layer; give its folder a place in the layer order\n";
            continue;
        }
        for (const IncludeDirective& include : scan_includes(read_text(SOURCE_ROOT / file))) {
            ++includes;
            const std::string problem = rules.check(file, include);
            if (!problem.empty()) {
                problems << file.generic_string() << ":" << include.line << ": " << problem << "\n";
            }
        }
    }
    // Guards against a scanner that finds too little: 150 files need at least 151 includes between
    // them. Files without a layer are counted in the size but add no includes.
    EXPECT_GT(includes, files.size());
    EXPECT_TRUE(problems.str().empty()) << problems.str();
}

}  // namespace
