# One library per source folder. Within a folder, window classes (files named
# T...Fm, T...Frm, T...FM or T...Dlg) go into a second "_ui" library, so engine
# code cannot reach widgets by accident: it builds against QtCore and QtSql only.
#
#   qw_folder_library(NAME <name> [ENGINE_DEPS ...] [UI_DEPS ...])
#
# Produces qw_<name> (engine, may be empty) and qw_<name>_ui when the folder has
# window files. Sources are globbed, so adding a file needs no CMake edit.
# Shared libraries: about a hundred test programs link the same folders, and
# static copies of them (with debug information) made every link slow and every
# build folder several gigabytes.
set(QW_LIBRARY_KIND SHARED)
# No <target>_EXPORTS define: nothing uses it, and it would change every compile line.

set(QW_UI_FILE_REGEX "^T[A-Za-z0-9_]*(Fm|FM|Frm|Dlg)\\.(cpp|h)$")

function(qw_folder_library)
  cmake_parse_arguments(QW "" "NAME" "ENGINE_DEPS;UI_DEPS;UI_ONLY" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_engine "")
  set(_ui "")
  foreach(_f IN LISTS _all)
    get_filename_component(_base ${_f} NAME)
    if(_base MATCHES "${QW_UI_FILE_REGEX}")
      list(APPEND _ui ${_f})
    else()
      list(APPEND _engine ${_f})
    endif()
  endforeach()

  set(_eng_target qw_${QW_NAME})
  list(FILTER _engine INCLUDE REGEX "\\.cpp$|\\.h$")
  set(_has_engine_cpp FALSE)
  foreach(_f IN LISTS _engine)
    if(_f MATCHES "\\.cpp$")
      set(_has_engine_cpp TRUE)
    endif()
  endforeach()
  if(_has_engine_cpp)
    add_library(${_eng_target} ${QW_LIBRARY_KIND} ${_engine})
    set_target_properties(${_eng_target} PROPERTIES DEFINE_SYMBOL "")
    target_include_directories(${_eng_target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_eng_target} PUBLIC Qt6::Core Qt6::Sql ${QW_ENGINE_DEPS})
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
    target_include_directories(${_ui_target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_ui_target} PUBLIC ${_eng_target} Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${QW_UI_DEPS})
  else()
    add_library(${_ui_target} INTERFACE)
    target_link_libraries(${_ui_target} INTERFACE ${_eng_target} ${QW_UI_DEPS})
  endif()
endfunction()

# A folder whose every file is a widget or painter class (frame/windows, frame/print).
function(qw_ui_folder_library)
  cmake_parse_arguments(QW "" "NAME" "DEPS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_t qw_${QW_NAME})
  add_library(${_t} ${QW_LIBRARY_KIND} ${_all})
  set_target_properties(${_t} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${_t} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${_t} PUBLIC Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets
                        Qt6::PrintSupport ${QW_DEPS})
endfunction()

# Tests: every tests/<folder>/tst_<name>.cpp is one test executable, registered
# (tst_x11_<name>.cpp: labelled x11, run under a real X server),
# with CTest as <folder>/<name>, run headless. Libraries come from QW_TEST_LIBS.
function(qw_add_tests_in_folder folder)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support_*.cpp)
  string(REPLACE "/" "_" _prefix ${folder})
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    string(REGEX REPLACE "^tst_" "" _short ${_name})
    set(_exe test_${_prefix}_${_short})
    add_executable(${_exe} ${_t} ${_support})
    target_link_libraries(${_exe} PRIVATE ${QW_TEST_LIBS} qw_testsupport Qt6::Test)
    add_test(NAME ${folder}/${_short} COMMAND ${_exe})
    if(_short MATCHES "^x11_")
      # Needs a real X server: scripts/test.sh runs these under xvfb-run.
      set_tests_properties(${folder}/${_short} PROPERTIES
        LABELS x11 ENVIRONMENT "QW_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 600)
    else()
      set_tests_properties(${folder}/${_short} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QW_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        TIMEOUT 600)
    endif()
  endforeach()
endfunction()
