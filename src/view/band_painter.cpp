#include "view/band_painter.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Formats whose pixels the steps write as the painter itself would.
bool shareable_format(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_ARGB32;
}

// The picture a painter writes into, how its units land on that picture's
// pixels, and the part it may write.
struct Reach {
    QImage* image = nullptr;
    QTransform to_device;
    QRegion clip;
};

std::optional<Reach> reach_of(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping())
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (!shareable_format(image->format()) || !image->isDetached()) return std::nullopt;
    // A band's painter holds the same transform shifted by whole rows, so
    // every shape lands on the same pixels; a turn is left to the painter.
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxScale) return std::nullopt;
    // No system clip means the whole picture.
    const QRegion system = engine->systemClip();
    QRegion clip = system.isEmpty() ? QRegion(image->rect()) : system.intersected(image->rect());
    return Reach{image, to_device, std::move(clip)};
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

void BandPainter::play(QPainter& painter, const BandSteps& steps) {
    _last_bands = 1;
    if (steps.empty()) return;
    const std::optional<Reach> reach = _threads.empty() ? std::nullopt : reach_of(painter);
    const QRect area = reach ? reach->to_device.mapRect(steps.bounds())
                                   .toAlignedRect()
                                   .intersected(reach->clip.boundingRect())
                             : QRect();
    if (!reach || static_cast<long long>(area.width()) * area.height() < LEAST_SHARED_PIXELS) {
        steps.play(painter, QRectF(QPointF(-1e12, -1e12), QPointF(1e12, 1e12)));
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
                   reach->to_device,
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
    const QTransform to_band = job.to_device * QTransform::fromTranslate(0, -from);
    painter.setWorldTransform(to_band);
    const QRectF span(0, 0, job.width, to - from);
    job.steps->play(painter, to_band.inverted().mapRect(span));
}
