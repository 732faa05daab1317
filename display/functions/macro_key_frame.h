// A frame of up to 24 tally keys in rows and columns that a window embeds. In its function modes
// (0 macro keys, 1 shortcut keys) each key carries a selectable function number that the
// operator assigns by a right click, and a click runs it through the dispatcher; in locate mode
// (2) each key holds a timecode: a click locates the selected machine there, a right click
// captures the current position or opens the keypad. The keys' numbers or timecodes are kept in
// the settings under the frame's name.
//
// To embed one: make it with its settings name as parent's child, design its template key MKey
// (colours, ring, corners, font) if wanted, call SetupKeys(columns, rows, mode), relight it with
// UpdTallies after each status update, and connect KeyUpdTimer to a long-press timer that writes
// the key's Timedout on expiry (a long press then acts as a right click).
#pragma once
#include "frame/tally_key.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class TMacroKeyF : public QWidget {
    Q_OBJECT
public:
    enum Mode : std::uint8_t { kMacro = 0, kShortcut = 1, kLocate = 2 };
    static constexpr int kMaxKeys = 24;

    // name: the frame's component name, also its settings key ("MacroKey", "Syskey",
    // "LocateKey", "MacroKeyF1").
    TMacroKeyF(const QString& name, QWidget* parent = nullptr);

    // The template key, also key 1.
    qy::TQynButton* MKey = nullptr;

    void SetupKeys(int columns, int rows, std::uint8_t mode);
    void LoadKeys();
    void SaveKeys();
    void UpdTallies();
    void FreeKeys();
    void MKeyClick(qy::TQynButton* key);
    void MKeyRightClick(qy::TQynButton* key);
    void FrameResize();
    // Extra pixels between two rows of keys (0 unless a window labels its rows).
    void SetRowGap(int pixels);

    std::uint8_t Mode() const { return mode_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // Keys in use after the last set-up.
    int Count() const { return count_; }
    // Key n (1..24), or null when it is not made.
    qy::TQynButton* Key(int n) const;
    const std::array<std::uint8_t, kMaxKeys>& SavedNumbers() const { return saved_; }

signals:
    void KeyUpdTimer(qy::TQynButton* key, bool depressed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateKey(int n);
    void LayoutKeys(int margin);
    void Wire(qy::TQynButton* key);
    std::string SettingsName() const { return objectName().toStdString(); }

    std::array<qy::TQynButton*, kMaxKeys + 1> keys_{};
    std::array<std::uint8_t, kMaxKeys> saved_{};
    int rows_ = 1;
    int columns_ = 5;
    int count_ = 0;
    int rowGap_ = 0;
    std::uint8_t mode_ = kMacro;
};
