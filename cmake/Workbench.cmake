# The desktop workbench: config/ is the library velmora_config and workbench/ the library
# velmora_gui above it (so the tests can drive the windows in-process); main.cpp is the
# program's entry. Includes go downward only: core <- config <- workbench.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Network PrintSupport Charts Svg)

# QScintilla ships no CMake config and no .pc file.
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h PATH_SUFFIXES qt6 REQUIRED)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
  IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL
  INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport")

# config/: the settings, the appearance, the dialogs and the prompts; a library of its own that
# sees the core and Qt only, so an include of a window header from there does not compile.
file(GLOB VELMORA_CONFIG_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/config/*.cpp ${PROJECT_SOURCE_DIR}/config/*.h ${PROJECT_SOURCE_DIR}/config/*.qrc)
add_library(velmora_config STATIC ${VELMORA_CONFIG_SOURCES})
target_include_directories(velmora_config PUBLIC ${PROJECT_SOURCE_DIR}/config)
target_link_libraries(velmora_config PUBLIC velmora_core Qt6::Widgets Qt6::Network Qt6::PrintSupport
                      QScintilla::QScintilla)
target_compile_definitions(velmora_config PUBLIC VELMORA_SERVER="${VELMORA_SERVER}")

# workbench/: the main window and its parts, one folder a role (README.md, "Layout").
set(VELMORA_GUI_FOLDERS mainwindow editor run debug print tests growth shape grading)
set(VELMORA_GUI_GLOBS ${PROJECT_SOURCE_DIR}/workbench/*.cpp ${PROJECT_SOURCE_DIR}/workbench/*.h)
set(VELMORA_GUI_INCLUDES ${PROJECT_SOURCE_DIR}/workbench)
foreach(folder ${VELMORA_GUI_FOLDERS})
  list(APPEND VELMORA_GUI_GLOBS ${PROJECT_SOURCE_DIR}/workbench/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/workbench/${folder}/*.h ${PROJECT_SOURCE_DIR}/workbench/${folder}/*.qrc)
  list(APPEND VELMORA_GUI_INCLUDES ${PROJECT_SOURCE_DIR}/workbench/${folder})
endforeach()
file(GLOB VELMORA_GUI_SOURCES CONFIGURE_DEPENDS ${VELMORA_GUI_GLOBS})
add_library(velmora_gui STATIC ${VELMORA_GUI_SOURCES})
target_include_directories(velmora_gui PUBLIC ${VELMORA_GUI_INCLUDES})
# Qt Charts draws the growth window's plot; Qt Svg saves it.
target_link_libraries(velmora_gui PUBLIC velmora_config Qt6::Charts Qt6::Svg)
# The class grading window judges with velmora-cli's own grader (cli/, without its main) and
# runs each case in velmora-cli beside the program.
target_link_libraries(velmora_gui PUBLIC velmora_cli_parts)

if(EXISTS ${PROJECT_SOURCE_DIR}/main.cpp)
  add_executable(velmora ${PROJECT_SOURCE_DIR}/main.cpp)
  target_link_libraries(velmora PRIVATE velmora_gui)
  add_dependencies(velmora velmora-cli)
  install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The program finds its language files and examples beside itself, also in the build folder.
  add_custom_command(TARGET velmora POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Languages $<TARGET_FILE_DIR:velmora>/Languages
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/examples $<TARGET_FILE_DIR:velmora>/examples)
endif()

# The offline help beside the program, as the installed program finds it in share/velmora;
# copied at every build, so an edited page is seen at once.
if(TARGET velmora)
  add_custom_target(velmora_help ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/help $<TARGET_FILE_DIR:velmora>/help
    COMMENT "Copying the offline help beside the program")
endif()
# The debugger's costs in the window (bench/debugger.sh); built on demand only.
add_executable(velmora-debugger-bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/debugger_bench.cpp)
target_link_libraries(velmora-debugger-bench PRIVATE velmora_gui)
target_include_directories(velmora-debugger-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(velmora-debugger-bench PRIVATE VELMORA_BENCH_DIR="${PROJECT_SOURCE_DIR}/bench")
# What the shape panel costs a run (bench/shape.sh); built on demand only.
add_executable(velmora-shape-bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/shape_bench.cpp)
target_link_libraries(velmora-shape-bench PRIVATE velmora_gui)
target_include_directories(velmora-shape-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(velmora-shape-bench PRIVATE VELMORA_BENCH_DIR="${PROJECT_SOURCE_DIR}/bench")
# The cost of a run's history in the window (bench/history.sh); built on demand only.
add_executable(velmora-history-bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/history_bench.cpp)
target_link_libraries(velmora-history-bench PRIVATE velmora_gui)
target_include_directories(velmora-history-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(velmora-history-bench PRIVATE VELMORA_BENCH_DIR="${PROJECT_SOURCE_DIR}/bench")
