// Reading outside files safely: only regular files (never blocking on a FIFO or a device), up to
// a size limit, optionally refusing symbolic links on the way.
#pragma once

#include <cstddef>
#include <string>

#include "engine/result.h"

namespace tv {

enum class Links : bool { Follow, Refuse };

// The whole file, or why not, as a phrase to follow the path ("is a directory, not a file",
// "is more than the 4194304 bytes", "cannot be opened (No such file or directory)"). Never reads a
// byte of a file it refuses.
Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                    Links links = Links::Follow);

// Whether `relative` (a path without "..") below the folder `dir` names a file reached without
// passing through a symbolic link: "" when it does, else the phrase for the first link met.
std::string symlinkOnPath(const std::string& dir, const std::string& relative);

}  // namespace tv
