#pragma once

// The bank window. Its offers view lists the banks that lend now, explains
// the chosen offer's rate, payment and total, tells why a loan would be
// refused and takes it; its loans view shows the open loans one at a time
// with their repayment schedule and offers early repayment.
//
// The banks own the offers, the loans and every money movement; the panel
// only keeps the player's choices (amount, term, bank, offer, loan), which
// survive closing and reopening. Taking and repaying a loan are raised as
// requests for the game's commands, which check and act. It refreshes every half second while
// shown, when it is shown, when the loans change and after every action in it.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/signal.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/ui_colors.h"

class GameState;
class InfoLabel;
class KitButton;
class QBoxLayout;
class QIcon;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RepeatButton;
struct Loan;
struct LoanScheduleRow;

class LoanPanel final : public KitPanel {
    Q_OBJECT
public:
    static constexpr double REFRESH_SECONDS = 0.5;
    static constexpr std::int64_t START_AMOUNT = 500000;
    static constexpr std::int64_t START_MONTHS = 12;
    static constexpr int SCHEDULE_ROW_HEIGHT = 30;
    static constexpr int SCHEDULE_ROW_GAP = 2;
    static constexpr double PREPAY_WIDTH = 560.0;
    static constexpr int WIDTH = 1040;

    // ---- What the player asks for ----
    Signal<std::int64_t, std::int64_t, std::int64_t> take_requested;  // offer id, amount, months
    Signal<std::int64_t> prepay_requested;                            // loan id

    explicit LoanPanel(GameState& state, QWidget* parent = nullptr);
    ~LoanPanel() override;

    // The line the prepayment dialog stays below, as the screen's other
    // popups do (its top bar); none: the dialog may use the whole screen.
    std::function<int()> kept_top;

    void refresh();
    void show_my_loans();
    void open_prepay(std::int64_t loan_id);

    // The player's actions, as the panel's controls run them.
    void select_bank(const std::string& bank);
    void select_offer(std::int64_t offer_id);
    void step_amount(int direction);
    void step_months(int direction);
    // Asks for a loan on the chosen offer, amount and term.
    void take();
    void select_loan(std::int64_t loan_id);

    std::int64_t amount() const { return _amount; }
    std::int64_t months() const { return _months; }
    const std::string& mode() const { return _mode; }
    std::int64_t selected_offer() const { return _offer_id; }
    const std::string& selected_bank() const { return _bank; }
    std::int64_t selected_loan() const { return _loan_id; }
    PopupDialog* prepay_dialog() const { return _prepay; }
    QScrollArea* schedule_scroll() const { return _schedule_scroll; }

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A caption over two lines laid over a kit button, which draws one line itself.
    static QLabel* two_line_caption(KitButton* button, const QIcon& icon);
    static void set_caption(KitButton* button, const std::string& text, RgbColor color);

    void _build();
    void _build_header(QVBoxLayout* root);
    QWidget* _build_left_column();
    QWidget* _build_offers_view();
    void _build_steppers(QVBoxLayout* page);
    QWidget* _build_loans_view();
    QWidget* _build_schedule_header();
    void _advance(double dt);
    void _refresh_once();

    // Offers view.
    void _select_offer_fields(std::int64_t offer_id);
    bool _renew_lost_offer();
    void _refresh_bank_buttons();
    void _rebuild_bank_buttons(std::size_t count);
    void _refresh_offer_tabs();
    void _rebuild_offer_tabs(std::size_t count);
    void _refresh_offer();
    void _press_bank(std::size_t position);
    void _press_offer_tab(std::size_t position);

    // Loans view.
    void _refresh_loans();
    void _refresh_loan_tabs();
    void _rebuild_loan_tabs();
    void _press_loan_tab(std::size_t position);
    void _refresh_schedule(const Loan& loan);
    void _add_schedule_row(int row, const LoanScheduleRow& entry);
    void _scroll_schedule_later(std::size_t due);
    void _keep_prepay_current();

    GameState& _state;
    Connection _frame;
    Connection _loans;
    bool _built = false;
    bool _refreshing = false;
    bool _refresh_again = false;
    double _countdown = 0.0;

    // The player's choices.
    std::int64_t _amount = START_AMOUNT;
    std::int64_t _months = START_MONTHS;
    std::string _mode = "offers";
    std::int64_t _offer_id = -1;
    std::string _bank;
    std::int64_t _loan_id = -1;
    std::string _loan_tab_key;
    std::string _schedule_key;
    std::uint64_t _scroll_generation = 0;

    // The prepayment dialog and what it was built for.
    QPointer<PopupDialog> _prepay;
    std::int64_t _prepay_loan = -1;
    bool _prepay_affordable = false;
    std::int64_t _prepay_cost = 0;

    // Frame.
    QVBoxLayout* _bank_list = nullptr;
    std::vector<KitButton*> _bank_buttons;
    QLabel* _limit = nullptr;
    KitButton* _my_loans = nullptr;
    QWidget* _offers_view = nullptr;
    QWidget* _loans_view = nullptr;

    // Offers view.
    QLabel* _offer_title = nullptr;
    QBoxLayout* _offer_strip = nullptr;
    std::vector<KitButton*> _offer_tabs;
    InfoLabel* _amount_line = nullptr;
    InfoLabel* _term_line = nullptr;
    RepeatButton* _amount_minus = nullptr;
    RepeatButton* _amount_plus = nullptr;
    RepeatButton* _months_minus = nullptr;
    RepeatButton* _months_plus = nullptr;
    QLabel* _parts = nullptr;
    InfoLabel* _total_rate = nullptr;
    QLabel* _payment = nullptr;
    QLabel* _total = nullptr;
    QLabel* _reason = nullptr;
    KitButton* _take = nullptr;

    // Loans view.
    QLabel* _no_loans = nullptr;
    QWidget* _loans_group = nullptr;
    QScrollArea* _loan_tab_scroll = nullptr;
    QHBoxLayout* _loan_tab_strip = nullptr;
    std::vector<KitButton*> _loan_tabs;
    InfoLabel* _loan_details = nullptr;
    KitButton* _prepay_button = nullptr;
    QWidget* _schedule_header = nullptr;
    QScrollArea* _schedule_scroll = nullptr;
    QGridLayout* _schedule_grid = nullptr;
};
