#pragma once

// What every fuzz target shares: the input as text, a private folder for the
// files a reader insists on reading from disk, and silence for the warnings
// that hostile input is expected to raise.

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Given a folder, libFuzzer writes its new inputs into it and deletes from it
// the ones it later replaces by smaller inputs. The committed corpus goes to
// a target only as a copy (scripts/fuzz makes one for every run); a folder
// inside it named on the command line ends the run before anything is
// written.
inline void refuse_committed_corpus(int argc, char** argv) {
    std::error_code ec;
    const std::filesystem::path committed =
        std::filesystem::weakly_canonical(FUZZ_COMMITTED_CORPUS, ec);
    for (int i = 1; i < argc && !ec; ++i) {
        if (argv[i][0] == '-') continue;
        const std::filesystem::path given = std::filesystem::weakly_canonical(argv[i], ec);
        if (ec || !std::filesystem::is_directory(given, ec)) {
            ec.clear();
            continue;
        }
        const std::filesystem::path inside = given.lexically_relative(committed);
        if (inside.empty() || *inside.begin() == "..") continue;
        std::fprintf(stderr,
                     "%s is the committed corpus; run on a copy of it (scripts/fuzz does)\n",
                     argv[i]);
        std::exit(2);
    }
}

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
