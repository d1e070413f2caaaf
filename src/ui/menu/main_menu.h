#pragma once

// The start screen: continue the autosaved game, pick a campaign mission,
// start a free game at one of three difficulties, or load a save slot. It
// keeps no game of its own: every start writes a start request into the game
// state and asks for the game scene. Each page is built afresh from the save
// files, the mission table and the profile, so what it shows is never stale.

#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "core/start_request.h"
#include "view/city_palette.h"

class GameState;
class KitButton;
class KitPanel;
class Profile;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StarRow;

class MainMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int PAGE_WIDTH = 560;
    static constexpr int TITLE_SIZE = 28;
    static constexpr int TEXT_SIZE = 17;
    static constexpr int HINT_SIZE = 15;
    static constexpr int BUTTON_HEIGHT = 56;
    static constexpr int PRIMARY_HEIGHT = 68;
    // A page that does not fit a short screen packs its buttons this high.
    static constexpr int COMPACT_BUTTON_HEIGHT = 46;
    static constexpr int COMPACT_PRIMARY_HEIGHT = 56;
    static constexpr int BUTTON_FONT_SIZE = 18;
    static constexpr int PRIMARY_FONT_SIZE = 22;
    static constexpr int STAR_SIZE = 26;
    // The logo takes at most a fifth of the height, and never more than this.
    static constexpr int LOGO_MAX_HEIGHT = 200;
    // A page too tall for a short screen takes height from the logo down to this.
    static constexpr int LOGO_MIN_HEIGHT = 48;

    MainMenu(GameState& state, const Profile& profile, QWidget* parent = nullptr);

    // "main", "campaign", "mission", "free" or "load".
    const std::string& page() const { return _page; }
    std::int64_t chosen_difficulty() const { return _difficulty; }
    // The shown difficulty hint; null off the free-play page.
    QLabel* difficulty_hint() const { return _difficulty_hint; }
    QLabel* version_label() const { return _version; }
    // The logo picture, or the game's name while the picture is missing.
    QLabel* logo_label() const { return _logo; }
    QLabel* subtitle_label() const { return _subtitle; }
    // The current page's box; the tests read its controls.
    QWidget* page_box() const;
    // Whether the page packs its buttons closer to fit the screen's height.
    bool is_compact() const { return _compact; }

    void show_main();
    void show_campaign();
    void show_mission(int mission_index);
    void show_free_play();
    void show_load();
    // The system back button: quit from the main page, else one page up.
    void back();
    // Hands the request to the next game scene and asks for the switch.
    void start_game(const StartRequest& request);

Q_SIGNALS:
    void game_scene_requested();
    void quit_requested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _build_frame();
    // Within a fifth of the height, or `max_height` when that is less.
    void _fit_logo(int max_height = 0);
    int _page_room() const;
    void _fit_page();
    // Sizes the list for the page; false when the page needs more than the room.
    bool _place_page();
    int _page_height() const;
    void _set_compact(bool compact);
    void _finish_page();
    int _page_width() const;
    QVBoxLayout* _new_page(const std::string& name);

    QLabel* _add_title(const std::string& text);
    QLabel* _add_text(const std::string& text);
    QLabel* _add_hint(const std::string& text);
    KitButton* _add_button(QBoxLayout* parent, const std::string& text, bool primary,
                           std::function<void()> action);
    QHBoxLayout* _add_row();
    StarRow* _add_stars(QBoxLayout* parent, int count, int filled);

    void _add_mission_row(int index);
    void _add_goal_rows(int mission_index);
    void _add_difficulty_row();
    void _write_difficulty_hint();
    std::string _mission_info(int mission_index) const;

    GameState& _state;
    const Profile& _profile;
    std::string _page = "main";
    std::int64_t _difficulty;
    QLabel* _logo = nullptr;
    QPixmap _logo_picture;  // as drawn, read once
    QLabel* _subtitle = nullptr;
    QLabel* _version = nullptr;
    QScrollArea* _scroll = nullptr;
    KitPanel* _page_box = nullptr;
    QVBoxLayout* _column = nullptr;
    QLabel* _difficulty_hint = nullptr;
    bool _compact = false;
};
