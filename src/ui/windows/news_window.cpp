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

// A key filled with the item's arguments; without arguments it is shown as translated.
std::string item_text(const Json& item, const char* key, const char* args_key) {
    const std::string text_key = read_text(item, key, "");
    const Json* args = read_list(item, args_key);
    return args == nullptr ? tr(text_key) : tr_with_args(text_key, *args);
}

}  // namespace

RgbColor NewsPanel::tone_color(const Json& item) {
    const std::string tone = read_text(item, "tone", "info");
    if (tone == "good") return UiColors::GREEN;
    if (tone == "bad") return UiColors::RED;
    return UiColors::BLUE;
}

std::vector<NewsPanel::Entry> NewsPanel::entries(const GameState& state) {
    std::vector<Entry> out;
    for (auto it = state.news.rbegin(); it != state.news.rend(); ++it) {
        const Json& item = *it;
        if (!item.is_object()) continue;
        out.push_back({state.format_date_at(read_real(item, "minutes", 0.0)),
                       item_text(item, "title", "title_args"), item_text(item, "body", "args"),
                       tone_color(item)});
    }
    return out;
}

std::string NewsPanel::change_key(const std::vector<Json>& news) {
    std::string key;
    for (const Json& item : news) {
        if (!item.is_object()) continue;
        // The separators cannot occur in a number, and a title is a key.
        key += dump_json(item.value("minutes", Json(0))) + '\x1f' + read_text(item, "title", "") +
               '\x1e';
    }
    return key;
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
    _state.mark_news_read();
    std::string key = change_key(_state.news);
    if (_shown_once && key == _shown_key) return;
    _shown_key = std::move(key);
    _shown_once = true;
    _rebuild();
}

void NewsPanel::_rebuild() {
    ++_rebuilds;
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
