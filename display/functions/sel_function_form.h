// TSelFunctionF: the selectable function dispatcher's form (made second at start-up) and the
// function chooser dialog. The dispatcher's operations are those of TFunctionDispatcher; the
// chooser lists the functions and saved desktops, assigns the chosen number to a key and offers
// a keyboard shortcut for it.
#pragma once
#include "display/functions/function_dispatcher.h"
#include "display/functions/shortcut_table.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

class TKeypadF;
class Tsckeyf;

class TSelFunctionF : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultShortcut = 6;

    explicit TSelFunctionF(TFunctionSettings& settings = StoreFunctionSettings(),
                           TKeypadF* keypad = nullptr, QWidget* parent = nullptr);

    TFunctionDispatcher& Dispatcher() { return dispatcher_; }
    void SetSeams(const TFunctionSeams& seams) { dispatcher_.SetSeams(seams); }
    void SetCaptureDialog(Tsckeyf* capture) { capture_ = capture; }

    void qykeyclick(qy::TQynButton* key) { dispatcher_.qykeyclick(key); }
    void OutputCommand(qy::TQynButton* key, std::uint8_t id) { dispatcher_.OutputCommand(key, id); }
    void qykeytally(qy::TQynButton* key) { dispatcher_.qykeytally(key); }
    std::uint8_t GetTally() const { return dispatcher_.GetTally(); }
    void SelectMcn(std::int8_t n) { dispatcher_.SelectMcn(n); }
    void Settc(const QString& caption, std::uint8_t command) {
        dispatcher_.Settc(caption, command);
    }
    void ShowFunction(qy::TQynButton* key) { dispatcher_.ShowFunction(key); }
    static void SetTextColour(qy::TQynButton* key) { TFunctionDispatcher::SetTextColour(key); }

    // The keyboard shortcuts, read from the settings when the master display is first shown and
    // at every settings change.
    TShortcutTable ShortcutTable;
    void LoadShortcuts() { ShortcutTable.Load(settings_); }

    // Right click on an assignable key: choose its function (and its shortcut).
    void AssignFunction(qy::TQynButton* key);
    void FillFunctionList();
    int ChooserRow = 0;

    QListWidget* DescriptionList = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* ShortcutButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFunctionSettings& settings_;
    TFunctionDispatcher dispatcher_;
    Tsckeyf* capture_ = nullptr;
};
