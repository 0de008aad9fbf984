// kelmor-plan's texts in the user's language: the one place that asks the
// message catalogue.
#pragma once

// The catalogue calls this file makes, with GNU gettext's names and
// meanings. glibc defines them; a build for a C library without them (the
// page's module) links its own definitions in their place: the one seam.
extern "C" {
char* gettext(const char* english) noexcept __attribute__((format_arg(1)));
char* bindtextdomain(const char* domain, const char* directory) noexcept;
char* bind_textdomain_codeset(const char* domain, const char* codeset) noexcept;
char* textdomain(const char* domain) noexcept;
}

// Takes the user's locale and binds the message catalogue, whose texts come
// out as UTF-8 whatever the locale's character set. The catalogue is looked
// for beside the executable, as find_catalogue_folder says.
void start_translation();

// The text in the user's language; `english` itself when there is no
// translation. Each text is looked up in the catalogue once a run: the
// next call with the same `english` (the same string in memory, as a
// literal is) gives the translation kept from the first.
const char* tr(const char* english) __attribute__((format_arg(1)));
