# CLD2, the compact language detector, as the imported target Cld2::cld2. It
# has no pkg-config file, so the library and headers are looked up directly.
#
# libcld2 carries CLD2's default ("small") tables: 83 languages, among them
# every language the voice selection greets in (Latin, Cyrillic, Greek,
# Hebrew, Arabic, Devanagari, Thai, Hangul and Han scripts), each detected
# reliably from a sentence. libcld2_full only adds tables for some eighty rare
# languages, at three times the size, and still needs libcld2 for the code.
find_library(CLD2_LIBRARY cld2 REQUIRED)
find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)
add_library(Cld2::cld2 UNKNOWN IMPORTED)
set_target_properties(Cld2::cld2 PROPERTIES
    IMPORTED_LOCATION ${CLD2_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${CLD2_INCLUDE_DIR})
