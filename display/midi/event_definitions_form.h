// The general-purpose output event window: a grid of the eight definitions, OK (save and
// hide), Cancel (restore the saved definitions and hide) and a test key that sends the saved
// definitions 1 to 8 in turn to the MIDI outputs. The window is opened by show().
#pragma once
#include "display/midi/event_definitions.h"

#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <memory>

class Teventf : public QWidget {
    Q_OBJECT
public:
    // The keypad edits offsets and durations; send hands a message to the MIDI outputs.
    Teventf(TEventKeypad& keypad, TEventDefinitions::Sender send, QWidget* parent = nullptr);
    ~Teventf() override;

    TEventDefinitions& Definitions() { return *defs_; }

    void Grid1MouseDown(int row, int column);
    void kokClick();
    void kcancelClick();
    void Button1Click();

    QTableWidget* Grid1 = nullptr;
    QPushButton* kok = nullptr;
    QPushButton* kcancel = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void ShowCells();

    TSettingsEventStore store_;
    std::unique_ptr<TEventDefinitions> defs_;
};

// The timecode keypad in its modal use, for the event window.
class TKeypadF;
class TKeypadEvents : public TEventKeypad {
public:
    explicit TKeypadEvents(TKeypadF& keypad) : keypad_(keypad) {}
    std::optional<std::string> EditTimecode(const std::string& caption, const std::string& timecode,
                                            int entryPos, std::uint8_t standard) override;

private:
    TKeypadF& keypad_;
};
