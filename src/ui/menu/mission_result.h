#pragma once

// The verdict of a campaign mission: won when its first goal is reached with
// goals left, and perfect, over or failed when it ends. Each verdict offers
// what makes sense next: play on, try the mission again or leave for the menu.

#include <string>
#include <vector>

#include "ui/kit/kit_panel.h"
#include "ui/menu/mission_status.h"
#include "view/city_palette.h"

class GameState;
class KitButton;
class QLabel;
class QVBoxLayout;
class StarRow;

class MissionResult : public KitPanel {
    Q_OBJECT
public:
    enum class Verdict { PERFECT, OVER, FAILED, WON };

    static constexpr RgbColor FAILED_TITLE = RgbColor::hex(0xef5350);
    static constexpr int WIDTH = 560;
    static constexpr int TITLE_SIZE = 34;
    static constexpr int STAR_SIZE = 56;

    explicit MissionResult(const GameState& state, QWidget* parent = nullptr);

    static Verdict verdict_of(const MissionStatus& status, bool over);

    // Replaces the last verdict with the one for this status.
    void show_result(const MissionStatus& status, bool over);

    Verdict verdict() const { return _verdict; }
    QLabel* title_label() const { return _title; }
    QLabel* name_label() const { return _name; }
    QLabel* body_label() const { return _body; }
    StarRow* stars() const { return _stars; }
    // The buttons of the verdict, left to right.
    const std::vector<KitButton*>& buttons() const { return _buttons; }

Q_SIGNALS:
    void continue_pressed();
    void restart_pressed();
    void menu_pressed();

private:
    void _clear();
    std::string _body_text(const MissionStatus& status) const;
    void _add_buttons(const MissionStatus& status, bool over);
    KitButton* _add_button(const std::string& key, bool primary, void (MissionResult::*signal)());

    const GameState& _state;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    Verdict _verdict = Verdict::WON;
    QLabel* _title = nullptr;
    QLabel* _name = nullptr;
    QLabel* _body = nullptr;
    StarRow* _stars = nullptr;
    std::vector<KitButton*> _buttons;
};
