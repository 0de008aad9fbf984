#include "plan/translate.h"

#include <clocale>
#include <cstddef>
#include <cstdint>

#include "plan/catalogue.h"

namespace {

constexpr const char* text_domain = "kelmor-plan";

// The translations looked up so far, by the address of their English text:
// open addressing on a table that the few hundred texts of the program
// never fill. A text that finds no room is looked up each time.
constexpr int kept_translation_bits = 9;
constexpr std::size_t kept_translation_slots = std::size_t{1} << kept_translation_bits;

struct kept_translation {
    const char* english;
    const char* translated;
};

kept_translation translations[kept_translation_slots];

}  // namespace

void start_translation()
{
    std::setlocale(LC_ALL, "");
    bindtextdomain(text_domain, find_catalogue_folder().c_str());
    bind_textdomain_codeset(text_domain, "UTF-8");
    textdomain(text_domain);
}

const char* tr(const char* english)
{
    // A few instructions instead of a catalogue search each time: the
    // language does not change during the run.
    const auto key = reinterpret_cast<std::uintptr_t>(english);
    std::size_t slot = ((key >> 3) * 0x9E3779B97F4A7C15ull) >> (64 - kept_translation_bits);
    for (std::size_t tries = 0; tries < 8; ++tries, slot = (slot + 1) % kept_translation_slots) {
        kept_translation& kept = translations[slot];
        if (kept.english == english)
            return kept.translated;
        if (kept.english == nullptr) {
            kept.english = english;
            kept.translated = gettext(english);
            return kept.translated;
        }
    }
    return gettext(english);
}
