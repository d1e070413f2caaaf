#pragma once

// Fonts named by their file, as the screens name them. Each file under the
// asset root is registered once; a missing file falls back to the system font
// at the weight its name promises, so the game still runs without the fonts.

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

class KitFonts {
public:
    KitFonts() = delete;

    // The font of that file at a pixel size.
    static QFont font(std::string_view path, int pixel_size);
    // The family name to use in rich text ("" when the file is missing).
    static QString family(std::string_view path);
    // The weight the file's name stands for: Medium 500, SemiBold 600, ...
    static QFont::Weight weight(std::string_view path);
    // Whether the file was found and registered.
    static bool loaded(std::string_view path);
};
