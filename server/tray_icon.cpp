// The server's tray icon: its tooltip, menu, clicks and animation through an image list.
#include "server/tray_icon.h"

#include <QCursor>
#include <QMenu>

namespace qy::server {

// Wraps one system tray icon and keeps its picture, tooltip, menu and visibility in members beside
// the Qt object. A repeating timer drives AnimationStep, which walks the image list and shows a
// frame through SetIcon, the same path callers use. SetAnimate saves the icon before the first
// step and puts it back at the end. Tray activations pass through a lambda that adds the cursor
// position, and HandleActivation turns them into signals.
TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
    timer_.setInterval(interval_);
    connect(&timer_, &QTimer::timeout, this, &TTrayIcon::AnimationStep);
    connect(&tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                HandleActivation(reason, QCursor::pos());
            });
}

TTrayIcon::~TTrayIcon() {
    timer_.stop();
    tray_.hide();
}

void TTrayIcon::SetActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    tray_.setVisible(active);
}

void TTrayIcon::SetAnimate(bool animate) {
    if (animate == animate_)
        return;
    if (animate) {
        if (!images_ || images_->Count() < 1 || !active_)
            return;
        // SetIcon overwrites icon_ on every step, so the picture to return to needs its own copy,
        // taken before the timer starts.
        savedIcon_ = icon_;
        frame_ = 0;
        animate_ = true;
        timer_.start();
    } else {
        animate_ = false;
        timer_.stop();
        SetIcon(savedIcon_);
    }
}

void TTrayIcon::SetAnimateInterval(int ms) {
    if (ms <= 0)
        return;
    interval_ = ms;
    timer_.setInterval(ms);
}

void TTrayIcon::SetIcon(const QIcon& icon) {
    icon_ = icon;
    tray_.setIcon(icon);
}

void TTrayIcon::SetImages(TImageList* images) {
    if (images == images_)
        return;
    // Without this, destroying a list that was replaced earlier would still run ImagesDestroyed
    // and stop the animation of the current one.
    disconnect(imagesGone_);
    images_ = images;
    if (images)
        imagesGone_ = connect(images, &QObject::destroyed, this, &TTrayIcon::ImagesDestroyed);
}

void TTrayIcon::ImagesDestroyed() {
    SetAnimate(false);
    images_ = nullptr;
}

void TTrayIcon::SetToolTip(const QString& text) {
    toolTip_ = text.left(kMaxToolTip);
    tray_.setToolTip(toolTip_);
}

void TTrayIcon::SetPopupMenu(QMenu* menu) {
    menu_ = menu;
    tray_.setContextMenu(menu);
}

void TTrayIcon::AnimationStep() {
    if (!images_ || images_->Count() < 1)
        return;
    // The index wraps at the end: with 3 images, frame 2 is followed by (2 + 1) % 3 = 0.
    frame_ = (frame_ + 1) % images_->Count();
    SetIcon(images_->GetIcon(frame_));
}

void TTrayIcon::HandleActivation(QSystemTrayIcon::ActivationReason reason, QPoint cursor) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        emit OnClick(this);
        break;
    case QSystemTrayIcon::DoubleClick:
        emit OnDblClick(this);
        break;
    case QSystemTrayIcon::Context:
        // The notification area pops up the context menu (PopupMenu) itself.
        emit OnRightClick(this, Qt::RightButton, cursor);
        break;
    default:
        break;
    }
}

} // namespace qy::server
