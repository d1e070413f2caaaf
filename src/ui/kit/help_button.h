#pragma once

// The question-mark button that opens the help window at a topic: a fixed
// `anchor`, or an `anchor_provider` asked at each press so that a window's
// button follows its current tab. Made only through `make`.

#include <QSize>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "ui/kit/kit_button.h"

class HelpButton : public KitButton {
    Q_OBJECT
public:
    using AnchorProvider = std::function<std::string()>;
    static constexpr int MAX_ICON_WIDTH = 24;

    // Every topic the game asks for; each must be an anchor in every
    // language's help pages, or the help opens at its first chapter.
    static constexpr std::array<std::string_view, 36> TOPICS = {
        "",
        "build",
        "build.stop",
        "build.depot",
        "build.line",
        "build.route",
        "build.track",
        "build.switch",
        "start.save",
        "money.bank",
        "money.budget",
        "money.gdp",
        "money.rate",
        "money.energy",
        "money.months",
        "passengers.ticket",
        "passengers.satisfaction",
        "maintenance",
        "news",
        "premium.exchange",
        "premium.shop",
        "lines.vehicles",
        "lines.sheet",
        "depots.vehicles",
        "depots.sheet",
        "depots.upgrade",
        "stops.sheet",
        "stops.levels",
        "vehicles.shop",
        "vehicles.sheet",
        "city.districts",
        "campaign",
        "staff.drivers",
        "staff.workers",
        "staff.mechanics",
        "staff.market",
    };

    std::string anchor;
    AnchorProvider anchor_provider;

    static HelpButton* make(const std::string& anchor = "", QSize size = QSize(48, 48),
                            QWidget* parent = nullptr);
    static HelpButton* make(AnchorProvider provider, QSize size = QSize(48, 48),
                            QWidget* parent = nullptr);

    std::string current_anchor() const;
    // Widens the icon, as the HUD's big general button does.
    void set_icon_width(int width);

private:
    explicit HelpButton(QSize size, QWidget* parent);
    void _open();
};
