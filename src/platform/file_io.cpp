#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define FILE_IO_HAS_FSYNC 1
#endif

namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// A name no other writer (another process or a parallel save) picks at the
// same moment; the file is still created exclusively.
fs::path temp_path_for(const fs::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t salt = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    const std::uint64_t n = salt + 0x9E3779B97F4A7C15ULL * ++counter;
    std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(n % 1000000000000ULL);
    return target.parent_path() / name;
}

// Opens a new file for writing, refusing to reuse an existing one.
std::FILE* create_exclusive(const fs::path& path) {
    return std::fopen(path.string().c_str(), "wbx");
}

}  // namespace

ReadResult read_text_file(const fs::path& path) {
    ReadResult result;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        result.status = ReadStatus::MISSING;
        return result;
    }
    result.status = ReadStatus::ERROR;
    if (ec) {
        result.error = path.string() + ": " + ec.message();
        return result;
    }
    if (fs::is_directory(st)) {
        result.error = path.string() + ": is a folder";
        return result;
    }
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) {
        const int err = errno;
        if (err == ENOENT) {  // removed between the check and the open
            result.status = ReadStatus::MISSING;
            return result;
        }
        result.error = path.string() + ": " + errno_text(err);
        return result;
    }
    std::string text;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool read_error = std::ferror(f) != 0;
    std::fclose(f);
    if (read_error) {
        result.error = path.string() + ": read error";
        return result;
    }
    result.status = ReadStatus::OK;
    result.text = std::move(text);
    return result;
}

bool write_file_atomic(const fs::path& path, std::string_view content, std::string* error) {
    if (path.empty() || !path.has_filename()) return fail(error, "no file name given");
    std::error_code ec;
    const fs::path parent = path.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return fail(error, "cannot create folder " + parent.string() + ": " + ec.message());
    }
    if (fs::is_directory(path, ec)) return fail(error, path.string() + ": is a folder");

    fs::path temp;
    std::FILE* f = nullptr;
    int open_err = 0;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        temp = temp_path_for(path);
        f = create_exclusive(temp);
        open_err = errno;
        if (!f && open_err != EEXIST) break;
    }
    if (!f) return fail(error, "cannot create " + temp.string() + ": " + errno_text(open_err));

    auto give_up = [&](std::string message) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return fail(error, std::move(message));
    };

    const bool written = content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    const int write_err = errno;
    bool flushed = written && std::fflush(f) == 0;
#ifdef FILE_IO_HAS_FSYNC
    // The data must be on disk before the rename makes it the file, or a power
    // cut could leave an empty file in place of the old one.
    flushed = flushed && ::fsync(::fileno(f)) == 0;
#endif
    const int flush_err = errno;
    const bool closed = std::fclose(f) == 0;
    const int close_err = errno;
    if (!written) return give_up("cannot write " + temp.string() + ": " + errno_text(write_err));
    if (!flushed) return give_up("cannot flush " + temp.string() + ": " + errno_text(flush_err));
    if (!closed) return give_up("cannot close " + temp.string() + ": " + errno_text(close_err));

    fs::rename(temp, path, ec);
    if (ec) return give_up("cannot replace " + path.string() + ": " + ec.message());
    return true;
}
