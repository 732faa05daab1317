// What the window manager is told about the program's windows, on a private X server: the
// dialog window's caption is the one given, and none where none is given (the window system
// would show the application's name there).
#include "frame/dialog_service.h"
#include "frame/dialog_window.h"
#include "tests/xwindows/x_app.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads the caption of the program's dialog window once it is up, then closes it with OK.
QString shownCaption(const std::function<void()>& ask) {
    QString caption;
    QTimer::singleShot(0, [&caption] {
        qy::TQYDlg& dlg = qy::TQYDlg::Instance();
        if (qytest::RunUntil([&] { return dlg.isVisible(); }))
            caption = qytest::WindowManagerName(dlg.winId());
        dlg.done(qy::mrOk);
    });
    ask();
    return caption;
}

} // namespace

TEST(WindowCaptions, TheDialogShowsTheGivenCaptionOrNone) {
    qytest::XApp();
    if (!qytest::HaveX())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EQ(shownCaption([] { qy::ShowMessageDlg(QStringLiteral("qyserver.pdf  Not Found")); })
                  .trimmed()
                  .toStdString(),
              "");
    EXPECT_EQ(shownCaption([] {
                  qy::ShowQueryDlg(nullptr, QStringLiteral("Online Support?"),
                                   QStringLiteral("OnLine Support"));
              }).toStdString(),
              "OnLine Support");
}

// A message stands over every window of the program: the window manager is told it belongs to
// the modal window that is open (Desktop Setup asks Save New's name over the main window while
// it is open modally), else to the window that asks for it; and while a window kept on top is
// shown, the message is kept on top too. With no such window shown it is not kept over other
// programs' windows.
TEST(WindowCaptions, AMessageStandsOverEveryWindowOfTheProgram) {
    qytest::XApp();
    if (!qytest::HaveX())
        GTEST_SKIP() << "Xvfb is not installed";
    struct Seen {
        unsigned long transientFor = 0;
        bool above = false;
    };
    const auto seenFor = [](QWidget& asking) {
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            qy::TQYDlg& dlg = qy::TQYDlg::Instance();
            if (qytest::RunUntil([&] { return dlg.isVisible(); })) {
                seen.transientFor = qytest::TransientFor(dlg.winId());
                const std::vector<QString> states = qytest::WindowManagerStates(dlg.winId());
                seen.above = std::find(states.begin(), states.end(),
                                       QStringLiteral("_NET_WM_STATE_ABOVE")) != states.end();
            }
            dlg.done(qy::mrOk);
        });
        qy::ShowMessageDlgEx(&asking, qy::dtDefault, QStringLiteral("Invalid name"),
                             QStringLiteral("Desktops"));
        return seen;
    };
    QWidget main;
    main.setGeometry(0, 0, 400, 300);
    main.show();
    ASSERT_TRUE(qytest::RunUntil([&] { return main.isVisible(); }));
    const Seen alone = seenFor(main);
    EXPECT_EQ(alone.transientFor, main.winId());
    EXPECT_FALSE(alone.above);

    QWidget onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    onTop.setGeometry(100, 100, 400, 300);
    onTop.show();
    ASSERT_TRUE(qytest::RunUntil([&] { return onTop.isVisible(); }));
    for (QWidget* asking : {&onTop, &main}) {
        const Seen seen = seenFor(*asking);
        EXPECT_EQ(seen.transientFor, asking->winId());
        EXPECT_TRUE(seen.above);
    }

    onTop.hide();
    onTop.setWindowModality(Qt::ApplicationModal);
    onTop.show();
    ASSERT_TRUE(qytest::RunUntil([&] { return QApplication::activeModalWidget() == &onTop; }));
    const Seen overModal = seenFor(main);
    EXPECT_EQ(overModal.transientFor, onTop.winId());
    EXPECT_TRUE(overModal.above);
}
