#include "ui/kit/kit_icons.h"

#include <QSvgRenderer>
#include <filesystem>
#include <map>
#include <string>

#include "platform/file_roots.h"

namespace {

struct Loaded {
    QIcon icon;
    QSize size{24, 24};
};

// By full path, as the fonts are.
const Loaded& loaded(std::string_view name) {
    static std::map<std::filesystem::path, Loaded> icons;
    const std::filesystem::path file = FileRoots::asset("ui/icons/" + std::string(name) + ".svg");
    auto it = icons.find(file);
    if (it != icons.end()) return it->second;
    Loaded entry;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        const QString path = QString::fromStdString(file.string());
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            entry.icon = QIcon(path);
            if (!renderer.defaultSize().isEmpty()) entry.size = renderer.defaultSize();
        }
    }
    return icons.emplace(file, entry).first->second;
}

}  // namespace

QIcon KitIcons::icon(std::string_view name) { return loaded(name).icon; }

QSize KitIcons::natural_size(std::string_view name) { return loaded(name).size; }

QString KitIcons::fallback_glyph(std::string_view name) {
    if (name == "help") return QStringLiteral("?");
    if (name == "cross") return QStringLiteral("\u2715");
    if (name == "plus") return QStringLiteral("+");
    if (name == "minus") return QStringLiteral("\u2212");
    return {};
}
