# One library per source folder. Within a folder, window classes (files named
# T...Fm, T...Frm, T...FM or T...Dlg) and the window code beside them live in
# its ui/ sub-folder and go into a second "_ui" library, so engine code cannot
# reach widgets by accident: it builds against QtCore and QtSql only.
#
#   qw_folder_library(NAME <name> [SUBFOLDERS ...] [ENGINE_DEPS ...] [UI_DEPS ...]
#                     [FILES_APART])
#
# Produces qw_<name> (engine, may be empty: the folder's own files and those of
# its SUBFOLDERS) and qw_<name>_ui when the folder has a ui/ sub-folder.
# Sources are globbed, so adding a file needs no CMake edit.
# Static archives, linked into the program and into each test program: the
# program binds its own calls between folders when it is linked, instead of
# loading two dozen libraries of its own and looking up tens of thousands of
# symbols in them at every start. The objects are position-independent (Qt
# asks for it), so the same objects serve the libraries' link check below.
# QW_SHARED_LIBRARIES: shared libraries instead, for a build folder where an
# edit relinks one library rather than every program (and to compare with).
option(QW_SHARED_LIBRARIES "Build the folders' libraries as shared libraries" OFF)
if(QW_SHARED_LIBRARIES)
  set(QW_LIBRARY_KIND SHARED)
else()
  set(QW_LIBRARY_KIND STATIC)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
# No <target>_EXPORTS define: nothing uses it, and it would change every compile line.

