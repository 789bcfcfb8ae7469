option(TW_WERROR "Treat warnings as errors" OFF)
set(TW_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address,undefined or thread")

add_compile_options(-Wall -Wextra)
if(TW_WERROR)
  add_compile_options(-Werror)
endif()

if(TW_SANITIZE)
  add_compile_options(-fsanitize=${TW_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TW_SANITIZE})
endif()

# Programs find their language files and plug-ins beside themselves in the build tree.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Every target includes from the source root: "lib/base/CLog.h", "platform/sys/IClock.h".
include_directories(${PROJECT_SOURCE_DIR})

# Adds each subfolder that has a CMakeLists.txt: one target, or one group of tests or benchmarks, a folder.
macro(tw_add_subfolders)
  file(GLOB _tw_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _tw_children)
  foreach(_tw_child ${_tw_children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_tw_child}/CMakeLists.txt)
      add_subdirectory(${_tw_child})
    endif()
  endforeach()
endmacro()

# Where the updater is installed; the restore library and its settings go into the Lib folder beside it.
include(GNUInstallDirs)
set(TW_UPDATER_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tarnwick CACHE PATH "Folder of the installed updater")
