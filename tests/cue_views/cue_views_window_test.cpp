// The cue list window's View and Options menus on the shipped factory values, the event window
// that "Event Def" opens, the import menu, and the conform dialog over the list offscreen.
#include "display/cues/conform_form.h"
#include "display/cues/cue_list_window.h"
#include "display/midi/event_definitions_form.h"
#include "display/vistrel_forms.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "tests/frame/qt_app.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QStyle>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Gives no answer to a timecode question, so the event window can be built without a prompt that
// waits for the operator.
struct NoKeypad : TEventKeypad {
    std::optional<std::string> EditTimecode(const std::string&, const std::string&, int,
                                            std::uint8_t) override {
        return std::nullopt;
    }
};

// The windows run on a settings store in a temporary folder, opened over the shipped factory
// values, so the tests see what a new installation shows and can write settings freely.
class CueViewsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::App(); // lives until the process ends, as the input devices it makes do
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        fs::copy_file(fs::path(std::getenv("QY_BIN_DIR")) / "Vistrel.def", folder / "Vistrel.def");
        // The store must exist before the windows take their values from it. It keeps a callback
        // into this fixture, so TearDown has to release it.
        SettingsFile = std::make_unique<TQYSettingsFile>(
            folder / "Vistrel", [this](const std::string& m) { storeMessages.push_back(m); },
            "https://example.test");
        cues = std::make_unique<Tcuelistf>();
        events = std::make_unique<Teventf>(keypad, [](std::span<const std::uint8_t>) {});
        conform = std::make_unique<TConform>();
        VistrelForms().cuelistf = cues.get();
        VistrelForms().eventf = events.get();
        VistrelForms().Conform = conform.get();
        cues->OnSettingsChange(*cues); // start-up's settings change
    }
    void TearDown() override {
        // The registry is emptied first, so no entry points at a destroyed window while the others
        // go; the store is released last, after its users.
        VistrelForms() = TVistrelForms{};
        conform.reset();
        events.reset();
        cues.reset();
        ReleaseSettingsFile();
    }
    // Finds an item by its exact caption, one level below the menu bar; a submenu is reached
    // through the item returned. The result is null when no caption matches, which also happens to
    // a caption that carries a value once that value has changed, as with Pre-Roll 5.
    QAction* menuItem(const QString& menu, const QString& caption) {
        for (QAction* top : cues->findChild<QMenuBar*>()->actions())
            if (top->text() == menu)
                for (QAction* a : top->menu()->actions())
                    if (a->text() == caption)
                        return a;
        return nullptr;
    }

    QTemporaryDir dir;
    fs::path folder;
    std::vector<std::string> storeMessages;
    qy::TQYFakeDialogs dialogs;
    NoKeypad keypad;
    std::unique_ptr<Tcuelistf> cues;
    std::unique_ptr<Teventf> events;
    std::unique_ptr<TConform> conform;
};

} // namespace

TEST_F(CueViewsWindow, TheFactoryViewShowsTimecodeStarAndCommentAndEveryKeyHasAValue) {
    // The message is read just when the check has failed, so front is not called on an empty
    // vector.
    EXPECT_TRUE(storeMessages.empty()) << storeMessages.front();
    QTableView* grid = cues->grid;
    for (int c : {cuecol::Name, cuecol::Star, cuecol::In, cuecol::Comment})
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    for (int c : {cuecol::InFeet, cuecol::Out, cuecol::Event, cuecol::Flag, cuecol::Mark1})
        EXPECT_TRUE(grid->isColumnHidden(c)) << c;
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 20) << "font 10";
    EXPECT_EQ(cues->GotoPrev->toolTip(), "Locate Previous cue");
    EXPECT_EQ(cues->grid->toolTip(), "Locate Cue / Menu");
    EXPECT_EQ(cues->PreRoll->text(), "Pre-Roll 5");
    EXPECT_FALSE(cues->sendout->Lit());
    // The window has not been shown, so isVisible would be false for its fields; isVisibleTo tells
    // whether the field would show along with the window.
    EXPECT_FALSE(cues->addout->isVisibleTo(cues.get()));

    // "Enable Out" shows the Out column and the add panel's Out field, and is kept.
    emit cues->sendout->OnClick(cues->sendout);
    EXPECT_TRUE(cues->sendout->Lit());
    EXPECT_FALSE(grid->isColumnHidden(cuecol::Out));
    EXPECT_TRUE(cues->addout->isVisibleTo(cues.get()));
    EXPECT_TRUE(SettingsFile->ReadBool("showcueout"));
}

