// gettext for the module, whose C library has none: the catalogue calls
// that plan/translate.h declares, defined here in place of glibc's. The
// compiled Spanish catalogue that msgfmt makes from po/es.po is read whole
// at the first lookup and searched by halves (msgfmt writes the English
// texts sorted). No character set conversion: the catalogues are UTF-8, as
// the page is.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plan/translate.h"

namespace {

std::string current_domain = "messages";  // the domain gettext reads
std::string bound_domain;                 // the domain bound to bound_directory
std::string bound_directory;
bool looked_up = false;

// The catalogue read: its bytes and, per entry, where the English text and
// its translation are.
struct catalogue_entry {
    std::string_view english;
    const char* translation;
};
std::vector<char> catalogue_bytes;
std::vector<catalogue_entry> entries;

// The language of the messages as GNU gettext finds it: the locale of
// LC_MESSAGES (LC_ALL, LC_MESSAGES, LANG, first set and not empty) and,
// unless that is the C locale, LANGUAGE's list before it.
std::vector<std::string> wanted_languages()
{
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
        return {};
    std::string list = locale;
    if (const char* language = std::getenv("LANGUAGE"); language != nullptr && *language != '\0')
        list = language;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string name = list.substr(start, end - start);
        // "es_ES.UTF-8@euro": the codeset and the modifier choose no
        // catalogue of their own here; "es_ES", then "es".
        name = name.substr(0, name.find_first_of(".@"));
        if (!name.empty()) {
            names.push_back(name);
            if (const std::size_t territory = name.find('_'); territory != std::string::npos)
                names.push_back(name.substr(0, territory));
        }
        start = end + 1;
    }
    return names;
}

bool read_whole_file(const std::string& path, std::vector<char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char buffer[16384];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool whole = std::ferror(file) == 0;
    std::fclose(file);
    return whole;
}

// The 32-bit word at `offset`, in the byte order of the file's magic number.
bool read_word(const std::vector<char>& bytes, std::size_t offset, bool swapped, std::uint32_t& word)
{
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return false;
    unsigned char b[4];
    std::memcpy(b, bytes.data() + offset, 4);
    if (swapped)
        word = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
    else
        word = std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
    return true;
}

// The string of the table entry at `offset` (a length and a position), which
// must lie within the file and end with its NUL byte.
bool read_string(const std::vector<char>& bytes, std::size_t offset, bool swapped, const char*& text,
                 std::size_t& length)
{
    std::uint32_t size = 0;
    std::uint32_t position = 0;
    if (!read_word(bytes, offset, swapped, size) || !read_word(bytes, offset + 4, swapped, position))
        return false;
    if (position > bytes.size() || bytes.size() - position <= size || bytes[position + size] != '\0')
        return false;
    text = bytes.data() + position;
    length = size;
    return true;
}

// Takes the entries of a .mo file; false, with nothing taken, when it is not
// one.
bool take_catalogue(std::vector<char> bytes)
{
    std::uint32_t magic = 0;
    if (!read_word(bytes, 0, false, magic))
        return false;
    const bool swapped = magic == 0xde120495u;
    if (magic != 0x950412deu && !swapped)
        return false;
    std::uint32_t count = 0;
    std::uint32_t originals = 0;
    std::uint32_t translations = 0;
    if (!read_word(bytes, 8, swapped, count) || !read_word(bytes, 12, swapped, originals) ||
        !read_word(bytes, 16, swapped, translations))
        return false;
    catalogue_bytes = std::move(bytes);
    std::vector<catalogue_entry> found;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* english = nullptr;
        const char* translation = nullptr;
        std::size_t english_length = 0;
        std::size_t translation_length = 0;
        if (!read_string(catalogue_bytes, originals + 8 * std::size_t{i}, swapped, english, english_length) ||
            !read_string(catalogue_bytes, translations + 8 * std::size_t{i}, swapped, translation,
                         translation_length))
            return false;
        // The entry of the empty text is the catalogue's header, no message.
        if (english_length > 0 && translation_length > 0)
            found.push_back({std::string_view(english, english_length), translation});
    }
    entries = std::move(found);
    return true;
}

void look_up_catalogue()
{
    looked_up = true;
    if (bound_directory.empty() || bound_domain != current_domain)
        return;
    for (const std::string& language : wanted_languages()) {
        std::vector<char> bytes;
        if (read_whole_file(bound_directory + "/" + language + "/LC_MESSAGES/" + current_domain + ".mo", bytes) &&
            take_catalogue(std::move(bytes)))
            return;
    }
}

}  // namespace

// The translation of `english` in the language of the environment
// (LC_ALL, LC_MESSAGES, LANG, then LANGUAGE as GNU gettext reads them), from
// DIRECTORY/LANGUAGE/LC_MESSAGES/DOMAIN.mo of the bound domain; `english`
// itself when there is none. The catalogue is read at the first call.
char* gettext(const char* english) noexcept
{
    if (!looked_up)
        look_up_catalogue();
    const std::string_view key = english;
    std::size_t low = 0;
    std::size_t high = entries.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = entries[middle].english.compare(key);
        if (order == 0)
            return const_cast<char*>(entries[middle].translation);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return const_cast<char*>(english);
}

// Where the catalogue of `domain` is; returns `directory`.
char* bindtextdomain(const char* domain, const char* directory) noexcept
{
    // kelmor-plan binds one domain, the one it reads: one binding is kept.
    if (domain != nullptr && directory != nullptr) {
        bound_domain = domain;
        bound_directory = directory;
        looked_up = false;
    }
    return const_cast<char*>(directory);
}

// Catalogues are taken as UTF-8, the only character set of the page;
// returns `codeset`.
char* bind_textdomain_codeset(const char*, const char* codeset) noexcept { return const_cast<char*>(codeset); }

// The domain gettext reads; returns `domain`.
char* textdomain(const char* domain) noexcept
{
    if (domain != nullptr && current_domain != domain) {
        current_domain = domain;
        looked_up = false;
    }
    return const_cast<char*>(domain);
}
