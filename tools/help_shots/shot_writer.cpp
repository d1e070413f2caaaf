/*
 * Cuts an area out of a larger picture, shrinks the cut if it is too wide, writes it as a PNG and
 * records the path once the write has succeeded.
 */
#include "shot_writer.h"

#include <QString>
#include <cstdio>

ShotWriter::ShotWriter(std::filesystem::path folder, std::string language, int max_width)
    : _folder(std::move(folder)), _language(std::move(language)), _max_width(max_width) {}

bool ShotWriter::save(const std::string& name, const QImage& picture, QRect area) {
    const QRect inside = area.intersected(picture.rect());
    if (inside.isEmpty()) {
        std::fprintf(stderr, "help_shots: %s: nothing to cut\n", name.c_str());
        return false;
    }
    QImage part = picture.copy(inside).convertToFormat(QImage::Format_RGB32);
    // This step can shrink but not enlarge: with a limit of 800, a 1000 x 500 cut becomes 800 x
    // 400 and a 600 wide one keeps its pixels.
    if (part.width() > _max_width) part = part.scaledToWidth(_max_width, Qt::SmoothTransformation);
    const std::filesystem::path file = _folder / (name + "_" + _language + ".png");
    // Full compression: the pictures ship with the game.
    if (!part.save(QString::fromStdString(file.string()), "PNG", 0)) {
        std::fprintf(stderr, "help_shots: cannot write %s\n", file.string().c_str());
        return false;
    }
    _written.push_back(file);
    std::printf("%s  %d x %d\n", file.string().c_str(), part.width(), part.height());
    return true;
}