TEST_F(CueViewsWindow, MenuItemsChangeTheGridAndAreKeptInTheSettings) {
    menuItem("View", "Timecode")->trigger();
    EXPECT_TRUE(cues->grid->isColumnHidden(cuecol::In));
    EXPECT_TRUE(cues->grid->isColumnHidden(cuecol::Out)) << "Out needs Timecode";
    EXPECT_FALSE(SettingsFile->ReadBool("showcuetc"));
    EXPECT_FALSE(cues->loopin->isVisibleTo(cues.get()));

    menuItem("Options", "Prev/Next * Only")->trigger();
    EXPECT_TRUE(SettingsFile->ReadBool("prevnextstar"));
    EXPECT_EQ(cues->GotoNext->toolTip(), "Locate next cue *");

    // The caption carries the current value, so the item is looked up with 5 before the choice and
    // reads 7 afterwards.
    QAction* preroll = menuItem("Options", "Pre-Roll 5");
    ASSERT_NE(preroll, nullptr);
    for (QAction* a : preroll->menu()->actions())
        if (a->text() == "7")
            a->trigger();
    EXPECT_EQ(SettingsFile->ReadInteger("Preroll"), 7);
    EXPECT_EQ(cues->PreRoll->text(), "Pre-Roll 7");

    // The unit's keyboard key toggles the same option through the broadcast seam.
    cues->PrevNextStarClick();
    EXPECT_FALSE(SettingsFile->ReadBool("prevnextstar"));
    EXPECT_EQ(cues->GotoNext->toolTip(), "Locate next cue");

    // A desktop or settings change takes the stored values again, the font among them.
    SettingsFile->WriteInteger("cuefont", 8);
    SettingsFile->WriteBool("showcuetc", true);
    cues->OnSettingsChange(*cues);
    // Font 8 gives rows of 2 * 8 = 16, a name share of 32, a timecode share of 64 and a star
    // column of 12. Name and timecode may be wider to fit what they show; the 80 below is the
    // timecode share at font 10, so staying under it proves that the column shrank.
    EXPECT_EQ(cues->grid->verticalHeader()->defaultSectionSize(), 16);
    EXPECT_GE(cues->grid->columnWidth(cuecol::Name), 32) << "and wide enough for its names";
    EXPECT_GE(cues->grid->columnWidth(cuecol::In), 64) << "the font's share, or what it shows";
    EXPECT_LT(cues->grid->columnWidth(cuecol::In), 80);
    EXPECT_EQ(cues->grid->columnWidth(cuecol::Star), 12);
}

TEST_F(CueViewsWindow, EventDefOpensTheOutputEventWindow) {
    EXPECT_FALSE(events->isVisible());
    // What opens is the window SetUp entered in the registry, not a new one.
    menuItem("View", "Event Def")->trigger();
    EXPECT_TRUE(events->isVisible());
    events->hide();
}

TEST_F(CueViewsWindow, TheConformDialogShiftsTheListFromTheSelectedCue) {
    TCueList& list = cues->List();
    list.grid.SetRowCount(4);
    const char* ins[] = {"01:00:00:00", "01:00:02:00", "01:00:04:00"};
    for (int r = 1; r <= 3; ++r) {
        list.grid.SetCell(cuecol::Name, r, cuenumstr(r));
        list.grid.SetCell(cuecol::In, r, ins[r - 1]);
    }
    list.grid.SetRow(2, false);
    // Prepare reads the selected row, so the selection comes first. It starts with All chosen, and
    // the test has to switch to After.
    conform->Prepare(list);
    EXPECT_EQ(conform->windowTitle(), "Conform Cues");
    EXPECT_EQ(conform->Conf_CurrEdit->text(), "002");
    EXPECT_EQ(conform->Conf_CurrTC->text(), "01:00:02:00");
    EXPECT_TRUE(conform->Conf_All->isChecked());
    conform->Conf_After->setChecked(true);
    conform->Conf_NewTC->setText("01:00:12:00");
    // The new timecode is 10 seconds past the In of row 2, so row 2 goes to 01:00:12:00 and row 3
    // from 01:00:04:00 to 01:00:14:00, while row 1 lies above the selection and stays. The dialog
    // is not run here, so its result comes from this call.
    conform->Conf_OKClick();
    EXPECT_EQ(conform->result(), qy::mrOk);
    EXPECT_EQ(list.grid.Cell(cuecol::In, 1), "01:00:00:00");
    EXPECT_EQ(list.grid.Cell(cuecol::In, 2), "01:00:12:00");
    EXPECT_EQ(list.grid.Cell(cuecol::In, 3), "01:00:14:00");
    EXPECT_TRUE(list.CueListModified);
    ASSERT_NE(menuItem("Tools", "Coform"), nullptr);
    for (const char* item : {"EDL", "Text-1", "Text-2", "Gallery-XML"}) {
        QAction* import = menuItem("File", "Import");
        ASSERT_NE(import, nullptr);
        bool found = false;
        for (QAction* a : import->menu()->actions())
            found = found || a->text() == item;
        EXPECT_TRUE(found) << item;
    }
}

