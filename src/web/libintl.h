// The message catalogue calls of kelmor-plan where the C library has none
// (WebAssembly): the same four functions as GNU gettext's, reading the
// compiled catalogue (.mo) from the file system the page gives the module.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The translation of `english` in the language of the environment
// (LC_ALL, LC_MESSAGES, LANG, then LANGUAGE as GNU gettext reads them), from
// DIRECTORY/LANGUAGE/LC_MESSAGES/DOMAIN.mo of the bound domain; `english`
// itself when there is none. The catalogue is read at the first call.
char* gettext(const char* english) __attribute__((format_arg(1)));

// Where the catalogue of `domain` is; returns `directory`.
char* bindtextdomain(const char* domain, const char* directory);

// Catalogues are taken as UTF-8, the only character set of the page; returns
// `codeset`.
char* bind_textdomain_codeset(const char* domain, const char* codeset);

// The domain gettext reads; returns `domain`.
char* textdomain(const char* domain);

#ifdef __cplusplus
}
#endif
