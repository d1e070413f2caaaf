/*
 * Turns one include directive into a complaint, or into an empty string when it keeps the rules.
 * check finds the including file's layer, decides whether the directive means moc output, a
 * project file or a Qt header, and passes it to the matching rule. Disk and Qt lookups go through
 * the callables given to the constructor, so the same rules also run on a made-up tree. No call
 * changes the object, so directives can be checked in any order.
 */
#include "layer_rules.h"

#include <iterator>
#include <regex>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The upward check compares these ranks, not table positions, so a layer put in the middle means
// renumbering those above it. The flag bars Qt: world (7) is the last layer with it.
constexpr Layer LAYERS[] = {
    {"platform", 0, true}, {"core", 1, true}, {"map", 2, true},     {"roads", 3, true},
    {"traffic", 4, true},  {"city", 5, true}, {"transit", 6, true}, {"world", 7, true},
    {"view", 8, false},    {"ui", 9, false},  {"game", 10, false},  {"main.cpp", 11, false},
    {"bench", 12, false},
};
constexpr std::string_view MAIN_FILE = "main.cpp";
constexpr std::string_view BENCH_FOLDER = "bench";

const Layer* layer_named(std::string_view name) {
    for (const Layer& layer : LAYERS) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

// The folder a path names below src/<layer>/ ("kit" for src/ui/kit/x.h), or ""
// for a file right in the layer's folder.
std::string sublayer_of(const fs::path& path) {
    // src/ui/kit/x.h has four parts and gives "kit"; src/ui/map_widget.h has three and gives "".
    auto it = path.begin();
    if (std::distance(it, path.end()) < 4) return "";
    std::advance(it, 2);
    return it->string();
}

// Qt's own spellings: class headers (QPainter), module folders (QtGui/...)
// and the lower-case compatibility headers (qglobal.h).
bool looks_like_qt(std::string_view name) {
    // The whole name must match, so <queue> is no Qt header: the lower-case form needs a ".h"
    // ending.
    static const std::regex qt(R"(^(Q[A-Z]\w*|Qt\w*(/.*)?|q\w+\.h)$)");
    return std::regex_match(name.begin(), name.end(), qt);
}

std::string module_in_path(std::string_view name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos || name.substr(0, 2) != "Qt") return "";
    return std::string(name.substr(0, slash));
}

// Moc's output, included at the end of a Qt file: foo.moc or moc_foo.cpp.
bool is_moc_output(std::string_view name) {
    const bool dot_moc = name.size() > 4 && name.substr(name.size() - 4) == ".moc";
    return dot_moc || name.substr(0, 4) == "moc_";
}

}  // namespace

LayerRules::LayerRules(FileExists exists, QtModuleOf qt_module_of, std::set<std::string> generated)
    : _exists(std::move(exists)),
      _qt_module_of(std::move(qt_module_of)),
      _generated(std::move(generated)) {}

const Layer* LayerRules::layer_of(const fs::path& file) {
    auto it = file.begin();
    if (it == file.end()) return nullptr;
    if (*it == BENCH_FOLDER) return layer_named(BENCH_FOLDER);
    // The increment runs only after "src" has matched, and leaves the iterator on the part below
    // it.
    if (*it != "src" || ++it == file.end()) return nullptr;
    const std::string name = it->string();
    const bool is_file = std::next(it) == file.end();
    if (is_file) return name == MAIN_FILE ? layer_named(MAIN_FILE) : nullptr;
    // These two table names are not folders under src/, so src/bench/x.h gets no layer.
    return name == MAIN_FILE || name == BENCH_FOLDER ? nullptr : layer_named(name);
}

std::string LayerRules::check(const fs::path& file, const IncludeDirective& include) const {
    const Layer* from = layer_of(file);
    if (from == nullptr) return "";
    const fs::path through_src = fs::path("src") / include.name;
    if (include.angled) {
        if (_exists(through_src)) return _check_project(file, *from, through_src);
        return _check_qt(*from, include);
    }
    // Tested before the lookup, since a moc file absent from the tree would otherwise be reported
    // as naming no file.
    if (is_moc_output(include.name)) {
        return from->simulation ? "moc output \"" + include.name + "\" in the simulation layer " +
                                      std::string(from->name)
                                : "";
    }
    const fs::path target = _resolve(file, include);
    if (!target.empty()) return _check_project(file, *from, target);
    if (looks_like_qt(include.name)) return _check_qt(*from, include);
    return "\"" + include.name + "\" names no file in the source tree";
}

std::string LayerRules::_check_qt(const Layer& from, const IncludeDirective& include) const {
    std::string module = module_in_path(include.name);
    if (module.empty()) module = _qt_module_of(include.name);
    // Either sign is enough: a known module or a Qt spelling. QFutureThing, unknown to the lookup,
    // still counts as Qt, while vector fails both and passes.
    if (module.empty() && !looks_like_qt(include.name)) return "";
    const std::string shown = "<" + include.name + ">";
    if (from.simulation) {
        return "Qt header " + shown + " in the simulation layer " + std::string(from.name);
    }
    if (from.name == "view" && module != "QtCore" && module != "QtGui") {
        return "Qt header " + shown + " (" + (module.empty() ? "no known module" : module) +
               ") in the drawing layer, which has Qt Core and Qt Gui only";
    }
    return "";
}

std::string LayerRules::_check_project(const fs::path& file, const Layer& from,
                                       const fs::path& target) const {
    const Layer* to = layer_of(target);
    if (to == nullptr) return "reaches outside the game's layers to " + target.string();
    if (to->rank > from.rank) {
        return "points up: " + std::string(from.name) + " may not include " +
               std::string(to->name) + " (" + target.string() + ")";
    }
    // Kit and screens share rank 9, so the rank test above lets this pair through and the folder
    // has to decide.
    const bool from_kit = from.name == "ui" && sublayer_of(file) == "kit";
    if (from_kit && to->name == "ui" && sublayer_of(target) != "kit") {
        return "sideways: the widget kit (ui/kit) may not include the screens built on it (" +
               target.string() + ")";
    }
    return "";
}

// Where the compiler finds a quoted include: next to the including file, then
// through src/ on the include path, then among the generated headers, which
// sit on the core layer's include path.
fs::path LayerRules::_resolve(const fs::path& file, const IncludeDirective& include) const {
    const fs::path beside = (file.parent_path() / include.name).lexically_normal();
    // A path still starting with ".." after normalizing has left the source root. The empty test
    // must come first, because begin() of an empty path cannot be dereferenced.
    if (!beside.empty() && *beside.begin() != ".." && _exists(beside)) return beside;
    const fs::path through_src = (fs::path("src") / include.name).lexically_normal();
    if (_exists(through_src)) return through_src;
    // The made-up src/core path gives a generated header the rank of core, so platform may not
    // include it.
    if (_generated.count(include.name) != 0) return fs::path("src/core") / include.name;
    return {};
}
