#pragma once

// The company's news, newest first: economy events, base-rate changes, bank
// offers. Looking at them marks them read. Items may come from a saved game,
// so every text of an item is shown as plain text.

#include <string>
#include <vector>

#include "core/news_item.h"
#include "ui/kit/game_window.h"

class GameState;
class QScrollArea;

class NewsPanel final : public GameWindow {
    Q_OBJECT
public:
    static constexpr int LIST_MIN_HEIGHT = 470;

    struct Entry {
        std::string date;
        std::string title;
        std::string body;
        RgbColor tone;
    };
    // The items to show, newest first.
    static std::vector<Entry> entries(const GameState& state);
    static RgbColor tone_color(NewsTone tone);

    // Ready to show once made; the owner only places it and hides it on `closed`.
    explicit NewsPanel(GameState& state, QWidget* parent = nullptr);

    QScrollArea* list_area() const { return _area; }
    // How often the list was made anew (it is made only when the news change).
    int rebuild_count() const { return _rebuilds; }

protected:
    double _window_width() const override { return 820.0; }
    void _build_content() override;
    void _refresh() override;

private:
    void _rebuild();
    void _add_entry(const Entry& entry);

    GameState& _state;
    QScrollArea* _area = nullptr;
    QWidget* _list_box = nullptr;
    QVBoxLayout* _list = nullptr;
    std::vector<NewsItem> _shown;  // the items the list was last made from
    bool _shown_once = false;
    int _rebuilds = 0;
};
