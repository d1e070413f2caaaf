#pragma once

// The sheet of a transit line: its figures, its vehicles (the picker to add
// or take off), the spacing hold, the route editor, the deletion and the
// rename button of the panel's header.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/hud/info_sheet.h"

class Bus;
class KitButton;
class TransitLine;

class LineSheet final : public InfoSheet {
public:
    LineSheet(SheetContext context, std::weak_ptr<TransitLine> line);

    static std::vector<std::string> rows(const TransitLine& line, const TransitNetwork& network,
                                         const GameState& state);
    // "5 vehicles (condition 80%, 1 broken)": the parts only where there is something to say.
    static std::string fleet_text(const std::vector<Bus*>& vehicles);
    static std::string depot_text(const TransitLine& line, const TransitNetwork& network,
                                  const GameState& state);

    bool alive() const override;
    void build(SheetFrame& frame) override;
    bool refresh(SheetFrame& frame) override;
    std::string help_topic() const override { return "lines.sheet"; }
    const TransitLine* shown_line() const override { return _live(); }

    KitButton* add_button() const { return _add; }
    KitButton* remove_button() const { return _remove; }
    KitButton* spacing_toggle() const { return _spacing; }

private:
    TransitLine* _live() const;
    void _with_line(const std::function<void(TransitLine&)>& deed) const;

    std::weak_ptr<TransitLine> _line;
    KitButton* _add = nullptr;
    KitButton* _remove = nullptr;
    KitButton* _spacing = nullptr;
};
