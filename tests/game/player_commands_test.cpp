// The player's management commands: every refusal leaves the whole game as
// it was and names its reason where the player should hear one, and every
// command that may be done changes just what it says.
#include "game/player_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "transit/support/network_fixture.h"

namespace {

// A game with plenty of money, no gold, no diamonds and a single loan offer, number 7. Each case
// then creates just the shortage or surplus it needs.
class PlayerCommandsTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        state->money = 50'000'000;
        // Spends the whole balance, whatever the base fixture started with, so that the amounts
        // added later are exact.
        state->spend_gold(state->gold());
        state->spend_diamonds(state->diamonds());
        state->banking.offers = {loan_offer(7, 1'000'000, 0.02)};
        commands = std::make_unique<PlayerCommands>(*state, *network);
    }
    // The commands were built on *state and *network, so they go before the base fixture takes
    // those down.
    void TearDown() override {
        commands.reset();
        NetworkFixture::TearDown();
    }

    // The refusals below lean on these limits: a term of 60 months lies outside 6 to 48, 1,100,000
    // is above the 1,000,000 of offer 7, and number 8 matches no offer.
    static LoanOffer loan_offer(std::int64_t id, std::int64_t max_amount, double fee) {
        LoanOffer o;
        o.id = id;
        o.bank = "KAVEN";
        o.margin = 2.0;
        o.min_months = 6;
        o.max_months = 48;
        o.max_amount = max_amount;
        o.fee = fee;
        return o;
    }

    // Everything a command could touch: the saved game and the wallet.
    struct Snapshot {
        Json state, network;
        std::int64_t gold = 0, diamonds = 0;
        // Compares all four members, so a change in any of them shows.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        return {state->to_dict(), network->to_dict(), state->gold(), state->diamonds()};
    }

    // Tries the city's lots in order and builds on the first that takes a depot. If none does, the
    // failure is recorded but the test runs on, so a caller must be ready for null. The result
    // shares ownership with the network, which lets a test keep it or watch it through a weak
    // pointer.
    std::shared_ptr<Depot> built_depot() {
        for (const auto& lot : city->lots()) {
            const DepotCandidate c = network->depot_candidate(lot->center);
            if (!c.ok) continue;
            Depot* depot = network->place_depot(c);
            if (depot == nullptr) break;
            // Ready from this minute, so the depot counts as standing without the clock having to
            // run.
            depot->ready_at = state->game_minutes;
            return network->depots().back();
        }
        ADD_FAILURE() << "no lot takes a garage";
        return nullptr;
    }

    // Borrows directly from the banking state, not through the commands under test: 200,000 over
    // 12 months, within the limits of offer 7. If the offer is refused, the failure is recorded
    // and -1 comes back.
    std::int64_t a_loan() {
        const std::optional<Loan> loan = state->banking.take(7, 200'000, 12);
        EXPECT_TRUE(loan.has_value());
        return loan ? loan->id : -1;
    }

    std::unique_ptr<PlayerCommands> commands;
};

