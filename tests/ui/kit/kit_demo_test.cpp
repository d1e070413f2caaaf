// Every kit control on one screen, and a management window under an open
// dialog, saved as pictures for a developer to look at (in TEST_SHOT_DIR when
// set). The test checks only what can be measured.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/balance.h"
#include "support/kit_test_support.h"
#include "support/temp_folder.h"
#include "ui/kit/button_style_3d.h"
#include "ui/kit/game_window.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/line_chart.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/tab_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/kit/vehicle_art.h"

namespace {

// Joins the shared shot folder and a bare name, so callers pass no extension: "kit_controls"
// becomes kit_controls.png in that folder.
QString shot_path(const QString& name) {
    const QString dir = QString::fromStdString(test_support::shot_folder().string());
    return dir + "/" + name + ".png";
}

// The picture is not one flat colour.
bool has_detail(const QImage& image) {
    // Shrinking first bounds the work to 64 x 40 = 2560 pixels whatever the picture's size. The
    // default scaling ignores the aspect ratio and samples single pixels, so a detail thinner than
    // the sampling step can be missed. The image must not be null; the tests assert that it was
    // saved before they call this, and saving a null image fails.
    const QImage small = image.scaled(64, 40).convertToFormat(QImage::Format_RGB32);
    const QRgb first = small.pixel(0, 0);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (small.pixel(x, y) != first) return true;
    return false;
}

// Root widget of each picture. The tests keep it on the stack, so its destructor deletes every
// widget and layout that was parented to it.
class Screen : public KitPanel {
public:
    Screen() : KitPanel(BoxStyle::flat(RgbColor::hex(0x2b3a4a), 0.0, 0)) {
        KitTheme::apply_panel_theme(this);
    }
};

// The button comes back without a parent. The caller must put it in a layout that ends up on a
// widget, which then owns it.
KitButton* raised(const QString& text, const ButtonLook& look) {
    auto* b = new KitButton(text);
    b->set_look(look);
    b->set_pixel_size(17);
    return b;
}

void add_buttons(QVBoxLayout* column) {
    auto* row = new QHBoxLayout();
    row->addWidget(raised("Buy", KitTheme::default_look()));
    row->addWidget(raised("Sell", KitTheme::danger_look()));
    row->addWidget(raised("Confirm", KitTheme::confirm_look()));
    KitButton* gold = raised("300 gold", KitTheme::default_look());
    // Painted after raised() has set the default look, so these two colours are put on a button
    // that is already set up.
    ButtonStyle3D::paint(gold, UiColors::YELLOW.darkened(0.1), UiColors::ORANGE.darkened(0.3));
    row->addWidget(gold);
    KitButton* off = raised("Disabled", KitTheme::default_look());
    off->setEnabled(false);
    row->addWidget(off);
    KitButton* down = raised("Pressed", KitTheme::default_look());
    // setDown() shows the pressed state without a mouse event and emits neither pressed() nor
    // clicked(), so the picture can hold it still.
    down->setDown(true);
    row->addWidget(down);
    row->addWidget(HelpButton::make("build"));
    row->addStretch(1);
    column->addLayout(row);

    auto* moods = new QHBoxLayout();
    // Nine swatches cover the mood scale from 0 to 1 in steps of 0.125. The divisor must stay a
    // floating-point 8.0: with a whole 8, every step but the last would divide to 0 and show the
    // same colour.
    for (int i = 0; i <= 8; ++i) {
        auto* swatch = new KitPanel(BoxStyle::flat(UiColors::mood_color(i / 8.0), 6.0, 0));
        swatch->setFixedSize(36, 20);
        moods->addWidget(swatch);
    }
    moods->addStretch(1);
    column->addLayout(moods);
}

// The group offers two places: the strip takes the tab buttons, and the page takes what stands
// under them.
void add_tabs(QVBoxLayout* column) {
    const TabStyle::Group g = TabStyle::group(column, false);
    std::vector<KitButton*> tabs;
    for (const char* name : {"Drivers", "Workers", "Mechanics"}) {
        auto* tab = new KitButton(name);
        tab->set_pixel_size(15);
        tab->setMinimumSize(110, 40);
        g.strip->addWidget(tab);
        TabStyle::setup(tab, false);
        tabs.push_back(tab);
    }
    g.strip->addStretch(1);
    // Marks only the middle tab, "Workers", so the picture shows a marked tab between two unmarked
    // ones.
    TabStyle::mark(tabs[1], true);
    auto* info = new InfoLabel(17);
    info->set_info(
        "Workers: 12 · Needed: 14 – Wage: 310 000\nMood: 64 %, Strikes: none\n(Hired workers train "
        "for two hours: they start soon.)");
    g.page->addWidget(info);
}

// Returns the scroll area because the test can scroll it only later, once the layout has given the
// bar a range.
QScrollArea* add_list(QVBoxLayout* column) {
    auto* list = new QScrollArea();
    auto* content = new QWidget();
    auto* rows = new QVBoxLayout(content);
    for (int i = 0; i < 8; ++i) {
        auto* row = new QHBoxLayout();
        auto* info = new InfoLabel(16);
        // The numbers grow with the row, from "Line B1" with 120 passengers and income 4000 to
        // "Line B8" with 120 + 49 = 169 passengers and income 6450. The brackets and <b> tags go
        // through set_info() as part of the text.
        info->set_info("Line B" + std::to_string(i + 1) + ": [x] <b>" +
                       std::to_string(120 + i * 7) +
                       " passengers</b>, Income: " + std::to_string(4000 + 350 * i));
        row->addWidget(info, 1);
        auto* open = raised("Open", KitTheme::default_look());
        ScrollStyle::button(open, list, [] {});
        row->addWidget(open);
        rows->addLayout(row);
    }
    // The content already has its layout here, as QScrollArea requires; a layout added after
    // setWidget() would leave the content invisible. The scroll area takes ownership of the
    // content.
    list->setWidget(content);
    // Lets the content follow the width of the view, so that the labels' stretch of 1 has spare
    // room to fill.
    list->setWidgetResizable(true);
    // Leaves less than 24 pixels for each of the eight rows, spacing included, so the list has
    // something to scroll.
    list->setFixedHeight(190);
    ScrollStyle::apply(list);
    column->addWidget(list);
    return list;
}

void add_stepper(QVBoxLayout* column) {
    auto* card = GameWindow::add_card(column);
    const GameWindow::Stepper s = GameWindow::add_stepper(card, "Ticket price", 1, [](int) {});
    // The callback does nothing, so the shown price is just this text and pressing the stepper
    // would not change it from here.
    s.value->setText("350");
    GameWindow::add_label(card, GameWindow::HINT_FONT_SIZE, UiColors::HINT)
        ->setText("A higher price brings money but fewer passengers.");
}

void add_charts(QVBoxLayout* column) {
    auto* results = new LineChart();
    results->from_zero = true;
    results->symmetric = true;
    // Five values in twelve slots: the bars keep the width of a full year, and the last seven
    // slots stay empty.
    results->slot_count = 12;
    results->tap_values = true;
    ChartSeries bars;
    bars.values = {120, -40, 260, 90, -130};
    bars.bars = true;
    bars.color = UiColors::GREEN;
    bars.negative_color = UiColors::RED;
    results->set_data({"Jan", "Feb", "Mar", "Apr", "May"}, {bars});
    // Selects March by its x position. A chart 560 wide loses 50 pixels on the left and 8 on the
    // right, so a slot is 502 / 12 = 41.8 wide and the centre of the third one lies at 50 + 2.5 *
    // 41.8 = 154.6. The data must be set before there is a column to select.
    results->select_at(50 + 2.5 * (560 - 58) / 12.0);
    results->setFixedSize(560, 170);
    column->addWidget(results);

    auto* wages = new LineChart();
    ChartSeries market, own, rate;
    market.values = {300, 305, 310, 318, 320, 331, 335, 340, 352, 360};
    market.color = UiColors::YELLOW;
    // The NaN at index 5 is a gap, so the dashed line breaks between the fifth and the seventh
    // value.
    own.values = {300, 300, 300, 320, 320, std::nan(""), 330, 330, 345, 345};
    own.color = UiColors::YELLOW.lightened(0.4);
    own.dashed = true;
    rate.values = {310, 310, 325, 325, 325, 315, 315, 338, 338, 338};
    rate.color = UiColors::BLUE;
    rate.step = true;
    std::vector<std::string> weeks;
    // Only odd indexes get a caption, which gives W2, W4, W6, W8 and W10. The others stay as empty
    // strings, so there is still one label per value.
    for (int i = 0; i < 10; ++i) weeks.push_back(i % 2 == 1 ? "W" + std::to_string(i + 1) : "");
    wages->set_data(weeks, {market, own, rate}, {{4, "Strike", UiColors::WARNING_TEXT}});
    wages->setFixedSize(560, 170);
    column->addWidget(wages);

    auto* empty = new LineChart();
    empty->empty_text = "No passengers yet";
    // With neither labels nor series, the chart has only its empty_text to show.
    empty->set_data({}, {});
    empty->setFixedSize(560, 60);
    column->addWidget(empty);
}

void add_vehicles(QVBoxLayout* column) {
    auto* grid = new QGridLayout();
    int i = 0;
    for (const Balance::VehicleModelRow& row : Balance::VEHICLE_MODELS) {
        auto* art = new VehicleArt();
        art->set_model_id(std::string(row.id));
        // Models 7 to 9 get a wider box. In a grid of three they land in columns 1, 2 and 0, so
        // each column grows to at least 270 pixels.
        art->setFixedSize(i >= 7 && i <= 9 ? 270 : 180, 60);
        grid->addWidget(art, i / 3, i % 3);
        ++i;
    }
    column->addLayout(grid);
}

TEST(KitDemo, EveryControlOnOneScreen) {
    // Declared before the screen, so it is destroyed after the screen and all its widgets.
    const kit_test::BuildAssets assets;
    Screen screen;
    auto* columns = new QHBoxLayout(&screen);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(24);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    // Spare width goes to the left column alone; the right one, with stretch 0, keeps to the fixed
    // width of its charts and vehicles.
    columns->addLayout(left, 1);
    columns->addLayout(right, 0);
    add_buttons(left);
    add_tabs(left);
    QScrollArea* list = add_list(left);
    add_stepper(left);
    left->addStretch(1);
    add_charts(right);
    add_vehicles(right);
    right->addStretch(1);
    screen.resize(1500, 900);
    screen.show();
    QApplication::processEvents();
    // Must follow show() and processEvents(): setValue() clamps to the bar's range, which stays
    // empty until the list has been laid out.
    list->verticalScrollBar()->setValue(60);

    const QImage image = screen.grab().toImage();
    ASSERT_TRUE(image.save(shot_path("kit_controls")));
    EXPECT_TRUE(has_detail(image));
    EXPECT_EQ(ScrollStyle::bar_opacity(list, Qt::Vertical), 1.0);
}

class FinanceDemo : public GameWindow {
protected:
    double _window_width() const override { return 760; }
    std::vector<TabRow> _tabs() const override {
        return {{"budget", "money", "Budget"},
                {"gdp", "chart", "Economy"},
                {"rate", "bank", "Base rate"},
                {"energy", "energy", "Energy"}};
    }
    // Needs title_label and content to exist already. It also creates the label that _refresh()
    // fills, so the figures appear only after both have run.
    void _build_content() override {
        title_label->setText("Finances");
        auto* card = add_card(content);
        _figures = new InfoLabel(17);
        card->addWidget(_figures);
        add_stepper(content, "Loan amount", 10, [](int) {}).value->setText("1 000 000");
        content->addStretch(1);
    }
    void _refresh() override {
        // The pointer is null until _build_content() has run, so an earlier refresh does nothing.
        if (_figures) _figures->set_info("Income: 1 204 000 · Expenses: 988 500\nResult: 215 500");
    }

private:
    InfoLabel* _figures = nullptr;
};

TEST(KitDemo, WindowUnderAnOpenDialog) {
    const kit_test::BuildAssets assets;
    Screen screen;
    screen.resize(1280, 720);
    auto* window = new FinanceDemo();
    window->setParent(&screen);
    // Keyed by the tab names from _tabs(): only "budget" gets a help topic here. It is set before
    // ready().
    window->help_anchor = GameWindow::HelpMap{{"budget", "money.budget"}};
    window->ready();
    window->setGeometry(60, 40, 800, 560);
    auto* dialog = new PopupDialog(&screen);
    screen.show();
    // open() empties the content and goes back to a lone Cancel button, so the help anchor, the
    // texts and the actions all have to come after it.
    dialog->open("Upgrade the stop to level 3");
    dialog->set_help_anchor("stops.levels");
    dialog->add_text("The stop closes while it is rebuilt; its waiting passengers leave.", 17,
                     UiColors::WARNING_TEXT);
    // The last field picks the colour of the change: true for good, false for bad, nullopt for
    // neutral. "Build time" leaves the old value and the change empty.
    dialog->add_comparison({{"Capacity", "60", "90", "+30", true},
                            {"Maintenance", "12 000", "18 500", "+6 500", false},
                            {"Build time", "", "3 days", "", std::nullopt}});
    dialog->add_info("Cost: 450 000 · Time: 3 days");
    dialog->set_actions("Cancel", "Upgrade");
    QApplication::processEvents();

    const QImage image = screen.grab().toImage();
    ASSERT_TRUE(image.save(shot_path("kit_dialog")));
    EXPECT_TRUE(has_detail(image));
    // The point lies outside the window, which starts at (60, 40), so only a dimmer that spans the
    // whole screen can be hit there.
    EXPECT_EQ(screen.childAt(5, 5), dialog->dimmer());
}

}  // namespace

namespace {

TEST(KitDemo, EveryVehicleLarge) {
    const kit_test::BuildAssets assets;
    Screen screen;
    auto* grid = new QGridLayout(&screen);
    int i = 0;
    for (const Balance::VehicleModelRow& row : Balance::VEHICLE_MODELS) {
        auto* art = new VehicleArt();
        art->set_model_id(std::string(row.id));
        // Two of these take 1120 of the screen's 1160 pixels, which leaves 40 for the margins and
        // the spacing.
        art->setFixedSize(560, 110);
        grid->addWidget(art, i / 2, i % 2);
        ++i;
    }
    screen.resize(1160, 800);
    screen.show();
    QApplication::processEvents();
    const QImage image = screen.grab().toImage();
    ASSERT_TRUE(image.save(shot_path("kit_vehicles")));
    EXPECT_TRUE(has_detail(image));
}

}  // namespace
