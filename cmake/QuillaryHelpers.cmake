# Helpers shared by every folder: one static library per folder, one GoogleTest executable per
# library, the same warnings everywhere.

function(quillary_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QUILLARY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# quillary_add_library(<name> SOURCES <files...> [PUBLIC_LINKS <libs...>] [PRIVATE_LINKS <libs...>])
# The include root is the repository root, so headers are included as "Platform/Text/Regex.h".
function(quillary_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    quillary_warnings(${name})
endfunction()

# quillary_add_test(<name> SOURCES <files...> LINKS <libs...>)
# Every test executable gets the shared main (QApplication on the offscreen platform) and the
# temporary-container helper.
function(quillary_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quillary_test_support ${ARG_LINKS} GTest::gmock)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    quillary_warnings(${name})
    # The shared test main sets the environment (offscreen platform, source and build folders),
    # so a test binary behaves the same under ctest and when run by hand.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# Adds each listed sub-folder that has a CMakeLists.txt. The list is explicit; a folder that does
# not exist yet is simply not built.
function(quillary_add_folders)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()
