#pragma once

// The premium wallet of the top bar: gold and diamonds in a compact count
// inside one button, which grows with the numbers.

#include <cstdint>
#include <string>

#include "ui/kit/kit_button.h"

class QLabel;
class QWidget;

class Wallet : public KitButton {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 100;
    static constexpr int ROW_PADDING = 22;

    explicit Wallet(QWidget* parent = nullptr);

    void show_balance(std::int64_t gold, std::int64_t diamonds);

    QLabel* gold_label() const { return _gold; }
    QLabel* diamond_label() const { return _diamonds; }

    // 1.2M, 123k, 12.3k or 9999, as the table's language writes short counts.
    static std::string short_number(std::int64_t value);

private:
    QWidget* _row = nullptr;
    QLabel* _gold = nullptr;
    QLabel* _diamonds = nullptr;
};
