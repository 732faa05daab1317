// Key preview: a window sees every key released in it before its controls do. Each release
// (auto-repeats left out) goes to the window's handler and no further, so a focused button
// cannot keep the space bar or a shortcut key from the window.
#pragma once
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

class TKeyPreview : public QObject {
public:
    TKeyPreview(QWidget& window, std::function<void(QKeyEvent*)> onKeyUp);
    ~TKeyPreview() override;
    TKeyPreview(const TKeyPreview&) = delete;
    TKeyPreview& operator=(const TKeyPreview&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void(QKeyEvent*)> onKeyUp_;
};
