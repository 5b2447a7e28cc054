# Files of listsearch/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ListLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchExpression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindSearch.cpp
)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FindDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListViewWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResultsWindow.cpp
)
