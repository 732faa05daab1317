#include "frame/base_form.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "frame/store_message.h"
#include "store_fixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace qy::settings;

namespace {

class Form : public TQYForm {
public:
    explicit Form(const QString& name, BorderStyle border = BorderStyle::Sizeable) : TQYForm(name) {
        SetFormBorderStyle(border);
        resize(300, 200);
        Loaded();
    }
    void minimiseFrom(Qt::WindowStates before) {
        setWindowState(Qt::WindowMinimized);
        QWindowStateChangeEvent e(before);
        changeEvent(&e);
    }
};

// Each test has its own settings store as the program's one store.
class FormTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override {
        SettingsFile = makeStore();
        messages.clear();
    }
    void TearDown() override {
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
    }
    int currentInt(const std::string& key) {
        return SettingsFile->SettingsIni().readInteger(CurrentSection, key, MissingInteger);
    }
    std::string currentText(const std::string& key) {
        return SettingsFile->SettingsIni().readString(CurrentSection, key, "<absent>");
    }
};

TEST_F(FormTest, GeometryFontAndVisibilitySurviveSaveAndRestore) {
    Form form("Cue");
    form.move(120, 90);
    form.resize(420, 310);
    QFont font = form.font();
    font.setPointSize(15);
    font.setFamily("Liberation Serif");
    form.setFont(font);
    form.show();
    SettingsFile->SaveForm(form);
    EXPECT_EQ(currentInt("<FORM>Cue_FLeft"), 120);
    EXPECT_EQ(currentInt("<FORM>Cue_FTop"), 90);
    EXPECT_EQ(currentInt("<FORM>Cue_FWidth"), 420);
    EXPECT_EQ(currentInt("<FORM>Cue_FHeight"), 310);
    EXPECT_EQ(currentInt("<FORM>Cue_FState"), 1);
    EXPECT_EQ(currentInt("<FORM>Cue_FontSize"), 15);
    EXPECT_EQ(currentText("<FORM>Cue_FontName"), "Liberation Serif");
    EXPECT_EQ(currentInt("<FORM>Cue_FVisible"), 1);

    form.hide();
    form.move(5, 5);
    form.resize(100, 100);
    form.setFont(QFont("Sans", 8));
    int changes = 0;
    form.OnSettingsChange = [&](TQYForm& sender) {
        ++changes;
        EXPECT_EQ(&sender, &form);
        EXPECT_EQ(sender.pos(), QPoint(120, 90)); // fired after the geometry is applied
    };
    ApplyFormSettings(form);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.pos(), QPoint(120, 90));
    EXPECT_EQ(form.size(), QSize(420, 310));
    EXPECT_EQ(form.font().pointSize(), 15);
    EXPECT_EQ(form.font().family(), "Liberation Serif");
    EXPECT_TRUE(form.isVisible());

    SettingsFile->WriteInteger("<FORM>Cue_FVisible", 0);
    SettingsFile->RestoreForm(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(FormTest, MainFormAndDesktopSetupKeepTheirVisibility) {
    Form main("Main");
    TQYForm::SetMainForm(&main);
    Form setup("QYSettingsForm");
    for (Form* f : {&main, &setup}) {
        const std::string name = f->objectName().toStdString();
        f->show();
        SettingsFile->WriteInteger("<FORM>" + name + "_FVisible", 0);
        SettingsFile->RestoreForm(*f);
        EXPECT_TRUE(f->isVisible()) << name;
        f->hide();
        SettingsFile->WriteInteger("<FORM>" + name + "_FVisible", 1);
        SettingsFile->RestoreForm(*f);
        EXPECT_FALSE(f->isVisible()) << name;
    }
}

TEST_F(FormTest, StoreMessagesAppearOverTheMainFormOnceItExists) {
    qy::TQYFakeDialogs dialogs;
    ShowStoreMessage("before the main form");
    auto main = std::make_unique<Form>("Main");
    const QWidget* const mainWindow = main.get();
    TQYForm::SetMainForm(main.get());
    ShowStoreMessage("Default user value missing for x");
    main.reset();
    ShowStoreMessage("after it");
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    EXPECT_EQ(dialogs.Requests()[0].form, nullptr) << "at the pointer";
    EXPECT_TRUE(dialogs.Requests()[1].form == mainWindow) << "over the main form";
    EXPECT_EQ(dialogs.Requests()[2].form, nullptr) << "a freed main form is not used";
}

TEST_F(FormTest, RestoreClampsToTheScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    Form form("Win", BorderStyle::Single);
    form.resize(600, 200);
    SettingsFile->WriteInteger("<FORM>Win_FLeft", -400);
    SettingsFile->WriteInteger("<FORM>Win_FTop", -100);
    SettingsFile->WriteInteger("<FORM>Win_FWidth", 50); // single border: its own size stays
    SettingsFile->RestoreForm(form);
    EXPECT_EQ(form.pos(), QPoint(0, 0)) << "the clamp's -40 would put the title bar above";
    EXPECT_EQ(form.width(), 600);
    SettingsFile->WriteInteger("<FORM>Win_FLeft", screen.width());
    SettingsFile->RestoreForm(form);
    EXPECT_EQ(form.x(), screen.width() - 600);
}

// A window that lays itself out from its settings (the master display, horizontal or vertical)
// is kept on the screen by the size it takes then, whatever size it had before: a desktop loaded
// over a wider or narrower layout puts it where a start with those settings does.
TEST_F(FormTest, AWindowIsKeptOnTheScreenByTheSizeItsSettingsGiveIt) {
    const int screenWidth = QGuiApplication::primaryScreen()->size().width();
    struct Case {
        int before, after, left;
        int expected;
    };
    for (const Case& c : {Case{screenWidth + 452, 420, screenWidth - 420, screenWidth - 420},
                          Case{420, screenWidth + 452, screenWidth - 420, -452}}) {
        Form main("Main", BorderStyle::None);
        TQYForm::SetMainForm(&main);
        main.resize(c.before, 300);
        main.OnSettingsChange = [&](TQYForm& f) { f.resize(c.after, 300); };
        SettingsFile->WriteInteger("<FORM>Main_FLeft", c.left);
        SettingsFile->WriteInteger("<FORM>Main_FTop", 165);
        ApplyFormSettings(main);
        EXPECT_EQ(main.pos(), QPoint(c.expected, 165)) << c.before << " wide, then " << c.after;
    }
}

// A window that lays itself out as it shows (System Details, which applies its settings then) is
// kept on the screen by that size as well: the restore that shows it gives it its size, and a
// stored height it outgrows puts its lower rows below the screen no more.
TEST_F(FormTest, AWindowLaidOutAsTheRestoreShowsItIsKeptOnTheScreen) {
    class LaidOutWhenShown : public Form {
    public:
        using Form::Form;

    protected:
        void showEvent(QShowEvent* event) override {
            Form::showEvent(event);
            resize(300, 263);
        }
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    LaidOutWhenShown details("Details");
    details.resize(300, 244);
    for (const auto& [key, value] : {std::pair{"_FLeft", 5000}, std::pair{"_FTop", 5000},
                                     std::pair{"_FHeight", 244}, std::pair{"_FVisible", 1}})
        SettingsFile->WriteInteger(std::string("<FORM>Details") + key, value);
    ApplyFormSettings(details);
    ASSERT_TRUE(details.isVisible());
    EXPECT_EQ(details.size(), QSize(300, 263));
    EXPECT_EQ(details.frameGeometry().bottom(), screen.bottom());
}

// Whatever "checkdisp" says, a window off every screen or with its title bar above the screen
// comes back where the operator can reach it, and one with its lower part below the screen comes
// up when it fits; the main window as well.
TEST_F(FormTest, RestoredWindowsCanBeReached) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SettingsFile->WriteBool("checkdisp", false);
    Form main("Main", BorderStyle::None);
    TQYForm::SetMainForm(&main);
    Form cues("Cues");
    struct Case {
        int left, top;
        QPoint expected;
    };
    // A left edge no screen holds is not applied: the window keeps its left edge (40).
    for (const Case& c : {Case{40, 30, {40, 30}}, Case{2147483647, 100, {40, 100}},
                          Case{0, -400, {0, 0}}, Case{60, -20, {60, 0}},
                          Case{20, screen.bottom() + 1 - 100, {20, screen.bottom() + 1 - 200}},
                          Case{5000, 100, {screen.right() + 1 - 300, 100}}}) {
        for (Form* f : {&main, &cues}) {
            const std::string name = f->objectName().toStdString();
            SettingsFile->WriteInteger("<FORM>" + name + "_FLeft", c.left);
            SettingsFile->WriteInteger("<FORM>" + name + "_FTop", c.top);
            SettingsFile->WriteInteger("<FORM>" + name + "_FWidth", 300);
            SettingsFile->WriteInteger("<FORM>" + name + "_FHeight", 200);
            SettingsFile->RestoreForm(*f);
            EXPECT_EQ(f->pos(), c.expected) << name << " " << c.left << "," << c.top;
        }
    }
}

TEST_F(FormTest, MaximisedWindowIsRestoredMaximisedWithItsNormalBounds) {
    Form form("Win");
    form.move(50, 60);
    form.resize(320, 240);
    form.show();
    SettingsFile->SaveForm(form);
    form.showMaximized();
    SettingsFile->SaveForm(form);
    EXPECT_EQ(currentInt("<FORM>Win_FState"), 3);
    EXPECT_EQ(currentInt("<FORM>Win_FLeft"), 50);

    Form other("Win");
    other.show();
    SettingsFile->RestoreForm(other);
    EXPECT_TRUE(other.isMaximized());
    SettingsFile->WriteInteger("<FORM>Win_FState", 1);
    SettingsFile->RestoreForm(other);
    EXPECT_FALSE(other.isMaximized());
    EXPECT_EQ(other.pos(), QPoint(50, 60));
    EXPECT_EQ(other.size(), QSize(320, 240));
}

// A window without a maximise key (System Details, sized to its rows) stored maximised, as only
// a hand edit or an imported desktop stores it, comes back in its normal state at its place.
TEST_F(FormTest, AWindowWithoutAMaximiseKeyStoredMaximisedComesBackAtItsPlace) {
    Form details("Details");
    details.setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    for (const auto& [key, value] : {std::pair{"_FLeft", 300}, std::pair{"_FTop", 200},
                                     std::pair{"_FState", 3}, std::pair{"_FVisible", 1}})
        SettingsFile->WriteInteger(std::string("<FORM>Details") + key, value);
    SettingsFile->RestoreForm(details);
    EXPECT_TRUE(details.isVisible());
    EXPECT_FALSE(details.isMaximized());
    EXPECT_EQ(details.pos(), QPoint(300, 200));
}

TEST_F(FormTest, MinimisingSavesTheGeometryBefore) {
    Form form("Win");
    form.move(70, 80);
    form.show();
    form.minimiseFrom(Qt::WindowNoState);
    EXPECT_EQ(currentInt("<FORM>Win_FState"), 1);
    EXPECT_EQ(currentInt("<FORM>Win_FLeft"), 70);
    EXPECT_EQ(currentInt("<FORM>Win_FTop"), 80);
}

TEST_F(FormTest, ClosingTheMainFormSavesEveryFormAndMarksTheOwner) {
    auto main = std::make_unique<Form>("Main", BorderStyle::None);
    TQYForm::SetMainForm(main.get());
    Form hidden("Hidden");
    hidden.move(33, 44);
    SettingsFile->WriteValue("App", "Exe", "someone else");
    main->show();
    main->close();
    EXPECT_EQ(currentInt("<FORM>Main_FState"), 1);
    EXPECT_EQ(currentInt("<FORM>Main_FWidth"), MissingInteger); // no border: no size
    EXPECT_EQ(currentInt("<FORM>Hidden_FLeft"), 33);            // hidden forms too
    EXPECT_EQ(currentInt("<FORM>Hidden_FVisible"), 0);
    EXPECT_EQ(SettingsFile->ReadValue("App", "Exe", ""), "Vistrel");
    // The store stays usable for windows that write while they close.
    SettingsFile->WriteBool("late", true);
    EXPECT_TRUE(SettingsFile->ReadBool("late"));
}

// Saving every form is one replacement of the settings file, not one per key: the program's
// end waits for it.
TEST_F(FormTest, SavingAllFormsReplacesTheFileOnce) {
    Form a("A"), b("B"), c("C");
    b.show();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Each replacement renames a fresh copy, under a name of its own, onto the file.
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_FROM), 0);
    SettingsFile->SaveAllForms();
    std::size_t replacements = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            replacements += event->len > 0 && std::string(event->name).starts_with(".Vistrel.ini");
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(replacements, 1u);
    EXPECT_EQ(currentInt("<FORM>A_FVisible"), 0);
    EXPECT_EQ(currentInt("<FORM>B_FVisible"), 1);
    EXPECT_EQ(currentInt("<FORM>C_FWidth"), 300);
}

