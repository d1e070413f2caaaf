#pragma once

// Shared ground of the money windows' tests: a fresh game state over its own
// profile, the game's English texts with a fixed money format, the frame
// clock stepped by hand, and readers for the labels the windows show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <memory>
#include <string>

#include "core/month_record.h"
#include "core/support/game_state_fixture.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "ui/kit/support/kit_test_support.h"
#include "view/city_palette.h"

class MoneyWindowFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        roots.set_asset_root(kit_test::build_asset_dir());
        language.set("MONEY_FORMAT", "%s Ft");
    }
    void TearDown() override {
        // Queued scrolls and freed widgets of this test must not reach the next one.
        kit_test::run_frames(0.05);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GameStateFixture::TearDown();
    }

    static MonthRecordPtr month(std::int64_t year, std::int64_t number, std::int64_t income,
                                std::int64_t expenses, std::int64_t loan_out = 0) {
        auto record = std::make_shared<MonthRecord>(year, number);
        if (income > 0) record->add_income(MonthRecord::TICKETS, income);
        if (expenses > 0) record->add_expense(MonthRecord::WAGES, expenses);
        record->loan_out = loan_out;
        return record;
    }

    // Runs what the event loop does between frames: rows added to a shown
    // list appear, replaced rows are freed, layouts settle.
    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Lets the layouts settle and the next frame run, as a real frame does.
    static void next_frame() {
        QApplication::processEvents();
        kit_test::run_frames(1.0 / 60.0);
        QApplication::processEvents();
    }

    const test_support::ScopedLanguage language{test_support::shipped_table("en")};
    const test_support::ScopedFileRoots roots;
};

template <class T = QLabel>
T* child(const QWidget* root, const std::string& name) {
    return root->findChild<T*>(QString::fromStdString(name));
}

inline std::string text_of(const QLabel* label) {
    return label == nullptr ? std::string("<missing>") : label->text().toStdString();
}

inline QColor color_of(const QLabel* label) {
    return label == nullptr ? QColor() : label->palette().color(QPalette::WindowText);
}

inline QColor qcolor(RgbColor c) { return to_qcolor(c); }
