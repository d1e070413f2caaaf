/*
 * Styles a scroll area by switching its real bars off and attaching a decor object that paints the
 * background and two thin indicators. One event filter on the application turns drags into bar
 * values; the bars' valueChanged signals then flash the indicators, and the frame clock fades
 * them. The decor is found again by its object name, which is how the public queries recognise a
 * styled list. Buttons wired here compare the vertical offset at press and at click before they
 * run their action.
 */
#include "ui/kit/scroll_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ui/kit/frame_clock.h"

namespace {

constexpr const char* PRESS_OFFSET_PROPERTY = "kit_list_press_offset";
constexpr double TIME_SLACK = 1e-9;
constexpr int BAR_THICKNESS = 4;
constexpr int BAR_INSET = 2;

// One bar's visibility: fully shown at each movement, then a wait and a fade.
struct BarFade {
    double opacity = 0.0;
    double since_flash = 0.0;
    bool running = false;

    void flash() {
        opacity = 1.0;
        since_flash = 0.0;
        running = true;
    }
    void advance(double dt) {
        if (!running) return;
        since_flash += dt;
        // Negative during the wait, when the opacity stays at 1. With a wait of 0.9 s and a fade
        // of 0.4 s, 1.1 s after the last movement gives 0.2 here and an opacity of 0.5; at 1.3 s
        // the bar is gone and stops running.
        const double fading = since_flash - ScrollStyle::HIDE_AFTER;
        if (fading <= 0.0) return;
        if (fading >= ScrollStyle::FADE_SECONDS - TIME_SLACK) {
            opacity = 0.0;
            running = false;
            return;
        }
        opacity = 1.0 - fading / ScrollStyle::FADE_SECONDS;
    }
};

// The painted stand-in for the real bars, which stay switched off but keep
// their ranges and values.
class BarIndicator : public QWidget {
public:
    BarIndicator(QScrollArea* list, Qt::Orientation orientation)
        : QWidget(list), _list(list), _orientation(orientation) {
        // The indicator lies over the edge of the viewport, so without this it would take presses
        // meant for the content below it.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
    }

    BarFade fade;

    void place() {
        const QRect view = _list->viewport()->geometry();
        if (_orientation == Qt::Vertical) {
            // QRect::right() is the last column inside the rectangle, hence the + 1. A view 100
            // wide starting at 0 puts the bar at 99 - 4 - 2 + 1 = 94, which leaves two free
            // columns at its right.
            setGeometry(view.right() - BAR_THICKNESS - BAR_INSET + 1, view.top(), BAR_THICKNESS,
                        view.height());
        } else {
            setGeometry(view.left(), view.bottom() - BAR_THICKNESS - BAR_INSET + 1, view.width(),
                        BAR_THICKNESS);
        }
        // The viewport is a sibling widget, and the indicator must stay above it to be seen.
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QScrollBar* bar = _orientation == Qt::Vertical ? _list->verticalScrollBar()
                                                             : _list->horizontalScrollBar();
        const int span = bar->maximum() - bar->minimum();
        // A span of zero means that all the content fits. Leaving here also keeps the division by
        // span below from dividing by zero.
        if (fade.opacity <= 0.0 || span <= 0) return;
        const double length = _orientation == Qt::Vertical ? height() : width();
        const double page = std::max(1, bar->pageStep());
        // The thumb takes the page's share of the whole content, but at least 24 pixels so that
        // long content still shows one. A length of 300 with a page of 300 and a span of 600 gives
        // a thumb of 100, and the value 300 puts it at 200 * 300 / 600 = 100.
        const double thumb = std::max(24.0, length * page / (span + page));
        const double pos = (length - thumb) * (bar->value() - bar->minimum()) / span;
        const QRectF r = _orientation == Qt::Vertical ? QRectF(0, pos, width(), thumb)
                                                      : QRectF(pos, 0, thumb, height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setOpacity(fade.opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 140));
        painter.drawRoundedRect(r, BAR_THICKNESS / 2.0, BAR_THICKNESS / 2.0);
    }

private:
    QScrollArea* _list;
    Qt::Orientation _orientation;
};

// What `apply` attaches to a list: the background, the bar indicators and
// their fades, and the clean-up of the content's own background.
class ListDecor : public QObject {
public:
    // The list is the parent, so the decor is freed with it, and the signal connections end with
    // the decor because it is their context object.
    ListDecor(QScrollArea* list, Qt::Orientations axes)
        : QObject(list),
          axes(axes),
          _list(list),
          _vertical(new BarIndicator(list, Qt::Vertical)),
          _horizontal(new BarIndicator(list, Qt::Horizontal)) {
        // decor_of looks the decor up by this name, so the two strings must stay the same.
        setObjectName("kit_scroll_decor");
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                         [this] { _flash(*_vertical); });
        QObject::connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                         [this] { _flash(*_horizontal); });
        _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
        _clear_content_background();
        _place();
    }

    const Qt::Orientations axes;

    const BarFade& fade(Qt::Orientation o) const {
        return o == Qt::Vertical ? _vertical->fade : _horizontal->fade;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter runs before the list handles its own paint event, so the rounded panel lies
        // beneath everything else. The test on the watched object matters because paint events of
        // the viewport arrive here too.
        if (watched == _list && event->type() == QEvent::Paint) {
            QPainter painter(_list);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(to_qcolor(ScrollStyle::BACKGROUND));
            painter.drawRoundedRect(QRectF(_list->rect()), ScrollStyle::RADIUS,
                                    ScrollStyle::RADIUS);
        }
        // QScrollArea::setWidget turns the background fill of new content on, so clearing it once
        // in the constructor would not do for content set later. The indicators also have to
        // follow the viewport's new geometry.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
            event->type() == QEvent::ChildAdded) {
            _clear_content_background();
            _place();
        }
        return false;
    }

