#include "frame/radio_group.h"
#include "qt_app.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

// The group says when the keyboard focus leaves it, and nothing once it is being destroyed,
// even while one of its buttons holds the focus.
TEST(RadioGroup, SaysWhenTheFocusLeavesButNotWhileItIsDestroyed) {
    QWidget window;
    auto* group = new TRadioGroup(&window, "Mode", {"One", "Two"});
    auto* field = new QLineEdit(&window);
    field->move(0, 100);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    int exits = 0;
    QObject::connect(group, &TRadioGroup::OnExit, [&exits] { ++exits; });

    group->Button(1)->setFocus();
    ASSERT_TRUE(qytest::WaitFor([&] { return group->Button(1)->hasFocus(); }));
    group->Button(0)->setFocus(); // within the group
    field->setFocus();
    ASSERT_TRUE(qytest::WaitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(exits, 1);

    group->Button(0)->setFocus();
    ASSERT_TRUE(qytest::WaitFor([&] { return group->Button(0)->hasFocus(); }));
    delete group;
    EXPECT_EQ(exits, 1);
}
