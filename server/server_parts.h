// The parts of the server that its main window drives but does not own: the serial link and
// the client hub, and the message boxes it shows. Each is a small interface so that the window
// is built before them and tested without them.
#pragma once

#include "server/block_transfer.h"
#include "server/client_info.h"
#include "server/display_lines.h"
#include "server/server_actions.h"

#include <QString>

namespace qy::server {

// The serial link as the main window uses it.
class LinkControl {
public:
    virtual ~LinkControl() = default;
    virtual int portNumber() const = 0;
    virtual void closePort() = 0;
    // Drives RTS and DTR from the keys (only while the port is open).
    virtual void applyDisplayLines(const DisplayLineState& state) = 0;
    virtual int linkState() const = 0;
    virtual QString linkStateText() const = 0;
    // "Change": the port-selection window, modally; the port number afterwards.
    virtual int changePort() = 0;
    // "Sel": the port's own prompt; the port number opened, or 0.
    virtual int selectPort() = 0;
    // The port's run and the frames queued, written and received, for the setup-block transfers.
    virtual LinkProgress progress() const = 0;
    // Waits until what was written has left the port; false when the port is closed or fails.
    virtual bool drainOutput() = 0;
};

// The client hub as the main window uses it.
class HubControl {
public:
    virtual ~HubControl() = default;
    virtual const ClientSlotsView& clientSlots() const = 0;
    // All slots free with zeroed names.
    virtual void clearSlots() = 0;
    // Broadcast 0xFA: the server is shutting down.
    virtual void broadcastShutdown() = 0;
    // The unit command builder of the client commands, which the setup-block sender uses too.
    virtual void BuildUnitCommand(const CommandArgs& args, std::uint8_t cmd, std::uint8_t machine,
                                  std::uint8_t param, std::uint8_t fmt) = 0;
};

// The server's message boxes.
class ServerMessages {
public:
    virtual ~ServerMessages() = default;
    // Waits for its OK.
    virtual void information(const QString& text, const QString& caption) = 0;
    // Waits for nothing (the server is ending): standard error, and a message on the screen
    // while a window of the server is shown.
    virtual void report(const QString& text, const QString& caption) = 0;
    // Yes/No; true unless the answer is No.
    virtual bool confirm(const QString& text, const QString& caption) = 0;
};

// Message boxes on the screen.
class ServerMessageBoxes : public ServerMessages {
public:
    void information(const QString& text, const QString& caption) override;
    void report(const QString& text, const QString& caption) override;
    bool confirm(const QString& text, const QString& caption) override;
};

} // namespace qy::server
