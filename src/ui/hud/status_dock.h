#pragma once

// The column of small buttons in the bottom left corner: how each staff group
// feels (a chip per kind, its icon red while the group is short or on strike)
// and the news button with a badge of unread news.

#include <QWidget>
#include <array>
#include <string_view>

#include "platform/signal.h"
#include "transit/staff.h"
#include "ui/kit/ui_colors.h"

class GameState;
class KitButton;
class QLabel;
class TransitNetwork;

class StatusDock : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<StaffKind, 3> KINDS = ALL_STAFF_KINDS;
    static constexpr RgbColor ICON_TINT = {0.91, 0.929, 0.961, 1.0};
    static constexpr int MARGIN = 16;
    static constexpr int CHIP_WIDTH = 92;
    static constexpr int CHIP_HEIGHT = 48;

    // What one chip shows.
    struct ChipView {
        std::string text;
        RgbColor text_color;
        RgbColor icon_tint;
    };

    explicit StatusDock(GameState& state, QWidget* parent = nullptr);

    Signal<StaffKind> staff_pressed;
    Signal<> news_pressed;

    // Does nothing without a network.
    void refresh(TransitNetwork* network);

    static ChipView chip_view(std::int64_t members, std::int64_t need, bool trouble, double mood);

    KitButton* chip(StaffKind kind) const;
    KitButton* news_button() const { return _news; }
    QLabel* badge() const { return _badge; }
    // The tint the chip's icon was last drawn in.
    RgbColor chip_tint(StaffKind kind) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _show_chip(std::size_t index, const ChipView& view);
    void _place_badge();

    GameState& _state;
    std::array<KitButton*, 3> _chips{};
    std::array<RgbColor, 3> _tints{};
    KitButton* _news = nullptr;
    QLabel* _badge = nullptr;
};
