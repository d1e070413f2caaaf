#pragma once

// Which source file may include which. The game's folders stand in one order,
// bottom to top:
//   platform < core < map < roads < traffic < city < transit < world   (the simulation)
//   < view < ui < game < main.cpp < bench/
// A file may include its own layer and the layers below it, never one above.
// The simulation includes no Qt at all, the drawing (view) only Qt Core and
// Qt Gui, and the widget kit (ui/kit) none of the screens built on it.

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "include_scan.h"

struct Layer {
    std::string_view name;  // folder under src/, or "main.cpp", or "bench"
    int rank = 0;
    bool simulation = false;
};

class LayerRules {
public:
    // Paths are relative to the source root ("src/core/economy.h").
    using FileExists = std::function<bool(const std::filesystem::path&)>;
    // The Qt module that ships a header ("QtGui" for "QPainter"), or "" when
    // no Qt module has it.
    using QtModuleOf = std::function<std::string(std::string_view header)>;

    // `generated` names the headers the build writes into the folder that
    // the core layer has on its include path (build_config.h).
    LayerRules(FileExists exists, QtModuleOf qt_module_of, std::set<std::string> generated);

    // The layer a file belongs to, or nullptr for files outside src/ and bench/.
    static const Layer* layer_of(const std::filesystem::path& file);

    // What is wrong with one include of `file`; empty when it keeps the rules.
    std::string check(const std::filesystem::path& file, const IncludeDirective& include) const;

private:
    std::string _check_qt(const Layer& from, const IncludeDirective& include) const;
    std::string _check_project(const std::filesystem::path& file, const Layer& from,
                               const std::filesystem::path& target) const;
    std::filesystem::path _resolve(const std::filesystem::path& file,
                                   const IncludeDirective& include) const;

    FileExists _exists;
    QtModuleOf _qt_module_of;
    std::set<std::string> _generated;
};
