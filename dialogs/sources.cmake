# Files of dialogs/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MemoryText.cpp
)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ExtensionSaveDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForwardingListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatternDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextExportDialog.cpp
)
