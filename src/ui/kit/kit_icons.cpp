/*
 * Loads SVG icons by name and hands out copies, recoloured ones or their natural size. Icon and
 * size come from one map entry, filled on the first request, whether or not the file could be
 * read. Recolouring starts from that stored icon and renders a new pixmap on each call.
 */
#include "ui/kit/kit_icons.h"

#include <QPainter>
#include <QPixmap>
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
        // Checked with the renderer first, because a QIcon made from a path need not be null when
        // the file is unreadable, and a null icon is what makes a button draw its glyph.
        if (renderer.isValid()) {
            entry.icon = QIcon(path);
            if (!renderer.defaultSize().isEmpty()) entry.size = renderer.defaultSize();
        }
    }
    return icons.emplace(file, entry).first->second;
}

}  // namespace

QIcon KitIcons::icon(std::string_view name) { return loaded(name).icon; }

QIcon KitIcons::tinted(std::string_view name, const QColor& tint, QSize size, qreal ratio) {
    const QPixmap source = icon(name).pixmap(size, ratio);
    if (source.isNull()) return {};
    // Painted in the source's own pixels: a picture of one pixel to the
    // point would hold the icon in a quarter of itself on a sharp screen.
    QPixmap out(source.size());
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, source);
    // SourceIn keeps the alpha already painted and replaces the colour: a half-covered edge pixel
    // under an opaque tint becomes the tint at half strength.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), tint);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(out);
}

QSize KitIcons::natural_size(std::string_view name) { return loaded(name).size; }

QString KitIcons::fallback_glyph(std::string_view name) {
    if (name == "help") return QStringLiteral("?");
    if (name == "cross") return QStringLiteral("\u2715");
    if (name == "plus") return QStringLiteral("+");
    if (name == "minus") return QStringLiteral("\u2212");
    return {};
}
