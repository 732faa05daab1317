#pragma once
// The 9-pin window's eight macro keys, four columns by two rows: key 0 (A) to 7 (H) in
// reading order, each carrying a selectable function number kept in the setting "MacroKeyF1".

#include "frame/QynButton.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class TNinePinMacroKeys : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 4;
    static constexpr int Rows = 2;
    static constexpr int Count = Columns * Rows;
    // The frame's settings key: 24 function numbers, of which the first 8 are used here.
    static constexpr const char* SettingsKey = "MacroKeyF1";

    explicit TNinePinMacroKeys(QWidget* parent = nullptr);

    // The function number of key index (0..7); 0 for any other index.
    std::uint8_t KeyFunction(int index) const;
    // Reads the function numbers from the settings.
    void LoadKeys();
    qy::TQynButton* Key(int index) const { return keys_.at(static_cast<std::size_t>(index)); }

    // The dispatcher of selectable functions (sender, function number).
    std::function<void(QObject*, std::uint8_t)> OutputCommand;
    // Fires key index as a click would, with the given sender.
    void Fire(int index, QObject* sender);

private:
    std::array<qy::TQynButton*, Count> keys_{};
};