# Every library of the program, for the test that each resolves all its
# symbols against the libraries it links (tests/CMakeLists.txt). A static
# archive is checked as a shared object made of all of it, linked like a
# shared library of its own (undefined symbols refused, top CMakeLists.txt):
# a folder that calls into one built after it fails to link there, not only
# in a program that happens to link both. Without debug information: only
# the link counts.
function(qw_note_library target)
  if(QW_LIBRARY_KIND STREQUAL "SHARED")
    set_property(GLOBAL APPEND PROPERTY QW_LIBRARIES ${target})
    return()
  endif()
  if(NOT TARGET qw_linkcheck_carrier)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/cmake/linkcheck.cpp
         CONTENT "// The link check of a library: all of its archive, nothing else.\n")
    add_library(qw_linkcheck_carrier OBJECT ${CMAKE_BINARY_DIR}/cmake/linkcheck.cpp)
    set_target_properties(qw_linkcheck_carrier PROPERTIES AUTOMOC OFF)
  endif()
  set(_check ${target}_linkcheck)
  add_library(${_check} SHARED $<TARGET_OBJECTS:qw_linkcheck_carrier>)
  target_link_libraries(${_check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  target_link_options(${_check} PRIVATE LINKER:--strip-debug)
  set_target_properties(${_check} PROPERTIES AUTOMOC OFF
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linkcheck)
  set_property(GLOBAL APPEND PROPERTY QW_LIBRARIES ${_check})
endfunction()

set(QW_UI_FILE_REGEX "^T[A-Za-z0-9_]*(Fm|FM|Frm|Dlg)\\.(cpp|h)$")

# Precompiled headers: the Qt and standard headers took most of every file's
# compile. All engine libraries share one set and all window libraries
# another (their compile lines are alike: no per-library defines), each made
# once by a carrier of its own; the test programs share one, and the
# benchmarks another. A set the compiler refuses is reported (-Winvalid-pch),
# not silently parsed again for each file.
option(QW_PCH "Precompile the Qt and standard headers" ON)
function(qw_precompile target kind)
  if(QW_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # clang writes the headers' times into the set by default: a set taken
      # from the compiler cache would then be refused after a checkout.
      target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endif()
endfunction()
# The carrier of the set every library of that kind (engine or ui) uses,
# built with the Qt modules, and so the defines, those libraries have.
function(qw_library_pch target kind)
  if(NOT QW_PCH)
    return()
  endif()
  set(_carrier qw_${kind}_pch)
  if(NOT TARGET ${_carrier})
    add_library(${_carrier} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/carrier.cpp)
    set_target_properties(${_carrier} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
    target_link_libraries(${_carrier} PRIVATE Qt6::Core Qt6::Sql)
    if(kind STREQUAL "ui")
      target_link_libraries(${_carrier} PRIVATE Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)
    endif()
    qw_precompile(${_carrier} ${kind})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_carrier})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
function(qw_reuse_precompiled target owner)
  if(QW_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# moc of engine and test files without the include paths
# (cmake/moc-alone.sh.in says why). Engine and test classes pass nothing but
# plain values and their own types through signals and slots, so moc writes
# the same either way; window classes, whose slots take widgets, keep the
# paths (moc registers a widget argument only when it has read QWidget).
option(QW_MOC_ALONE "Run moc on engine and test files without following their includes" ON)
if(QW_MOC_ALONE)
  get_target_property(QW_MOC Qt6::moc IMPORTED_LOCATION)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-alone.sh.in ${CMAKE_BINARY_DIR}/cmake/moc-alone.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endif()
function(qw_moc_alone target)
  if(QW_MOC_ALONE)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/cmake/moc-alone.sh)
  endif()
endfunction()

# Files compiled a batch at a time (each library's and each test program's):
# a fresh build parses the shared headers and instantiates the same templates
# once per batch instead of once per file. An edit recompiles its whole
# batch; scripts/build.sh turns this on in a build folder it makes, and
# scripts/compile-alone.sh compiles changed files on their own besides.
option(QW_UNITY "Compile the files of each library and test program in batches" OFF)
function(qw_unity target)
  if(QW_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A file taken into a batch counts as a header: a class holding a helper
    # of another file's anonymous namespace is no fault there (gcc's warning).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

function(qw_folder_library)
  # FILES_APART: the folder's files still share names of their own (helpers
  # and field names each file declares for itself), so they are compiled one
  # by one even in a batch build.
  cmake_parse_arguments(QW "FILES_APART" "NAME" "ENGINE_DEPS;UI_DEPS;SUBFOLDERS" ${ARGN})
  set(_engine_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(_sub IN LISTS QW_SUBFOLDERS)
    list(APPEND _engine_globs ${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/*.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/*.h)
  endforeach()
  file(GLOB _engine CONFIGURE_DEPENDS ${_engine_globs})
  file(GLOB _ui CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)

  set(_eng_target qw_${QW_NAME})
  set(_has_engine_cpp FALSE)
  foreach(_f IN LISTS _engine)
    if(_f MATCHES "\\.cpp$")
      set(_has_engine_cpp TRUE)
    endif()
  endforeach()
  if(_has_engine_cpp)
    add_library(${_eng_target} ${QW_LIBRARY_KIND} ${_engine})
    set_target_properties(${_eng_target} PROPERTIES DEFINE_SYMBOL "")
    qw_note_library(${_eng_target})
    target_include_directories(${_eng_target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_eng_target} PUBLIC Qt6::Core Qt6::Sql ${QW_ENGINE_DEPS})
    qw_library_pch(${_eng_target} engine)
    qw_moc_alone(${_eng_target})
    if(NOT QW_FILES_APART)
      qw_unity(${_eng_target})
    endif()
  else()
    add_library(${_eng_target} INTERFACE)
    target_include_directories(${_eng_target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_eng_target} INTERFACE Qt6::Core Qt6::Sql ${QW_ENGINE_DEPS})
  endif()

  set(_has_ui_cpp FALSE)
  foreach(_f IN LISTS _ui)
    if(_f MATCHES "\\.cpp$")
      set(_has_ui_cpp TRUE)
    endif()
  endforeach()
  set(_ui_target qw_${QW_NAME}_ui)
  if(_has_ui_cpp)
    add_library(${_ui_target} ${QW_LIBRARY_KIND} ${_ui})
    set_target_properties(${_ui_target} PROPERTIES DEFINE_SYMBOL "")
    qw_note_library(${_ui_target})
    target_include_directories(${_ui_target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_ui_target} PUBLIC ${_eng_target} Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${QW_UI_DEPS})
    qw_library_pch(${_ui_target} ui)
    if(NOT QW_FILES_APART)
      qw_unity(${_ui_target})
    endif()
  else()
    add_library(${_ui_target} INTERFACE)
    target_link_libraries(${_ui_target} INTERFACE ${_eng_target} ${QW_UI_DEPS})
  endif()
endfunction()

# A folder whose every file is a widget or painter class (frame/ui/windows, frame/ui/print).
function(qw_ui_folder_library)
  cmake_parse_arguments(QW "" "NAME" "DEPS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_t qw_${QW_NAME})
  add_library(${_t} ${QW_LIBRARY_KIND} ${_all})
  set_target_properties(${_t} PROPERTIES DEFINE_SYMBOL "")
  qw_note_library(${_t})
  target_include_directories(${_t} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${_t} PUBLIC Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets
                        Qt6::PrintSupport ${QW_DEPS})
  qw_library_pch(${_t} ui)
  qw_unity(${_t})
endfunction()

# Tests: every tests/<folder>/tst_<name>.cpp is one test (tst_x11_<name>.cpp:
# labelled x11, run under a real X server), registered with CTest as
# <folder>/<name> and run headless. A folder's tests and fixtures are linked
# into one executable, test_<folder>; each test is a hard link to it named
# test_<folder>_<name> (the name picks the test: tests/main/TestMain.cpp), so
# that one link, one moc run and one fixture build serve the whole folder.
# Libraries come from QW_TEST_LIBS.
# Test programs drive the libraries (built as the program is); their own code
# needs no debug information and no more than -O1, which compiles a good
# deal faster.
set(QW_TEST_CXX_FLAGS "-g0 -O1" CACHE STRING "Compile flags added for test programs")
function(qw_test_flags target)
  separate_arguments(_flags UNIX_COMMAND "${QW_TEST_CXX_FLAGS}")
  target_compile_options(${target} PRIVATE ${_flags})
  if(QW_PCH)
    # The shared precompiled header brings the registry (cmake/pch/test.h).
    target_precompile_headers(${target} REUSE_FROM qw_test_pch)
  else()
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/main/TestRegistry.h)
  endif()
endfunction()

function(qw_add_tests_in_folder folder)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support_*.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support_*.h)
  string(REPLACE "/" "_" _prefix ${folder})
  set(_exe test_${_prefix})
  add_executable(${_exe} ${_tests} ${_support} ${CMAKE_CURRENT_SOURCE_DIR}/main/TestMain.cpp)
  target_link_libraries(${_exe} PRIVATE ${QW_TEST_LIBS} qw_testsupport Qt6::Test)
  qw_test_flags(${_exe})
  qw_unity(${_exe})
  qw_moc_alone(${_exe})
  # moc runs again when a test file comes or goes: its own dependencies are
  # the files it read last time, so a new file found by the glob was built
  # without its .moc. A missing stamp makes it run.
  string(REPLACE ";" "\n" _listed "${_tests}\n")
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${_exe}_sources.txt)
  set(_before "")
  if(EXISTS ${_list})
    file(READ ${_list} _before)
  endif()
  if(NOT _before STREQUAL _listed)
    file(WRITE ${_list} "${_listed}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${_exe}_autogen/timestamp)
  endif()
  set(_links "")
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    string(REGEX REPLACE "^tst_" "" _short ${_name})
    set(_link ${CMAKE_CURRENT_BINARY_DIR}/test_${_prefix}_${_short})
    list(APPEND _links COMMAND ${CMAKE_COMMAND} -E rm -f ${_link}
                       COMMAND ${CMAKE_COMMAND} -E create_hardlink $<TARGET_FILE:${_exe}> ${_link})
    if(_short MATCHES "^x11_")
      # Needs a real X server: the one of DISPLAY, or with QW_TEST_OWN_X set
      # (scripts/test.sh) one of its own, so that these run side by side.
      # Among the longer tests: started early (a higher cost), after the
      # server's.
      add_test(NAME ${folder}/${_short} COMMAND ${PROJECT_SOURCE_DIR}/scripts/x11-test.sh ${_link})
      set_tests_properties(${folder}/${_short} PROPERTIES
        LABELS x11 ENVIRONMENT "QW_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 600 COST 50)
    else()
      add_test(NAME ${folder}/${_short} COMMAND ${_link})
      set_tests_properties(${folder}/${_short} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QW_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        TIMEOUT 600)
    endif()
  endforeach()
  add_custom_command(TARGET ${_exe} POST_BUILD ${_links} VERBATIM)
endfunction()

# Every window file stands in a ui/ folder: configure names the one that does not.
function(qw_check_window_files) # folders...
  set(_globs "")
  foreach(_folder IN LISTS ARGN)
    list(APPEND _globs ${PROJECT_SOURCE_DIR}/${_folder}/*.cpp ${PROJECT_SOURCE_DIR}/${_folder}/*.h)
  endforeach()
  file(GLOB_RECURSE _files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${_globs})
  foreach(_f IN LISTS _files)
    get_filename_component(_base ${_f} NAME)
    if(_base MATCHES "${QW_UI_FILE_REGEX}" AND NOT _f MATCHES "/ui/")
      message(FATAL_ERROR "${_f} is a window file: it belongs in a ui/ folder")
    endif()
  endforeach()
endfunction()

