// Where kelmor-plan's message catalogues are: beside the executable, so
// that the tool speaks the user's language wherever it was installed or
// unpacked, and in its build tree as well.
#pragma once

#include <functional>
#include <string>

// The folder of message catalogues (the layout bindtextdomain reads:
// FOLDER/LANGUAGE/LC_MESSAGES/kelmor-plan.mo) for the program at
// `executable`, an absolute path. The first of these that `holds_catalogue`
// accepts:
//   1. EXE_DIR/locale, where the build puts the catalogues beside the tool;
//   2. EXE_DIR/../share/locale, the tree of an install under any prefix
//      (PREFIX/bin beside PREFIX/share), the .deb's /usr among them;
//   3. `configured`, the folder chosen when the program was configured.
// `configured` as well when none of them holds it, or when `executable` is
// empty or not absolute. Pure apart from what `holds_catalogue` does.
std::string choose_catalogue_folder(const std::string& executable, const std::string& configured,
                                    const std::function<bool(const std::string&)>& holds_catalogue);

// The absolute path of the running program, with its links resolved; empty
// when the system tells none.
std::string find_own_executable();

// The catalogue folder of this running program: its own executable's path
// given to choose_catalogue_folder, with a folder accepted when it holds
// the catalogue of a language the program ships.
std::string find_catalogue_folder();
