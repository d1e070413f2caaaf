#pragma once

// One round of help pictures in one language: the main menu, then a free game
// in which a small bus company is built as a player builds it (stops, a
// garage, a loop line, buses), and the screens the help pages explain, each
// cut to the part that matters. Every step says on failure what it missed.

#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

class Depot;
class GameDriver;
class QWidget;
class ShotWriter;
class TransitLine;

class ShotSession {
public:
    ShotSession(GameDriver& driver, ShotWriter& writer);
    // False at the first step that could not be done.
    bool run();

private:
    bool _fail(const std::string& what) const;
    bool _shoot(const std::string& name, QRect area);
    bool _shoot_widget(const QString& name, const std::string& shot, int margin = 0);
    QRect _area_of(const QWidget* widget, int margin) const;

    bool _main_menu();
    bool _start_free_play();
    std::vector<Vec2> _stop_sites(std::size_t count, double spacing) const;
    bool _build_stops();
    bool _stop_preview();
    std::optional<Vec2> _site_in(QRect area) const;
    bool _build_garage();
    bool _build_line();
    bool _run_buses();
    bool _map_and_sheets();
    bool _depot_windows();
    bool _management_windows();
    bool _track_tool();
    bool _close_windows();

    GameDriver& _driver;
    ShotWriter& _writer;
    std::vector<Vec2> _sites;
    Depot* _depot = nullptr;
    TransitLine* _line = nullptr;
};
