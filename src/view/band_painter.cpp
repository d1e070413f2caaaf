#include "view/band_painter.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "view/map_draw_list.h"

namespace {

// Formats whose pixels the steps write as the painter itself would.
bool shareable_format(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_ARGB32;
}

// The picture a painter writes into, the whole-pixel shift from its units to
// that picture's pixels, and the part it may write.
struct Reach {
    QImage* image = nullptr;
    int shift_x = 0, shift_y = 0;
    QRegion clip;
};

std::optional<int> whole(double v) {
    const double r = std::round(v);
    if (std::abs(v - r) > 1e-6) return std::nullopt;
    return static_cast<int>(r);
}

std::optional<Reach> reach_of(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping())
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (!shareable_format(image->format()) || !image->isDetached()) return std::nullopt;
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxTranslate) return std::nullopt;
    const auto x = whole(to_device.dx());
    const auto y = whole(to_device.dy());
    if (!x || !y) return std::nullopt;
    // No system clip means the whole picture.
    const QRegion system = engine->systemClip();
    QRegion clip = system.isEmpty() ? QRegion(image->rect()) : system.intersected(image->rect());
    return Reach{image, *x, *y, std::move(clip)};
}

}  // namespace

BandPainter::BandPainter(int helpers) {
    _threads.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i) _threads.emplace_back([this] { _run(); });
}

BandPainter::~BandPainter() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _start.notify_all();
    for (std::thread& t : _threads) t.join();
}

int BandPainter::default_helpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores) / 4, 0, 2);
}

void BandPainter::play(QPainter& painter, const MapDrawList& steps) {
    _last_bands = 1;
    if (steps.empty()) return;
    const std::optional<Reach> reach = _threads.empty() ? std::nullopt : reach_of(painter);
    const QRect area = reach ? steps.bounds()
                                   .translated(reach->shift_x, reach->shift_y)
                                   .intersected(reach->clip.boundingRect())
                             : QRect();
    if (!reach || static_cast<long long>(area.width()) * area.height() < LEAST_SHARED_PIXELS) {
        steps.play(painter);
        return;
    }
    const int bands = (helpers() + 1) * BANDS_PER_THREAD;
    std::uint64_t round = 0;
    {
        const std::lock_guard lock(_mutex);
        _job = Job{&steps,
                   reach->image->bits(),
                   reach->image->bytesPerLine(),
                   reach->image->width(),
                   reach->image->format(),
                   reach->clip,
                   reach->shift_x,
                   reach->shift_y,
                   area.top(),
                   area.height(),
                   bands};
        _next_band = 0;
        _bands_done = 0;
        round = ++_round;
    }
    _start.notify_all();
    _take_bands(round, _job);
    std::unique_lock lock(_mutex);
    _done.wait(lock, [&] { return _bands_done == bands; });
    _last_bands = bands;
}

void BandPainter::_run() {
    std::uint64_t seen = 0;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _start.wait(lock, [&] { return _stopping || _round != seen; });
            if (_stopping) return;
            seen = _round;
            job = _job;
        }
        _take_bands(seen, job);
    }
}

void BandPainter::_take_bands(std::uint64_t round, const Job& job) {
    for (;;) {
        int band = 0;
        {
            const std::lock_guard lock(_mutex);
            // A helper that woke after the round was played finds nothing left.
            if (round != _round || _next_band >= job.bands) return;
            band = _next_band++;
        }
        _play_band(job, band);
        const std::lock_guard lock(_mutex);
        if (++_bands_done == job.bands) _done.notify_one();
    }
}

void BandPainter::_play_band(const Job& job, int band) {
    const int from = job.top + job.rows * band / job.bands;
    const int to = job.top + job.rows * (band + 1) / job.bands;
    if (to <= from) return;
    // A picture over these rows of the target's own memory: each band has a
    // painter of its own, so no two threads share one.
    QImage rows(job.bits + static_cast<std::ptrdiff_t>(from) * job.bytes_per_line, job.width,
                to - from, job.bytes_per_line, job.format);
    QPainter painter(&rows);
    painter.setClipRegion(job.clip.translated(0, -from).intersected(rows.rect()));
    painter.setWorldTransform(QTransform::fromTranslate(job.shift_x, job.shift_y - from));
    job.steps->play(painter);
}
