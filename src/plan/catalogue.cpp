#include "plan/catalogue.h"

#include <unistd.h>
#if defined(__linux__)
#include <sys/auxv.h>
#endif

#include <array>

#ifndef KELMOR_PLAN_LOCALEDIR
#define KELMOR_PLAN_LOCALEDIR "/usr/local/share/locale"
#endif

// A catalogue the build makes, as a path under a catalogue folder.
#ifndef KELMOR_PLAN_SHIPPED_CATALOGUE
#define KELMOR_PLAN_SHIPPED_CATALOGUE "es/LC_MESSAGES/kelmor-plan.mo"
#endif

std::string choose_catalogue_folder(const std::string& executable, const std::string& configured,
                                    const std::function<bool(const std::string&)>& holds_catalogue)
{
    if (executable.empty() || executable.front() != '/')
        return configured;
    // The folder is kept as "bin/../share" rather than shortened by hand: the
    // kernel then follows a bin that is a link (/bin to /usr/bin) to where the
    // program really is, as a lexical "/share" would not.
    const std::string folder = executable.substr(0, executable.rfind('/'));
    for (const std::string& candidate : {folder + "/locale", folder + "/../share/locale"})
        if (holds_catalogue(candidate))
            return candidate;
    return configured;
}

std::string find_own_executable()
{
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length > 0 && static_cast<std::size_t>(length) < path.size())
        return std::string(path.data(), static_cast<std::size_t>(length));
#if defined(__linux__)
    // Without /proc (a bare chroot), the name the program was started by,
    // taken from the working directory it was started in.
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started == nullptr || *started == '\0')
        return "";
    if (*started == '/')
        return started;
    std::array<char, 4096> directory{};
    if (getcwd(directory.data(), directory.size()) == nullptr)
        return "";
    return std::string(directory.data()) + "/" + started;
#else
    // A host with neither (the page's module) has its catalogue at the
    // configured folder.
    return "";
#endif
}

namespace {

bool holds_shipped_catalogue(const std::string& folder)
{
    return access((folder + "/" KELMOR_PLAN_SHIPPED_CATALOGUE).c_str(), R_OK) == 0;
}

}  // namespace

std::string find_catalogue_folder()
{
    return choose_catalogue_folder(find_own_executable(), KELMOR_PLAN_LOCALEDIR, holds_shipped_catalogue);
}
