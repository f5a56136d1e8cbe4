# A subsystem library is every .cpp/.ui of its folder (sub-folders with their own
# CMakeLists.txt are left to them), so adding a window or a module is adding its files.
function(wb_add_library name)
  cmake_parse_arguments(L "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|h|ui)$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    return() # nothing built in this folder yet
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# Every *_test.cpp of a tests folder (and its sub-folders) becomes one test executable named
# test_<prefix>_<file>, linked with the given libraries. They may use the PostgreSQL
# cluster and Firebird server fixtures, except the ones named in UNIT (by <file> without
# _test): those need no database engine, start none and carry the label "unit", so that
# `ctest -L unit` runs in seconds.
function(wb_add_tests prefix)
  cmake_parse_arguments(T "" "" "LIBS;UNIT" ${ARGN})
  foreach(lib ${T_LIBS})
    if(NOT TARGET ${lib})
      return() # the library under test is not built yet
    endif()
  endforeach()
  # Tests of a folder's sub-folders belong to it, unless a sub-folder has a
  # CMakeLists.txt of its own.
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${own_lists})
    get_filename_component(d ${l} DIRECTORY)
    list(FILTER tests EXCLUDE REGEX "^${d}/")
    list(FILTER helpers EXCLUDE REGEX "^${d}/")
  endforeach()
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    string(REGEX REPLACE "_test$" "" base ${base})
    set(name test_${prefix}_${base})
    add_executable(${name} ${t} ${helpers})
    target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gtest_main)
    # .xls workbooks are read by a helper program: a test may read one.
    if(TARGET workbench-xls)
      add_dependencies(${name} workbench-xls)
    endif()
    if(base IN_LIST T_UNIT)
      set(needs LABELS)
      set(what unit)
    else()
      set(needs FIXTURES_REQUIRED)
      set(what "pg;fb")
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WB_TEST_STATE=${CMAKE_BINARY_DIR}/test-state;WB_SETTINGS=${CMAKE_BINARY_DIR}/test-state/workbench.ini"
      ${needs} "${what}"
      TIMEOUT 900)
    # Again as on the shops' machines: Brazilian locale and time zone (with the
    # daylight-saving gaps and repeated hours of its older years). Data must come out
    # the same as under C and UTC.
    add_test(NAME ${name}_pt_BR COMMAND ${name})
    set_tests_properties(${name}_pt_BR PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WB_TEST_STATE=${CMAKE_BINARY_DIR}/test-state;WB_SETTINGS=${CMAKE_BINARY_DIR}/test-state/workbench.ini;LANG=pt_BR.UTF-8;LC_ALL=pt_BR.UTF-8;TZ=America/Sao_Paulo"
      ${needs} "${what}"
      TIMEOUT 900)
  endforeach()
endfunction()
