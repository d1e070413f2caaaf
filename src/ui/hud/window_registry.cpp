#include "ui/hud/window_registry.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The height a list asks for itself, kept on the list while the registry
// has it smaller, and the height the registry gave it: a list whose height
// is not that one any more was given a new one by its window.
constexpr const char* OWN_MIN_HEIGHT = "windowRegistryOwnMinHeight";
constexpr const char* GIVEN_MIN_HEIGHT = "windowRegistryGivenMinHeight";
// The same for a window's width, which a narrow screen may take from.
constexpr const char* OWN_MIN_WIDTH = "windowRegistryOwnMinWidth";
constexpr const char* GIVEN_MIN_WIDTH = "windowRegistryGivenMinWidth";

int own_size(const QWidget* widget, int now, const char* own, const char* given) {
    const QVariant kept = widget->property(own);
    const QVariant set = widget->property(given);
    return kept.isValid() && set.isValid() && set.toInt() == now ? kept.toInt() : now;
}

void give_size(QWidget* widget, int now, int size, const char* own, const char* given,
               const std::function<void(int)>& apply) {
    widget->setProperty(own, own_size(widget, now, own, given));
    widget->setProperty(given, size);
    if (size != now) apply(size);
}

int own_min_height(const QScrollArea* list) {
    return own_size(list, list->minimumHeight(), OWN_MIN_HEIGHT, GIVEN_MIN_HEIGHT);
}

void set_min_height(QScrollArea* list, int height) {
    give_size(list, list->minimumHeight(), height, OWN_MIN_HEIGHT, GIVEN_MIN_HEIGHT,
              [list](int h) { list->setMinimumHeight(h); });
}

int own_min_width(const QWidget* window) {
    return own_size(window, window->minimumWidth(), OWN_MIN_WIDTH, GIVEN_MIN_WIDTH);
}

void set_min_width(QWidget* window, int width) {
    give_size(window, window->minimumWidth(), width, OWN_MIN_WIDTH, GIVEN_MIN_WIDTH,
              [window](int w) { window->setMinimumWidth(w); });
}

// The window's lists that may give height: shown, not inside another list,
// asking a height of their own and not a fixed one; tallest first.
std::vector<QScrollArea*> squeezable_lists(QWidget* window, int floor) {
    std::vector<QScrollArea*> out;
    for (QScrollArea* list : window->findChildren<QScrollArea*>()) {
        if (!list->isVisibleTo(window)) continue;
        const int own = own_min_height(list);
        if (own <= floor || list->maximumHeight() <= own) continue;
        bool nested = false;
        for (QWidget* up = list->parentWidget(); up != nullptr && up != window;
             up = up->parentWidget()) {
            nested = nested || qobject_cast<QScrollArea*>(up) != nullptr;
        }
        if (!nested) out.push_back(list);
    }
    std::stable_sort(out.begin(), out.end(), [](const QScrollArea* a, const QScrollArea* b) {
        return own_min_height(a) > own_min_height(b);
    });
    return out;
}

// Lays out again now, from `inner` up to the window, what a change of
// `inner` touched: each layer only learns of it when the one inside has run,
// which the event loop would do later.
void settle(QWidget* inner, QWidget* window) {
    for (QWidget* w = inner; w != nullptr; w = w->parentWidget()) {
        if (QLayout* layout = w->layout()) layout->activate();
        if (w == window) break;
    }
}

// The height the window's content needs at the least at that width.
int minimum_height(const QWidget* window, int width) {
    const QLayout* layout = window->layout();
    if (layout == nullptr) return window->minimumHeight();
    return layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(width)
                                       : layout->totalMinimumSize().height();
}

}  // namespace

// Hands the shown windows' layout requests to `regrow`.
class WindowRegistry::Regrow : public QObject {
public:
    explicit Regrow(const WindowRegistry& registry) : _registry(registry) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible()) _registry.regrow(window);
        }
        return false;
    }

private:
    const WindowRegistry& _registry;
};

WindowRegistry::WindowRegistry(QWidget* parent, Hooks hooks)
    : _parent(parent), _regrow(std::make_unique<Regrow>(*this)), _hooks(std::move(hooks)) {}

