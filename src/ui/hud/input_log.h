#pragma once

// A diagnostic overlay for touch and pen devices: while shown, it lists the
// last pointer events the game received (button, mask, pressure, pen
// inversion, device and position), so a tester can see what a device really
// sends. Runs of moves with the same buttons, or of one finger's drag, share
// one line with a repeat count. It only watches: it never consumes an event,
// lets every press through to what lies below it, and keeps its lines in
// memory only. Key presses are never taken, so nothing typed ends up in it.

#include <QPointer>
#include <QWidget>
#include <deque>
#include <string>
#include <vector>

class QEvent;
class QLabel;
class QMouseEvent;
class QTabletEvent;
class QTouchEvent;

class InputLog : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t MAX_LINES = 12;

    // One event as the log writes it. The kind decides which lines merge.
    struct Entry {
        std::string kind;
        std::string line;
    };

    explicit InputLog(QWidget* parent = nullptr);

    // Observes the pointer input that reaches `source`. For the application
    // that is every event of every window, taken as the window receives it,
    // before any control does; for a window or widget the events delivered to
    // it. Replaces the source watched before.
    void watch(QObject* source);
    void clear();

    const std::deque<std::string>& lines() const { return _lines; }

    // The log's entries for a pointer event; empty for any other event and for
    // mouse events made up from a touch or a pen, which are logged as themselves.
    static std::vector<Entry> entries_for(const QEvent& event);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* _label = nullptr;
    QPointer<QObject> _source;
    std::deque<std::string> _lines;  // oldest first
    std::string _last_kind;
    int _repeat = 0;

    bool _takes(const QObject* watched) const;
    void _add(const Entry& entry);
    void _show_lines();
};
