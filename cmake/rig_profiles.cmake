# Writes OUTPUT: the rig profiles named in PROFILES (a comma-separated list of
# files, the FTC-2640 first) as C++ arrays of their bytes, and the table
# compiled_profiles of their short names (file names without .toml) and
# texts. Run as a script at build time, so that a changed profile is built in
# again.
string(REPLACE "," ";" PROFILES "${PROFILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(profile IN LISTS PROFILES)
  get_filename_component(short_name ${profile} NAME_WE)
  file(READ ${profile} bytes HEX)
  string(LENGTH "${bytes}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND arrays "constexpr char profile_${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${short_name}\", std::string_view(profile_${index}, ${length})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "${arrays}\nconstexpr builtin_profile compiled_profiles[] = {\n${entries}};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