WindowRegistry::~WindowRegistry() = default;

GameWindow* WindowRegistry::add(const std::string& key, const Factory& factory,
                                const std::string& name, const Anchor& help) {
    if (!factory) return nullptr;
    GameWindow* window = factory(_parent);
    if (window == nullptr) return nullptr;
    if (window->parentWidget() != _parent) window->setParent(_parent);
    if (GameWindow* old = find(key); old != nullptr && old != window) old->deleteLater();
    window->setObjectName(QString::fromStdString(name));
    window->help_anchor = help;
    window->hide();
    if (_hooks.insert) _hooks.insert(window);
    window->ready();
    window->installEventFilter(_regrow.get());
    QObject::connect(window, &GameWindow::closed, window, [window] { window->hide(); });
    _windows[key] = window;
    return window;
}

void WindowRegistry::add_panel(const std::string& key, QWidget* panel, const std::string& name) {
    if (panel == nullptr) return;
    if (panel->parentWidget() != _parent) panel->setParent(_parent);
    if (QWidget* old = widget(key); old != nullptr && old != panel) old->deleteLater();
    panel->setObjectName(QString::fromStdString(name));
    panel->hide();
    if (_hooks.insert) _hooks.insert(panel);
    panel->installEventFilter(_regrow.get());
    _windows[key] = panel;
}

GameWindow* WindowRegistry::find(const std::string& key) const {
    return qobject_cast<GameWindow*>(widget(key));
}

QWidget* WindowRegistry::widget(const std::string& key) const {
    const auto it = _windows.find(key);
    return it == _windows.end() ? nullptr : it->second.data();
}

std::vector<std::string> WindowRegistry::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, window] : _windows) {
        if (window != nullptr) out.push_back(key);
    }
    return out;
}

void WindowRegistry::open(const std::string& key, const std::string& tab) {
    QWidget* window = widget(key);
    if (window == nullptr) return;
    close_all();
    if (_hooks.before_open) _hooks.before_open();
    GameWindow* tabbed = find(key);
    if (tabbed != nullptr && !tab.empty() && tabbed->tab_button(tab) != nullptr) {
        tabbed->show_tab(tab);
    }
    _show(window);
}

void WindowRegistry::open_over(const std::string& key) {
    if (QWidget* window = widget(key); window != nullptr) _show(window);
}

void WindowRegistry::toggle(const std::string& key, const std::string& tab) {
    QWidget* window = widget(key);
    if (window == nullptr) return;
    const GameWindow* tabbed = find(key);
    const bool on_tab = tab.empty() || (tabbed != nullptr && tabbed->current_tab == tab);
    if (!window->isHidden() && on_tab) {
        window->hide();
        return;
    }
    open(key, tab);
}

void WindowRegistry::close_all() {
    for (const auto& [key, window] : _windows) {
        if (window != nullptr) window->hide();
    }
}

bool WindowRegistry::close_top() {
    // The window painted last among the container's children is the one on top.
    const QObjectList& children = _parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (widget == nullptr || widget->isHidden()) continue;
        for (const auto& [key, window] : _windows) {
            if (window != widget) continue;
            widget->hide();
            return true;
        }
    }
    return false;
}

bool WindowRegistry::is_shown(const std::string& key) const {
    const QWidget* window = widget(key);
    return window != nullptr && !window->isHidden();
}

bool WindowRegistry::any_shown() const {
    return std::any_of(_windows.begin(), _windows.end(),
                       [](const auto& entry) { return entry.second && !entry.second->isHidden(); });
}

void WindowRegistry::_show(QWidget* window) {
    // The theme's fonts come with the polish, and the content the window
    // shows with its first refresh on showing: the size is measured in both.
    window->ensurePolished();
    window->show();
    window->adjustSize();
    place(window);
    if (_hooks.bring_to_front) _hooks.bring_to_front(window);
}

void WindowRegistry::place_all() {
    for (const auto& [key, window] : _windows) {
        if (window != nullptr) place(window);
    }
}

