/*
 * Tests the TQynButton key through its properties, its painted pixels and its events, and then the
 * conversion between TColor and QColor. Pixel tests give the colour table distinct values with
 * paintDistinct, grab the key into an image and compare single pixels with those values, so the
 * colour found tells which entry was used. Event tests attach a Recorder, send mouse or key events
 * directly to the key, and compare the ordered list of what it reported. Keys are made anew inside
 * the tests, so no key state passes from one test to another.
 */
#include "frame/colours.h"
#include "frame/tally_key.h"
#include "qt_app.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qy;

namespace {

// Distinct colours for every index, so that a pixel tells which one was used.
constexpr TColor kFill[4] = {RGBColour(200, 0, 0), RGBColour(0, 200, 0), RGBColour(0, 0, 200),
                             RGBColour(200, 200, 0)};
constexpr TColor kRing[4] = {RGBColour(100, 0, 0), RGBColour(0, 100, 0), RGBColour(0, 0, 100),
                             RGBColour(100, 100, 0)};
constexpr TColor kText[4] = {RGBColour(255, 0, 255), RGBColour(0, 255, 255), RGBColour(255, 128, 0),
                             RGBColour(255, 255, 255)};
constexpr TColor kFillDisabled = RGBColour(50, 50, 50);
constexpr TColor kRingDisabled = RGBColour(150, 150, 150);

void paintDistinct(TQynButton& key) {
    // Adding the level to the Off index relies on the four levels of a group lying next to each
    // other in the table.
    for (int level = 0; level < 4; ++level) {
        key.Colors()->SetColor(TQYColors::Fill_Off + level, kFill[level]);
        key.Colors()->SetColor(TQYColors::Ring_Off + level, kRing[level]);
        key.Colors()->SetColor(TQYColors::Text_Off + level, kText[level]);
    }
    key.Colors()->SetColor(TQYColors::Fill_Disabled, kFillDisabled);
    key.Colors()->SetColor(TQYColors::Ring_Disabled, kRingDisabled);
}

TColor at(const QImage& image, int x, int y) {
    return QYColourValue(image.pixelColor(x, y));
}

QImage render(TQynButton& key) {
    return key.grab().toImage();
}

// Matches exact colours only, so text must be drawn without smoothing, as blockFont does: a
// blended edge pixel would equal neither the text nor the fill colour.
bool columnHas(const QImage& image, int x, TColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        if (at(image, x, y) == colour) {
            return true;
        }
    }
    return false;
}

// A caption that covers its whole text area when it is wide enough.
QFont blockFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

struct Fixture : testing::Test {
    Fixture() { qytest::App(); }
};

} // namespace

using KeyProperties = Fixture;

TEST_F(KeyProperties, ConstructionValues) {
    TQynButton key;
    EXPECT_EQ(key.Caption(), QString());
    EXPECT_EQ(key.LitState(), 0);
    EXPECT_FALSE(key.Lit());
    EXPECT_EQ(key.CornerStyle(), TQynCornerStyle::qycRound);
    EXPECT_EQ(key.CornerRadius(), 2);
    EXPECT_EQ(key.RingWidth(), 1);
    EXPECT_FALSE(key.Clear());
    EXPECT_FALSE(key.Timedout());
    EXPECT_TRUE(key.isEnabled());
    EXPECT_TRUE(key.TabStop());
    EXPECT_EQ(key.size(), QSize(80, 20));
    // Listed by index, which fixes the order of the table as well as its values: 0 to 3 are
    // silver, 4 to 11 black, 12 silver and 13 gray.
    const TColor expected[TQYColors::kCount] = {clSilver, clSilver, clSilver, clSilver, clBlack,
                                                clBlack,  clBlack,  clBlack,  clBlack,  clBlack,
                                                clBlack,  clBlack,  clSilver, clGray};
    for (int i = 0; i < TQYColors::kCount; ++i) {
        EXPECT_EQ(key.Colors()->GetColor(i), expected[i]) << "index " << i;
    }
}

