// Preferences offscreen over the shared model, a settings file, System Details and a recording
// MIDI system: the machine list, the timecode size, the stored layout values, the password
// gate, and the MIDI page's choices.
#include "display/machines/full_display.h"
#include "display/midi/midi_outputs.h"
#include "display/options/options_form.h"
#include "frame/fake_dialog_service.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "platform/midi/fake_midi_system.h"
#include "tests/client/qt_app.h"
#include "tests/machines/settings_fixture.h"

#include <QTimer>
#include <gtest/gtest.h>

using qy::platform::midi::FakeMidiSystem;

namespace {

class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        machinesApp();
        ASSERT_TRUE(dir.isValid());
        makeTestSettings(dir);
        setQY_MaxMachine(4);
        for (std::int8_t m : {1, 2, 4}) {
            setQY_McnDataOK(m);
            setQY_McnStatus2(m, 1); // a change, so the derived flags are worked out
            setQY_McnStatus2(m, 0);
        }
        setQY_McnIDNamePChar(-1, "GEN");
        setQY_McnIDNamePChar(1, "VTR1");
        setQY_McnIDNamePChar(0, "");
        setQY_McnIDNamePChar(2, "VTR2");
        setQY_McnIDNamePChar(4, "DAW");
        details = std::make_unique<TQYFullDisplay>();
        midi = std::make_unique<TMidiOutputs>(
            [this] {
                auto system = std::make_unique<FakeMidiSystem>();
                fake = system.get();
                fake->outputs = {"Synth A", "Synth B"};
                fake->inputs = {"Keys"};
                return system;
            },
            [this](const std::string& text) { reports.push_back(text); });
        form = std::make_unique<TOptionScr>(details.get(), midi.get());
        form->Seams.AskOptionsPassword = [] { return true; };
        form->Seams.MasterFontSize = [this] { return fontSize; };
        form->Seams.SetMasterFontSize = [this](int n) { fontSize = n; };
    }
    void TearDown() override {
        form.reset();
        midi.reset();
        details.reset();
        ReleaseSettingsFile();
    }
    // Shows Preferences on a page, runs `act` on it, then leaves it with OK or Cancel.
    int showAnd(int page, const std::function<void()>& act, bool ok) {
        QTimer::singleShot(0, form.get(), [this, act, ok] {
            if (act)
                act();
            (ok ? form->okbutton : form->Button1)->click();
        });
        return form->ShowPreferences(page);
    }

    QTemporaryDir dir;
    std::unique_ptr<TQYFullDisplay> details;
    std::unique_ptr<TMidiOutputs> midi;
    FakeMidiSystem* fake = nullptr;
    std::vector<std::string> reports;
    std::unique_ptr<TOptionScr> form;
    int fontSize = 48;
};

} // namespace

TEST_F(Preferences, MachineListFollowsTheModelAndOkStoresEachLine) {
    SettingsFile->WriteBool("FULL_ShowMCN03", true);
    QStringList lines;
    bool thirdEnabled = true;
    EXPECT_EQ(showAnd(
                  TOptionScr::DetailOpt,
                  [&] {
                      for (int i = 0; i < form->DOpt_McnChkList->count(); ++i)
                          lines << form->DOpt_McnChkList->item(i)->text();
                      thirdEnabled =
                          form->DOpt_McnChkList->item(4)->flags().testFlag(Qt::ItemIsEnabled);
                      form->DOpt_McnChkList->item(2)->setCheckState(Qt::Unchecked);
                  },
                  true),
              TOptionScr::ResultOk);
    EXPECT_EQ(lines, QStringList({"GeneratorGEN", "Reader", "A    VTR1", "B    VTR2",
                                  "C    ( Not Available )", "D    DAW"}));
    EXPECT_FALSE(thirdEnabled);
    EXPECT_FALSE(SettingsFile->ReadBool("FULL_ShowMCN03"));
    EXPECT_FALSE(SettingsFile->ReadBool("FULL_ShowMCN01"));
    EXPECT_FALSE(details->Row(1).Shown);
    EXPECT_TRUE(SettingsFile->ReadBool("FULL_ShowMCN02"));

    // Far more machines than the system has rows: the list stops at 35.
    setQY_MaxMachine(100);
    int count = 0;
    showAnd(
        TOptionScr::DetailOpt, [&] { count = form->DOpt_McnChkList->count(); }, false);
    EXPECT_EQ(count, 37);
}

