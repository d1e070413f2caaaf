/*
 * Registers font files with Qt on first use and builds fonts from them. Each lookup goes through
 * one map from full path to family name, which family, loaded and font share. The weight is read
 * from the path alone, so it holds even when the file could not be loaded.
 */
#include "ui/kit/kit_fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/file_roots.h"

namespace {

struct Registered {
    QString family;
};

// By full path, so a font asked for before the asset root is known is looked
// up again once it is.
const Registered& registered(std::string_view path) {
    // Failures are stored too, with an empty family, so a missing file is not looked for again
    // under the same path. The map has no lock, and the references handed out stay valid because
    // std::map does not move its entries.
    static std::map<std::filesystem::path, Registered> fonts;
    const std::filesystem::path file = FileRoots::asset(path);
    auto it = fonts.find(file);
    if (it != fonts.end()) return it->second;
    Registered entry;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
        const QStringList families =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) entry.family = families.front();
    }
    return fonts.emplace(file, entry).first->second;
}

}  // namespace

QFont::Weight KitFonts::weight(std::string_view path) {
    // Longest names first: "SemiBold" also ends in "Bold".
    static const std::pair<std::string_view, QFont::Weight> WEIGHTS[] = {
        {"ExtraLight", QFont::ExtraLight},
        {"ExtraBold", QFont::ExtraBold},
        {"SemiBold", QFont::DemiBold},
        {"Medium", QFont::Medium},
        {"Regular", QFont::Normal},
        {"Light", QFont::Light},
        {"Black", QFont::Black},
        {"Thin", QFont::Thin},
        {"Bold", QFont::Bold},
    };
    // The name may stand anywhere in the path, folders included, and its case counts:
    // "Lexend-SemiBold.ttf" gives DemiBold, "lexend-bold.ttf" gives Normal.
    for (const auto& [name, weight] : WEIGHTS) {
        if (path.find(name) != std::string_view::npos) return weight;
    }
    return QFont::Normal;
}

QString KitFonts::family(std::string_view path) { return registered(path).family; }

bool KitFonts::loaded(std::string_view path) { return !registered(path).family.isEmpty(); }

QFont KitFonts::font(std::string_view path, int pixel_size) {
    QFont f;
    const QString fam = family(path);
    if (!fam.isEmpty()) f.setFamilies({fam});
    f.setWeight(weight(path));
    f.setPixelSize(std::max(pixel_size, 1));
    return f;
}