// A window that keeps itself open when asked to close, and one that writes a setting as it
// closes: neither may keep the program from ending with its main form.
class StubbornForm : public Form {
public:
    using Form::Form;

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class WritingForm : public Form {
public:
    using Form::Form;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (SettingsFile)
            SettingsFile->WriteBool("closedlast", true);
        Form::closeEvent(event);
    }
};

TEST_F(FormTest, ClosingTheMainFormEndsTheProgramWhateverOtherWindowsDo) {
    Form main("Main");
    TQYForm::SetMainForm(&main);
    StubbornForm stubborn("Stubborn");
    WritingForm writing("Writing");
    for (QWidget* w : std::initializer_list<QWidget*>{&main, &stubborn, &writing})
        w->show();
    QTimer::singleShot(0, &main, [&main] { main.close(); });
    // Only when the main form's close did not end the loop does this end it, with another code.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(currentInt("<FORM>Stubborn_FVisible"), 1); // saved before the windows close
    EXPECT_TRUE(SettingsFile->ReadBool("closedlast"));
}

TEST_F(FormTest, ApplyAllFormsRestoresEachFormOnceInCreationOrder) {
    std::vector<std::string> order;
    Form a("A"), b("B");
    for (Form* f : {&a, &b})
        f->OnSettingsChange = [&](TQYForm& s) { order.push_back(s.objectName().toStdString()); };
    SettingsFile->WriteInteger("<FORM>B_FLeft", 77);
    ApplyAllSettings();
    EXPECT_THAT(order, ::testing::ElementsAre("A", "B"));
    EXPECT_EQ(b.x(), 77);
}

