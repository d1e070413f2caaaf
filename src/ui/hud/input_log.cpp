#include "ui/hud/input_log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventPoint>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <bit>
#include <string_view>

#include "platform/number_rules.h"
#include "platform/text_format.h"

namespace {

constexpr std::string_view PRESSED = "LE";
constexpr std::string_view RELEASED = "FEL";

// Positions are in the coordinates of the window the event came to, whichever
// control it was handed to, so the lines of one device always agree.
std::string position_text(QPointF position) {
    return format("(%d, %d)", round_half_away(position.x()), round_half_away(position.y()));
}

std::string_view flag_text(bool flag) { return flag ? "true" : "false"; }

// Buttons count from 1 in the order of Qt's button bits (left 1, right 2,
// middle 3, back 4, ...), so button n is bit n - 1 of the mask.
int button_number(Qt::MouseButton button) {
    const auto bits = static_cast<unsigned>(button);
    return bits == 0 ? 0 : std::countr_zero(bits) + 1;
}

std::int64_t button_mask(Qt::MouseButtons buttons) {
    return static_cast<std::int64_t>(buttons.toInt());
}

std::int64_t device_number(const QPointerEvent& event) {
    const QPointingDevice* device = event.pointingDevice();
    return device ? device->systemId() : 0;
}

bool pen_inverted(const QPointerEvent& event) {
    return event.pointerType() == QPointingDevice::PointerType::Eraser;
}

bool is_touch_device(const QInputDevice* device) {
    return device && (device->type() == QInputDevice::DeviceType::TouchScreen ||
                      device->type() == QInputDevice::DeviceType::TouchPad);
}

InputLog::Entry button_entry(Qt::MouseButton button, bool pressed, Qt::MouseButtons buttons,
                             const QPointerEvent& event, QPointF position) {
    return {"button", format("Egérgomb %d %s maszk=%d eszköz=%d %s", button_number(button),
                             pressed ? PRESSED : RELEASED, button_mask(buttons),
                             device_number(event), position_text(position))};
}

InputLog::Entry motion_entry(Qt::MouseButtons buttons, double pressure, const QPointerEvent& event,
                             QPointF position) {
    const std::int64_t mask = button_mask(buttons);
    return {"motion" + int_text(mask),
            format("Egérmozgás maszk=%d nyomás=%.2f toll_fordítva=%s eszköz=%d %s", mask, pressure,
                   flag_text(pen_inverted(event)), device_number(event), position_text(position))};
}

std::vector<InputLog::Entry> mouse_entries(const QMouseEvent& event) {
    if (event.source() != Qt::MouseEventNotSynthesized || is_touch_device(event.device()))
        return {};
    if (event.type() == QEvent::MouseMove) {
        const double pressure = event.points().isEmpty() ? 0.0 : event.points().first().pressure();
        return {motion_entry(event.buttons(), pressure, event, event.scenePosition())};
    }
    // Qt sends the second press of a double click as an event type of its own.
    const bool pressed = event.type() != QEvent::MouseButtonRelease;
    return {button_entry(event.button(), pressed, event.buttons(), event, event.scenePosition())};
}

// The pen writes like the mouse, with its real pressure and eraser end.
std::vector<InputLog::Entry> tablet_entries(const QTabletEvent& event) {
    if (event.type() == QEvent::TabletMove)
        return {motion_entry(event.buttons(), event.pressure(), event, event.scenePosition())};
    const bool pressed = event.type() == QEvent::TabletPress;
    return {button_entry(event.button(), pressed, event.buttons(), event, event.scenePosition())};
}

std::vector<InputLog::Entry> touch_entries(const QTouchEvent& event) {
    std::vector<InputLog::Entry> out;
    for (const QEventPoint& point : event.points()) {
        const std::int64_t index = point.id();
        const std::string where = position_text(point.scenePosition());
        switch (point.state()) {
            case QEventPoint::State::Pressed:
            case QEventPoint::State::Released: {
                const bool pressed = point.state() == QEventPoint::State::Pressed;
                out.push_back(
                    {"touch", format("Érintés #%d %s eszköz=%d %s", index,
                                     pressed ? PRESSED : RELEASED, device_number(event), where)});
                break;
            }
            case QEventPoint::State::Updated:
                out.push_back({"drag" + int_text(index),
                               format("Húzás #%d nyomás=%.2f toll_fordítva=%s %s", index,
                                      point.pressure(), flag_text(pen_inverted(event)), where)});
                break;
            default:  // a finger that stayed put says nothing new
                break;
        }
    }
    return out;
}

bool merges(std::string_view kind) {
    return kind.starts_with("motion") || kind.starts_with("drag");
}

}  // namespace

InputLog::InputLog(QWidget* parent) : QWidget(parent) {
    setObjectName("InputLog");
    // An overlay over the map: taps go to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _label = new QLabel(this);
    _label->setObjectName("LogLabel");
    _label->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_label);
}

void InputLog::watch(QObject* source) {
    if (_source) _source->removeEventFilter(this);
    _source = source;
    if (_source) _source->installEventFilter(this);
}

void InputLog::clear() {
    _lines.clear();
    _last_kind.clear();
    _repeat = 0;
    _show_lines();
}

std::vector<InputLog::Entry> InputLog::entries_for(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return mouse_entries(static_cast<const QMouseEvent&>(event));
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return tablet_entries(static_cast<const QTabletEvent&>(event));
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return touch_entries(static_cast<const QTouchEvent&>(event));
        default:
            return {};
    }
}

bool InputLog::eventFilter(QObject* watched, QEvent* event) {
    if (isVisible() && _takes(watched)) {
        for (const Entry& entry : entries_for(*event)) _add(entry);
    }
    return false;
}

// A window hands each input event on to its widgets as a copy (and a widget
// that ignores one hands it to its parent), so an application-wide watch takes
// events at the window only, or every event would be logged more than once.
bool InputLog::_takes(const QObject* watched) const {
    if (_source == QCoreApplication::instance()) return watched->isWindowType();
    return watched == _source;
}

void InputLog::_add(const Entry& entry) {
    if (!_lines.empty() && entry.kind == _last_kind && merges(entry.kind)) {
        ++_repeat;
        _lines.back() = format("%s ×%d", entry.line, _repeat);
    } else {
        _repeat = 1;
        _lines.push_back(entry.line);
        if (_lines.size() > MAX_LINES) _lines.pop_front();
    }
    _last_kind = entry.kind;
    _show_lines();
}

void InputLog::_show_lines() {
    std::string text;
    for (const std::string& line : _lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    _label->setText(QString::fromStdString(text));
}
