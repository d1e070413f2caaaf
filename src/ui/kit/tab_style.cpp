/*
 * Gives buttons the look of tabs and builds the layouts that hold the strip and its body. setup
 * stores the direction and the base size as properties on the button, and mark reads them back on
 * each change, so setup has to come first. group returns a strip and a page whose panel touches
 * the strip without a gap.
 */
#include "ui/kit/tab_style.h"

#include <QSignalBlocker>
#include <QVariant>

#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/ui_colors.h"

namespace {

constexpr const char* VERTICAL_PROPERTY = "kit_tab_vertical";
constexpr const char* BASE_SIZE_PROPERTY = "kit_tab_base_size";

// Corners run clockwise from the top left. A vertical strip stands left of its body, so its tabs
// are square on the right; a horizontal one lies above, so its tabs are square at the bottom.
BoxStyle tab_box(RgbColor color, bool vertical) {
    BoxStyle box = BoxStyle::flat(color, 0.0, 0);
    const double r = TabStyle::RADIUS;
    // Square where the tab touches the body.
    box.radii =
        vertical ? std::array<double, 4>{r, 0.0, 0.0, r} : std::array<double, 4>{r, r, 0.0, 0.0};
    box.margins = QMargins(14, 8, 14, 8);
    return box;
}

// The layout (at any depth under the parent's) that holds the widget.
QLayout* layout_holding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) return nullptr;
    // The direct holder is needed, since a layout can set the alignment only of items of its own.
    if (layout->indexOf(widget) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i) {
        // layout() is null for widget and spacer items, which the test at the top of the function
        // absorbs.
        if (QLayout* found = layout_holding(layout->itemAt(i)->layout(), widget)) return found;
    }
    return nullptr;
}

// A tab keeps to the body's side of its strip, so a growing tab grows toward it.
void align_in_strip(KitButton* button, bool vertical) {
    QWidget* parent = button->parentWidget();
    if (parent == nullptr) return;
    // A button that is not yet in a layout is left as it is. When setup runs before the button is
    // added, a later mark sets the alignment.
    if (QLayout* layout = layout_holding(parent->layout(), button)) {
        layout->setAlignment(button, vertical ? Qt::AlignRight : Qt::AlignBottom);
    }
}

}  // namespace

bool TabStyle::is_vertical(const KitButton* button) {
    return button->property(VERTICAL_PROPERTY).toBool();
}

QSize TabStyle::base_size(const KitButton* button) {
    return button->property(BASE_SIZE_PROPERTY).toSize();
}

void TabStyle::setup(KitButton* button, bool vertical) {
    if (button == nullptr) return;
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty(VERTICAL_PROPERTY, vertical);
    // Taken from the current minimum size, so setup belongs before the tab is first marked active:
    // run on a grown tab, it would store the grown size as the base.
    button->setProperty(BASE_SIZE_PROPERTY, button->minimumSize());

    ButtonLook look;
    look.idle = tab_box(INACTIVE, vertical);
    look.disabled = look.idle;
    look.hover = tab_box(INACTIVE.mixed(HOVER, 0.5), vertical);
    look.pressed = tab_box(ACTIVE, vertical);
    // The accent lies on the outer edge, opposite the side that joins the body.
    look.pressed.accent_edge = vertical ? BoxStyle::Edge::LEFT : BoxStyle::Edge::TOP;
    look.pressed.accent_width = ACCENT_WIDTH;
    look.pressed.accent_color = UiColors::YELLOW;
    look.hover_pressed = look.pressed;
    look.text_idle = UiColors::HINT;
    look.text_disabled = {UiColors::HINT.r, UiColors::HINT.g, UiColors::HINT.b, 0.5};
    look.text_hover = HOVER_TEXT;
    look.text_pressed = look.text_hover_pressed = UiColors::WHITE;
    button->set_look(look);
    mark(button, false);
}

void TabStyle::mark(KitButton* button, bool active) {
    if (button == nullptr) return;
    {
        // setChecked would emit toggled, and an owner that marks its tabs in answer to that signal
        // would be called again from here. The block ends before the size changes.
        const QSignalBlocker quiet(button);
        button->setChecked(active);
    }
    const bool vertical = is_vertical(button);
    // Starts from the stored base each time, so marking an active tab again does not grow it
    // twice: a base height of 40 gives 46 when active and 40 again when idle.
    QSize size = base_size(button);
    if (active) {
        if (vertical) {
            size.setWidth(size.width() + ACTIVE_GROW);
        } else {
            size.setHeight(size.height() + ACTIVE_GROW);
        }
    }
    button->setMinimumSize(size);
    align_in_strip(button, vertical);
    button->update();
}

BoxStyle TabStyle::body_style(int margin) {
    BoxStyle box = BoxStyle::flat(ACTIVE, RADIUS, margin);
    box.radii[BoxStyle::TOP_LEFT] = 0.0;  // where the first tab joins the body
    return box;
}

TabStyle::Group TabStyle::group(QBoxLayout* parent, bool vertical, int margin) {
    Group g;
    g.outer = new QBoxLayout(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    g.outer->setSpacing(0);
    g.outer->setContentsMargins(0, 0, 0, 0);
    // Without a parent the caller has to place the outer layout itself.
    if (parent != nullptr) parent->addLayout(g.outer, 1);

    g.strip = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    g.strip->setSpacing(4);
    g.strip->setContentsMargins(0, 0, 0, 0);
    g.strip->setAlignment(vertical ? Qt::AlignTop : Qt::AlignLeft);
    g.outer->addLayout(g.strip, 0);

    auto* body = new KitPanel(body_style(margin));
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    g.outer->addWidget(body, 1);
    g.page = new QVBoxLayout(body);
    g.page->setSpacing(8);
    g.page->setContentsMargins(margin, margin, margin, margin);
    return g;
}
