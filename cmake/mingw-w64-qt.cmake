# Cross-build for 64-bit Windows with the window: cmake/mingw-w64-x86_64.cmake plus the static Qt for Windows that
# scripts/build-qt-windows.sh builds from Debian's qt6-base source into the cache.
#   scripts/build-qt-windows.sh && cmake --preset mingw-ui && cmake --build --preset mingw-ui
# The Qt folder is ${XDG_CACHE_HOME:-$HOME/.cache}/lexidor/qt-6.4.2-mingw-static unless LEXIDOR_QT_WINDOWS names
# another. Qt's own toolchain file finds that Qt and chains to ours for the compilers and Wine; the host's moc, rcc
# and uic (the same version) do the build-time work.
set(LEXIDOR_QT_WINDOWS_VERSION 6.4.2)
if(DEFINED ENV{LEXIDOR_QT_WINDOWS})
    set(LEXIDOR_QT_WINDOWS $ENV{LEXIDOR_QT_WINDOWS})
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(LEXIDOR_QT_WINDOWS $ENV{XDG_CACHE_HOME}/lexidor/qt-${LEXIDOR_QT_WINDOWS_VERSION}-mingw-static)
else()
    set(LEXIDOR_QT_WINDOWS $ENV{HOME}/.cache/lexidor/qt-${LEXIDOR_QT_WINDOWS_VERSION}-mingw-static)
endif()
if(NOT EXISTS ${LEXIDOR_QT_WINDOWS}/lexidor-qt-build.txt)
    message(FATAL_ERROR "No finished Qt for Windows in ${LEXIDOR_QT_WINDOWS}; run scripts/build-qt-windows.sh first "
                        "(about 40 minutes on 2 cores), or set LEXIDOR_QT_WINDOWS to a Qt built by it")
endif()

set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
include(${LEXIDOR_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake)
