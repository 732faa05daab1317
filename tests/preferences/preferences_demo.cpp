// Shows Preferences on each of its pages and the password and alias form, with a few machines
// in the model and a recording MIDI system, and saves a picture of each into the folder given
// (QY_BIN_DIR names the folder of the shipped defaults file).
#include "display/machines/full_display.h"
#include "display/midi/midi_outputs.h"
#include "display/options/options_form.h"
#include "display/options/password_form.h"
#include "model/QYNModelU.h"
#include "platform/midi/fake_midi_system.h"
#include "tests/machines/settings_fixture.h"

#include <QTimer>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    machinesApp();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    makeTestSettings(dir);
    setQY_MaxMachine(4);
    // Machine 3 is left out although the maximum is 4, so the model holds one machine in range
    // that gets neither data nor a name here.
    for (std::int8_t m : {1, 2, 4}) {
        setQY_McnDataOK(m);
        setQY_McnStatus2(m, 1);
        setQY_McnStatus2(m, 0);
    }
    setQY_McnIDNamePChar(-1, "GEN");
    setQY_McnIDNamePChar(0, "LTC");
    setQY_McnIDNamePChar(1, "VTR1");
    setQY_McnIDNamePChar(2, "VTR2");
    setQY_McnIDNamePChar(4, "DAW");
    TQYFullDisplay details;
    TMidiOutputs midi(
        [] {
            auto fake = std::make_unique<qy::platform::midi::FakeMidiSystem>();
            fake->outputs = {"Midi Through:0", "USB MIDI Interface:0"};
            fake->inputs = {"USB MIDI Interface:0"};
            return fake;
        },
        {});
    TOptionScr form(&details, &midi);
    // The seam answers at once, so no password question holds up the run.
    form.Seams.AskOptionsPassword = [] { return true; };
    form.Seams.MasterFontSize = [] { return 48; };
    const std::array<std::pair<int, const char*>, 3> pages{
        {{TOptionScr::MasterOpt, "preferences_master.png"},
         {TOptionScr::DetailOpt, "preferences_details.png"},
         {TOptionScr::miditab, "preferences_midi.png"}}};
    for (const auto& [page, file] : pages) {
        // The callback is queued before ShowPreferences is called, so the event loop runs it about
        // 300 ms later, while the form is up. The page and file name are copied into it; the form
        // and `out` outlive the loop and are held by reference.
        QTimer::singleShot(300, &form, [&form, &out, file = file, page = page] {
            if (page == TOptionScr::miditab) {
                form.MidiOutputselect->setCurrentIndex(1);
                form.OpenOut->click();
            }
            form.grab().save(out + "/" + file);
            form.Button1->click();
        });
        form.ShowPreferences(page);
    }
    // The stored text is a fixed, non-empty one and writes are dropped, so the form runs without
    // touching a real password.
    TPasswordF password(
        options::TOptionsPassword({[] { return std::string("set"); }, [](const std::string&) {}}));
    for (const auto& [tag, file] : {std::pair{0, "password.png"}, std::pair{1, "alias.png"}}) {
        password.Tag = tag;
        password.Edit1->setText("VTR1");
        // exec() blocks until reject() ends it, so the callback has to be queued first. For tag 0
        // it replaces "VTR1" with "abc" once the form is up, just before the picture.
        QTimer::singleShot(300, &password, [&password, &out, file = file] {
            if (password.Tag == 0)
                password.Edit1->setText("abc");
            password.grab().save(out + "/" + file);
            password.reject();
        });
        password.exec();
    }
    // The settings are released while their folder still exists; QTemporaryDir deletes it when
    // main returns.
    ReleaseSettingsFile();
    return 0;
}
