#include "ui/hud/window_registry.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

// A shown window whose texts grow after it was placed (a refresh, a longer
// translation) is placed again, so its rows never squeeze into each other.
class WindowRegistry::Regrow : public QObject {
public:
    explicit Regrow(const WindowRegistry& registry) : _registry(registry) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::LayoutRequest) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (window->isVisible() && window->hasHeightForWidth() &&
            window->heightForWidth(window->width()) > window->height())
            _registry.place(window);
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
    // The theme's fonts come with the polish; the size is measured in them.
    window->ensurePolished();
    window->adjustSize();
    place(window);
    window->show();
    if (_hooks.bring_to_front) _hooks.bring_to_front(window);
}

void WindowRegistry::place_all() {
    for (const auto& [key, window] : _windows) {
        if (window != nullptr) place(window);
    }
}

void WindowRegistry::place(QWidget* window) const {
    if (window == nullptr || _parent == nullptr) return;
    const QSize area = _parent->size();
    const int width =
        std::min(std::max(window->sizeHint().width(), window->minimumWidth()), area.width());
    // Wrapped texts need the height their lines take at that width, which the
    // size hint alone does not count.
    const int height =
        window->hasHeightForWidth() ? window->heightForWidth(width) : window->sizeHint().height();
    window->resize(QSize(width, height).expandedTo(window->minimumSize()).boundedTo(area));
    const int x = (area.width() - window->width()) / 2;
    const int y = (area.height() - window->height()) / 2 + WINDOW_CENTER_SHIFT;
    window->move(std::max(0, x), std::clamp(y, 0, std::max(0, area.height() - window->height())));
}
