/*
 * Runs command lines through std::system() in a scratch folder, with paths quoted as single words,
 * and reads both output streams back from files there.
 */
#include "support/shell.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/files.h"

namespace shell {

std::string quote(const std::string& text)
{
    std::string quoted = "'";
    // A single quote cannot stand within single quotes: the word is closed, an escaped quote added
    // and the word reopened, so it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::filesystem::path make_scratch(const std::filesystem::path& root, const std::string& name)
{
    const std::filesystem::path dir = root / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

outcome run(const std::string& command, const std::filesystem::path& scratch)
{
    const std::filesystem::path out = scratch / "command.out", err = scratch / "command.err";
    // The brackets make the redirections cover the whole command, such as both parts of "a; b". If
    // cd fails, && keeps the command from running elsewhere.
    const std::string line = "cd " + quote(scratch) + " && ( " + command + " ) < /dev/null > " + quote(out) +
                             " 2> " + quote(err);
    const int raw = std::system(line.c_str());
    outcome result;
    // An exit with 3 gives 3; a shell ended by signal 9 gives 137.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = files::read_file(out.string());
    result.err = files::read_file(err.string());
    return result;
}

}  // namespace shell