TEST_F(KeyProperties, LitStateAndLitFollowTheirRules) {
    struct Step {
        std::string what;
        std::function<void(TQynButton&)> apply;
        int litState;
        bool lit;
    };
    // The steps run on one key, each from the state the last one left, so their order matters. Lit
    // and LitState may differ: after full light, LitState 0 leaves Lit true, and a further
    // SetLit(true) sees no change and keeps the level at 0 rather than 3. SetLit(false) clears
    // both.
    const std::vector<Step> steps = {
        {"LitState 4 is ignored", [](TQynButton& k) { k.SetLitState(4); }, 0, false},
        {"LitState -1 is ignored", [](TQynButton& k) { k.SetLitState(-1); }, 0, false},
        {"Lit true lights fully", [](TQynButton& k) { k.SetLit(true); }, 3, true},
        {"LitState 0 leaves Lit", [](TQynButton& k) { k.SetLitState(0); }, 0, true},
        {"Lit true again changes nothing", [](TQynButton& k) { k.SetLit(true); }, 0, true},
        {"Lit false", [](TQynButton& k) { k.SetLit(false); }, 0, false},
        {"LitState 1 sets Lit", [](TQynButton& k) { k.SetLitState(1); }, 1, true},
        {"LitState 2", [](TQynButton& k) { k.SetLitState(2); }, 2, true},
        {"LitState 9 is ignored", [](TQynButton& k) { k.SetLitState(9); }, 2, true},
        {"Lit false darkens", [](TQynButton& k) { k.SetLit(false); }, 0, false},
    };
    TQynButton key;
    for (const Step& step : steps) {
        step.apply(key);
        EXPECT_EQ(key.LitState(), step.litState) << step.what;
        EXPECT_EQ(key.Lit(), step.lit) << step.what;
    }
}

TEST_F(KeyProperties, RingWidthCornerAndColourRules) {
    TQynButton key;
    struct RingCase {
        int set;
        int expect;
    };
    // One key again, starting from width 1: 4 is refused and leaves 1, then 0 and 3 are taken, and
    // 65535, which is what -1 becomes in 16 unsigned bits, is refused and leaves 3.
    for (const RingCase c : {RingCase{4, 1}, {0, 0}, {3, 3}, {65535, 3}, {2, 2}}) {
        key.SetRingWidth(std::uint16_t(c.set));
        EXPECT_EQ(key.RingWidth(), c.expect) << "set " << c.set;
    }

    key.SetCornerRadius(3);
    EXPECT_EQ(key.CornerDiameter(), 6);
    EXPECT_EQ(key.CornerRadius(), 3);

    QSignalSpy changes(key.Colors(), &TQYColors::OnChange);
    key.Colors()->SetColor(TQYColors::Fill_Lit, clSilver); // the value held
    EXPECT_EQ(changes.count(), 0);
    key.Colors()->SetColor(TQYColors::Fill_Lit, clNavy);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(key.Colors()->GetColor(TQYColors::Fill_Lit), clNavy);
    // Indexes outside the table store nothing and read as black.
    key.Colors()->SetColor(14, clNavy);
    key.Colors()->SetColor(-1, clNavy);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(key.Colors()->GetColor(14), clBlack);
    EXPECT_EQ(key.Colors()->GetColor(-1), clBlack);
}

using KeyPixels = Fixture;

TEST_F(KeyPixels, EachLitLevelHasItsFillAndRing) {
    TQynButton key;
    paintDistinct(key);
    for (int level = 0; level < 4; ++level) {
        key.SetLit(false);
        key.SetLitState(level);
        const QImage image = render(key);
        EXPECT_EQ(at(image, 10, 10), kFill[level]) << "level " << level;
        EXPECT_EQ(at(image, 0, 10), kRing[level]) << "level " << level;
        EXPECT_EQ(at(image, 79, 10), kRing[level]) << "level " << level;
        EXPECT_EQ(at(image, 40, 0), kRing[level]) << "level " << level;
        EXPECT_EQ(at(image, 40, 19), kRing[level]) << "level " << level;
        EXPECT_EQ(at(image, 1, 10), kFill[level]) << "a ring of width 1";
    }
}

TEST_F(KeyPixels, ColourChangeRepaintsTheKey) {
    TQynButton key;
    paintDistinct(key);
    // Makes the key paint once with the old colour; a picture kept from this paint would then show
    // up in the second grab.
    render(key);
    key.Colors()->SetColor(TQYColors::Fill_Off, clNavy);
    EXPECT_EQ(at(render(key), 10, 10), clNavy);
}

