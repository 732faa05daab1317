// The 9-pin input window s9inf: chooses the port, opens and closes it, chooses the machine the
// port stands for, sets how the output lines behave, and holds the eight macro keys that the
// controller can fire. It owns the port, its receiver and its output lines.
#pragma once
#include "display/functions/function_seams.h"
#include "display/functions/macro_key_frame.h"
#include "display/ninepin/nine_pin_host.h"
#include "display/ninepin/nine_pin_port.h"
#include "display/ninepin/output_lines.h"
#include "frame/base_form.h"
#include "frame/tally_key.h"
#include "frame/window_toggle.h"
#include "platform/port_reopen.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class Ts9inf : public TQYForm, public TNinePinSeam {
    Q_OBJECT
public:
    // port: the serial port to use; the real one (with its port prompt) when null.
    explicit Ts9inf(std::unique_ptr<qy::platform::SerialPort> port = nullptr,
                    QWidget* parent = nullptr);
    ~Ts9inf() override;

    bool Visible() const override { return isVisible(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    // Function "S9 I/P" and the quick panel's key.
    void Toggle() override { qy::ToggleInFront(*this); }
    // The settings change: with "s9inopen" on, opens port "S9inport"; a port that cannot be
    // opened stays closed, "s9inopen" is switched off and the window says so.
    void OpenPortFromSettings();

    TNinePinPort& Port() { return *receiver_; }
    TNinePinOutputLines& OutputLines() { return *lines_; }
    // The eight macro keys, A to H in reading order (keys 1 to 8 of the frame).
    TMacroKeyF* MacroKeyF1 = nullptr;
    // The dispatcher of selectable functions, reached with the master display as sender (so
    // with no key of its own).
    std::function<void(std::uint8_t id)> OutputCommand;
    // The controller fires macro key index (0 is A, 7 is H): its function goes to OutputCommand.
    void FireMacroKey(int index);
    // The port's own prompt for port number 0: the chosen number, 0 when cancelled.
    std::function<int()> PortPrompt;
    // The master display's key-up handling (space bar, keyboard shortcuts), which keys
    // released in this window reach as well.
    std::function<void(QKeyEvent*)> MasterKeyUp;

    // Window handlers.
    void QYFormShow();
    void com1Click();
    void comopenClick();
    void FollowDisp1Click(QAction* item);
    void Mom1Click();
    void Latch1Click();
    void High1Click();
    void Low1Click();
    void QYFormKeyUp(QKeyEvent* event);
    // One tick of the reopen timer: while "s9inopen" is on, a port whose device went away is
    // tried again every few seconds.
    void ReopenTick();

    QPushButton* com1 = nullptr;
    qy::TQynButton* comopen = nullptr;
    // Says when the port could not be opened.
    QLabel* portstate = nullptr;
    QMenu* CmdMcn = nullptr;
    int CmdMcnTag = 0;
    std::vector<QAction*> CmdMcnItems;
    QAction* Mom1 = nullptr;
    QAction* Latch1 = nullptr;
    QAction* High1 = nullptr;
    QAction* Low1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    bool OpenPort(int number);
    // The window's red line: why the port is not open (empty: it is, or was closed on purpose).
    void ShowPortState(const std::string& problem);
    // The port closed itself: its device went away.
    void PortLost(const std::string& reason);
    void RefreshGpMenus();
    void StoreGpSetting(const char* key, bool value);

    std::unique_ptr<qy::platform::SerialPort> serial_;
    std::unique_ptr<TNinePinModelHost> host_;
    std::unique_ptr<TNinePinPort> receiver_;
    std::unique_ptr<TNinePinOutputLines> lines_;
    std::unique_ptr<qy::platform::PortReopener> reopener_;
    QTimer reopenTimer_;
};
