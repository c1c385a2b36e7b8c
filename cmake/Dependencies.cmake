# Every third-party dependency of the engine, found once here so that the
# subsystems only link the imported targets.
find_package(Threads REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network WebSockets Svg Xml)
find_package(OpenGL REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
    libavformat libavcodec libavfilter libavutil libswscale libswresample)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(SPEEXDSP REQUIRED IMPORTED_TARGET speexdsp)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
# The second Lottie reference renderer: tests, benchmarks and the report tool only, never the engine library.
pkg_check_modules(RLOTTIE REQUIRED IMPORTED_TARGET rlottie)
include(${CMAKE_CURRENT_LIST_DIR}/LottieWeb.cmake)

find_package(Protobuf REQUIRED)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIF_LIBRARY gif REQUIRED)
find_path(SONIC_INCLUDE_DIR sonic.h REQUIRED)
find_library(SONIC_LIBRARY NAMES libsonic.a sonic REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(EASYLOGGING_INCLUDE_DIR easylogging++.h REQUIRED)

if(NQ_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(NQ_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
