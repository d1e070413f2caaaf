#pragma once

// The kit's icons, "ui/icons/<name>.svg" under the asset root, each loaded
// once. A missing file gives a null icon; kit buttons then draw their glyph.

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>
#include <string_view>

class KitIcons {
public:
    KitIcons() = delete;

    static QIcon icon(std::string_view name);
    // The icon drawn in one colour over its own shape, as a tint does, at
    // `size` on a screen of `ratio` device pixels to the point.
    static QIcon tinted(std::string_view name, const QColor& tint, QSize size, qreal ratio);
    // The icon's own size, or 24 x 24 when it has none.
    static QSize natural_size(std::string_view name);
    // What a button draws for the kit's own icons while their files are
    // missing ("" for any other icon).
    static QString fallback_glyph(std::string_view name);
};
