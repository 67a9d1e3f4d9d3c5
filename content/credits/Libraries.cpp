/*
 * Holds a constant table of libraries and lends it out as a read-only span. The preprocessor keeps
 * one of two tables, the browser's when __EMSCRIPTEN__ is defined and the native one otherwise, so
 * a reader sees the rows of its own build. Rows come out in the order written here.
 */
#include "content/credits/Libraries.h"

#include <array>

namespace contrail::credits {

namespace {

using Use = Library::Use;

// Licences as Debian's copyright files of these packages state them for the code the game uses.
#ifdef __EMSCRIPTEN__
// The browser build (scripts/web.sh) ships on these: the browser stands in for SDL, GL, EGL,
// OpenAL and fontconfig, through emscripten's own libraries.
constexpr std::array kLibraries{
    Library{"emscripten", "Emscripten", "MIT or NCSA licence", Use::Game},
    Library{"libglm-dev", "GLM", "MIT licence", Use::Game},
    Library{"bullet", "Bullet Physics", "zlib licence", Use::Game},
    Library{"libstb-dev", "stb", "public domain or MIT", Use::Game},
    Library{"fonts-dejavu-core", "DejaVu fonts", "Bitstream Vera licence", Use::Game},
    Library{"nlohmann-json3-dev", "JSON for Modern C++", "MIT licence", Use::Game},
    Library{"cmake", "CMake", "", Use::Build},
    Library{"ninja-build", "Ninja", "", Use::Build},
    Library{"chromium", "Chromium", "", Use::Tests},
};
#else
// The array's length is deduced from the rows, so a new row needs no count changed, but each must
// be spelled out as a Library for the deduction to work. Rows for Build and Tests leave the
// licence empty, so code that prints licences should pick out the Game rows first.
constexpr std::array kLibraries{
    Library{"libsdl2-dev", "SDL2", "zlib licence", Use::Game},
    Library{"libepoxy-dev", "libepoxy", "MIT licence", Use::Game},
    Library{"libegl-dev", "libglvnd (EGL)", "MIT licence", Use::Game},
    Library{"libgl1-mesa-dri", "Mesa", "MIT licence", Use::Game},
    Library{"libglm-dev", "GLM", "MIT licence", Use::Game},
    Library{"libbullet-dev", "Bullet Physics", "zlib licence", Use::Game},
    Library{"libopenal-dev", "OpenAL Soft", "LGPL 2 or later", Use::Game},
    Library{"libstb-dev", "stb", "public domain or MIT", Use::Game},
    Library{"fonts-dejavu-core", "DejaVu fonts", "Bitstream Vera licence", Use::Game},
    Library{"libfontconfig-dev", "Fontconfig", "MIT-style licence", Use::Game},
    Library{"libcli11-dev", "CLI11", "BSD 3-clause licence", Use::Game},
    Library{"nlohmann-json3-dev", "JSON for Modern C++", "MIT licence", Use::Game},
    Library{"libx11-dev", "Xlib", "MIT licence", Use::Game},
    Library{"zlib1g-dev", "zlib", "zlib licence", Use::Game},
    Library{"build-essential", "GCC and friends", "", Use::Build},
    Library{"cmake", "CMake", "", Use::Build},
    Library{"ninja-build", "Ninja", "", Use::Build},
    Library{"pkg-config", "pkg-config", "", Use::Build},
    Library{"libgtest-dev", "GoogleTest", "", Use::Tests},
    Library{"libgmock-dev", "GoogleMock", "", Use::Tests},
    Library{"libbenchmark-dev", "Google Benchmark", "", Use::Tests},
    Library{"xvfb", "Xvfb", "", Use::Tests},
    Library{"xauth", "xauth", "", Use::Tests},
};
#endif

}  // namespace

// The span points into a table with static storage, so it stays valid for the whole run. It covers
// 23 rows natively and 9 in the browser build.
std::span<const Library> libraries() { return kLibraries; }

}  // namespace contrail::credits
