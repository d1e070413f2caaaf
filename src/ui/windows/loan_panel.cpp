/*
 * The bank panel: banks on the left, and on the right either one bank's offers or the running
 * loans, as _mode says. A press changes only the selection (_mode, _bank, _offer_id, _amount,
 * _months) and then calls refresh, which draws the panel anew from the game state. The frame clock
 * and the loan_changed signal lead to the same refresh, so the selection may point to an offer
 * that has since gone and is repaired there first. Taking a loan is left to whoever listens to
 * take_requested.
 */
#include "ui/windows/loan_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/game_window.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/tab_style.h"
#include "ui/windows/loan_view.h"

namespace {

constexpr int MARGIN = 20;
constexpr int LEFT_WIDTH = 270;
constexpr int PAYMENT_SIZE = 28;
// The height is a minimum: set_caption raises it for a long caption.
const QSize BANK_BUTTON_SIZE(LEFT_WIDTH, 66);
const QSize OFFER_TAB_SIZE(150, 44);
// The caption icon's width and the gap after it.
constexpr int CAPTION_ICON_ROOM = 22 + 10;

QString qtext(const std::string& text) { return QString::fromStdString(text); }

BoxStyle panel_box() { return KitTheme::panel_box(MARGIN); }

// Signals are blocked so that showing a state never reaches a listener as a change. A checkable
// button also flips itself when clicked, so pressing the selected bank again would release it if
// the refresh did not set it back.
void set_pressed(KitButton* button, bool pressed) {
    const QSignalBlocker quiet(button);
    button->setChecked(pressed);
}

KitButton* icon_button(const char* icon, const ButtonLook& look) {
    auto* button = new KitButton();
    button->set_look(look);
    button->setIcon(KitIcons::icon(icon));
    button->set_fallback_glyph(KitIcons::fallback_glyph(icon));
    button->setIconSize(QSize(22, 22));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

LoanPanel::LoanPanel(GameState& state, QWidget* parent)
    : KitPanel(panel_box(), parent), _state(state) {
    KitTheme::apply_panel_theme(this);
    setMinimumWidth(WIDTH);
    // The widgets must exist before the callbacks below can ask for a refresh.
    _build();
    _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
    // A hidden panel skips the work; showEvent catches up when it opens.
    _loans = _state.loan_changed.connect([this](std::int64_t) {
        if (!isHidden()) refresh();
    });
}

LoanPanel::~LoanPanel() {
    // The dialog lies on the screen, not in the panel, and calls back into it.
    delete _prepay.data();
}

QLabel* LoanPanel::two_line_caption(KitButton* button, const QIcon& icon) {
    // The layout sits on the button itself and holds an optional icon and the caption. Both labels
    // let the mouse through, or presses on them would not reach the button.
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(14, 4, 14, 4);
    row->setSpacing(10);
    if (!icon.isNull()) {
        auto* picture = new QLabel();
        picture->setPixmap(icon.pixmap(QSize(22, 22)));
        picture->setFixedWidth(22);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(picture);
    }
    auto* caption = new QLabel();
    // set_caption finds the label by this name.
    caption->setObjectName("caption");
    caption->setTextFormat(Qt::PlainText);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setFont(button->font());
    row->addWidget(caption, 1);
    return caption;
}

void LoanPanel::set_caption(KitButton* button, const std::string& text, RgbColor color) {
    auto* caption = button->findChild<QLabel*>("caption");
    // A button that never went through two_line_caption is left alone.
    if (caption == nullptr) return;
    caption->setText(qtext(text));
    if (caption->wordWrap()) {
        // The button draws no text of its own: it grows for every line of the caption.
        const QMargins margins = button->layout()->contentsMargins();
        // The minimum width is used because the button may not have been laid out yet. For a bank
        // button with an icon that is 270 - 14 - 14 - 32 = 210.
        const int room = button->minimumWidth() - margins.left() - margins.right() -
                         (button->layout()->count() > 1 ? CAPTION_ICON_ROOM : 0);
        const int lines = caption->heightForWidth(room) + margins.top() + margins.bottom();
        // A caption 70 high needs 70 + 8 = 78; one of 20 falls back to 66. Computed from scratch
        // each time, so the button shrinks again when its text gets shorter.
        button->setMinimumHeight(std::max(BANK_BUTTON_SIZE.height(), lines));
    }
    // A label on a button draws in the button-text role.
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    p.setColor(QPalette::ButtonText, to_qcolor(color));
    caption->setPalette(p);
}

// ---- layout ------------------------------------------------------------------

void LoanPanel::_build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    root->setSpacing(12);
    _build_header(root);
    auto* body = new QHBoxLayout();
    body->setSpacing(16);
    body->addWidget(_build_left_column());
    // Both views share the same place in the row; each refresh shows one and hides the other.
    _offers_view = _build_offers_view();
    _loans_view = _build_loans_view();
    body->addWidget(_offers_view, 1);
    body->addWidget(_loans_view, 1);
    root->addLayout(body, 1);
    // Set last, because refresh and _advance use the widgets and return early until then.
    _built = true;
}

void LoanPanel::_build_header(QVBoxLayout* root) {
    QHBoxLayout* header = GameWindow::add_row(root);
    QLabel* title = GameWindow::add_label(header, GameWindow::TITLE_SIZE);
    title->setFont(KitFonts::font(InfoLabel::FONT_VALUE, GameWindow::TITLE_SIZE));
    title->setText(qtext(::tr("BANK_TITLE")));
    header->setStretchFactor(title, 1);
    header->addWidget(HelpButton::make("money.bank"), 0, Qt::AlignTop);
    KitButton* close = icon_button("cross", KitTheme::bare_look());
    close->setObjectName("close");
    close->setIconSize(QSize(20, 20));
    close->setFixedSize(48, 48);
    // The panel does not close itself; it only passes the press on as its own signal.
    connect(close, &QAbstractButton::clicked, this, &LoanPanel::closed);
    header->addWidget(close, 0, Qt::AlignTop);
}

QWidget* LoanPanel::_build_left_column() {
    auto* column = new QWidget();
    column->setFixedWidth(LEFT_WIDTH);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    // Stays empty until the first refresh, which makes one button per bank with offers.
    _bank_list = new QVBoxLayout();
    _bank_list->setSpacing(6);
    box->addLayout(_bank_list);
    _limit = GameWindow::add_label(box, GameWindow::HINT_FONT_SIZE, UiColors::HINT);
    _limit->setObjectName("limit");
    box->addStretch(1);
    _my_loans = icon_button("bars", KitTheme::default_look());
    _my_loans->setObjectName("my_loans");
    _my_loans->setCheckable(true);
    _my_loans->setMinimumHeight(54);
    connect(_my_loans, &QAbstractButton::clicked, this, [this] { show_my_loans(); });
    box->addWidget(_my_loans);
    return column;
}

QWidget* LoanPanel::_build_offers_view() {
    auto* view = new QWidget();
    view->setObjectName("offers_view");
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    _offer_title = GameWindow::add_label(box, GameWindow::FONT_SIZE);
    _offer_title->setObjectName("offer_title");
    const TabStyle::Group group = TabStyle::group(box, false);
    _offer_strip = group.strip;
    // The stretch keeps the tabs at the left; they are inserted in front of it later.
    _offer_strip->addStretch(1);
    QVBoxLayout* page = group.page;
    _build_steppers(page);

    _parts = GameWindow::add_label(page, GameWindow::HINT_FONT_SIZE, UiColors::HINT);
    _parts->setObjectName("rate_parts");
    _total_rate = new InfoLabel(GameWindow::FONT_SIZE);
    _total_rate->setObjectName("total_rate");
    page->addWidget(_total_rate);
    QHBoxLayout* money = GameWindow::add_row(page, 16);
    _payment = GameWindow::add_label(money, PAYMENT_SIZE, UiColors::YELLOW);
    _payment->setObjectName("payment");
    _payment->setFont(KitFonts::font(InfoLabel::FONT_VALUE, PAYMENT_SIZE));
    _total = GameWindow::add_label(money, GameWindow::FONT_SIZE);
    _total->setObjectName("total");
    _reason = GameWindow::add_label(page, GameWindow::FONT_SIZE, UiColors::DANGER_TEXT);
    _reason->setObjectName("reason");
    page->addStretch(1);
    _take = icon_button("check", KitTheme::confirm_look());
    _take->setObjectName("take");
    _take->setText(qtext(::tr("LOAN_TAKE")));
    _take->setMinimumSize(260, 56);
    connect(_take, &QAbstractButton::clicked, this, [this] { take(); });
    page->addWidget(_take, 0, Qt::AlignRight);
    return view;
}

void LoanPanel::_build_steppers(QVBoxLayout* page) {
    // Takes the member pointers by reference and fills them in, so one helper builds both the
    // amount and the term row.
    const auto stepper = [page](const char* name, InfoLabel*& line, RepeatButton*& minus,
                                RepeatButton*& plus, GameWindow::StepAction action) {
        QHBoxLayout* row = GameWindow::add_row(page);
        line = new InfoLabel(GameWindow::FONT_SIZE);
        line->setObjectName(name);
        row->addWidget(line, 1);
        // The minus button reports a positive number too, so it is negated here. The action is
        // captured by copy because the callback outlives this function.
        minus = GameWindow::add_step(row, "minus", 1, [action](int m) { action(-m); });
        plus = GameWindow::add_step(row, "plus", 1, action);
    };
    stepper("amount_line", _amount_line, _amount_minus, _amount_plus,
            [this](int m) { step_amount(m); });
    stepper("term_line", _term_line, _months_minus, _months_plus,
            [this](int m) { step_months(m); });
    _amount_minus->setObjectName("amount_minus");
    _amount_plus->setObjectName("amount_plus");
    _months_minus->setObjectName("months_minus");
    _months_plus->setObjectName("months_plus");
}

// ---- refresh cycle -------------------------------------------------------------

void LoanPanel::showEvent(QShowEvent* event) {
    KitPanel::showEvent(event);
    // Brings the panel up to date after the time it was hidden.
    refresh();
}

void LoanPanel::_advance(double dt) {
    if (!_built || isHidden()) return;
    _countdown -= dt;
    // The tolerance absorbs rounding: 0.5 less five times 0.1 leaves about 2.8e-17 rather than 0,
    // and would otherwise cost one more frame.
    if (_countdown <= 1e-9) refresh();
}

void LoanPanel::refresh() {
    // Reset by every refresh, whatever caused it, so the timed one comes a full period after the
    // last.
    _countdown = REFRESH_SECONDS;
    if (!_built) return;
    // A money movement inside a refresh (closing the dialog, a bank's signal)
    // asks again; run once more afterwards instead of inside the running pass.
    if (_refreshing) {
        _refresh_again = true;
        return;
    }
    _refreshing = true;
    do {
        // Cleared before the pass, so a request made during it is not lost, and several of them
        // lead to one more pass. A pass that finds nothing changed must not ask again, or the loop
        // would not end.
        _refresh_again = false;
        _refresh_once();
    } while (_refresh_again);
    _refreshing = false;
}

void LoanPanel::_refresh_once() {
    const Banking& banking = _state.banking;
    _keep_prepay_current();
    // Must come before the buttons and tabs, which are chosen and marked by _bank and _offer_id.
    _renew_lost_offer();
    _refresh_bank_buttons();
    _refresh_offer_tabs();
    _limit->setText(qtext(trf("LOAN_LIMIT", _state.format_money(banking.credit_limit()),
                              _state.format_money(banking.available_credit()))));
    _my_loans->setText(
        qtext(trf("LOAN_MY_LOANS", static_cast<std::int64_t>(banking.loans.size()))));
    set_pressed(_my_loans, _mode == "loans");
    _offers_view->setVisible(_mode == "offers");
    _loans_view->setVisible(_mode == "loans");
    // The offer part is skipped while its view is hidden.
    if (_mode == "loans") {
        _refresh_loans();
        return;
    }
    _refresh_offer();
}

// ---- offers ----------------------------------------------------------------------

void LoanPanel::select_bank(const std::string& bank) {
    _mode = "offers";
    const std::vector<LoanOffer> offers = loan_view::offers_of(_state.banking, bank);
    // Selecting the first offer also sets _bank.
    if (!offers.empty()) return select_offer(offers.front().id);
    _bank = bank;
    // No offer is selected now. The refresh goes through _renew_lost_offer, which moves on to the
    // first offer of all if there is one.
    _offer_id = -1;
    refresh();
}

void LoanPanel::select_offer(std::int64_t offer_id) {
    _select_offer_fields(offer_id);
    refresh();
}

void LoanPanel::_select_offer_fields(std::int64_t offer_id) {
    // Changes the fields without refreshing, so that _renew_lost_offer can use it in the middle of
    // a refresh. Amount and term carry over from the previous offer and are only brought within
    // the new one's limits. If the id is unknown, bank, amount and term stay as they were.
    _offer_id = offer_id;
    const std::optional<LoanOffer> offer = _state.banking.find_offer(offer_id);
    if (!offer) return;
    _bank = offer->bank;
    _months = loan_view::clamp_months(_months, offer);
    _amount = loan_view::clamp_amount(_amount, offer, _state.banking.available_credit());
}

// The banks renew their offers with new ids at a month start: keep to the
// same bank's first offer, or the first of all when that bank has none.
bool LoanPanel::_renew_lost_offer() {
    const Banking& banking = _state.banking;
    // With no offers at all there is nothing to move to; the old id stays and _refresh_offer shows
    // the text for that.
    if (banking.offers.empty() || banking.find_offer(_offer_id)) return false;
    const std::vector<LoanOffer> same_bank = loan_view::offers_of(banking, _bank);
    _select_offer_fields(same_bank.empty() ? banking.offers.front().id : same_bank.front().id);
    return true;
}

void LoanPanel::step_amount(int direction) {
    const std::optional<LoanOffer> offer = _state.banking.find_offer(_offer_id);
    // The sign gives the direction and the size the number of steps: -2 takes off two loan steps.
    // The credit still available is read anew each time, as other loans change it.
    _amount = loan_view::clamp_amount(_amount + direction * Balance::LOAN_STEP, offer,
                                      _state.banking.available_credit());
    refresh();
}

void LoanPanel::step_months(int direction) {
    _months = loan_view::clamp_months(_months + direction, _state.banking.find_offer(_offer_id));
    refresh();
}

void LoanPanel::take() {
    // The listener decides whether the loan is granted. The selection stays as it is, and the
    // refresh quotes it again against the state the listener left.
    take_requested.emit(_offer_id, _amount, _months);
    refresh();
}

void LoanPanel::_refresh_bank_buttons() {
    const std::vector<std::string> banks = loan_view::banks_with_offers(_state.banking);
    // After this there are as many buttons as banks, so the index below fits both lists.
    if (banks.size() != _bank_buttons.size()) _rebuild_bank_buttons(banks.size());
    const double base = _state.economy.base_rate;
    for (std::size_t i = 0; i < banks.size(); ++i) {
        KitButton* button = _bank_buttons[i];
        const bool promo = loan_view::has_promo(loan_view::offers_of(_state.banking, banks[i]));
        set_caption(button, loan_view::bank_button_text(_state.banking, banks[i], base),
                    promo ? UiColors::YELLOW : UiColors::WHITE);
        // No bank is marked while the loans view is open, although _bank still remembers the last
        // one.
        set_pressed(button, banks[i] == _bank && _mode == "offers");
    }
}

void LoanPanel::_rebuild_bank_buttons(std::size_t count) {
    for (KitButton* button : _bank_buttons) {
        button->hide();
        // A rebuild can start from the click of one of these very buttons, so deleting at once
        // would destroy the sender inside its own signal. Hiding takes it off the screen until
        // then.
        button->deleteLater();
    }
    _bank_buttons.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto* button = new KitButton();
        button->set_look(KitTheme::default_look());
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(qtext("bank:" + std::to_string(i)));
        button->setCheckable(true);
        button->setMinimumSize(BANK_BUTTON_SIZE);
        // A long rate range with a promotion mark goes on to a line of its own.
        two_line_caption(button, KitIcons::icon("bank"))->setWordWrap(true);
        // The button remembers its place, not a bank's name, since the bank at that place may
        // change while the button stays.
        connect(button, &QAbstractButton::clicked, this, [this, i] { _press_bank(i); });
        _bank_list->addWidget(button);
        _bank_buttons.push_back(button);
    }
}

