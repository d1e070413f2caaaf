#pragma once

// What every fuzz target shares: the input as text, a private folder for the
// files a reader insists on reading from disk, and silence for the warnings
// that hostile input is expected to raise.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/log.h"

namespace fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of its own, made on first use and removed when the run ends, so
// parallel runs never share files. In memory where the system offers it:
// saves and profiles are flushed to disk on every write, which would
// otherwise cost more than the reading.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name) {
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(memory, ec)
                                               ? memory
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Warnings about a damaged file are the reader doing its job; printing
// thousands of them a second would only slow the run down.
inline void quiet_warnings() {
    if (std::getenv("FUZZ_VERBOSE") == nullptr) set_warning_sink([](std::string_view) {});
}

// One byte of the input as a small choice (an argument kind, a language).
inline unsigned pick(std::string_view& input, unsigned choices) {
    if (input.empty() || choices == 0) return 0;
    const unsigned value = static_cast<unsigned char>(input.front()) % choices;
    input.remove_prefix(1);
    return value;
}

}  // namespace fuzz
