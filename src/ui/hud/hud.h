#pragma once

// The in-game interface of the game scene: a layer above the map with the top
// bar (menu, clock, speed, money, wallet, satisfaction, mission), the docks,
// the windows by key, the modal layers and the toasts. Player commands leave it
// only as command signals, which the game controller turns into operations;
// the HUD itself changes nothing in the world but the game speed.
//
// Everything is reached by node name (objectName), as the game's other screens
// and the tests find it: "Root", "MapInput", "TopBar", "MenuButton", ...
// Parts made elsewhere (windows, the build panel, the mission panel and
// result, the shop panel, the help window) are plugged in through the
// `add_window` and `set_*` calls and placed at their proper depth.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/month_record.h"
#include "platform/json_fields.h"
#include "platform/signal.h"
#include "transit/infrastructure.h"
#include "ui/hud/hud_commands.h"
#include "ui/hud/menu_dock.h"
#include "ui/hud/menu_locks.h"
#include "ui/hud/panel_spot.h"
#include "ui/hud/pause_keeper.h"
#include "ui/hud/version_feed.h"
#include "ui/hud/window_registry.h"
#include "view/pointer_event.h"

class Bus;
class Depot;
class District;
class FrameClock;
class InfoSheet;
class SheetFrame;
class UpgradeDialog;
class GameMenu;
class GameState;
class InputLog;
class KitButton;
class KitPanel;
class MapInputArea;
class PassThroughLayer;
class QLabel;
class QLayout;
class QScrollArea;
class StatusDock;
class Stop;
class ToastPanel;
class TransitLine;
class TransitNetwork;
class Wallet;

class Hud : public QWidget, public HudCommands {
    Q_OBJECT
public:
    static constexpr double INFO_REFRESH_SECONDS = 0.25;
    static constexpr int BESIDE_GAP = 12;
    static constexpr int INFO_WIDTH = 440;
    static constexpr int SCROLL_MIN_HEIGHT = 120;
    static constexpr int HELP_BUTTON_SIZE = 56;
    static constexpr int HELP_BUTTON_MARGIN = 16;
    static constexpr int HELP_BUTTON_TOP = 84;
    // The information panel's top where the screen is tall enough.
    static constexpr int INFO_TOP = HELP_BUTTON_TOP + HELP_BUTTON_SIZE + 8;
    static constexpr int HELP_ICON_WIDTH = 34;
    // The mission panel's width where the screen has no room for its own.
    static constexpr int MISSION_NARROW_WIDTH = 340;
    static constexpr int MARGIN = 16;
    // The HUD's own layer lies above the map and below every popup (20 and up).
    static constexpr int HUD_DEPTH = 10;
    static constexpr int HELP_DEPTH = 30;
    static constexpr int TOP_DEPTH = 40;
    static constexpr RgbColor MONEY_POSITIVE = RgbColor::hex(0xffc72c);
    static constexpr RgbColor MONEY_NEGATIVE = RgbColor::hex(0xef5350);
    static constexpr double TOAST_SECONDS = 2.5;
    static constexpr double LONG_TOAST_SECONDS = 5.0;

    struct Options {
        VersionFeed::Settings test_build = VersionFeed::Settings::from_build();
        // Null: the network fetcher (only asked when the link is on).
        std::unique_ptr<VersionFetcher> fetcher;
        VersionFeed::OpenUrl open_url;  // null: the system browser
        FrameClock* clock = nullptr;    // null: the shared frame clock
    };

    // The game state outlives the HUD: every link to it is a scoped connection.
    explicit Hud(GameState& state, QWidget* parent = nullptr);
    Hud(GameState& state, Options options, QWidget* parent = nullptr);
    ~Hud() override;

    // The command signals (HudCommands) are connected by the game controller.

    // Raised by `setup`, so plugged-in windows can take the network.
    Signal<TransitNetwork&> network_ready;

