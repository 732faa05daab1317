/*
 * Drives the tray icon without real clicks: tests set its state, step the animation or hand it
 * activations, then compare icons, flags and event counts. The fixture supplies a tray with a
 * yellow icon and a list of red, green and blue images. Animation starts only on an active tray
 * with a non-empty list, and stopping it brings the earlier icon back.
 */
#include "server/tray_icon.h"

#include "qt_app.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPixmap>
#include <memory>

using qy::server::TImageList;
using qy::server::TTrayIcon;

namespace {

QIcon solid(Qt::GlobalColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Icons are told apart by the colour of their pixel.
QRgb colourOf(const QIcon& icon) {
    // The icons are filled with one colour, so a single pixel identifies them.
    return icon.pixmap(16, 16).toImage().pixel(0, 0);
}

class TrayIcon : public QtApp {
protected:
    void SetUp() override {
        images = std::make_unique<TImageList>();
        images->Add(solid(Qt::red));
        images->Add(solid(Qt::green));
        images->Add(solid(Qt::blue));
        // Yellow is not in the image list, so a restored icon cannot be confused with an animation
        // frame.
        tray.SetIcon(solid(Qt::yellow));
    }
    // Held by pointer so that a test can destroy the list while the tray still uses it. Being
    // declared before the tray, it otherwise outlives it.
    std::unique_ptr<TImageList> images;
    TTrayIcon tray;
};

} // namespace

TEST_F(TrayIcon, DefaultsAndActiveShowsTheSystemIcon) {
    TTrayIcon fresh;
    EXPECT_FALSE(fresh.Active());
    EXPECT_FALSE(fresh.Animate());
    EXPECT_EQ(fresh.AnimateInterval(), 100);
    tray.SetActive(true);
    EXPECT_TRUE(tray.Active());
    EXPECT_TRUE(tray.SystemIcon().isVisible());
    tray.SetActive(false);
    EXPECT_FALSE(tray.SystemIcon().isVisible());
}

// Goes through the missing conditions in turn. A refused request leaves Animate() false, so the
// test asks again after each change of state.
TEST_F(TrayIcon, AnimationNeedsImagesAndAnActiveIcon) {
    tray.SetAnimate(true);
    EXPECT_FALSE(tray.Animate()) << "inactive, no images";

    tray.SetActive(true);
    tray.SetAnimate(true);
    EXPECT_FALSE(tray.Animate()) << "no images";

    TImageList empty;
    tray.SetImages(&empty);
    tray.SetAnimate(true);
    EXPECT_FALSE(tray.Animate()) << "empty image list";

    tray.SetImages(images.get());
    tray.SetActive(false);
    tray.SetAnimate(true);
    EXPECT_FALSE(tray.Animate()) << "inactive";

    tray.SetActive(true);
    tray.SetAnimate(true);
    EXPECT_TRUE(tray.Animate());
}

TEST_F(TrayIcon, FramesCycleAndOffRestoresTheIconOfTheFirstOn) {
    tray.SetActive(true);
    tray.SetImages(images.get());
    tray.SetAnimate(true);
    // The first step shows image 1, green, not image 0. After blue the index wraps to red, so four
    // steps end on green again.
    const QRgb expected[] = {qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)};
    for (QRgb colour : expected) {
        // Steps are made by hand, and as no events are processed here, the timer cannot add steps
        // of its own.
        tray.AnimationStep();
        EXPECT_EQ(colourOf(tray.Icon()), colour);
    }
    tray.SetAnimate(true); // a second "on" changes nothing, not even the saved icon
    tray.AnimationStep();
    // If the second "on" had saved the icon then showing, this would bring back green instead of
    // yellow.
    tray.SetAnimate(false);
    EXPECT_EQ(colourOf(tray.Icon()), qRgb(255, 255, 0));
    EXPECT_EQ(colourOf(tray.SystemIcon().icon()), qRgb(255, 255, 0));
}

TEST_F(TrayIcon, TheTimerDrivesTheAnimation) {
    tray.SetActive(true);
    tray.SetImages(images.get());
    tray.SetAnimateInterval(0); // ignored
    EXPECT_EQ(tray.AnimateInterval(), 100);
    tray.SetAnimateInterval(5);
    tray.SetAnimate(true);
    QElapsedTimer waited;
    waited.start();
    // Timers fire only while events are processed, so the loop pumps them until the index leaves
    // 0. The ten-second bound turns a dead timer into a failure instead of a hang.
    while (tray.FrameIndex() == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(tray.FrameIndex(), 0);
}

TEST_F(TrayIcon, RemovingTheImageListStopsTheAnimation) {
    tray.SetActive(true);
    tray.SetImages(images.get());
    tray.SetAnimate(true);
    tray.AnimationStep();
    // Destroys the list in mid-animation. The tray has to notice, drop its pointer and put the
    // yellow icon back.
    images.reset();
    EXPECT_FALSE(tray.Animate());
    EXPECT_EQ(tray.Images(), nullptr);
    EXPECT_EQ(colourOf(tray.Icon()), qRgb(255, 255, 0));
}

TEST_F(TrayIcon, ToolTipIsCutTo62Characters) {
    tray.SetToolTip(QString(80, 'a'));
    EXPECT_EQ(tray.ToolTip(), QString(62, 'a'));
    EXPECT_EQ(tray.SystemIcon().toolTip(), QString(62, 'a'));
}

TEST_F(TrayIcon, ActivationsFireTheirEvents) {
    int clicks = 0, doubles = 0, rights = 0;
    Qt::MouseButton button = Qt::NoButton;
    QPoint at;
    QObject::connect(&tray, &TTrayIcon::OnClick, [&] { ++clicks; });
    QObject::connect(&tray, &TTrayIcon::OnDblClick, [&] { ++doubles; });
    QObject::connect(&tray, &TTrayIcon::OnRightClick, [&](QObject*, Qt::MouseButton b, QPoint p) {
        ++rights;
        button = b;
        at = p;
    });

    // Called directly, as the desktop would on a real click. The counts below also show that a
    // double click does not count as a click.
    tray.HandleActivation(QSystemTrayIcon::Trigger, {});
    tray.HandleActivation(QSystemTrayIcon::DoubleClick, {});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);

    ASSERT_EQ(tray.PopupMenu(), nullptr);
    tray.HandleActivation(QSystemTrayIcon::Context, QPoint(7, 9));
    // Stops the test if the event did not fire, since the button and position below are set by its
    // handler.
    ASSERT_EQ(rights, 1) << "fires without a popup menu too";
    EXPECT_EQ(button, Qt::RightButton);
    EXPECT_EQ(at, QPoint(7, 9));

    QMenu menu;
    tray.SetPopupMenu(&menu);
    EXPECT_EQ(tray.SystemIcon().contextMenu(), &menu);
    // Having a popup menu does not suppress the right-click event: the count goes from 1 to 2.
    tray.HandleActivation(QSystemTrayIcon::Context, {});
    EXPECT_EQ(rights, 2);
}
