# The settings sheet's pages and sheets, the capture field and the software update: toolkit-free, on the
# device and settings library and the agent's release code.
add_library(tw_mac_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MacKeyNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MacKeyEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotkeyTextView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoUpdater.cpp)
target_link_libraries(tw_mac_settings PUBLIC tw_agent_update tw_lib tw_sys)
