# Files of printing/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PageLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReferenceBlock.cpp
)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintSelectedDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrinterSelectDialog.cpp
)
