# Shared compile settings of every target of the suite.
function(suite_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# Unity builds: each library and test executable compiles its sources in batches, one
# translation unit per batch. A source that cannot share a unit with others gets the
# SKIP_UNITY_BUILD_INCLUSION property. Each unit parses its headers and generates the code of
# every inline function and template it uses once, so fewer, larger units cost less in all:
# a test executable's 32 sources compile in about three quarters of the time of two batches
# of 16.
option(SUITE_UNITY_BUILD "Compile each library and test executable in unity batches" ON)
# A folder configured while the default was 16 takes the new default, so that it meets the
# same batches (and the same name clashes) as a fresh one.
if(SUITE_UNITY_BATCH_SIZE STREQUAL "16" AND NOT DEFINED CACHE{SUITE_UNITY_BATCH_DEFAULT})
  set(SUITE_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch" FORCE)
endif()
set(SUITE_UNITY_BATCH_DEFAULT 32 CACHE INTERNAL "The default of SUITE_UNITY_BATCH_SIZE")
set(SUITE_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch")

# A class of one source deriving from a type in that source's anonymous namespace (a test
# fixture) looks to GCC like a header's class once the source is included in a batch.
function(suite_unity target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${SUITE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH_SIZE})
  if(SUITE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Precompiled headers, each made once and reused by many targets: suite_pch (Qt Core and the
# standard library) by the targets that do not link Qt Widgets, suite_pch_widgets (suite_pch's
# headers and the most used of Qt Gui and Widgets) by those that do, the tests' own
# (test/CMakeLists.txt: GoogleTest and QTest as well) by the test executables and the fuzz
# targets' own (test/fuzz/CMakeLists.txt) by the fuzz targets. A target that does not link Qt Widgets
# never gets a widget header from a precompiled header: a logic library that uses one fails to
# compile as it would without them. GCC uses a precompiled header only where the macros and
# code-generation options match those it was made with; -Winvalid-pch, an error under -Werror,
# says where not.
set(SUITE_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
  <QtCore/QHash> <QtCore/QMap> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QObject> <QtCore/QDateTime> <QtCore/QLocale>
  <memory> <optional> <string> <vector> <functional>)
set(SUITE_PCH_WIDGETS_HEADERS ${SUITE_PCH_HEADERS}
  <QtCore/QTimer> <QtCore/QPointer> <QtGui/QAction> <QtGui/QKeyEvent> <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QPushButton> <QtWidgets/QLineEdit> <QtWidgets/QComboBox> <QtWidgets/QCheckBox>
  <QtWidgets/QRadioButton> <QtWidgets/QGroupBox> <QtWidgets/QListWidget>
  <QtWidgets/QBoxLayout> <QtWidgets/QGridLayout> <QtWidgets/QMenu>)

# suite_pch_target(NAME HEADERS... [LIBS libs...]): the object library NAME that makes a
# precompiled header of HEADERS, compiled with the usage requirements of LIBS.
function(suite_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Source of a shared precompiled header.\n")
  add_library(${name} OBJECT ${source})
  suite_warnings(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Call once, after the tree's compile options are set.
function(suite_pch_targets)
  suite_pch_target(suite_pch HEADERS ${SUITE_PCH_HEADERS} LIBS Qt6::Core)
  suite_pch_target(suite_pch_widgets HEADERS ${SUITE_PCH_WIDGETS_HEADERS} LIBS Qt6::Widgets)
endfunction()

# Whether TARGET links Qt Widgets, directly or through the libraries it links.
function(suite_links_widgets target out)
  set(queue ${target})
  set(seen "")
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "Qt6::Widgets")
      set(found TRUE)
      break()
    endif()
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      get_target_property(libs ${item} LINK_LIBRARIES)
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endif()
    get_target_property(libs ${item} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# suite_use_pch(TARGET [PCH]): TARGET reuses PCH's precompiled header; without PCH, that of
# suite_pch_widgets where TARGET links Qt Widgets, else suite_pch's. Call after the target's
# libraries are linked.
function(suite_use_pch target)
  if(ARGC GREATER 1)
    set(pch ${ARGV1})
  else()
    suite_links_widgets(${target} widgets)
    if(widgets)
      set(pch suite_pch_widgets)
    else()
      set(pch suite_pch)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# suite_library(NAME SOURCES... [PCH pch] ...) : static library over the given sources.
function(suite_library name)
  cmake_parse_arguments(ARG "" "PCH" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  suite_warnings(${name})
  suite_unity(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  suite_use_pch(${name} ${ARG_PCH})
endfunction()

function(suite_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  suite_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  suite_use_pch(${name})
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