// The cases run one after another on the same game and nothing is reset between them, so their
// order matters: money cut by one setup stays cut, and gold added stays added. A new case must set
// whatever it depends on.
TEST_F(PlayerCommandsTest, EveryRefusalLeavesTheGameAsItWas) {
    struct Case {
        const char* name;
        // Runs before the snapshot, so what it changes is not held against the command.
        std::function<void()> setup;
        std::function<CommandAnswer()> act;
        // The message key the player would see, or empty where the command refuses without a word.
        std::string refusal;
    };
    // The lambdas capture these three by reference and the setups fill them only when the loop
    // runs, so they must be declared before the table and outlive it.
    std::weak_ptr<Depot> gone;
    std::shared_ptr<Depot> upgrading;
    std::int64_t loan = -1;
    const Case cases[] = {
        {"mechanics are no group to hire", [] {},
         [&] { return commands->hire(StaffKind::MECHANICS, 3); }, ""},
        {"no drivers to let go", [&] { network->drivers().fire(network->drivers().count); },
         [&] { return commands->fire(StaffKind::DRIVERS, 1); }, ""},
        {"nobody missing", [&] { network->drivers().fire(network->drivers().count); },
         [&] { return commands->hire_missing(StaffKind::DRIVERS); }, ""},
        {"wage at its top", [&] { network->workers().set_wage(Balance::STAFF_WAGE_MAX); },
         [&] { return commands->step_wage(StaffKind::WORKERS, +1); }, ""},
        {"a demolished depot",
         [&] {
             // A weak pointer, so the test itself doesn't keep the depot alive after the network
             // removes it. This is how a window still open on a demolished depot would call the
             // command.
             gone = built_depot();
             // ASSERT may only be used in a function returning void, and it leaves just this
             // lambda, not the whole test.
             ASSERT_TRUE(network->remove_depot(gone.lock().get()));
         },
         [&] { return commands->step_mechanics(gone, +1); }, ""},
        {"a depot being upgraded",
         [&] {
             // Held by a shared pointer, so the depot certainly exists and the upgrade must be the
             // reason for the refusal.
             upgrading = built_depot();
             upgrading->upgrade_level = 1;
         },
         [&] { return commands->step_mechanics(upgrading, +1); }, ""},
        {"research without the money", [&] { state->money = Balance::RESEARCH_COST - 1; },
         [&] { return commands->buy_research(); }, "MSG_NO_MONEY"},
        {"threshold at its top",
         [&] { network->set_service_threshold(VehicleType::BUS, Balance::SERVICE_THRESHOLD_MAX); },
         [&] { return commands->step_service_threshold(VehicleType::BUS, +1); }, ""},
        {"auto repair already on", [&] { network->set_auto_repair(true); },
         [&] { return commands->set_auto_repair(true); }, ""},
        {"no such plan", [] {}, [&] { return commands->step_maintenance_plan("roads", +1); }, ""},
        {"ticket at its lowest", [&] { state->set_ticket_price(Balance::TICKET_PRICE_MIN); },
         [&] { return commands->step_ticket_price(-1); }, ""},
        {"pass at its highest", [&] { state->set_pass_price(Balance::PASS_PRICE_MAX); },
         [&] { return commands->step_pass_price(+1); }, ""},
        {"an offer since renewed", [] {}, [&] { return commands->take_loan(8, 200'000, 12); },
         "LOAN_NO_OFFER"},
        {"more than the offer lends", [] {}, [&] { return commands->take_loan(7, 1'100'000, 12); },
         "LOAN_TOO_MUCH_OFFER"},
        {"a term the offer does not have", [] {},
         [&] { return commands->take_loan(7, 200'000, 60); }, "LOAN_BAD_TERM"},
        {"a loan that is gone", [] {}, [&] { return commands->prepay_loan(99); }, ""},
        {"prepaying without the money",
         [&] {
             loan = a_loan();
             // Cut after the loan is taken and far below the 200,000 still owed.
             state->money = 1000;
         },
         [&] { return commands->prepay_loan(loan); }, "MSG_NO_MONEY"},
        {"gold short", [&] { state->add_gold(49); }, [&] { return commands->exchange_gold(1); },
         "MSG_NO_GOLD"},
        // The state would take an unknown tier for its last one.
        {"no such gold tier", [&] { state->add_gold(10'000); },
         [&] { return commands->exchange_gold(Balance::GOLD_EXCHANGE_TIERS.size()); }, ""},
        {"diamonds short", [] {}, [&] { return commands->exchange_diamonds(0); },
         "MSG_NO_DIAMONDS"},
        {"no such pack", [] {},
         [&] { return commands->take_diamond_pack(Balance::SHOP_DIAMOND_PACKS.size()); }, ""},
    };
    for (const Case& c : cases) {
        c.setup();
        // Taken after setup and before the command; from here on nothing in the game may change.
        const Snapshot before = snapshot();
        const CommandAnswer answer = c.act();
        EXPECT_FALSE(answer.ok) << c.name;
        EXPECT_EQ(answer.refusal, c.refusal) << c.name;
        EXPECT_TRUE(snapshot() == before) << c.name;
    }
}

// As with the refusals, the cases share one game and run in order, but here each has its own check
// of the result. Most checks compare with a value set or noted in the setup, so leftovers from
// earlier cases don't disturb them.
TEST_F(PlayerCommandsTest, EachCommandDoesWhatItSays) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<CommandAnswer()> act;
        std::function<void()> check;
    };
    Staff& workers = network->workers();
    std::shared_ptr<Depot> depot;
    std::int64_t loan = -1;
    // Shared by all cases and overwritten by each setup that uses it; it holds people, money, gold
    // or diamonds depending on the case.
    std::int64_t before = 0;
    // Some checks fix the step size by a worked number: one threshold step down from 0.5 gives
    // 0.45, so a step is 0.05, and two plan steps up from 1.0 give 1.2, so a step is 0.1. These
    // are sums of doubles, hence the small tolerance.
    const Case cases[] = {
        {"hiring trains the newcomers", [&] { before = workers.count; },
         [&] { return commands->hire(StaffKind::WORKERS, 2); },
         [&] {
             EXPECT_EQ(workers.count, before + 2);
             // The newcomers are part of count from the start; onboarding has one entry for each
             // person still in training.
             EXPECT_EQ(workers.onboarding.size(), 2u);
         }},
        {"letting go takes trainees first",
         [&] {
             // Three workers, one of them a trainee for another 100 minutes. Letting one go must
             // leave two workers and an empty training list; if a trained worker went instead, the
             // count would still be 2 but the trainee would remain.
             workers.count = 3;
             workers.onboarding = {state->game_minutes + 100.0};
         },
         [&] { return commands->fire(StaffKind::WORKERS, 1); },
         [&] {
             EXPECT_EQ(workers.count, 2);
             EXPECT_TRUE(workers.onboarding.empty());
         }},
        {"the wage moves by whole steps", [&] { network->mechanics().set_wage(300'000); },
         [&] { return commands->step_wage(StaffKind::MECHANICS, -2); },
         [&] { EXPECT_EQ(network->mechanics().wage, 300'000 - 2 * Balance::STAFF_WAGE_STEP); }},
        {"a standing depot gets its mechanic",
         [&] {
             depot = built_depot();
             network->set_mechanics(*depot, 2);
         },
         [&] { return commands->step_mechanics(depot, +1); },
         [&] {
             EXPECT_EQ(depot->mechanics, 3);
             // The network keeps a total of its own, which has to follow the sum over the depots
             // after the step.
             EXPECT_EQ(network->mechanics().count, probe().staff().total_mechanics());
         }},
        {"research costs its price", [&] { before = state->money; },
         [&] { return commands->buy_research(); },
         [&] {
             EXPECT_EQ(state->money, before - Balance::RESEARCH_COST);
             EXPECT_TRUE(state->economy.last_research());
         }},
        {"a threshold step", [&] { network->set_service_threshold(VehicleType::TROLLEY, 0.5); },
         [&] { return commands->step_service_threshold(VehicleType::TROLLEY, -1); },
         [&] { EXPECT_NEAR(network->service_threshold(VehicleType::TROLLEY), 0.45, 1e-9); }},
        {"auto repair off", [&] { network->set_auto_repair(true); },
         [&] { return commands->set_auto_repair(false); },
         [&] { EXPECT_FALSE(network->auto_repair()); }},
        {"two plan steps", [&] { network->set_maintenance_plan("wires", 1.0); },
         [&] { return commands->step_maintenance_plan("wires", +2); },
         [&] { EXPECT_NEAR(network->maintenance_plan("wires"), 1.2, 1e-9); }},
        {"ticket steps", [&] { state->set_ticket_price(350); },
         [&] { return commands->step_ticket_price(+3); },
         [&] { EXPECT_EQ(state->ticket_price, 350 + 3 * Balance::TICKET_PRICE_STEP); }},
        {"a pass step", [&] { state->set_pass_price(9500); },
         [&] { return commands->step_pass_price(-1); },
         [&] { EXPECT_EQ(state->pass_price, 9500 - Balance::PASS_PRICE_STEP); }},
        {"a loan pays out", [&] { before = state->money; },
         [&] { return commands->take_loan(7, 300'000, 24); },
         [&] {
             // Guards the index below; with an empty list the check stops here.
             ASSERT_EQ(state->banking.loans.size(), 1u);
             EXPECT_EQ(state->banking.loans[0].principal, 300'000);
             // The whole amount is paid out; the offer's fee is not taken off at this point.
             EXPECT_EQ(state->money, before + 300'000);
         }},
        {"prepaying costs the balance and the fee",
         [&] {
             // Removes the loan the case before has left, so the one taken next is the only one.
             state->banking.loans.clear();
             loan = a_loan();
             // Noted after borrowing, so the difference is the cost of prepaying alone.
             before = state->money;
         },
         [&] { return commands->prepay_loan(loan); },
         [&] {
             EXPECT_FALSE(state->banking.find_loan(loan).has_value());
             // 200,000 still owed plus the offer's 2 % fee of 4,000. The clock doesn't move
             // between the two, so nothing has been repaid yet.
             EXPECT_EQ(state->money, before - 204'000);
         }},
        {"ten gold for the money",
         [&] {
             state->spend_gold(state->gold());
             // Exactly the price of the first tier, so a balance of 0 afterwards shows that ten
             // gold were taken.
             state->add_gold(10);
             before = state->money;
         },
         [&] { return commands->exchange_gold(0); },
         [&] {
             EXPECT_EQ(state->gold(), 0);
             EXPECT_EQ(state->money, before + Balance::GOLD_EXCHANGE_TIERS[0].received);
         }},
        {"diamonds for gold",
         [&] {
             // Gold is emptied so that the balance afterwards is just what the tier pays. The five
             // diamonds are the full price of tier 1.
             state->spend_gold(state->gold());
             state->add_diamonds(5);
         },
         [&] { return commands->exchange_diamonds(1); },
         [&] {
             EXPECT_EQ(state->diamonds(), 0);
             EXPECT_EQ(state->gold(), Balance::DIAMOND_EXCHANGE_TIERS[1].received);
         }},
        {"a free gold pack", [&] { before = state->gold(); },
         [&] { return commands->take_gold_pack(2); },
         [&] { EXPECT_EQ(state->gold(), before + Balance::SHOP_GOLD_PACKS[2]); }},
        {"a free diamond pack", [&] { before = state->diamonds(); },
         [&] { return commands->take_diamond_pack(0); },
         [&] { EXPECT_EQ(state->diamonds(), before + Balance::SHOP_DIAMOND_PACKS[0]); }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure, including those raised inside its check.
        SCOPED_TRACE(c.name);
        c.setup();
        const CommandAnswer answer = c.act();
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.refusal, "");
        c.check();
    }
}

TEST_F(PlayerCommandsTest, HiringTheMissingCountsTheNeedWhenAsked) {
    // One bus on a line: the drivers then need more than one.
    Stop* a = built_stop({300.0, 310.0});
    Stop* b = built_stop({900.0, 310.0});
    ASSERT_TRUE(a && b);
    TransitLine* line = network->create_line({a, b}, VehicleType::BUS);
    ASSERT_NE(line, nullptr);
    const std::shared_ptr<Depot> garage = built_depot();
    ASSERT_NE(garage, nullptr);
    Bus* bus = network->purchase_vehicle(garage.get(), "bus_solo");
    ASSERT_NE(bus, nullptr);
    ASSERT_TRUE(network->assign_to_line(*bus, *line));

    Staff& drivers = network->drivers();
    const std::int64_t need = network->staff_needed(StaffKind::DRIVERS);
    // With a need of 1, the single driver hired below would already be enough and nothing would be
    // missing.
    ASSERT_GT(need, 1);
    // Everyone goes and one comes back, so there is exactly one driver whatever the fixture
    // started with, and the command has to hire need - 1 more, not the full need.
    drivers.fire(drivers.count);
    drivers.hire(1);
    EXPECT_TRUE(commands->hire_missing(StaffKind::DRIVERS).ok);
    EXPECT_EQ(drivers.count, need);
    // Met now: a second press finds nothing missing.
    EXPECT_FALSE(commands->hire_missing(StaffKind::DRIVERS).ok);
    EXPECT_EQ(drivers.count, need);
}

}  // namespace
