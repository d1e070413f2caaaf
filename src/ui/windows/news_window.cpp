/*
 * Lists the game's news with a coloured strip, date, title and body for each entry. Each refresh
 * first marks the news as read if the panel is visible, then compares the state's list with the
 * copy kept from the last build. Only a difference leads to a rebuild, which throws away all rows
 * and makes them again from the translated entries.
 */
#include "ui/windows/news_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/window_format.h"

namespace {

constexpr int LIST_SPACING = 10;
constexpr int ENTRY_SPACING = 12;
constexpr int TONE_WIDTH = 6;
constexpr int EMPTY_SIZE = 16;
constexpr int DATE_SIZE = 13;
constexpr int TITLE_SIZE = 17;
constexpr int BODY_SIZE = 14;

QLabel* text_label(QBoxLayout* parent, const std::string& text, int size, RgbColor color) {
    QLabel* label = GameWindow::add_label(parent, size, color);
    label->setText(QString::fromStdString(text));
    return label;
}

}  // namespace

// INFO leaves the switch and shares the blue at the end with any value not listed.
RgbColor NewsPanel::tone_color(NewsTone tone) {
    switch (tone) {
        case NewsTone::GOOD:
            return UiColors::GREEN;
        case NewsTone::BAD:
            return UiColors::RED;
        case NewsTone::INFO:
            break;
    }
    return UiColors::BLUE;
}

// Walks the stored list backwards, so the item added last comes out on top.
std::vector<NewsPanel::Entry> NewsPanel::entries(const GameState& state) {
    std::vector<Entry> out;
    for (auto it = state.news.rbegin(); it != state.news.rend(); ++it) {
        out.push_back({state.format_date_at(it->minutes), tr_with_args(it->title, it->title_args),
                       tr_with_args(it->body, it->args), tone_color(it->tone)});
    }
    return out;
}

NewsPanel::NewsPanel(GameState& state, QWidget* parent) : GameWindow(parent), _state(state) {
    setObjectName("NewsPanel");
    help_anchor = std::string("news");
    ready();
}

void NewsPanel::_build_content() {
    _area = new QScrollArea();
    _area->setObjectName("news_list");
    _area->setMinimumHeight(LIST_MIN_HEIGHT);
    _area->setWidgetResizable(true);
    _area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list_box = new QWidget();
    _list = new QVBoxLayout(_list_box);
    _list->setSpacing(LIST_SPACING);
    _list->setContentsMargins(0, 0, 0, 0);
    _area->setWidget(_list_box);
    ScrollStyle::apply(_area);
    content->addWidget(_area, 1);
}

void NewsPanel::_refresh() {
    title_label->setText(QString::fromStdString(::tr("NEWS_TITLE")));
    // Only what the player has seen is read: the refresh at build time, while
    // the window is still hidden, must leave a loaded game's badge alone.
    if (isVisible()) _state.mark_news_read();
    // An empty list equals the initial empty _shown, so without the flag the first refresh would
    // return here and the text for no news would never appear.
    if (_shown_once && _state.news == _shown) return;
    _shown = _state.news;
    _shown_once = true;
    _rebuild();
}

void NewsPanel::_rebuild() {
    ++_rebuilds;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // closing stretch has no widget, and deleting the null pointer does nothing.
    while (QLayoutItem* item = _list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<Entry> shown = entries(_state);
    if (shown.empty()) {
        QLabel* empty = text_label(_list, ::tr("NEWS_EMPTY"), EMPTY_SIZE, UiColors::HINT);
        empty->setObjectName("news_empty");
    }
    for (const Entry& entry : shown) _add_entry(entry);
    // Keeps a short list at the top; the loop above removes this stretch again at the next
    // rebuild.
    _list->addStretch(1);
}

void NewsPanel::_add_entry(const Entry& entry) {
    auto* row_widget = new QWidget();
    row_widget->setObjectName("news_entry");
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ENTRY_SPACING);
    auto* tone = new KitPanel(BoxStyle::flat(entry.tone, 3.0, 0));
    tone->setObjectName("news_tone");
    // Only the width is fixed, so the strip can grow as tall as the text beside it.
    tone->setFixedWidth(TONE_WIDTH);
    row->addWidget(tone);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    text_label(column, entry.date, DATE_SIZE, UiColors::HINT)->setObjectName("news_date");
    text_label(column, entry.title, TITLE_SIZE, UiColors::WHITE)->setObjectName("news_title");
    text_label(column, entry.body, BODY_SIZE, UiColors::HINT)->setObjectName("news_body");
    row->addLayout(column, 1);
    _list->addWidget(row_widget);
}
