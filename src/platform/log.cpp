/*
 * Passes each warning to a replaceable sink, or writes it to stderr when none is set. One mutex
 * guards the shared sink.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

struct WarningSink {
    std::mutex mutex;
    std::function<void(std::string_view)> sink;
};

WarningSink& warning_sink() {
    static WarningSink s;
    return s;
}

}  // namespace

void log_warning(std::string_view message) {
    std::function<void(std::string_view)> sink;
    {
        // Copies under the lock and calls after it, so a sink may log or replace itself without
        // deadlock.
        std::lock_guard lock(warning_sink().mutex);
        sink = warning_sink().sink;
    }
    if (sink) {
        sink(message);
        return;
    }
    std::string line = "warning: ";
    line.append(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void set_warning_sink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(warning_sink().mutex);
    warning_sink().sink = std::move(sink);
}
