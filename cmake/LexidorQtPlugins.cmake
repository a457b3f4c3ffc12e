# Plugins of a static Qt (the Qt for Windows that scripts/build-qt-windows.sh builds) are linked into each program
# that needs them; a shared Qt (the host's) loads them at run time, so there this does nothing.
#   lexidor_static_qt_plugins(lexidor Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
function(lexidor_static_qt_plugins target)
    get_target_property(_type Qt6::Core TYPE)
    if(_type STREQUAL "STATIC_LIBRARY")
        qt_import_plugins(${target} INCLUDE ${ARGN})
    endif()
endfunction()
