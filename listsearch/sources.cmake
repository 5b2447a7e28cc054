# Files of listsearch/: the lines of the list windows and the search rules, all of them pure.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ListLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchExpression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindSearch.cpp
)
