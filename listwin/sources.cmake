# Files of listwin/: FolianView, the search results and duplicates windows, the Find dialog and
# the commands that open them (all of it uses the platform layer).
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FindDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListViewWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResultsWindow.cpp
)
