#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define FILE_IO_HAS_FSYNC 1
#define FILE_IO_HAS_LINK 1
#endif

namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The start of every temporary name of the target: "." + name + ".tmp-".
std::string temp_prefix_for(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// A name no other writer (another process or a parallel save) picks at the
// same moment; the file is still created exclusively.
fs::path temp_path_for(const fs::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t salt = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
               static_cast<std::uint64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    const std::uint64_t n = salt + 0x9E3779B97F4A7C15ULL * ++counter;
    std::string name = temp_prefix_for(target) + std::to_string(n % 1000000000000ULL);
#ifdef FILE_IO_HAS_FSYNC
    // A forked process inherits the salt and the count: its own id keeps the
    // names it tries apart from those its parent or a sibling left behind.
    name += std::to_string(static_cast<unsigned long>(::getpid()));
#endif
    return target.parent_path() / name;
}

// A temporary file untouched this long belongs to no write still under way
// (writing a save takes milliseconds): it was left by a write that was
// killed or lost its power, and nothing will ever rename it.
constexpr auto ABANDONED_TEMP_AGE = std::chrono::minutes(10);

// Clears what killed writes of the target left beside it; each such write
// leaves one temporary file, and a folder that only ever grows would in the
// end fill the disk the saves need.
void remove_abandoned_temps(const fs::path& target) {
    const std::string prefix = temp_prefix_for(target);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        std::error_code entry_error;
        if (!it->is_regular_file(entry_error) || entry_error) continue;
        const auto written = fs::last_write_time(it->path(), entry_error);
        if (entry_error || now - written < ABANDONED_TEMP_AGE) continue;
        fs::remove(it->path(), entry_error);
    }
}

// The rename lasts through a power cut only once the folder's own record of
// it is on disk. Some file systems refuse to sync a folder; the new file is
// in place and its data on disk all the same, so that is no failure.
void sync_folder(const fs::path& target) {
#ifdef FILE_IO_HAS_FSYNC
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)target;
#endif
}

// Opens a new file for writing, refusing to reuse an existing one.
std::FILE* create_exclusive(const fs::path& path) {
    return std::fopen(path.string().c_str(), "wbx");
}

// A file kept aside is looked for by hand; this many copies in one second is
// already far beyond any real use.
constexpr int MAX_ASIDE_NAMES = 1000;

std::string padded(std::int64_t value, std::size_t width) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    std::string text(digits, ec == std::errc() ? end : digits);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// "20261231-142501": sorts by time and needs no characters a file system refuses.
std::string moment_text(const DateTime& when) {
    return padded(when.year, 4) + padded(when.month, 2) + padded(when.day, 2) + "-" +
           padded(when.hour, 2) + padded(when.minute, 2) + padded(when.second, 2);
}

// Renames `from` to `to` only while `to` does not exist; false with
// `file_exists` when it does.
bool move_without_replacing(const fs::path& from, const fs::path& to, std::error_code& ec) {
    ec.clear();
#ifdef FILE_IO_HAS_LINK
    // A second name made and the first one dropped: the link fails by itself
    // when the target exists, so nothing a parallel writer put there is lost.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        ec = std::error_code(errno, std::generic_category());
        ::unlink(to.c_str());
        return false;
    }
    if (errno == EEXIST) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    // A file system without hard links: a checked rename below.
#endif
    std::error_code status_error;
    if (fs::exists(fs::symlink_status(to, status_error))) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::rename(from, to, ec);
    return !ec;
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

    const bool written =
        content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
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
    sync_folder(path);
    remove_abandoned_temps(path);
    return true;
}

fs::path set_file_aside(const fs::path& path, std::string_view tag, const DateTime& when,
                        std::string* error) {
    if (path.empty() || !path.has_filename()) {
        fail(error, "no file name given");
        return {};
    }
    const std::string stem =
        path.filename().string() + "." + std::string(tag) + "-" + moment_text(when);
    std::error_code ec;
    for (int n = 1; n <= MAX_ASIDE_NAMES; ++n) {
        const fs::path aside =
            path.parent_path() / (n == 1 ? stem : stem + "-" + std::to_string(n));
        if (move_without_replacing(path, aside, ec)) return aside;
        if (ec != std::errc::file_exists) {
            fail(error,
                 "cannot move " + path.string() + " to " + aside.string() + ": " + ec.message());
            return {};
        }
    }
    fail(error, "no free name to set " + path.string() + " aside");
    return {};
}
