/* libQYNServer.so: the client library through which the display program and the model library
 * reach the server. Each call sends one message to the server's main window, found by its
 * window class "TQYServerF" at every call. Without a server every call returns at once with 0
 * and nothing else happens. Results are the server handler's answer, 0 when the server does not
 * answer within one frame (40 ms, lookup included): a call never holds the caller longer. Such a
 * message still reaches the server, and what is sent while the server owes its answer follows it
 * in order; a server that has owed an answer for longer than the message layer's bounded wait
 * (2000 ms) is taken as not answering, and calls return 0 at once, sending nothing, until it
 * answers again.
 *
 * Words are CommandWords: cmd, machine, param, fmt packed most significant first (BuildCardinal).
 * A machine is a signed byte; a window is a 32-bit window handle of the message layer.
 *
 * Encodings this library chooses:
 * - QYServer_McnTrackArming(m, bytes, n): WM_COPYDATA, word (0x83, m, 0, 0x16), the n arming
 *   bytes; the server sends the unit 0x83, the machine, then the bytes. n is cut to the 15 bytes
 *   of a machine's arming record.
 * - QYServer_LogicalTrackArming(bytes, n): WM_COPYDATA, word (0x84, 0, 0, 0), the n logical
 *   bytes; the server sends the unit 0x84, then the bytes. n is cut to the 12 logical bytes.
 * - QYServer_SonyCommand(m, frame): WM_COPYDATA, word (0xFE, 0, 0, 0), the Sony frame's CMD1,
 *   CMD2 and the data bytes that CMD1's low nibble counts: the server writes it onto the unit
 *   link as it is, with the checksum recomputed, like its own Sony direct commands. The link
 *   carries no machine for Sony frames, so m is not sent (a machine byte 29 in the word would
 *   send the frame to the server's Sony direct table instead).
 * - XmcCmd(frame): WM_COPYDATA, word (0xFE, 0, 0, 0), CMD1, CMD2 and the N data bytes that
 *   CMD1's low nibble counts; the checksum is not sent (the server's link adds it).
 * - QYServer_MacroCommand(code, arg): SVM_COMMAND, word (0xCB, 0, 0, 0), value code in bits
 *   24..31 and arg in bits 16..23: the server sends the unit 0xCB, code, arg, 0.
 * - Texts (client name, timecode) travel with their terminating zero, cut to 254 characters:
 *   the server reads a record's byte count as one byte, so a record holds at most 255 bytes.
 * - Copy-data other than the client name names no sending window (wParam 0).
 * - A null pointer where bytes or a text are due sends nothing and returns 0.
 */
#ifndef QYNSERVER_H
#define QYNSERVER_H

#include <stdint.h>

#define QYNSERVER_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* SVM_CONNECT, wParam window, lParam (o1, o2, o3, o4): 1 when the window holds a slot. */
QYNSERVER_API uint8_t QYServer_ConnectClient(uint32_t window, uint8_t o1, uint8_t o2, uint8_t o3,
                                             uint8_t o4);
/* WM_COPYDATA from window, word (0xFF, 0, 0, 0), the name and its zero. */
QYNSERVER_API int32_t QYServer_ClientName(uint32_t window, const char* name);
/* SVM_DISCONNECT, wParam window: 1 when a slot was freed. */
QYNSERVER_API int32_t QYServer_DisconnectClient(uint32_t window);
/* SVM_COMMAND (0x8B, m, c, 0), value 0. */
QYNSERVER_API int32_t QYServer_McnCommand(int8_t m, uint8_t c);
/* SVM_COMMAND (0x8B, m, c, 0), value b. */
QYNSERVER_API int32_t QYServer_McnCommandWithByteData(int8_t m, uint8_t c, uint8_t b);
/* SVM_COMMAND (0x8B, m, c + 16, 0), value frames. */
QYNSERVER_API int32_t QYServer_McnCommandWithTCFrms(int8_t m, uint8_t c, int32_t frames);
/* WM_COPYDATA (0x8B, m, c + 48, 0), the timecode text and its zero. */
QYNSERVER_API int32_t QYServer_McnCommandWithTC(int8_t m, uint8_t c, const char* text);
/* (cmd, m, p, f): len 0 gives SVM_COMMAND with value 0, else WM_COPYDATA with len bytes. */
QYNSERVER_API int32_t QYServer_Generic(uint8_t cmd, int8_t m, uint8_t p, uint8_t f,
                                       const uint8_t* data, uint8_t len);
/* SVM_COMMAND (kind, m, 0, 0), value window: the server posts SVM_TRANSFERDONE to window. */
QYNSERVER_API int32_t QYServer_UploadData(uint8_t kind, int8_t m, uint32_t window);
QYNSERVER_API int32_t QYServer_DownloadData(uint8_t kind, int8_t m, uint32_t window);
/* A raw unit frame (CMD1, CMD2, data bytes). */
QYNSERVER_API int32_t XmcCmd(const uint8_t* frame);
QYNSERVER_API int32_t QYServer_MacroCommand(uint8_t code, uint8_t arg);
QYNSERVER_API int32_t QYServer_McnTrackArming(int8_t m, const uint8_t* bytes, uint8_t n);
QYNSERVER_API int32_t QYServer_LogicalTrackArming(const uint8_t* bytes, uint8_t n);
QYNSERVER_API int32_t QYServer_SonyCommand(int8_t m, const uint8_t* frame);

/* b1 * 2^24 + b2 * 2^16 + b3 * 2^8 + b4, and its inverse. */
QYNSERVER_API uint32_t BuildCardinal(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);
QYNSERVER_API void SplitCardinal(uint32_t word, uint8_t* b1, uint8_t* b2, uint8_t* b3, uint8_t* b4);
/* SVM_FRAMEEDGE words: wParam bits 0..23 frames, 24..31 b; lParam bits 24..31 error,
 * 16..23 status, 0..7 event, 8..15 spare. */
QYNSERVER_API void QYServer_DecodeFrameEdge_WParam(uint32_t w, int32_t* frames, uint8_t* b);
QYNSERVER_API void QYServer_DecodeFrameEdge_LParam(uint32_t l, uint8_t* error, uint8_t* status,
                                                   uint8_t* event, uint8_t* spare);

#ifdef __cplusplus
}
#endif

#endif
