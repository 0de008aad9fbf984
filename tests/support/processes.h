// What the tests see of the processes a run of the program starts.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace processes {

// Whether a child of the process runs the program of this name: its exec
// has taken place, so it has the signal handling it runs with.
inline bool has_child_running(pid_t parent, const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks and
        // parentheses, so the fields after it are found from the last ")".
        std::ifstream stat_file(entry.path() / "stat");
        std::string stat;
        std::getline(stat_file, stat);
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        const std::string command = stat.substr(open + 1, close - open - 1);
        const long parent_of = std::strtol(stat.c_str() + close + 4, nullptr, 10);
        if (parent_of == parent && command == name)
            return true;
    }
    return false;
}

// Waits up to ten seconds for a child of the process to run the program of
// this name; false when none does.
inline bool wait_for_child_running(pid_t parent, const std::string& name)
{
    for (int i = 0; i < 1000; ++i) {
        if (has_child_running(parent, name))
            return true;
        usleep(10000);
    }
    return false;
}

}  // namespace processes
