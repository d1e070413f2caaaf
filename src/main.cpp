// Starts the game: the two process-wide services (the player profile and the
// game state) and the game's window, which opens on the main menu.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include "core/game_state.h"
#include "core/profile.h"
#include "game/main_window.h"
#include "platform/file_roots.h"
#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "view/pen_input_filter.h"

namespace {

void set_up_file_roots() {
    FileRoots::set_asset_root(
        QDir(QCoreApplication::applicationDirPath()).filePath("assets").toStdString());
    const QString user_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(user_dir);
    FileRoots::set_user_dir(user_dir.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Pens that touch without reporting a button still press, drag and release.
    app.installEventFilter(new PenInputFilter(&app));
    QCoreApplication::setOrganizationName("TransitCity");
    QCoreApplication::setApplicationName("TransitCity");
    set_up_file_roots();
    Translation::current().load_locale(
        FileRoots::asset_root(), Translation::game_locale(QLocale::system().name().toStdString()));

    Profile profile(FileRoots::user_dir());
    GameState game_state(profile);

    MainWindow window(game_state, profile, FileRoots::asset_root());
    window.show();
    // One beat for the whole interface: the game, toasts, repeat buttons.
    FrameClock::shared().set_running(true);
    const int status = app.exec();
    FrameClock::shared().set_running(false);
    return status;
}