private:
    void _flash(BarIndicator& bar) {
        bar.fade.flash();
        bar.update();
    }
    void _advance(double dt) {
        for (BarIndicator* bar : {_vertical, _horizontal}) {
            // Bars at rest are skipped, which saves a repaint on each frame. The test comes before
            // the advance, so the step that ends a fade still repaints the bar and wipes its last
            // trace.
            if (!bar->fade.running) continue;
            bar->fade.advance(dt);
            bar->update();
        }
    }
    void _place() {
        _vertical->place();
        _horizontal->place();
    }
    void _clear_content_background() {
        // The list draws its own panel; the content must not paint over it.
        if (QWidget* content = _list->widget()) content->setAutoFillBackground(false);
    }

    QScrollArea* _list;
    // Children of the list, freed with it.
    BarIndicator* _vertical;
    BarIndicator* _horizontal;
    Connection _frame;
};

// Qt keeps the viewport margins protected; a member pointer named through a
// subclass is the lawful way to reach them on any list.
struct ViewportMargins : QAbstractScrollArea {
    static void set(QAbstractScrollArea* list, const QMargins& margins) {
        using Setter = void (QAbstractScrollArea::*)(const QMargins&);
        const Setter setter = &ViewportMargins::setViewportMargins;
        (list->*setter)(margins);
    }
};

// Finds the decor of a list, or null when the list is null or unstyled. Only direct children are
// searched, so a styled list nested in a plain one does not make the outer one count as styled.
// ListDecor has no Q_OBJECT macro, so the cast must be dynamic_cast and not qobject_cast.
const ListDecor* decor_of(const QScrollArea* list) {
    if (list == nullptr) return nullptr;
    return dynamic_cast<const ListDecor*>(
        list->findChild<QObject*>("kit_scroll_decor", Qt::FindDirectChildrenOnly));
}

