// The keys' way to the program's dispatcher window: TFunctionKeys answered by TSelFunctionF
// (click, relight, faces, the chooser, the transport tally, machine select) and by the shortcut
// dialog Tsckeyf (keys released in the main windows).
#pragma once
#include "display/functions/function_keys.h"

class TSelFunctionF;
class Tsckeyf;

class TSelFunctionKeys : public TFunctionKeys {
public:
    TSelFunctionKeys(TSelFunctionF& functions, Tsckeyf& shortcuts)
        : functions_(functions), shortcuts_(shortcuts) {}

    void qykeyclick(qy::TQynButton* key) override;
    void qykeytally(qy::TQynButton* key) override;
    void ShowFunction(qy::TQynButton* key) override;
    void AssignFunction(qy::TQynButton* key) override;
    std::uint8_t GetTally() override;
    void SelectMcn(std::uint8_t n) override;
    void DoShortcut(int key, Qt::KeyboardModifiers modifiers) override;
    std::array<std::uint8_t, 100> ShortcutTable() const override;

private:
    TSelFunctionF& functions_;
    Tsckeyf& shortcuts_;
};