    // ---- Frame ----
    // Called once by the controller after the world is built.
    void setup(TransitNetwork& network);
    TransitNetwork* network() const { return _network; }
    // The map view: it fills the map input area and keeps its own events.
    void set_map_view(QWidget* view);
    // The per-frame work; the frame clock calls it.
    void frame(double dt);
    GameState& state() const { return _state; }

    // ---- Toasts, confirmations, renaming, wallet, shop ----
    void show_toast(const std::string& message, bool important = false);
    // Asks the player; Yes runs the action, then the layer closes. A newer
    // question replaces an unanswered one.
    void show_confirm(const std::string& message, std::function<void()> action);
    // Forgets an unanswered question without running it (the scene it would act on goes).
    void drop_confirm();
    bool is_confirm_shown() const;
    // Asks for a line's new name; OK or Enter raises `rename_line_requested`.
    void open_rename(TransitLine* line, const std::string& current_name);
    static std::string short_number(std::int64_t value);
    void set_shop_panel(QWidget* panel);
    void open_shop();
    void close_shop();

    // ---- Windows ----
    GameWindow* add_window(const std::string& key, const WindowRegistry::Factory& factory,
                           const std::string& name,
                           const WindowRegistry::Anchor& help = std::string());
    GameWindow* window(const std::string& key) const { return _windows->find(key); }
    // A window of the table that is no GameWindow (the loan panel).
    void add_panel_window(const std::string& key, QWidget* panel, const std::string& name);
    void open_window(const std::string& key, const std::string& tab = "");
    void open_window_over(const std::string& key);
    void toggle_window(const std::string& key, const std::string& tab = "");
    void close_windows();
    // Escape on a desktop: closes what lies on top (a question, the rename,
    // the shop, the topmost window); false when nothing of that was open.
    bool close_top_view();
    // Moves a node of Root to the place just below the shop layer.
    void bring_to_front(QWidget* node);
    // The part of the screen a window or popup may cover: all of it below the top bar.
    QRect window_room() const;
    // The help topics of the windows the HUD makes, by key.
    static const std::map<std::string, WindowRegistry::Anchor>& WINDOW_HELP();

    // ---- Docks ----
    MenuDock* menu_dock() const { return _menu_dock; }
    StatusDock* status_dock() const { return _status_dock; }
    // The metro stays closed whatever the mission allows.
    void set_menu_locks(const MenuLocks& locks);
    void set_build_panel(QWidget* panel);
    QWidget* build_panel() const { return _build_panel; }
    QWidget* map_buttons() const { return _map_buttons; }
    // Whether a narrow screen packs the top bar's buttons to keep it on one row.
    bool is_top_bar_narrow() const { return _bar_narrow; }

    // ---- Information panel frame ----
    bool is_info_shown() const;
    // Hides the panel as its close button does, raising `info_closed`.
    void close_info();
    // Hides the panel and keeps the map selection.
    void hide_info();
    // The help topic of what the panel shows, asked when its help button is
    // pressed; without one the panel's help opens at "build".
    void set_info_help_topic(std::function<std::string()> topic);

    // ---- Information panel sheets ----
    // Each replaces whatever the panel showed; the panel keeps its object
    // weakly and closes by itself once the object has left the game.
    void show_line_info(const std::shared_ptr<TransitLine>& line);
    void show_vehicle_info(const std::shared_ptr<Bus>& vehicle);
    void show_stop_info(const std::shared_ptr<Stop>& stop);
    void show_depot_info(const std::shared_ptr<Depot>& depot);
    void show_district_info(District* district);
    // After the player's own action: a depot sheet is built again, any other
    // refreshed in place; the open fleet windows follow.
    void refresh_info();
    // Windows that refresh whenever the panel is refreshed by an action.
    void add_info_follower(std::function<void()> refresh);
    // A vehicle's information rows, shown by its sheet here and by the vehicle window.
    std::vector<std::string> vehicle_rows(const Bus& vehicle) const;
    // The side windows of a sheet, placed beside the panel.
    void open_vehicle_picker(TransitLine* line, std::string_view mode);
    void open_depot_vehicles(Depot* depot);
    void open_stop_upgrade(Stop* stop);
    void open_depot_upgrade(Depot* depot);
    InfoSheet* info_sheet() const { return _sheet.get(); }
    // Gives the column of controls the height it needs, down to the bottom of
    // the screen; a taller column scrolls but keeps SCROLL_MIN_HEIGHT. The
    // final measure waits a turn of the event loop, until the layout settles.
    void fit_info_actions();
    UpgradeDialog* upgrade_dialog() const { return _upgrade.get(); }

