// Moving a window by dragging one of its parts as if it were the title bar: a left-button press
// starts the move, the window follows the pointer while the button is held (its top stopping at
// the top of the screen, or, for a window taller than the screen, where its bottom meets the
// screen's bottom), and the release ends it. The program moves the window itself, so that a
// click however short never leaves a move running: a move handed to the window manager at the
// press may start after the button is up, and then follows the pointer until the next click.
#pragma once
#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

class TWindowDrag : public QObject {
public:
    explicit TWindowDrag(QWidget& window);
    ~TWindowDrag() override;
    TWindowDrag(const TWindowDrag&) = delete;
    TWindowDrag& operator=(const TWindowDrag&) = delete;

    // The left button went down at this screen position on a part that drags the window.
    void Start(QPoint globalPress);
    bool Moving() const { return moving_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stop();
    // Puts the window where the pointer has dragged it.
    void Follow(QPoint pointer);
    // One step up of a window taller than the screen while the pointer rests at the screen's top.
    void Rise();

    QWidget& window_;
    bool moving_ = false;
    QPoint pressAt_;
    QPoint startPos_;
    QTimer rise_;
};
