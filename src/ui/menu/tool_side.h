#pragma once

// What the build panel shows for each map tool, and the track tool's own
// controls: the wire / track / switch tabs, build or remove, the track layout
// and the notes under them. It keeps no state: the controller owns the tool,
// the kind, the layout and the mode, every control only raises a signal, and
// the controller answers with a new show_tool or refresh_infra_controls that
// builds the controls afresh from its state.

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

#include "transit/infrastructure.h"

class BuildPanel;
class GameState;
class KitButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QWidget;
struct RgbColor;

class ToolSide : public QObject {
    Q_OBJECT
public:
    // The controller's map tools, in its order.
    enum class Tool { BROWSE, BUILD_STOP, BUILD_LINE, EDIT_ROUTE, BUILD_INFRA, BUILD_DEPOT };
    // Whether a menu lock key ("infra_wire", "infra_track", ...) is locked.
    using LockQuery = std::function<bool(std::string_view key)>;

    static constexpr int TAB_HEIGHT = 42;
    static constexpr int TAB_FONT_SIZE = 16;
    static constexpr int CHOICE_HEIGHT = 44;
    static constexpr int CHOICE_FONT_SIZE = 15;
    static constexpr int CHOICE_SPACING = 6;
    static constexpr int NOTE_FONT_SIZE = 14;
    static constexpr int NOTE_MIN_WIDTH = 340;

    ToolSide(BuildPanel& panel, const GameState& state, QObject* parent = nullptr);

    // The track-and-wire component whose layout and mode the controls show;
    // none shows double track in build mode.
    void set_infrastructure(const Infrastructure* infrastructure);
    void set_lock_query(LockQuery query);

    // `kind` is the tool's stop kind, vehicle type, plan kind or depot kind.
    void show_tool(Tool tool, int kind = 0);
    void refresh_infra_controls(Infrastructure::Kind kind);
    // The new-line tool's count of picked stops; the line can be made from two.
    void show_pending_line_count(int count);

Q_SIGNALS:
    // The previews and the map buttons of the last tool are to go.
    void previews_dropped();
    // The build panel was opened and wants to be in front of the windows.
    void panel_opened();
    void infra_tab_chosen(int kind);
    void track_choice_chosen(int choice);
    void infra_demolish_chosen(bool demolish);

private:
    void _open_for(Tool tool, int kind);
    void _show_empty_infra_plan();
    bool _locked(std::string_view key) const;
    void _add_tabs(QBoxLayout* strip, Infrastructure::Kind kind);
    void _add_mode_row(QBoxLayout* body, bool demolish);
    void _add_layout_rows(QBoxLayout* body, Infrastructure::TrackChoice choice);

    QHBoxLayout* _choice_row(QBoxLayout* parent);
    KitButton* _choice_button(QHBoxLayout* row, const std::string& text, bool active,
                              std::function<void()> action);
    QLabel* _body_label(QBoxLayout* parent, const std::string& text, RgbColor color);

    BuildPanel& _panel;
    const GameState& _state;
    const Infrastructure* _infrastructure = nullptr;
    LockQuery _lock_query;
};
