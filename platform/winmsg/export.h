// The export mark of the message layer's shared library.
#pragma once

// The layer is one shared library so that every module of a process (program, model library,
// client library) shares the one endpoint of the process; its interface is exported explicitly
// because the project builds with hidden visibility.
#define QY_WINMSG_EXPORT __attribute__((visibility("default")))