    // ---- Game menu, mission, help: the pausing views ----
    void toggle_game_menu();
    void close_game_menu();
    void refresh_game_menu();
    bool is_game_menu_visible() const;
    GameMenu* game_menu() const { return _game_menu; }

    // `achieved_goals` counts the mission's achieved goals; null: free play,
    // the mission button hides.
    void show_mission(std::function<int()> achieved_goals);
    void set_mission_panel(QWidget* panel, std::function<void()> refresh = {});
    void toggle_mission_panel();
    bool is_mission_panel_shown() const;
    // Opened, but hidden while the menu's rows leave it no room.
    bool is_mission_panel_aside() const { return _mission_aside; }
    void set_mission_result(QWidget* result);
    // `fill` fills the result view for this outcome before it shows. Ignored
    // while the company is bankrupt.
    void show_mission_result(const std::function<void()>& fill);
    // The result's continue button.
    void hide_mission_result();
    bool is_mission_result_visible() const;

    struct HelpHooks {
        std::function<void(const std::string&)> open_topic;
        std::function<void()> clear_history;
    };
    // The help window goes on the help layer; its own `closed` should call `close_help`.
    void set_help_window(QWidget* window, HelpHooks hooks);
    void open_help(const std::string& topic);
    void close_help();
    bool is_help_visible() const;
    // The speed kept while a pausing view is shown, -1 when none.
    double remembered_speed() const { return _pause.remembered(); }

