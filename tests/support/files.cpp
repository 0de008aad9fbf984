/*
 * Moves whole files in binary mode, so bytes pass unchanged, and makes and removes scratch
 * folders; failures show in the return values, except in remove_tree, which drops them.
 */
#include "support/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>

namespace files {

std::string read_file(const std::string& path, std::string_view when_missing)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::string(when_missing);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool write_file(const std::string& path, std::string_view bytes, mode_t mode)
{
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return false;
    }
    // Setting the mode after the stream has closed makes it exact whatever the umask, also for a
    // file that already existed.
    return chmod(path.c_str(), mode) == 0;
}

std::string make_scratch_folder(const std::string& base, const std::string& prefix)
{
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    // mkdtemp overwrites the six X in place, so the pattern must be a writable string.
    std::string pattern = base + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

void remove_tree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace files
