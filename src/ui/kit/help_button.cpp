/*
 * Sets up the question-mark button and, on each click, hands the current anchor to `HelpRouter`.
 */
#include "ui/kit/help_button.h"

#include <algorithm>

#include "platform/translation.h"
#include "ui/kit/help_router.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

HelpButton::HelpButton(QSize size, QWidget* parent) : KitButton(parent) {
    set_look(KitTheme::bare_look());
    setIcon(KitIcons::icon("help"));
    set_fallback_glyph(KitIcons::fallback_glyph("help"));
    set_icon_width(MAX_ICON_WIDTH);
    setMinimumSize(size);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString::fromStdString(::tr("HELP_TITLE")));
    connect(this, &QAbstractButton::clicked, this, &HelpButton::_open);
}

HelpButton* HelpButton::make(const std::string& anchor, QSize size, QWidget* parent) {
    auto* button = new HelpButton(size, parent);
    button->anchor = anchor;
    return button;
}

HelpButton* HelpButton::make(AnchorProvider provider, QSize size, QWidget* parent) {
    auto* button = new HelpButton(size, parent);
    button->anchor_provider = std::move(provider);
    return button;
}

std::string HelpButton::current_anchor() const {
    // A provider wins over `anchor`, even when it returns an empty string.
    return anchor_provider ? anchor_provider() : anchor;
}

void HelpButton::set_icon_width(int width) {
    const QSize natural = KitIcons::natural_size("help");
    const int w = std::max(width, 1);
    // Keeps the icon's proportions: a natural size of 48 by 32 at width 24 gives 24 by 16. The
    // lower limits avoid a division by 0 and an empty size when the natural size is empty.
    setIconSize(QSize(w, std::max(1, natural.height() * w / std::max(natural.width(), 1))));
}

void HelpButton::_open() { HelpRouter::open_help(current_anchor()); }
