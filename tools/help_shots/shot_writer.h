#pragma once

// Saves parts of the window's picture as help pictures: "<name>_<language>.png"
// in one folder, cut to the part the page explains and scaled down to the
// width the help shows at most, so the help draws them one to one.

#include <QImage>
#include <QRect>
#include <filesystem>
#include <string>
#include <vector>

class ShotWriter {
public:
    ShotWriter(std::filesystem::path folder, std::string language, int max_width);

    // `area` in the picture's own pixels; it is kept inside the picture.
    bool save(const std::string& name, const QImage& picture, QRect area);
    const std::vector<std::filesystem::path>& written() const { return _written; }

private:
    std::filesystem::path _folder;
    std::string _language;
    int _max_width;
    std::vector<std::filesystem::path> _written;
};