// Watches every press, move and release of the application, and moves the
// styled lists under a press once the pointer has left the dead zone. Each
// direction moves the innermost of those lists that can scroll that way, so
// a row of columns that scrolls sideways inside a list that scrolls down
// follows a finger both ways.
class DragObserver : public QObject {
public:
    static void ensure_installed() {
        // One observer serves all lists, however many are styled. A second filter would handle
        // each event twice. The application object must exist before the first call.
        static DragObserver* observer = nullptr;
        if (observer != nullptr) return;
        observer = new DragObserver(qApp);
        qApp->installEventFilter(observer);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                _press(watched, static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseMove:
                _move(static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) _clear();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // A list that moves along one direction, and its offset at the press.
    struct Held {
        // Guarded because the list may be deleted while the finger is still down; the pointer then
        // turns null and _move leaves that direction alone.
        QPointer<QScrollArea> list;
        int start = 0;
    };

    explicit DragObserver(QObject* parent) : QObject(parent) {}

    static QScrollBar* bar(QScrollArea* list, Qt::Orientation orientation) {
        return orientation == Qt::Horizontal ? list->horizontalScrollBar()
                                             : list->verticalScrollBar();
    }

    // The innermost styled list under the press that has room to scroll
    // along `orientation`, else the innermost styled list at all.
    static QScrollArea* list_under(QObject* watched, Qt::Orientation orientation) {
        QScrollArea* first = nullptr;
        for (QWidget* w = qobject_cast<QWidget*>(watched); w != nullptr; w = w->parentWidget()) {
            // A list counts only when the walk passes through its viewport, so a press on the
            // margin around the viewport does not pick that list. The walk then goes on to outer
            // lists.
            auto* list = qobject_cast<QScrollArea*>(w->parentWidget());
            if (list == nullptr || w != list->viewport() || !ScrollStyle::drags(list, orientation))
                continue;
            if (bar(list, orientation)->maximum() > bar(list, orientation)->minimum()) return list;
            // Remembered in case no list has room. Its bar clamps values to an empty range, so a
            // drag moves nothing unless the list gains content during the press.
            if (first == nullptr) first = list;
        }
        return first;
    }

    static Held hold(QObject* watched, Qt::Orientation orientation) {
        QScrollArea* list = list_under(watched, orientation);
        return {list, list != nullptr ? bar(list, orientation)->value() : 0};
    }

    void _clear() {
        _across = {};
        _down = {};
    }

    void _press(QObject* watched, QMouseEvent* event) {
        if (event->button() != Qt::LeftButton) return;
        const QPointF global = event->globalPosition();
        // The same press is seen again as it travels up to the parents.
        const bool holding = _across.list || _down.list;
        if (holding && global == _press_at && event->timestamp() == _press_time) return;
        _across = hold(watched, Qt::Horizontal);
        _down = hold(watched, Qt::Vertical);
        _press_at = global;
        _press_time = event->timestamp();
        _dragging = false;
    }

    void _move(QMouseEvent* event) {
        // The button state is checked so that plain hovering does not scroll when a release went
        // unseen.
        if ((!_across.list && !_down.list) || !(event->buttons() & Qt::LeftButton)) return;
        const QPointF delta = event->globalPosition() - _press_at;
        // The distance counts both directions together: 6 across and 6 down is about 8.5 and
        // starts a drag, while exactly 8 is still a tap. Once started, the drag stays live inside
        // the zone, so the finger can bring the list back to where it began.
        if (!_dragging && std::hypot(delta.x(), delta.y()) <= ScrollStyle::TAP_TOLERANCE) return;
        _dragging = true;
        // Absolute from the press, so seeing one move twice changes nothing.
        if (_across.list)
            _across.list->horizontalScrollBar()->setValue(_across.start -
                                                          static_cast<int>(std::lround(delta.x())));
        // The content follows the finger, hence the minus: from offset 100, a finger 30 pixels
        // further up gives a delta of -30 and the offset 130. The scroll bar clamps values beyond
        // its ends.
        if (_down.list)
            _down.list->verticalScrollBar()->setValue(_down.start -
                                                      static_cast<int>(std::lround(delta.y())));
    }

    Held _across;
    Held _down;
    QPointF _press_at;
    quint64 _press_time = 0;
    bool _dragging = false;
};

}  // namespace

bool ScrollStyle::is_applied(const QScrollArea* list) { return decor_of(list) != nullptr; }

bool ScrollStyle::drags(const QScrollArea* list, Qt::Orientation orientation) {
    const ListDecor* decor = decor_of(list);
    return decor != nullptr && decor->axes.testFlag(orientation);
}

void ScrollStyle::apply(QScrollArea* list, Qt::Orientations axes) {
    // A second call changes nothing, so a list keeps the axes of its first call and does not gain
    // another decor.
    if (list == nullptr || is_applied(list)) return;
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ViewportMargins::set(list, QMargins(MARGIN, MARGIN, MARGIN, MARGIN));
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    new ListDecor(list, axes);
    DragObserver::ensure_installed();
}

void ScrollStyle::button(QAbstractButton* button, QScrollArea* list, std::function<void()> action) {
    if (button == nullptr) return;
    QPointer<QScrollArea> watched(list);
    // The button is the context object of both connections, so they end with it. The offset
    // travels from press to click as a property on the button, and the guarded pointer covers a
    // list deleted before its button.
    QObject::connect(button, &QAbstractButton::pressed, button, [button, watched] {
        if (watched)
            button->setProperty(PRESS_OFFSET_PROPERTY, watched->verticalScrollBar()->value());
    });
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, watched, action = std::move(action)] {
                         const QVariant remembered = button->property(PRESS_OFFSET_PROPERTY);
                         // Cleared at once so that the offset of this press cannot judge a later
                         // click.
                         button->setProperty(PRESS_OFFSET_PROPERTY, QVariant());
                         const int now = watched ? watched->verticalScrollBar()->value() : 0;
                         // With no remembered offset the list counts as unmoved and the action
                         // runs. Otherwise a move from 100 to 108 still runs it, and one from 100
                         // to 109 does not.
                         const int then = remembered.isValid() ? remembered.toInt() : now;
                         if (std::abs(now - then) <= TAP_TOLERANCE && action) action();
                     });
}

double ScrollStyle::bar_opacity(const QScrollArea* list, Qt::Orientation orientation) {
    const ListDecor* decor = decor_of(list);
    return decor ? decor->fade(orientation).opacity : 0.0;
}
