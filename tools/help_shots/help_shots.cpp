// Renders the pictures of the help pages from the game's own window:
//   help_shots [<out folder>] [language ...]
// on Qt's offscreen platform, with fixed seeds, over an empty user folder, in
// each language (both when none is named), as "<screen>_<language>.png". The
// game's assets come from the build folder the tool was built in, so the
// fonts fetched by scripts/setup are there. scripts/help_shots runs it over
// assets/help/images.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "game_driver.h"
#include "shot_session.h"
#include "shot_writer.h"
#include "ui/help/help_book.h"

namespace {

// A desktop window of the size the game is tested at.
constexpr QSize WINDOW_SIZE{1280, 720};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::filesystem::path out = argc >= 2 ? argv[1] : HELP_SHOTS_OUTPUT_DIR;
    std::vector<std::string> languages;
    for (int i = 2; i < argc; ++i) languages.emplace_back(argv[i]);
    if (languages.empty()) {
        for (std::string_view code : HelpBook::LANGUAGES) languages.emplace_back(code);
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const std::string& language : languages) {
        QTemporaryDir user_dir;
        if (!user_dir.isValid()) {
            std::fprintf(stderr, "help_shots: no temporary folder\n");
            return 1;
        }
        ShotWriter writer(out, language, HelpBook::MAX_IMAGE_WIDTH);
        GameDriver driver(HELP_SHOTS_ASSET_DIR, user_dir.path().toStdString(), language,
                          WINDOW_SIZE);
        ShotSession session(driver, writer);
        if (!session.run()) {
            std::fprintf(stderr, "help_shots: stopped in %s after %zu pictures\n", language.c_str(),
                         writer.written().size());
            return 1;
        }
    }
    return 0;
}
