// Files of a test: whole files read and written, and scratch folders.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace files {

// The whole content of a file, or `when_missing` when it cannot be read.
std::string read_file(const std::string& path, std::string_view when_missing = "");

// Writes a file whole, replacing it, with the given mode (0755 for a
// script the program is to run). False when it could not be written.
bool write_file(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// A new empty folder "<base>/<prefix>XXXXXX", or "" when none could be made.
std::string make_scratch_folder(const std::string& base, const std::string& prefix);

// Removes a folder with everything in it; nothing when it does not exist.
void remove_tree(const std::string& path);

// A scratch folder removed with its content when the test is done.
struct scratch_folder {
    std::string path;

    scratch_folder(const std::string& base, const std::string& prefix)
        : path(make_scratch_folder(base, prefix)) {}
    ~scratch_folder() { if (!path.empty()) remove_tree(path); }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

}  // namespace files
