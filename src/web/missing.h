// What kelmor-plan calls and the WebAssembly C library leaves undeclared,
// given to every file of the module's build.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Makes and opens a new file from `pattern`, whose last six characters
// "XXXXXX" are replaced in place; its descriptor, or -1 with errno set.
int mkstemp(char* pattern);

#ifdef __cplusplus
}
#endif
