# Numbered messages: data/messages.txt is turned into a table compiled into
# the engine (generated/message_table.inc). The source file is not an
# installed data file, so it is taken off the list of files copied beside the
# library and installed.
list(FILTER VOSK_DATA_FILES EXCLUDE REGEX "/messages\\.txt$")

add_executable(vosk_message_table_generator ${CMAKE_SOURCE_DIR}/tools/message_table_generator.cpp)
set(VOSK_MESSAGE_TABLE ${CMAKE_BINARY_DIR}/generated/message_table.inc)
add_custom_command(
  OUTPUT ${VOSK_MESSAGE_TABLE}
  COMMAND vosk_message_table_generator ${CMAKE_SOURCE_DIR}/data/messages.txt ${VOSK_MESSAGE_TABLE}
  DEPENDS vosk_message_table_generator ${CMAKE_SOURCE_DIR}/data/messages.txt
  COMMENT "Generating the numbered-message table")
target_sources(vosk_objects PRIVATE ${VOSK_MESSAGE_TABLE})
