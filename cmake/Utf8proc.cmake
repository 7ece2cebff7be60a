# utf8proc for the libraries that classify and normalise letters: the system's
# shared library, as a distribution links it, or with the static runtime its
# archive, which costs the console solver's start-up nothing.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
if(CRYPTARITHM_STATIC_RUNTIME)
    find_library(UTF8PROC_ARCHIVE NAMES libutf8proc.a HINTS ${UTF8PROC_LIBRARY_DIRS})
endif()

function(link_utf8proc target)
    if(CRYPTARITHM_STATIC_RUNTIME AND UTF8PROC_ARCHIVE)
        target_include_directories(${target} PRIVATE ${UTF8PROC_INCLUDE_DIRS})
        target_compile_options(${target} PRIVATE ${UTF8PROC_CFLAGS_OTHER})
        target_link_libraries(${target} PRIVATE ${UTF8PROC_ARCHIVE})
    else()
        target_link_libraries(${target} PRIVATE PkgConfig::UTF8PROC)
    endif()
endfunction()