void WindowRegistry::regrow(QWidget* window) const {
    settle(window, window);
    const QRect area = room();
    const int wanted = window->hasHeightForWidth() ? window->heightForWidth(window->width()) : 0;
    // A tab shown later may need more than the one the window was placed for.
    const bool grew = std::min(wanted, area.height()) > window->height() ||
                      minimum_height(window, window->width()) > window->height();
    if (!grew) return;
    const int height = fit_height(window, window->width(), area.height());
    // Kept narrow between the docks, it now needs more than the room's
    // height: wider, over the docks, its lines take less.
    if (height > area.height() && window->width() < fit_width(window, area.width())) {
        place(window);
        return;
    }
    window->resize(window->width(), height);
    // Grows downwards from where it stands, and up only where the bottom stops it.
    const int lowest = std::max(area.top(), area.bottom() + 1 - window->height());
    window->move(window->x(), std::clamp(window->y(), area.top(), lowest));
}

QRect WindowRegistry::room() const {
    if (_parent == nullptr) return {};
    const int top = _hooks.kept_top ? _hooks.kept_top() + BAR_GAP : 0;
    QRect all = _parent->rect();
    all.setTop(std::clamp(top, 0, std::max(0, all.bottom())));
    return all;
}

QRect WindowRegistry::clear_room() const {
    const QRect all = room();
    if (!_hooks.kept_sides) return all;
    const QMargins sides = _hooks.kept_sides();
    const int left = sides.left() > 0 ? sides.left() + BAR_GAP : 0;
    const int right = sides.right() > 0 ? sides.right() + BAR_GAP : 0;
    return all.adjusted(left, 0, -right, 0);
}

int WindowRegistry::fit_width(QWidget* window, int room_width) const {
    if (window == nullptr) return 0;
    const int own = own_min_width(window);
    settle(window, window);
    // The width asked for is a wish; what the content needs is not.
    const QLayout* layout = window->layout();
    const int content = layout != nullptr ? layout->totalMinimumSize().width() : 0;
    const int least = std::max(content, std::min(own, room_width));
    set_min_width(window, least);
    return std::max(std::min(std::max(window->sizeHint().width(), own), room_width), least);
}

int WindowRegistry::fit_height(QWidget* window, int width, int room_height) const {
    if (window == nullptr) return 0;
    const std::vector<QScrollArea*> lists = squeezable_lists(window, LIST_FLOOR);
    // Measured with every list at its own height again.
    for (QScrollArea* list : lists) {
        set_min_height(list, own_min_height(list));
        settle(list->parentWidget(), window);
    }
    int lacking = std::max(0, minimum_height(window, width) - room_height);
    for (QScrollArea* list : lists) {
        const int given = std::min(lacking, own_min_height(list) - LIST_FLOOR);
        lacking -= given;
        set_min_height(list, own_min_height(list) - given);
        settle(list->parentWidget(), window);
    }
    // Wrapped texts need the height their lines take at that width, which the
    // size hint alone does not count.
    const int wanted =
        window->hasHeightForWidth() ? window->heightForWidth(width) : window->sizeHint().height();
    // Never less than the content needs, even where that leaves the room.
    return std::max(std::min(wanted, room_height), minimum_height(window, width));
}

void WindowRegistry::place(QWidget* window, int shift) const {
    if (window == nullptr || _parent == nullptr) return;
    const QRect area = room();
    // Between the docks when the window can be that narrow, so their chips
    // are never covered; else over them, centred on the screen.
    // Narrower, its texts wrap to more lines: it must still be short enough.
    const QRect clear = clear_room();
    int width = fit_width(window, clear.width());
    bool fits = width <= clear.width();
    int height = fits ? fit_height(window, width, area.height()) : 0;
    if (fits && height > area.height()) fits = false;
    if (!fits) {
        width = fit_width(window, area.width());
        height = fit_height(window, width, area.height());
    }
    window->resize(width, height);
    int x = (area.width() - window->width()) / 2;
    if (fits) x = std::clamp(x, clear.left(), clear.right() + 1 - window->width());
    const int y = (_parent->height() - window->height()) / 2 + shift;
    const int lowest = std::max(area.top(), area.bottom() + 1 - window->height());
    window->move(std::max(0, x), std::clamp(y, area.top(), lowest));
}
