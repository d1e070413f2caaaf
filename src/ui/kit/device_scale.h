#pragma once

#include <QtGlobal>

class QPainter;

// Device pixels per logical pixel of what `painter` draws on. A widget's own
// ratio is its screen's, but a window painted into a picture of another ratio
// (a snapshot, a phone-sized frame) scales its painter instead; a picture kept
// for the widget must be made at this ratio to land on whole device pixels
// without being stretched. `fallback` when the painter is turned or skewed.
qreal device_scale(const QPainter& painter, qreal fallback);
