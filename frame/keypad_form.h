// TKeypadF: the small on-screen keypad for entering one timecode with the mouse. Modal use: the
// caller sets the caption, Timecode, EntryPos and setstandard, Command := 0, and runs exec();
// 1 is OK (Timecode holds the accepted timecode), 3 is Abort. Command use (ShowForCommand): OK
// sends Command with the timecode to Machine and hides the keypad.
#pragma once
#include "frame/keypad_entry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <string>

// Where the keypad's command use reaches the server and the model.
class TKeypadLink {
public:
    virtual ~TKeypadLink() = default;
    virtual void McnCommandWithTC(std::int8_t machine, std::uint8_t command,
                                  const std::string& text) = 0;
    virtual std::uint8_t McnStandard(std::int8_t machine) const = 0;
};

// The link through the server client library and the shared model.
TKeypadLink& ServerKeypadLink();

class TKeypadF : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultAbort = 3;

    explicit TKeypadF(TKeypadLink& link = ServerKeypadLink(), QWidget* parent = nullptr);

    std::string Timecode = "00:00:00:00";
    int EntryPos() const { return entry_.EntryPos; }
    void SetEntryPos(int pos) { entry_.EntryPos = pos; }
    std::uint8_t Standard = 0;
    std::uint8_t Command = 0;
    std::int8_t Machine = 0;

    void setstandard(std::uint8_t standard) { Standard = standard; }

    // Shows the keypad without a modal loop; OK then sends command to machine.
    void ShowForCommand(const QString& caption, std::uint8_t command, std::int8_t machine);
    // Open in a modal loop for another caller: no command may act on it.
    bool ModalOpen() const { return isVisible() && modal_; }
    // Open for a command: the dispatcher's enter function acts as its OK.
    bool CommandOpen() const { return isVisible() && !modal_ && Command != 0; }

    int exec() override;

    // The text of the entry as shown, blanks included.
    std::string EntryText() const { return entry_.Text(); }
    // Types one key into the entry (as the keys of the keypad and the keyboard do).
    void SetEntryText(const std::string& text);

    QLineEdit* Entry = nullptr;
    std::array<QPushButton*, 10> k{};
    QPushButton* KReset = nullptr;
    QPushButton* kleft = nullptr;
    QPushButton* Kright = nullptr;
    QPushButton* tcdec = nullptr;
    QPushButton* tcinc = nullptr;
    QPushButton* knegate = nullptr;
    QPushButton* kok = nullptr;
    QPushButton* BitBtn1 = nullptr;

public slots:
    void kokClick();
    void AbortClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    // Runs one keypad action on the entry and shows its text and caret. The caret is kept here
    // (the entry's own moves it on focus changes); a click in the entry places it.
    template <typename F> void Act(F&& action);
    void ShowEntry();

    TKeypadLink& link_;
    TKeypadEntry entry_;
    bool modal_ = false;
};
