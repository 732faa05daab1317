// The notification-area icon of the server: an icon with a tooltip that reports clicks, pops up
// a menu on a right click and can animate through the frames of an image list.
#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace qy::server {

// The animation frames. Destroying the list while an icon animates with it stops the animation.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* parent = nullptr) : QObject(parent) {}
    void Add(const QIcon& icon) { images_.append(icon); }
    int Count() const { return int(images_.size()); }
    QIcon GetIcon(int index) const { return images_.value(index); }

private:
    QList<QIcon> images_;
};

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxToolTip = 62;
    static constexpr int kDefaultInterval = 100;

    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;

    bool Active() const { return active_; }
    void SetActive(bool active);

    bool Animate() const { return animate_; }
    // On needs an image list with at least one image and an active icon, else it is ignored.
    // Off restores the icon shown before the animation started.
    void SetAnimate(bool animate);

    int AnimateInterval() const { return interval_; }
    // Values above 0 are taken; others are ignored.
    void SetAnimateInterval(int ms);

    QIcon Icon() const { return icon_; }
    void SetIcon(const QIcon& icon);

    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);

    QString ToolTip() const { return toolTip_; }
    // Cut to 62 characters.
    void SetToolTip(const QString& text);

    QMenu* PopupMenu() const { return menu_; }
    void SetPopupMenu(QMenu* menu);

    // The frame index of the animation (0 when not animating).
    int FrameIndex() const { return frame_; }
    // One animation step: the next frame of the image list becomes the icon.
    void AnimationStep();

    // What the notification area reports, as the shell's callback would deliver it.
    void HandleActivation(QSystemTrayIcon::ActivationReason reason, QPoint cursor);

    // The system icon behind this component (for inspection).
    const QSystemTrayIcon& SystemIcon() const { return tray_; }

signals:
    void OnClick(QObject* sender);
    void OnDblClick(QObject* sender);
    void OnRightClick(QObject* sender, Qt::MouseButton button, QPoint cursor);

private:
    void ImagesDestroyed();

    QSystemTrayIcon tray_;
    QTimer timer_;
    bool active_ = false;
    bool animate_ = false;
    int interval_ = kDefaultInterval;
    QIcon icon_;
    QIcon savedIcon_;
    QPointer<TImageList> images_;
    QMetaObject::Connection imagesGone_;
    QString toolTip_;
    QPointer<QMenu> menu_;
    int frame_ = 0;
};

} // namespace qy::server
