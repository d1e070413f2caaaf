#pragma once

// A full-screen container that takes pointer input only where one of its
// visible children lies. Qt hands an ignored press to the parent, never to a
// sibling underneath, so a plain full-screen overlay would swallow every tap
// meant for the map below it; the mask keeps the empty parts see-through for
// input. Children that are themselves transparent for the mouse do not count.

#include <QRegion>
#include <QWidget>

class PassThroughLayer : public QWidget {
    Q_OBJECT
public:
    explicit PassThroughLayer(QWidget* parent = nullptr);

    // Recomputes the input area from the children's current places. It runs
    // at once on every change of a child, so a press right after a change
    // already meets the new area.
    void update_input_area();
    // The part of the layer that takes input; empty when none does.
    QRegion input_area() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _watch(QObject* child);
};
