# The settings sheet's pages and sheets, the capture field and the software update: toolkit-free, on the
# device and settings library and the agent's release code.
add_library(tw_mac_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MacKeyNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MacKeyEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotkeyTextView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotkeyRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Basic_Setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Hotkey_Control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Expert_Setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Device_Control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Input_Setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Paste_Setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Info_Setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyMap_Control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Specialkey_Control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoUpdater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MacSheetPrompts.cpp)
target_link_libraries(tw_mac_settings PUBLIC tw_mac_core tw_agent_update tw_lib tw_sys)
