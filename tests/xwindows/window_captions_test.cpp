// What the window manager is told about the program's windows, on a private X server: the
// dialog window's caption is the one given, and none where none is given (the window system
// would show the application's name there).
#include "frame/dialog_service.h"
#include "frame/dialog_window.h"
#include "tests/xwindows/x_app.h"

#include <QTimer>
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
