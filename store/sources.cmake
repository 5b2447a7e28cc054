# Files of store/: CORE_SOURCES are pure, APP_SOURCES use the platform layer.
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AuxiliaryFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinaryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClipboardFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConflictCopies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExchangeText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileCaption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileFaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PersonNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReferenceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReferenceFileCopy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReferenceKey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplacementFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReferenceRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Transliteration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDirectories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Windows1252.cpp
  ${CMAKE_CURRENT_LIST_DIR}/YearSearch.cpp
)