// The text colour is settled by painting an enabled key, not by SetLitState. The key is painted at
// level 3, set to level 1 without a paint, and then disabled: the fill and ring switch to their
// disabled colours, but the text keeps the colour of level 3.
TEST_F(KeyPixels, DisabledKeyKeepsTheTextColourOfItsLastEnabledPaint) {
    TQynButton key;
    paintDistinct(key);
    key.setFont(blockFont());
    key.SetTabStop(false);
    key.SetCaption(QString(20, QChar(0x2588)));
    key.SetLitState(3);
    QImage image = render(key);
    EXPECT_TRUE(columnHas(image, 40, kText[3]));

    key.SetLitState(1); // not painted while enabled
    key.setEnabled(false);
    image = render(key);
    EXPECT_EQ(at(image, 10, 2), kFillDisabled);
    EXPECT_EQ(at(image, 0, 10), kRingDisabled);
    EXPECT_TRUE(columnHas(image, 40, kText[3]));
    EXPECT_FALSE(columnHas(image, 40, kText[1]));
    EXPECT_EQ(key.FontColor(), QYColour(kText[3]));
}

TEST_F(KeyPixels, RingWidthZeroAndHeldRing) {
    TQynButton key;
    paintDistinct(key);
    key.show();
    // Held: the ring grows by 2 pixels.
    qytest::SendMouse(key, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    // The middle button holds the key without causing a click. The ring is 1 + 2 = 3 wide while
    // held, so column 1 shows the ring colour where a released key shows the fill.
    ASSERT_TRUE(key.Timedout());
    QImage image = render(key);
    EXPECT_EQ(at(image, 0, 10), kRing[0]);
    EXPECT_EQ(at(image, 1, 10), kRing[0]);

    // No visible ring: the pen takes the fill colour, also while held.
    key.SetRingWidth(0);
    image = render(key);
    EXPECT_EQ(at(image, 0, 10), kFill[0]);
    EXPECT_EQ(at(image, 1, 10), kFill[0]);
    qytest::SendMouse(key, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton);
    image = render(key);
    EXPECT_EQ(at(image, 0, 10), kFill[0]);
    EXPECT_EQ(at(image, 40, 0), kFill[0]);
}

TEST_F(KeyPixels, ClearKeyPaintsOnlyTheParentBackground) {
    QWidget parent;
    QPalette palette = parent.palette();
    // A colour that paintDistinct does not use, so finding it at the corners, the edge and the
    // middle shows that no fill, ring or caption was painted there.
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(palette);
    TQynButton key(&parent);
    paintDistinct(key);
    key.SetCaption(QStringLiteral("Hidden"));
    key.SetClear(true);
    const QImage image = render(key);
    for (const QPoint p : {QPoint(0, 0), QPoint(0, 10), QPoint(40, 10), QPoint(79, 19)}) {
        EXPECT_EQ(at(image, p.x(), p.y()), RGBColour(10, 20, 30)) << p.x() << "," << p.y();
    }
}

TEST_F(KeyPixels, SquareKeyShowsARoundedDottedFocusRing) {
    QWidget window;
    window.resize(200, 100);
    TQynButton key(&window);
    paintDistinct(key);
    key.SetCornerStyle(TQynCornerStyle::qycSquare);
    key.SetCornerRadius(4); // diameter 8
    window.show();
    window.activateWindow();
    key.setFocus();
    ASSERT_TRUE(qytest::WaitFor([&] { return key.hasFocus(); }));
    const QImage image = render(key);
    EXPECT_EQ(at(image, 0, 0), kRing[0]) << "square outline";
    EXPECT_EQ(at(image, 2, 2), kFill[0]) << "the focus ring's corner is rounded";
    // Along x = 2 between the corners: a dotted line, dots in the ring colour and gaps.
    const auto dotsAndGaps = [](const QImage& img) {
        // Each comparison adds 0 or 1, so this counts ring and fill pixels over the ten rows 5 to
        // 14. Column 2 lies inside the outline of width 1, which leaves the focus ring as the
        // source of any ring colour found there.
        int dots = 0;
        int gaps = 0;
        for (int y = 5; y < 15; ++y) {
            dots += at(img, 2, y) == kRing[0];
            gaps += at(img, 2, y) == kFill[0];
        }
        return std::pair{dots, gaps};
    };
    const auto [dots, gaps] = dotsAndGaps(image);
    EXPECT_GT(dots, 0);
    EXPECT_GT(gaps, 0);

    key.clearFocus();
    ASSERT_TRUE(qytest::WaitFor([&] { return !key.hasFocus(); }));
    EXPECT_EQ(dotsAndGaps(render(key)).first, 0) << "the ring goes with the focus";
}

TEST_F(KeyPixels, CaptionIsClippedToItsInset) {
    TQynButton key;
    paintDistinct(key);
    key.setFont(blockFont());
    key.SetCaption(QString(30, QChar(0x2588))); // far wider than the key
    QImage image = render(key);
    // With TabStop the text area is inset by 4 on either side, so of the 80 columns 4 is the first
    // with text and 76 is free again. Without it the inset is 2, and text reaches from column 2 to
    // 77.
    for (int x = 0; x < 4; ++x) {
        EXPECT_FALSE(columnHas(image, x, kText[0])) << "column " << x << " with TabStop";
    }
    EXPECT_TRUE(columnHas(image, 4, kText[0]));
    EXPECT_FALSE(columnHas(image, 76, kText[0]));
    EXPECT_EQ(at(image, 40, 3), kFill[0]) << "above the text area";

    key.SetTabStop(false);
    image = render(key);
    EXPECT_FALSE(columnHas(image, 1, kText[0]));
    EXPECT_TRUE(columnHas(image, 2, kText[0]));
    EXPECT_TRUE(columnHas(image, 77, kText[0]));
}

namespace {

// What a key reported, in order.
struct Recorder {
    std::vector<std::string> events;
    // The lambdas hold this Recorder's address and stay connected as long as the key lives, so the
    // Recorder must not be copied or moved and must still exist whenever the key reports
    // something.
    explicit Recorder(TQynButton& key) {
        QObject::connect(&key, &TQynButton::OnClick, [this] { events.push_back("click"); });
        QObject::connect(&key, &TQynButton::OnRightClick, [this] { events.push_back("right"); });
        QObject::connect(&key, &TQynButton::OnUpdTimer, [this](TQynButton*, bool down) {
            events.push_back(down ? "down" : "up");
        });
        QObject::connect(&key, &TQynButton::OnMouseDown, [this] { events.push_back("mousedown"); });
        QObject::connect(&key, &TQynButton::OnMouseUp, [this] { events.push_back("mouseup"); });
    }
};

using qytest::Click;
using qytest::SendMouse;

using Events = std::vector<std::string>;

} // namespace

using KeyEvents = Fixture;

TEST_F(KeyEvents, ClicksByButton) {
    struct Case {
        Qt::MouseButton button;
        Events expected;
    };
    // The click falls between the down and up of OnUpdTimer, and the plain mouse signals enclose
    // it all. The middle button runs the same sequence without a click.
    const std::vector<Case> cases = {
        {Qt::LeftButton, {"mousedown", "down", "click", "up", "mouseup"}},
        {Qt::RightButton, {"mousedown", "down", "right", "up", "mouseup"}},
        {Qt::MiddleButton, {"mousedown", "down", "up", "mouseup"}},
    };
    for (const Case& c : cases) {
        TQynButton key;
        Recorder rec(key);
        Click(key, c.button);
        EXPECT_EQ(rec.events, c.expected) << "button " << int(c.button);
        EXPECT_FALSE(key.Timedout());
    }
}

TEST_F(KeyEvents, BothButtonsGiveRightThenLeftClick) {
    TQynButton key;
    Recorder rec(key);
    SendMouse(key, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    SendMouse(key, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    // The last argument is the set of buttons still held after the event. This first release ends
    // the press for both buttons, giving right, click and up before its mouseup; the second
    // release adds only a mouseup.
    SendMouse(key, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton);
    SendMouse(key, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(rec.events, (Events{"mousedown", "down", "mousedown", "down", "right", "click", "up",
                                  "mouseup", "mouseup"}));
}

TEST_F(KeyEvents, TimedoutWhileHeldEndsThePressAsARightClick) {
    TQynButton key;
    Recorder rec(key);
    key.SetTimedout(true); // not held: nothing
    EXPECT_TRUE(rec.events.empty());

    SendMouse(key, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(key.Timedout());
    // Writing Timedout while the key is held ends the press at once as a right click, and no up is
    // reported. The key then counts as released, so the next write does nothing and the real
    // release gives only mouseup.
    key.SetTimedout(false); // any value is the signal
    EXPECT_FALSE(key.Timedout());
    key.SetTimedout(true); // a second expiry finds the key released
    SendMouse(key, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rec.events, (Events{"mousedown", "down", "right", "mouseup"}));
}

namespace {

// A form that counts the key events that reach it.
class KeyCountingForm : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    // The overrides only count and do not call the base class. Qt passes a key event on to the
    // parent widget when the child ignores it, so the counters show which events the key lets
    // through.
    void keyPressEvent(QKeyEvent*) override { ++presses; }
    void keyReleaseEvent(QKeyEvent*) override { ++releases; }
};

void key(QWidget& w, QEvent::Type type, int code, const QString& text, bool repeat = false) {
    QKeyEvent event(type, code, Qt::NoModifier, text, repeat);
    QCoreApplication::sendEvent(&w, &event);
}

} // namespace

TEST_F(KeyEvents, EnterClicksAndOtherKeyDownsStayInTheKey) {
    KeyCountingForm form;
    TQynButton button(&form);
    Recorder rec(button);
    QStringList typed;
    QObject::connect(&button, &TQynButton::OnKeyPress,
                     [&](TQynButton*, const QString& text) { typed << text; });

    key(button, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    key(button, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), true); // auto-repeat
    key(button, QEvent::KeyPress, Qt::Key_Enter, QStringLiteral("\r"));
    key(button, QEvent::KeyRelease, Qt::Key_Enter, QStringLiteral("\r"));
    // Three key-downs give three clicks, the auto-repeated one included, and the release gives
    // none.
    EXPECT_EQ(rec.events, (Events{"click", "click", "click"}));

    key(button, QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    key(button, QEvent::KeyPress, Qt::Key_F5, QString());
    key(button, QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(rec.events.size(), 3u) << "a letter clicks nothing";
    EXPECT_EQ(form.presses, 0) << "key-downs never reach the form";
    EXPECT_EQ(form.releases, 2) << "key-ups go on to the form";
    // Enter reports its text besides clicking. F5 has no text and adds nothing, so the five
    // key-downs leave four entries.
    EXPECT_EQ(typed, (QStringList{"\r", "\r", "\r", "a"}));
}

using ColourValues = Fixture;

TEST_F(ColourValues, RedInTheLowByte) {
    struct Case {
        TColor value;
        QColor colour;
    };
    const std::vector<Case> cases = {
        {0x000000FF, QColor(255, 0, 0)},   {0x0000FF00, QColor(0, 255, 0)},
        {0x00FF0000, QColor(0, 0, 255)},   {clNavy, QColor(0, 0, 128)},
        {clSilver, QColor(192, 192, 192)}, {0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    // Each value is converted both ways. In 0x00123456 the low byte 0x56 is red, 0x34 green and
    // 0x12 blue, the reverse of the usual RRGGBB reading.
    for (const Case& c : cases) {
        EXPECT_EQ(QYColour(c.value), c.colour) << std::hex << c.value;
        EXPECT_EQ(QYColourValue(c.colour), c.value) << std::hex << c.value;
    }
    EXPECT_EQ(clNavy, 0x00800000u);
    EXPECT_EQ(QYColourValue(QColor(1, 2, 3, 10)), 0x00030201u) << "alpha is dropped";
}

TEST_F(ColourValues, SystemColoursComeFromThePalette) {
    // A top byte of 0x80 marks a system colour whose low part picks the palette role, here 0x0F
    // for the button and 0x05 for the base. An unknown number, or another top byte such as 0x12,
    // gives black.
    EXPECT_EQ(QYColour(0x8000000F), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(QYColour(0x80000005), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(QYColour(0x800000FF), QColor(0, 0, 0)) << "unknown system colour";
    EXPECT_EQ(QYColour(0x12345678), QColor(0, 0, 0)) << "neither a colour nor a system colour";
}
