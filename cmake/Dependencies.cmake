# Every external library comes from Debian and is found through pkg-config.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

foreach(spec
    "sdl2:SDL2" "SDL2_mixer:SDL2_mixer" "glesv2:GLESv2" "egl:EGL"
    "nettle:nettle" "tinyxml2:tinyxml2" "minizip:minizip" "libxxhash:xxhash"
    "freetype2:freetype" "libpng:png" "libjpeg:jpeg" "libtiff-4:tiff"
    "libwebp:webp" "sqlite3:sqlite3" "zlib:zlib")
  string(REPLACE ":" ";" parts "${spec}")
  list(GET parts 0 module)
  list(GET parts 1 name)
  pkg_check_modules(PC_${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(dep::${name} ALIAS PkgConfig::PC_${name})
endforeach()

find_package(GTest)
find_package(benchmark)
find_package(nlohmann_json REQUIRED)