TEST_F(FormTest, TitleBarHidesAfterClientHitsAndReturnsAtTheTop) {
    using Hit = TQYForm::HitArea;
    Form form("Full");
    form.show();
    form.SetAutoHideTitleBar(true);
    EXPECT_TRUE(form.TitleHidden());
    const QRect client = form.geometry();
    EXPECT_EQ(form.HitTest(Hit::Top), Hit::Client); // not active, not AutoShowInactive
    EXPECT_TRUE(form.TitleHidden());
    form.AutoShowInactiveTitleBar = true;
    EXPECT_EQ(form.HitTest(Hit::Top), Hit::Client);
    EXPECT_FALSE(form.TitleHidden());
    EXPECT_EQ(form.geometry(), client); // the client area stays where it was
    // Four client hits (two pointer moves through the hook) hide it again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.HitTest(Hit::Client), Hit::Client);
    EXPECT_FALSE(form.TitleHidden());
    form.HitTest(Hit::Client);
    EXPECT_TRUE(form.TitleHidden());

    // Saving shows it for the measurement and hides it again.
    SettingsFile->SaveForm(form);
    EXPECT_TRUE(form.TitleHidden());
    EXPECT_EQ(currentInt("<FORM>Full_FAutoHideTitleBar"), 1);
    form.SetAutoHideTitleBar(false);
    EXPECT_FALSE(form.TitleHidden());
}

