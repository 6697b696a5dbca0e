# Shared compile settings of every target of the suite.
function(suite_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# Unity builds: each library and test executable compiles its sources in batches, one
# translation unit per batch. A source that cannot share a unit with others gets the
# SKIP_UNITY_BUILD_INCLUSION property.
option(SUITE_UNITY_BUILD "Compile each library and test executable in unity batches" ON)
set(SUITE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

# A class of one source deriving from a type in that source's anonymous namespace (a test
# fixture) looks to GCC like a header's class once the source is included in a batch.
function(suite_unity target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${SUITE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH_SIZE})
  if(SUITE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One precompiled header for the whole tree: suite_pch makes it, every library, program and
# test executable reuses it. GCC uses it only where the macros and code-generation options
# match those it was made with; -Winvalid-pch, an error under -Werror, says where not.
set(SUITE_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
  <QtCore/QHash> <QtCore/QMap> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QObject> <QtCore/QDateTime> <QtCore/QLocale>
  <memory> <optional> <string> <vector> <functional>)

# Call once, after the tree's compile options are set.
function(suite_pch_target)
  set(source ${CMAKE_BINARY_DIR}/suite_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Source of the shared precompiled header.\n")
  add_library(suite_pch OBJECT ${source})
  suite_warnings(suite_pch)
  set_target_properties(suite_pch PROPERTIES AUTOMOC OFF)
  target_link_libraries(suite_pch PRIVATE Qt6::Core)
  target_precompile_headers(suite_pch PRIVATE ${SUITE_PCH_HEADERS})
endfunction()

function(suite_use_pch target)
  target_precompile_headers(${target} REUSE_FROM suite_pch)
endfunction()

# suite_library(NAME FOLDER... ) : static library over the given sources.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  suite_warnings(${name})
  suite_unity(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  suite_use_pch(${name})
endfunction()

function(suite_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  suite_warnings(${name})
  suite_use_pch(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# suite_folder_library(NAME FOLDER DEPS...): one static library over the sources of FOLDER
# (relative to the current source folder, sub-folders included) that links DEPS publicly;
# an interface library while the folder has no source yet. Every folder of the tree is
# one such library, so that a folder reaches only the folders it names.
function(suite_folder_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    suite_library(${name} SOURCES ${sources} ${headers} PUBLIC_LIBS ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
