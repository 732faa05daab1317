# qylinkframe: the serial frame codec (frame record, checksum, receive ring with extraction),
# shared by the server's unit link, the display program's 9-pin port and the 9-pin interpreter.
add_library(qylinkframe STATIC ${CMAKE_CURRENT_LIST_DIR}/link_frame.cpp ${CMAKE_CURRENT_LIST_DIR}/link_frame.h)
target_include_directories(qylinkframe PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