TEST_F(Preferences, TimecodeSizeTextAndStoredLayoutValuesOutsideTheirLists) {
    for (const auto& [text, size] : std::vector<std::pair<QString, int>>{
             {"abc", 36}, {"8", 12}, {"72", 72}, {"100000", options::kMaxFontSize}}) {
        showAnd(
            TOptionScr::MasterOpt, [&, text = text] { form->MOpt_FSize->setEditText(text); }, true);
        EXPECT_EQ(fontSize, size) << text.toStdString();
    }

    SettingsFile->WriteInteger("SKCol", 12);
    SettingsFile->WriteInteger("LKRow", 2);
    int skIndex = 0;
    showAnd(
        TOptionScr::MasterOpt,
        [&] {
            skIndex = form->SKCol->currentIndex();
            form->LKrow->setCurrentIndex(2);
        },
        true);
    EXPECT_EQ(skIndex, -1);
    EXPECT_EQ(SettingsFile->ReadInteger("SKCol"), 12) << "nothing chosen keeps the stored value";
    EXPECT_EQ(SettingsFile->ReadInteger("LKRow"), 3);

    // Cancel stores nothing.
    showAnd(
        TOptionScr::MasterOpt, [&] { form->LKrow->setCurrentIndex(0); }, false);
    EXPECT_EQ(SettingsFile->ReadInteger("LKRow"), 3);
}

TEST_F(Preferences, ThePasswordGateDecidesBeforeAnythingShows) {
    bool asked = false;
    form->Seams.AskOptionsPassword = [&] {
        asked = true;
        return false;
    };
    EXPECT_EQ(form->ShowPreferences(TOptionScr::MasterOpt), 0);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Preferences, ResponseActsAtOnceAndIsNotStored) {
    int ms = 0;
    form->Seams.SetResponse = [&](int v) { ms = v; };
    showAnd(
        TOptionScr::MasterOpt, [&] { form->Response[2]->click(); }, false);
    EXPECT_EQ(ms, 1000);
    showAnd(
        TOptionScr::MasterOpt, [&] { form->Response[0]->click(); }, true);
    EXPECT_EQ(ms, 250);
}

TEST_F(Preferences, MidiDevicesAreOpenedByNameAndFailuresAreSaid) {
    qy::TQYFakeDialogs dialogs;
    form->show();
    form->OptionTabs->setCurrentIndex(TOptionScr::miditab);
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(form->midioutput2select->count(), 2);

    // The list changed between the scan and the click: the chosen name is found again.
    form->midioutput2select->setCurrentIndex(1); // "Synth B"
    fake->outputs = {"Synth B", "Synth A"};
    form->openout2->click();
    EXPECT_TRUE(midi->OutputOpen(2));
    EXPECT_FALSE(form->midioutput2select->isEnabled());
    EXPECT_EQ(SettingsFile->ReadString("midiout2"), "Synth B");
    EXPECT_TRUE(SettingsFile->ReadBool("out2enab"));
    const std::array<std::uint8_t, 3> note{0x90, 1, 2};
    midi->SendToOpenOutputs(note);
    EXPECT_EQ(fake->Received("Synth B").size(), 1u);

    // Unticking closes it at once and stores it closed, whatever the dialog's end.
    form->openout2->click();
    EXPECT_FALSE(midi->OutputOpen(2));
    EXPECT_FALSE(SettingsFile->ReadBool("out2enab"));

    // A device gone since the scan: said, unticked, stored closed.
    form->MidiOutputselect->setCurrentIndex(0); // "Synth A"
    fake->outputs = {"Synth B"};
    form->OpenOut->click();
    EXPECT_FALSE(form->OpenOut->isChecked());
    EXPECT_FALSE(midi->OutputOpen(1));
    EXPECT_FALSE(SettingsFile->ReadBool("out1enab"));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_TRUE(dialogs.Requests()[0].text.contains("Synth A"));

    // A device that refuses to open: said by the MIDI outputs, nothing of it stored.
    fake->outputs = {"Synth A", "Synth B"};
    fake->device("Synth A").refusesOpen = true;
    SettingsFile->WriteString("midiout3", "before");
    form->MidiScan->click();
    form->midioutput3select->setCurrentIndex(0);
    form->openout3->click();
    EXPECT_FALSE(form->openout3->isChecked());
    EXPECT_TRUE(form->midioutput3select->isEnabled());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("could not be opened"), std::string::npos);
    EXPECT_EQ(SettingsFile->ReadString("midiout3"), "before");

    // No choice: the box stays off, the output is stored closed, and the operator is told why.
    form->MidiScan->click();
    const std::size_t said = dialogs.Requests().size();
    form->OpenOut->click();
    EXPECT_FALSE(form->OpenOut->isChecked());
    EXPECT_FALSE(SettingsFile->ReadBool("out1enab"));
    ASSERT_EQ(dialogs.Requests().size(), said + 1);
    EXPECT_EQ(dialogs.Requests().back().text,
              "Choose a MIDI device in the list before opening it.");

    // The input opens and closes the same way.
    form->MidiInputSelect->setCurrentIndex(0);
    form->OpenIn->click();
    EXPECT_TRUE(midi->InputOpen());
    EXPECT_EQ(SettingsFile->ReadString("midiin"), "Keys");
    form->OpenIn->click();
    EXPECT_FALSE(midi->InputOpen());
    form->hide();
}

