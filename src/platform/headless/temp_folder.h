// Temporary folders of one run: named with the process id, removed at exit, and removed on the
// next start when the run that made them was killed before it could.
#pragma once

#include <dirent.h>
#ifndef __wasi__
#include <signal.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tv {

namespace tempfolder {

inline std::string root() {
    const char* t = std::getenv("TMPDIR");
    return t && *t == '/' ? std::string(t) : std::string("/tmp");
}

// Removes a folder and what it holds, never following a link out of it.
inline void removeTree(const std::string& path) {
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string p = path + "/" + name;
            struct stat st {};
            if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(p);
            else ::unlink(p.c_str());
        }
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}

// The pid in "<pid>-XXXXXX", or -1.
inline long pidIn(const std::string& rest) {
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || rest.size() - dash - 1 != 6)
        return -1;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return -1;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

}  // namespace tempfolder

class TempFolder {
public:
    // A new folder <tmp>/talvon-<kind>-<pid>-XXXXXX (path() is empty when it cannot be made);
    // folders of this kind left by runs that no longer run are removed first.
    explicit TempFolder(const std::string& kind) {
        removeStale(kind);
#ifndef __wasi__
        std::string tmpl = tempfolder::root() + "/talvon-" + kind + "-" +
                           std::to_string(static_cast<long>(::getpid())) + "-XXXXXX";
#else
        std::string tmpl = tempfolder::root() + "/talvon-" + kind + "-XXXXXX";
#endif
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempFolder() {
        if (!path_.empty() && !kept_) tempfolder::removeTree(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Keeps the folder after this run (the user was told where it is).
    void keep() { kept_ = true; }

    // Removes <tmp>/talvon-<kind>-<pid>-* of processes that are gone; returns how many.
    static int removeStale(const std::string& kind) {
        int removed = 0;
#ifndef __wasi__  // one process at a time there
        const std::string prefix = "talvon-" + kind + "-";
        const std::string dir = tempfolder::root();
        DIR* d = ::opendir(dir.c_str());
        if (!d) return 0;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = tempfolder::pidIn(name.substr(prefix.size()));
            if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
            if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
            struct stat st {};
            const std::string p = dir + "/" + name;
            if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
                continue;
            tempfolder::removeTree(p);
            ++removed;
        }
        ::closedir(d);
#else
        (void)kind;
#endif
        return removed;
    }

private:
    std::string path_;
    bool kept_ = false;
};

}  // namespace tv
