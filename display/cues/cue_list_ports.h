// What the cue list reaches outside itself, as small interfaces so that its logic runs and is
// tested without a window: the server (locates, play, operator errors), the streamer and
// keyboard, the timecode keypad, the file dialogs and the settings store.
#pragma once
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

class QWidget;

class TCueCommands {
public:
    virtual ~TCueCommands() = default;
    // The timecode standard of machine -1, in which the list's timecodes are written.
    virtual std::uint8_t Standard() const = 0;
    virtual void LocateFrames(std::int8_t machine, std::uint32_t frames) = 0;
    virtual void LocateText(std::int8_t machine, const std::string& timecode) = 0;
    virtual void Play(std::int8_t machine) = 0;
    // An operator error shown on every client's error line.
    virtual void Errormess(std::uint8_t n) = 0;
};

// The cue of a grid row sent to the streamer and the keyboard; a list without them sends nothing.
class TCueDevices {
public:
    virtual ~TCueDevices() = default;
    virtual void KeyboardCueUpdate(int /*row*/) {}
    virtual void KeyboardNewCue(int /*row*/) {}
    virtual void StreamerCueUpdate(int /*row*/) {}
    virtual void StreamerInOut(int /*row*/) {}
    virtual void StreamerDelete(int /*row*/) {}
    // One cue of a list download, to the keyboard or the streamer; false when the row sent
    // nothing (kept off the streamer, no valid In, past the end of the list).
    virtual bool DownloadCue(int /*row*/, bool /*keyboard*/) { return false; }
    virtual void ClearList() {}
    virtual void EndOfDownload() {}
};

// The model's current loop, as the unit reports it, and the edit mode.
class TCueLoopSource {
public:
    virtual ~TCueLoopSource() = default;
    virtual std::uint8_t LoopCommand() const = 0;
    virtual std::uint32_t LoopIn() const = 0;
    virtual std::uint32_t LoopOut() const = 0;
    virtual std::array<std::uint8_t, 4> LoopNumber() const = 0;
    virtual std::uint8_t EditMode() const = 0;
    virtual std::uint8_t McnStandard(std::int8_t machine) const = 0;
};

class TCueKeypad {
public:
    virtual ~TCueKeypad() = default;
    // Shows the keypad modally with caption and timecode; the entered timecode on OK.
    virtual std::optional<std::string> EnterTimecode(const std::string& caption,
                                                     const std::string& timecode,
                                                     std::uint8_t standard) = 0;
};

class TCueFileDialogs {
public:
    virtual ~TCueFileDialogs() = default;
    // The open and save dialogs for cue list files, starting in folder; nothing on Cancel.
    virtual std::optional<std::string> OpenCueFile(const std::string& folder) = 0;
    virtual std::optional<std::string> SaveCueFile(const std::string& folder,
                                                   const std::string& name) = 0;
    // The open dialog of an import: filter as "Description (*.ext *.EXT)"; nothing on Cancel.
    virtual std::optional<std::string> OpenImportFile(const std::string& /*folder*/,
                                                      const std::string& /*filter*/) {
        return std::nullopt;
    }
};

class TCueSettings {
public:
    virtual ~TCueSettings() = default;
    virtual std::string ReadString(const std::string& key) = 0;
    virtual void WriteString(const std::string& key, const std::string& value) = 0;
    // Booleans as "1" and "0", integers in decimal; an unreadable integer reads as 0.
    virtual bool ReadBool(const std::string& key) { return ReadString(key) == "1"; }
    virtual void WriteBool(const std::string& key, bool value) {
        WriteString(key, value ? "1" : "0");
    }
    virtual int ReadInteger(const std::string& key) {
        try {
            return std::stoi(ReadString(key));
        } catch (const std::exception&) {
            return 0;
        }
    }
    virtual void WriteInteger(const std::string& key, int value) {
        WriteString(key, std::to_string(value));
    }
};

// The parts a list is given; null ones do nothing (no keypad: typed entries change nothing).
struct TCuePorts {
    TCueCommands* commands = nullptr;
    TCueDevices* devices = nullptr;
    TCueKeypad* keypad = nullptr;
    TCueFileDialogs* files = nullptr;
    TCueSettings* settings = nullptr;
    TCueLoopSource* loops = nullptr;
    // The window over which the list's messages and questions open; without one, messages open
    // over the main window and questions at the pointer.
    QWidget* form = nullptr;
};
