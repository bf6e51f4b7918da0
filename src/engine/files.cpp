/*
 * Reads a whole regular file into a string under a size limit, and looks for symbolic links along
 * a relative path. Refusals come back as phrases without the path, so the caller can put the name
 * in front.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tv {

namespace {

const char* kindOf(mode_t m) {
    if (S_ISDIR(m)) return "is a directory, not a file";
    if (S_ISFIFO(m)) return "is a named pipe, not a file";
    if (S_ISCHR(m) || S_ISBLK(m)) return "is a device, not a file";
    if (S_ISSOCK(m)) return "is a socket, not a file";
    if (S_ISLNK(m)) return "is a symbolic link";
    return "is not a regular file";
}

}  // namespace

Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, Links links) {
    // c_str() would end at the NUL and open a different, shorter name.
    if (path.find('\0') != std::string::npos) return Error{"cannot be opened (a NUL in the name)"};
    // Non-blocking, so a FIFO with no writer cannot hold the open; the type is checked before
    // the first read.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // O_NOFOLLOW covers only the last part of the path; links among the folders before it are what
    // symlinkOnPath looks for.
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (links == Links::Refuse && errno == ELOOP) return Error{"is a symbolic link"};
        if (errno == ENXIO) return Error{"is a named pipe, not a file"};
        return Error{std::string("cannot be opened (") + std::strerror(errno) + ")"};
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Error{"cannot be read"};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{kindOf(st.st_mode)};
    }
    // A file of exactly maxBytes is accepted.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return Error{"is more than the " + std::to_string(maxBytes) + " bytes"};
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return Error{std::string("cannot be read (") + std::strerror(errno) + ")"};
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) {  // grew while being read
            ::close(fd);
            return Error{"is more than the " + std::to_string(maxBytes) + " bytes"};
        }
    }
    ::close(fd);
    return out;
}

// Tests each prefix below `dir`, but not `dir` itself: "a/b" tests dir/a, then dir/a/b. Empty
// parts, as in "a//b", are skipped. A part that lstat cannot find is not reported, so "" does not
// mean the file exists.
std::string symlinkOnPath(const std::string& dir, const std::string& relative) {
    std::string at = dir;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) {
            at += "/" + relative.substr(start, end - start);
            struct stat st {};
            if (::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                return "\"" + relative.substr(0, end) + "\" is a symbolic link";
        }
        start = end + 1;
    }
    return {};
}

}  // namespace tv
