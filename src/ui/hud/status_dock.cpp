/*
 * Builds a strip of buttons once and afterwards only rewrites them. The constructor makes a chip
 * for each entry of KINDS, then the news button and a badge that floats over it outside the
 * layout. refresh() reads the staff groups and the unread count, chip_view() turns a group's
 * figures into text and colours, and _show_chip() puts them on the button.
 */
#include "ui/hud/status_dock.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/game_state.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "transit/transit_network.h"
#include "ui/hud/hud_look.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

namespace {

// Paired with KINDS by position alone: a kind added or moved there needs its icon added or moved
// here.
constexpr std::array<std::string_view, 3> CHIP_ICONS = {"staff", "worker", "wrench"};

KitButton* make_chip(QWidget* parent, std::string_view icon) {
    auto* chip = new KitButton(parent);
    chip->set_look(HudLook::bar_button_look());
    // A click must not take the keyboard focus from the widget that has it.
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setIconSize(QSize(26, 26));
    chip->set_fallback_glyph(KitIcons::fallback_glyph(icon));
    chip->setFont(KitFonts::font("ui/fonts/lexend/Lexend-SemiBold.ttf", 16));
    chip->setFixedSize(StatusDock::CHIP_WIDTH, StatusDock::CHIP_HEIGHT);
    return chip;
}

}  // namespace

StatusDock::StatusDock(GameState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName("StatusDock");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (std::size_t i = 0; i < KINDS.size(); ++i) {
        KitButton* chip = make_chip(this, CHIP_ICONS[i]);
        const StaffKind kind = KINDS[i];
        chip->setObjectName(
            QString::fromStdString("StaffChip_" + std::string(staff_kind_id(kind))));
        chip->setToolTip(QString::fromStdString(::tr(staff_key("HR_TAB_", kind))));
        // The kind is captured by value, as the loop's variable is gone by the time of a click.
        connect(chip, &KitButton::clicked, this, [this, kind] { staff_pressed.emit(kind); });
        column->addWidget(chip);
        _chips[i] = chip;
        // Zeros give the dash, which stands until the first refresh().
        _show_chip(i, chip_view(0, 0, false, 0.0));
    }
    _news = make_chip(this, "news");
    _news->setObjectName("NewsButton");
    _news->setIcon(KitIcons::icon("news"));
    _news->set_icon_place(KitButton::IconPlace::ABOVE);
    _news->setFont(KitFonts::font(KitTheme::TEXT_FONT, 12));
    // Replaces the chip size: 64 high instead of 48, as the icon stands above the caption.
    _news->setFixedSize(CHIP_WIDTH, 64);
    _news->setText(QString::fromStdString(::tr("NEWS_TITLE")));
    connect(_news, &KitButton::clicked, this, [this] { news_pressed.emit(); });
    column->addWidget(_news);

    _badge = new QLabel(this);
    _badge->setObjectName("NewsBadge");
    _badge->setTextFormat(Qt::PlainText);
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setFont(KitFonts::font("ui/fonts/lexend/Lexend-SemiBold.ttf", 13));
    // The badge covers a corner of the news button, and this keeps that corner clickable.
    _badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor red = to_qcolor(UiColors::RED);
    _badge->setStyleSheet(
        QString("background: %1; color: white; border-radius: 11px; padding: 0 6px;")
            .arg(red.name()));
    // Twice the corner radius of 11, so a short number sits in a circle and a longer one stretches
    // it.
    _badge->setMinimumSize(22, 22);
    _badge->hide();
    adjustSize();
}

// Mood decides the text and its colour, trouble only the icon: a mood of 0.746 reads "75%" even
// during a strike. The dash needs both counts at zero; no members with a need of 3 still shows a
// percent.
StatusDock::ChipView StatusDock::chip_view(std::int64_t members, std::int64_t need, bool trouble,
                                           double mood) {
    ChipView view;
    const bool empty = members == 0 && need == 0;
    view.text = empty ? "–" : format("%d%%", static_cast<std::int64_t>(std::lround(mood * 100.0)));
    view.text_color = empty ? UiColors::HINT : UiColors::mood_color(mood);
    view.icon_tint = trouble ? UiColors::RED : ICON_TINT;
    return view;
}

void StatusDock::refresh(TransitNetwork* network) {
    // The badge is skipped as well, so without a network everything keeps what it last showed.
    if (network == nullptr) return;
    TransitNetwork& net = *network;
    for (std::size_t i = 0; i < KINDS.size(); ++i) {
        const Staff& group = net.staff_group(KINDS[i]);
        const std::int64_t need = net.staff_needed(KINDS[i]);
        const bool trouble = group.is_short(need) || group.is_on_strike();
        _show_chip(i, chip_view(group.count, need, trouble, group.satisfaction));
    }
    const std::int64_t unread = _state.unread_news;
    _badge->setText(QString::number(unread));
    _badge->setVisible(unread > 0);
    // A number with more digits widens the badge, which hangs from the button's right edge and so
    // has to be placed again.
    _place_badge();
}

void StatusDock::_show_chip(std::size_t index, const ChipView& view) {
    KitButton* chip = _chips[index];
    chip->setText(QString::fromStdString(view.text));
    HudLook::set_button_text_color(chip, view.text_color);
    _tints[index] = view.icon_tint;
    chip->setIcon(KitIcons::tinted(CHIP_ICONS[index], to_qcolor(view.icon_tint), QSize(26, 26),
                                   chip->devicePixelRatioF()));
}

// Relies on each kind's numeric value being its position in KINDS; at() throws for a value outside
// the array.
KitButton* StatusDock::chip(StaffKind kind) const {
    return _chips.at(static_cast<std::size_t>(kind));
}

RgbColor StatusDock::chip_tint(StaffKind kind) const {
    return _tints.at(static_cast<std::size_t>(kind));
}

void StatusDock::_place_badge() {
    _badge->adjustSize();
    const QRect news = _news->geometry();
    // QRect::right() is left + width - 1: with the button at x = 0 and 92 wide, a badge 22 wide
    // lands at 91 - 22 - 2 = 67.
    _badge->move(news.right() - _badge->width() - 2, news.top() + 2);
    _badge->raise();
}

void StatusDock::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place_badge();
}