// Buttons are replaced only when their number changes, so a press always asks
// which bank stands at its place now.
void LoanPanel::_press_bank(std::size_t position) {
    const std::vector<std::string> banks = loan_view::banks_with_offers(_state.banking);
    // A press can come after a bank lost its last offer. With three buttons and two banks left,
    // the third has position 2, which is out of range, so the panel only refreshes.
    if (position < banks.size())
        select_bank(banks[position]);
    else
        refresh();
}

void LoanPanel::_refresh_offer_tabs() {
    const std::vector<LoanOffer> offers = loan_view::offers_of(_state.banking, _bank);
    // Tabs are reused by position like the bank buttons; moving to a bank with as many offers only
    // changes texts and marks.
    if (offers.size() != _offer_tabs.size()) _rebuild_offer_tabs(offers.size());
    const double base = _state.economy.base_rate;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        _offer_tabs[i]->setText(qtext(loan_view::offer_tab_text(offers[i], base)));
        TabStyle::mark(_offer_tabs[i], offers[i].id == _offer_id);
    }
}

void LoanPanel::_rebuild_offer_tabs(std::size_t count) {
    for (KitButton* tab : _offer_tabs) {
        tab->hide();
        // Deferred for the same reason as with the bank buttons.
        tab->deleteLater();
    }
    _offer_tabs.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto* tab = new KitButton();
        tab->setObjectName(qtext("offer:" + std::to_string(i)));
        tab->setMinimumSize(OFFER_TAB_SIZE);
        tab->set_pixel_size(15);
        TabStyle::setup(tab, false);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { _press_offer_tab(i); });
        // Inserting at the position keeps the tabs in the order of the offers, ahead of the
        // stretch and of old tabs still waiting to be deleted.
        _offer_strip->insertWidget(static_cast<int>(i), tab);
        _offer_tabs.push_back(tab);
    }
}