// A form with a main menu across the top of its client area whose title bar hides.
class MenuForm : public TQYForm {
public:
    explicit MenuForm(const QString& name) : TQYForm(name), menu(new QMenuBar(this)) {
        menu->addMenu("Options")->addAction("Preferences");
        // As wide as its items, as a menu bar outside a main window is: the window is wider.
        menu->resize(menu->sizeHint());
        SetMainMenu(menu);
        SetAutoHideTitleBar(true);
        resize(300, 200);
        Loaded();
    }
    QMenuBar* menu;
};

// The pointer over the title or the menu, or a menu open, keeps the title and the menu shown;
// the pointer moving in the client area below hides them.
TEST_F(FormTest, TheMenuStaysWhileThePointerIsOverItOrAMenuIsOpen) {
    MenuForm form("Full");
    form.AutoShowInactiveTitleBar = true;
    form.show();
    ASSERT_TRUE(form.TitleHidden());
    EXPECT_TRUE(form.menu->isHidden()) << "the menu goes with the title";
    form.PointerAt(form.geometry().topLeft() + QPoint(40, 1));
    ASSERT_FALSE(form.TitleHidden());
    ASSERT_FALSE(form.menu->isHidden());

    const QPoint onMenu = form.menu->mapToGlobal(QPoint(20, 10));
    for (int i = 0; i < 6; ++i)
        form.PointerAt(onMenu + QPoint(i, 0));
    EXPECT_FALSE(form.TitleHidden()) << "over the menu";
    ASSERT_LT(form.menu->width(), 250);
    for (int x = 0; x < form.width(); x += 25)
        form.PointerAt(form.mapToGlobal(QPoint(x, form.menu->height() / 2)));
    EXPECT_FALSE(form.TitleHidden()) << "across the menu bar's row, past its items";

    QMenu* options = form.menu->actions().front()->menu();
    options->popup(onMenu);
    const QPoint inClient = form.mapToGlobal(QPoint(150, 150));
    for (int i = 0; i < 6; ++i)
        form.PointerAt(inClient + QPoint(i, 0));
    EXPECT_FALSE(form.TitleHidden()) << "while a menu is open";
    options->close();

    form.PointerAt(inClient);
    form.PointerAt(inClient + QPoint(1, 0));
    EXPECT_TRUE(form.TitleHidden());
    EXPECT_TRUE(form.menu->isHidden());
}