    // Any node by name, as the layout names it.
    QWidget* node(const QString& name) const;
    const QUrl& test_build_link() const { return _feed->link(); }
    VersionFeed* version_feed() const { return _feed.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build(Options& options);
    void _build_root();
    void _build_top_bar();
    QWidget* _build_top_left(QWidget* bar);
    QWidget* _build_top_right(QWidget* bar);
    void _build_info_panel();
    void _build_dialog_layers();
    void _build_docks();
    void _build_map_buttons();
    void _build_layers();
    void _build_test_build_row();
    void _connect_top_bar();
    void _build_confirm_layer();
    void _build_rename_layer();
    void _answer_confirm();
    void _answer_rename();
    void _connect_state();
    void _show_sheet(std::unique_ptr<InfoSheet> sheet);
    void _clear_sheet(const InfoSheet* next);
    void _refresh_info();
    void _frame_info(double dt);
    void _place_info_panel();
    void _settle_info_actions();
    int _info_actions_height() const;
    int _info_panel_height() const;
    void _place_beside_info(QWidget* window);
    void _start_rename();
    bool _is_live_line(const TransitLine* line) const;

    void _place_nodes();
    void _place_top_bar();
    // Packs the bar's buttons for a narrow screen, or gives back their widths.
    void _set_top_bar_narrow(bool narrow);
    void _place_build_panel();
    void _place_mission_panel();
    std::vector<panel_spot::Spot> _mission_spots() const;
    panel_spot::Keep _mission_keep() const;
    // Hides the goals and releases the mission button.
    void _close_mission_panel();
    void _place_toast();
    void _move_toast();
    std::vector<QRect> _toast_obstacles() const;
    void _place_centered(QWidget* child, int shift = 0);

    void _on_menu_item(const std::string& id);
    void _on_money_changed(std::int64_t money);
    void _on_time_changed();
    void _on_time_scale_changed(double scale);
    void _on_month_ended(const MonthRecordPtr& record);
    void _on_bankrupt();
    void _on_premium_changed();
    void _setup_test_build_button(Options& options);
    void _show_satisfaction();
    void _refresh_mission_button();
    void _refresh_slow();
    void _resume();
    bool _any_pausing_view() const;

    GameState& _state;
    FrameClock* _clock = nullptr;
    TransitNetwork* _network = nullptr;
    PauseKeeper _pause;
    std::unique_ptr<WindowRegistry> _windows;
    std::unique_ptr<VersionFeed> _feed;
    double _refresh_countdown = INFO_REFRESH_SECONDS;

    QWidget* _root = nullptr;
    MapInputArea* _map_input = nullptr;
    PassThroughLayer* _top_bar = nullptr;
    QWidget* _top_left = nullptr;
    QWidget* _top_right = nullptr;
    KitButton* _menu_button = nullptr;
    QLabel* _clock_label = nullptr;
    QWidget* _clock_box = nullptr;
    bool _bar_narrow = false;
    QLabel* _rush_label = nullptr;
    std::map<double, KitButton*> _speed_buttons;
    KitButton* _money_button = nullptr;
    Wallet* _wallet = nullptr;
    KitButton* _shop_button = nullptr;
    KitButton* _satisfaction_button = nullptr;
    QLabel* _satisfaction_label = nullptr;
    KitButton* _mission_button = nullptr;
    QWidget* _help_button = nullptr;

    StatusDock* _status_dock = nullptr;
    MenuDock* _menu_dock = nullptr;
    QPointer<QWidget> _build_panel;
    QWidget* _map_buttons = nullptr;
    KitPanel* _info_panel = nullptr;
    QLayout* _info_header = nullptr;
    QScrollArea* _info_scroll = nullptr;
    QWidget* _window_anchor = nullptr;  // windows stack just below it
    KitPanel* _shop_layer = nullptr;
    QPointer<QWidget> _shop_panel;
    QPointer<QWidget> _mission_panel;
    std::function<void()> _mission_panel_refresh;
    int _mission_width = 0;       // as made; a short screen may take it narrower
    bool _mission_aside = false;  // opened, but hidden while it has no room
    std::function<int()> _mission_goals;
    std::function<std::string()> _info_help_topic;
    KitPanel* _mission_result_layer = nullptr;
    QPointer<QWidget> _mission_result;
    KitPanel* _game_menu_layer = nullptr;
    GameMenu* _game_menu = nullptr;
    KitPanel* _game_over_layer = nullptr;
    QLabel* _game_over_text = nullptr;
    KitButton* _test_build_button = nullptr;
    KitButton* _log_button = nullptr;
    InputLog* _input_log = nullptr;
    KitPanel* _confirm_layer = nullptr;
    std::function<void()> _confirm_action;
    TransitLine* _renamed_line = nullptr;
    std::weak_ptr<TransitLine> _renamed_handle;
    std::unique_ptr<SheetFrame> _sheet_frame;
    std::unique_ptr<InfoSheet> _sheet;
    std::unique_ptr<UpgradeDialog> _upgrade;
    double _info_refresh_left = INFO_REFRESH_SECONDS;
    std::vector<std::function<void()>> _info_followers;
    KitPanel* _rename_layer = nullptr;
    KitPanel* _help_layer = nullptr;
    QPointer<QWidget> _help_window;
    HelpHooks _help_hooks;
    PassThroughLayer* _top_layer = nullptr;
    ToastPanel* _toast = nullptr;

    Connection _frame;
    Connection _map_link;
    Connection _money_link;
    Connection _time_link;
    Connection _scale_link;
    Connection _month_link;
    Connection _bankrupt_link;
    Connection _premium_link;
    std::vector<Connection> _dock_links;
};
