// mkstemp for the module, as plan/descriptors.h declares it: the C library
// has no temporary folders, but the page gives the module a folder of its
// own where files can be made, so the sheet's spool is an ordinary file
// there.

#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include "plan/descriptors.h"

int mkstemp(char* pattern)
{
    const std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    // The module runs alone on its file system: a count makes names enough,
    // and O_EXCL keeps a name that is already taken from being opened twice.
    static unsigned long made = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned long number = made++;
        for (std::size_t i = length - 6; i < length; ++i) {
            pattern[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[number % 36];
            number /= 36;
        }
        const int descriptor = open(pattern, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}
