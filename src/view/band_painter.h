#pragma once

// Plays a frame's steps (the map's pictures, the vehicles' shapes) into the
// painter's own picture on several threads at once, each taking bands of rows until none is left
// (so a helper the system runs late leaves its bands to the others instead of holding up the
// frame). Copying the tiles of a screen of twice the pixel ratio moves some 33 MB a frame, which
// one core does in about 4 ms and three in about 2: memory answers several cores faster than one.
//
// Only where the painter's device is a 32-bit picture in memory (a widget's
// backing store, a picture rendered into), reached from the painter's units
// without a turn, and not clipped by the painter itself; anything else, and
// a small area, gets the steps played in turn on the painter.

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class QPainter;

// What a band painter plays: drawing written down in the painter's own units.
class BandSteps {
public:
    virtual ~BandSteps() = default;
    virtual bool empty() const = 0;
    // The part of the painter's units the steps paint.
    virtual QRectF bounds() const = 0;
    // Plays the steps; those wholly outside `within` (the band, in the same
    // units) may be left out.
    virtual void play(QPainter& painter, const QRectF& within) const = 0;
};

class BandPainter {
public:
    // Below this many pixels waking the helpers costs more than they save.
    static constexpr long long LEAST_SHARED_PIXELS = 512 * 1024;

    explicit BandPainter(int helpers = default_helpers());
    ~BandPainter();
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;

    // Threads beside the painter's own: a few, leaving cores to the tile workers.
    static int default_helpers();
    int helpers() const { return static_cast<int>(_threads.size()); }

    void play(QPainter& painter, const BandSteps& steps);
    // Bands the last play was cut into (1 when played in turn).
    int last_bands() const { return _last_bands; }

private:
    // One play: the target's memory (reached once, on the painter's thread),
    // the part of it to write, and the rows the bands share.
    struct Job {
        const BandSteps* steps = nullptr;
        uchar* bits = nullptr;
        qsizetype bytes_per_line = 0;
        int width = 0;
        QImage::Format format = QImage::Format_Invalid;
        QRegion clip;          // in the target's pixels
        QTransform to_device;  // from the painter's units to the target's pixels
        int top = 0, rows = 0, bands = 1;
    };
    // Bands a play is cut into for each thread that plays.
    static constexpr int BANDS_PER_THREAD = 4;

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _start;
    std::condition_variable _done;
    Job _job;
    std::uint64_t _round = 0;
    int _next_band = 0;
    int _bands_done = 0;
    bool _stopping = false;
    int _last_bands = 1;

    void _run();
    // Plays bands of this round while any is left.
    void _take_bands(std::uint64_t round, const Job& job);
    static void _play_band(const Job& job, int band);
};