// An output the MIDI system closed under the program shows closed, whether Preferences is open
// then or opened later, and ticking its box opens it again once the system is back. The saved
// choice stays for the next start.
TEST_F(Preferences, AnOutputClosedByTheMidiSystemShowsClosedAndOpensAgainWhenTicked) {
    form->show();
    form->OptionTabs->setCurrentIndex(TOptionScr::miditab);
    ASSERT_NE(fake, nullptr);
    form->MidiOutputselect->setCurrentIndex(0); // "Synth A"
    form->OpenOut->click();
    form->midioutput3select->setCurrentIndex(1); // "Synth B"
    form->openout3->click();
    ASSERT_TRUE(midi->OutputOpen(1));
    ASSERT_TRUE(midi->OutputOpen(3));
    const std::array<std::uint8_t, 3> note{0x90, 1, 2};

    fake->running = false; // the server stops while Preferences is shown
    midi->SendToOpenOutputs(note);
    ASSERT_FALSE(midi->OutputOpen(1));
    EXPECT_EQ(reports.size(), 1u);
    for (auto [box, list] : {std::pair{form->OpenOut, form->MidiOutputselect},
                             std::pair{form->openout3, form->midioutput3select}}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(list->isEnabled());
    }
    EXPECT_TRUE(SettingsFile->ReadBool("out1enab"));
    EXPECT_TRUE(SettingsFile->ReadBool("out3enab"));

    fake->running = true;
    form->OpenOut->click();
    EXPECT_TRUE(midi->OutputOpen(1));
    EXPECT_TRUE(form->OpenOut->isChecked());
    midi->SendToOpenOutputs(note);
    EXPECT_EQ(fake->Received("Synth A").size(), 1u);

    // Closed while Preferences is hidden: so it shows at the next opening.
    form->hide();
    fake->device("Synth A").vanished = true;
    midi->SendToOpenOutputs(note);
    ASSERT_FALSE(midi->OutputOpen(1));
    showAnd(
        TOptionScr::miditab,
        [&] {
            EXPECT_FALSE(form->OpenOut->isChecked());
            EXPECT_TRUE(form->MidiOutputselect->isEnabled());
        },
        false);
}

TEST_F(Preferences, SavedDevicesAreReselectedAtStartAndAMissingOneStaysClosed) {
    SettingsFile->WriteString("midiout", "Synth B");
    SettingsFile->WriteBool("out1enab", true);
    SettingsFile->WriteString("midiout3", "Gone");
    SettingsFile->WriteBool("out3enab", true);
    form->RestoreMidiDevices();
    EXPECT_EQ(form->MidiOutputselect->currentText(), "Synth B");
    EXPECT_TRUE(form->OpenOut->isChecked());
    EXPECT_TRUE(midi->OutputOpen(1));
    EXPECT_EQ(form->midioutput3select->currentIndex(), -1);
    EXPECT_FALSE(midi->OutputOpen(3));
    // A scan clears the choices; the devices stay open.
    form->MidiScan->click();
    EXPECT_EQ(form->MidiOutputselect->currentIndex(), -1);
    EXPECT_TRUE(midi->OutputOpen(1));
    // Unticking closes the device all the same, and nothing more reaches it.
    qy::TQYFakeDialogs dialogs;
    form->OpenOut->click();
    EXPECT_FALSE(form->OpenOut->isChecked());
    EXPECT_FALSE(midi->OutputOpen(1));
    EXPECT_FALSE(SettingsFile->ReadBool("out1enab"));
    midi->SendToOpenOutputs({0x90, 0, 0});
    EXPECT_TRUE(fake->Received("Synth B").empty());
    EXPECT_TRUE(dialogs.Requests().empty()) << "unticking says nothing";
}