void LoanPanel::_press_offer_tab(std::size_t position) {
    const std::vector<LoanOffer> offers = loan_view::offers_of(_state.banking, _bank);
    // The offers may have changed since the tab was drawn, so the place is checked against the
    // current list.
    if (position < offers.size())
        select_offer(offers[position].id);
    else
        refresh();
}

void LoanPanel::_refresh_offer() {
    const std::optional<LoanOffer> offer = _state.banking.find_offer(_offer_id);
    // Within a refresh this happens when there are no offers at all, since _renew_lost_offer has
    // already replaced a lost one.
    if (!offer) {
        _offer_title->setText(qtext(::tr("LOAN_NO_OFFER")));
        return;
    }
    _offer_title->setText(qtext(loan_view::offer_title(_state, *offer)));
    _amount_line->set_info(trf("LOAN_AMOUNT", _state.format_money(_amount)));
    _term_line->set_info(trf("LOAN_MONTHS", _months));

    // Quoted anew at every refresh, so the rate, payment and refusal follow the current state and
    // not the moment of selection.
    const LoanQuote quote = _state.banking.quote(*offer, _amount, _months);
    _parts->setText(qtext(loan_view::rate_parts_text(quote)));
    _total_rate->set_info(loan_view::total_rate_text(quote, offer->kind));
    _payment->setText(qtext(trf("LOAN_PAYMENT", _state.format_money(quote.payment))));
    _total->setText(qtext(trf("LOAN_TOTAL", _state.format_money(quote.total))));
    // The reason is a translation key and is looked up only for a refused quote. The same flag
    // shows the reason and locks the button, so a locked button comes with its explanation.
    _reason->setText(quote.ok ? QString() : qtext(::tr(quote.reason)));
    _reason->setVisible(!quote.ok);
    _take->setEnabled(quote.ok);
}

// ---- shared with the loans view ---------------------------------------------------

void LoanPanel::show_my_loans() {
    _mode = "loans";
    // Both keys are emptied before the refresh, which draws the loans view straight away, so
    // nothing remembered from an earlier visit is compared against.
    _loan_tab_key.clear();
    _schedule_key.clear();
    refresh();
}
