// Tsckeyf: the shortcut capture dialog ("Depress Shortcut key"), and the dispatch of a key
// released in the main windows to every function bound to it (DoShortcut).
#pragma once
#include "display/functions/shortcut_table.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class TSelFunctionF;

class Tsckeyf : public QDialog {
    Q_OBJECT
public:
    explicit Tsckeyf(QWidget* parent = nullptr);

    void SetSelFunction(TSelFunctionF* functions) { functions_ = functions; }
    TShortcutCapture& Capture() { return capture_; }

    // A virtual-key code; alt when Alt is held.
    void scKeyDown(std::uint16_t key, bool alt);
    void scKeyPress(char character);
    // Runs every function whose shortcut is the key (plus 128 with Alt), lowest number first.
    void DoShortcut(std::uint16_t key, bool alt);

    QLabel* kpanel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPanel();

    TShortcutCapture capture_;
    TSelFunctionF* functions_ = nullptr;
};