// What the operator sees: a key that lights looks lit, no heading or timecode is cut at any
// font, and the panels keep their places whatever the labels show or the View hides.
TEST_F(CueViewsWindow, LitKeysLookLitNothingIsCutAndThePanelsStayPut) {
    // Compares the colours the keys are set up with, not painted pixels: with equal colours a lit
    // key could not be told from an unlit one.
    for (qy::TQynButton* key :
         {cues->followcode, cues->sendout, cues->enterfeet, cues->download2vs, cues->Download2kbd})
        EXPECT_NE(key->Colors()->GetColor(qy::TQYColors::Fill_Lit),
                  key->Colors()->GetColor(qy::TQYColors::Fill_Off))
            << key->Caption().toStdString();

    // Feet, Flag, Events and Out are off in the factory view. A hidden column reports width 0, so
    // they are switched on to have their widths measured below.
    for (const char* item : {"Feet", "Flag", "Events"})
        menuItem("View", item)->trigger();
    emit cues->sendout->OnClick(cues->sendout); // Out
    QTableView* grid = cues->grid;
    const QStyle* style = grid->style();
    // Qt draws an item's text with the focus margin plus one pixel on both sides; the last pixel
    // is for the grid line.
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    const int headingMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin);
    const std::vector<std::pair<int, QString>> cells = {
        {cuecol::In, "00:00:00:00"}, {cuecol::Out, "00:00:00:00"}, {cuecol::InFeet, "00000+00"}};
    for (int size : {8, 10, 14}) {
        SettingsFile->WriteInteger("cuefont", size);
        cues->OnSettingsChange(*cues);
        QFont heading = grid->font();
        heading.setBold(true); // the heading of a highlighted column
        for (int c = 0; c < cuecol::Comment; ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid->columnWidth(c),
                      QFontMetrics(heading).horizontalAdvance(title) + headingMargins)
                << size << " " << title.toStdString();
        }
        for (const auto& [c, text] : cells)
            EXPECT_GE(grid->columnWidth(c),
                      QFontMetrics(grid->font()).horizontalAdvance(text) + cellMargins)
                << size << " " << c;
    }
    EXPECT_GE(grid->columnWidth(cuecol::In), 64) << "never narrower than its share of the font";

    cues->resize(900, 500);
    cues->show();
    // The layouts settle while events are handled, so positions are read after this.
    QCoreApplication::processEvents();
    qy::TQynButton* decIn = nullptr;
    for (qy::TQynButton* key : cues->findChildren<qy::TQynButton*>())
        if (key->Caption() == "Dec In")
            decIn = key;
    ASSERT_NE(decIn, nullptr);
    const auto places = [&] {
        return std::vector<QRect>{cues->loopnum->geometry(),  cues->loopin->geometry(),
                                  cues->loopout->geometry(),  cues->loopnumber->geometry(),
                                  decIn->geometry(),          cues->addin->geometry(),
                                  cues->kadd2list->geometry()};
    };
    const std::vector<QRect> before = places();
    TCueList& list = cues->List();
    // One digit, nothing and two digits: a label that sized itself by its text would shift the
    // fields beside it.
    list.loop.loopnum = "7";
    list.loop.loopout.clear();
    list.loop.loopnumber = "12";
    cues->nextrow(); // shows the labels
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), before) << "short texts move nothing";

    // The state is remembered instead of assumed, so the check below works from either setting.
    // The second trigger brings that state back to be measured, and the third leaves it again for
    // the comparison.
    const bool comment = cues->Views().view.Comment;
    menuItem("View", "Comment")->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(cues->Loopcomment->isVisible(), comment);
    menuItem("View", "Comment")->trigger();
    QCoreApplication::processEvents();
    const QRect withComment = decIn->geometry();
    const int addinLeft = cues->addin->x();
    menuItem("View", "Comment")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(decIn->width(), withComment.width()) << "the keys keep their size";
    EXPECT_EQ(cues->addin->x(), addinLeft) << "the add panel's fields keep their places";
    cues->hide();
}