// A window whose top is at the top of the screen does not grow its title and menu above the
// screen: its client area moves down instead, once, and the pointer left at the screen's top
// edge stays over the title.
TEST_F(FormTest, TheTitleOpensOnTheScreenAtItsTop) {
    MenuForm form("Full");
    form.AutoShowInactiveTitleBar = true;
    form.show();
    ASSERT_TRUE(form.TitleHidden());
    const int screenTop = QGuiApplication::primaryScreen()->availableGeometry().top();
    form.move(40, screenTop);
    const QPoint atTop(100, screenTop + 1);
    form.PointerAt(atTop);
    ASSERT_FALSE(form.TitleHidden());
    EXPECT_GE(form.frameGeometry().top(), screenTop);
    EXPECT_GE(form.menu->mapToGlobal(QPoint(0, 0)).y(), screenTop) << "the menu can be reached";
    const QRect shown = form.geometry();
    form.PointerAt(atTop + QPoint(1, 0));
    form.PointerAt(atTop + QPoint(2, 0));
    EXPECT_FALSE(form.TitleHidden()) << "the pointer is over the title";

    const QPoint inClient = form.mapToGlobal(QPoint(150, 150));
    form.PointerAt(inClient);
    form.PointerAt(inClient + QPoint(1, 0));
    ASSERT_TRUE(form.TitleHidden());
    form.PointerAt(form.geometry().topLeft() + QPoint(60, 1));
    ASSERT_FALSE(form.TitleHidden());
    EXPECT_EQ(form.geometry(), shown) << "hidden and shown again, it opens where it did";
}

// A window saved as shown comes back with its title already hidden: it is shown once, never
// hidden and shown again to change its frame (a window manager may lose it on the way), and its
// content stays where the saved window had it.
TEST_F(FormTest, RestoringAShownFormWithoutTitleShowsItOnce) {
    MenuForm form("Full");
    SettingsFile->WriteInteger("<FORM>Full_FVisible", 1);
    SettingsFile->WriteInteger("<FORM>Full_FLeft", 130);
    SettingsFile->WriteInteger("<FORM>Full_FTop", 150);
    int hides = 0;
    struct Counter : QObject {
        int& hides;
        explicit Counter(int& h) : hides(h) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide)
                ++hides;
            return false;
        }
    } counter(hides);
    form.installEventFilter(&counter);
    ApplyFormSettings(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.TitleHidden());
    EXPECT_TRUE(form.menu->isHidden());
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(form.pos(), QPoint(130, 150 + form.menu->sizeHint().height()));
    form.removeEventFilter(&counter);
}

TEST_F(FormTest, BorderStopResizeTurnsSideAndBottomBordersIntoClient) {
    using Hit = TQYForm::HitArea;
    Form form("Win");
    for (Hit h : {Hit::Left, Hit::Right, Hit::Bottom, Hit::BottomLeft, Hit::BottomRight})
        EXPECT_EQ(form.HitTest(h), h);
    form.BorderStopResize = true;
    for (Hit h : {Hit::Left, Hit::Right, Hit::Bottom, Hit::BottomLeft, Hit::BottomRight})
        EXPECT_EQ(form.HitTest(h), Hit::Client);
    EXPECT_EQ(form.HitTest(Hit::Top), Hit::Top);
    EXPECT_EQ(form.HitTest(Hit::Caption), Hit::Caption);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
