// Vistrel's start-up: the single-copy lock, the splash, the scripted dialogs of unattended runs,
// every window made in its fixed order and wired to the others, the settings restored, the event
// loop.
#include "display/vistrel_startup.h"

#include "display/cues/conform_form.h"
#include "display/cues/cue_list_window.h"
#include "display/frame_popups.h"
#include "display/functions/sckey_form.h"
#include "display/functions/sel_function_form.h"
#include "display/functions/sel_function_keys.h"
#include "display/machines/full_display.h"
#include "display/machines/full_display_seams.h"
#include "display/master/master_display.h"
#include "display/midi/event_definitions_form.h"
#include "display/ninepin/nine_pin_window.h"
#include "display/ninepin/nine_pin_wiring.h"
#include "display/options/options_form.h"
#include "display/options/options_wiring.h"
#include "display/options/password_form.h"
#include "display/options/varispeed_form.h"
#include "display/scripted_dialogs.h"
#include "display/session_end.h"
#include "display/setup/menu_shortcut_form.h"
#include "display/setup/system_setup_form.h"
#include "display/setup/system_setup_wiring.h"
#include "display/test_keys.h"
#include "display/vistrel_forms.h"
#include "frame/keypad_form.h"
#include "frame/modal_windows.h"
#include "frame/popup_form.h"
#include "frame/record_tracks_form.h"
#include "frame/settings_store.h"
#include "frame/splash_form.h"
#include "frame/sys_rec_form.h"
#include "frame/trk_map_edit.h"
#include "platform/single_instance.h"
#include "platform/trace.h"

#include <QApplication>
#include <QMessageBox>
#include <optional>
#include <stdexcept>

namespace {

// Another copy holds the lock: say so and end when the message is closed.
bool anotherCopyRuns(std::optional<qy::platform::SingleInstanceLock>& lock) {
    try {
        // The lock is built in the caller's optional, so it outlives this call and stays in place
        // until RunVistrel returns.
        lock.emplace("VistrelOneCopy");
    } catch (const std::exception& e) {
        // A lock that cannot be made counts as no other copy.
        qy::platform::trace(std::string("single-instance lock: ") + e.what());
        // A throwing emplace leaves the optional empty, so this must return before the dereference
        // below.
        return false;
    }
    return !lock->held();
}

void showAlreadyRunning() {
    const QString text = "The Vistrel is already running.";
    qy::platform::trace("message: " + text.toStdString());
    // A plain message box is used because this runs before any form exists and before a dialog
    // service is set; exec blocks until the box is closed.
    QMessageBox box(QMessageBox::Information, "QY Vistrel", text, QMessageBox::Ok);
    box.exec();
}

// Every window of the program, made in the fixed order; the first is the main window. Each is
// also reachable through VistrelForms() while it lives.
struct Forms {
    // Members are destroyed in reverse order of declaration, functionKeys first and masterDisplay
    // last. Later members are given pointers or references to earlier ones, so a new window goes
    // after everything it is handed.
    std::unique_ptr<TMasterDisplay> masterDisplay;
    std::unique_ptr<TSelFunctionF> selFunction;
    std::unique_ptr<TQYFullDisplay> fullDisplay;
    std::unique_ptr<TOptionScr> optionScr;
    std::unique_ptr<TSystemSetup> systemSetup;
    std::unique_ptr<TTrkMapEdit> trkMapEdit;
    std::unique_ptr<TRecordTracksF> recordTracks;
    std::unique_ptr<TPopUpF> popUp;
    std::unique_ptr<TKeypadF> keypad;
    std::unique_ptr<TSysRec> sysRec;
    std::unique_ptr<TPasswordF> passwordF;
    std::unique_ptr<TFramePopups> popups;
    std::unique_ptr<Tcuelistf> cuelistf;
    std::unique_ptr<TConform> conform;
    std::unique_ptr<TVariSpeedF> variSpeed;
    std::unique_ptr<Ts9inf> s9inf;
    std::unique_ptr<Tsckeyf> sckey;
    std::unique_ptr<TMushortcutf> mushortcutf;
    std::unique_ptr<TKeypadEvents> eventKeypad;
    std::unique_ptr<Teventf> eventf;
    std::unique_ptr<TSelFunctionKeys> functionKeys;

    // Kept out of the constructor so that Forms is already a complete object if a window throws
    // halfway: its destructor then still runs and clears the global pointers.
    void create() {
        masterDisplay = std::make_unique<TMasterDisplay>();
        VistrelForms().MasterDisplay = masterDisplay.get();
        // Set only after the first window is made: the TQYForm constructor creates the settings
        // store while there is neither a main form nor a store, so setting it earlier would stop
        // that.
        TQYForm::SetMainForm(masterDisplay.get());
        selFunction = std::make_unique<TSelFunctionF>();
        VistrelForms().SelFunctionF = selFunction.get();
        fullDisplay = std::make_unique<TQYFullDisplay>();
        VistrelForms().QYFullDisplay = fullDisplay.get();
        InstallFullDisplaySeams(*fullDisplay, *masterDisplay);
        // System Details opens Desktop Setup and the main window's quick panel.
        fullDisplay->Seams.ShowDesktopSetup = [] {
            // The store is looked up at each call instead of captured, so the handler does nothing
            // when there is none.
            if (SettingsFile)
                SettingsFile->ShowDesktopSetup();
        };
        fullDisplay->Seams.MasterPopup = [master = masterDisplay.get()] { master->popup(); };
        {
            // The seams are read, changed in one field and handed back whole, because starting
            // from an empty TRefreshSeams would drop the links already set. The cue list is added
            // in the same way further down.
            TRefreshSeams seams = masterDisplay->Refresh().CurrentSeams();
            seams.details = fullDisplay.get();
            masterDisplay->Refresh().SetSeams(seams);
        }
        selFunction->Dispatcher().Seams().details = fullDisplay.get();
        optionScr = std::make_unique<TOptionScr>(fullDisplay.get(), &masterDisplay->MidiOutputs());
        VistrelForms().OptionScr = optionScr.get();
        systemSetup = std::make_unique<TSystemSetup>(masterDisplay.get());
        VistrelForms().SystemSetup = systemSetup.get();
        selFunction->Dispatcher().Seams().systemSetup = systemSetup.get();
        ConnectSystemSetup(*systemSetup, *fullDisplay);
        trkMapEdit = std::make_unique<TTrkMapEdit>();
        VistrelForms().TrkMapEdit = trkMapEdit.get();
        recordTracks = std::make_unique<TRecordTracksF>();
        VistrelForms().RecordTracksF = recordTracks.get();
        popUp = std::make_unique<TPopUpF>();
        VistrelForms().PopUpF = popUp.get();
        keypad = std::make_unique<TKeypadF>();
        VistrelForms().KeypadF = keypad.get();
        sysRec = std::make_unique<TSysRec>();
        VistrelForms().SysRec = sysRec.get();
        passwordF = std::make_unique<TPasswordF>(options::SettingsOptionsPassword());
        VistrelForms().PasswordF = passwordF.get();
        ConnectOptionWindows(*optionScr, *passwordF, *masterDisplay, *fullDisplay);
        // Holds references to eight windows, so it can be built only once the last of them,
        // sysRec, exists.
        popups =
            std::make_unique<TFramePopups>(*masterDisplay, *fullDisplay, *selFunction, *trkMapEdit,
                                           *recordTracks, *popUp, *keypad, *sysRec);
        selFunction->Dispatcher().SetKeypad(keypad.get());
        selFunction->Dispatcher().Seams().desktops = &StoreDesktopList();
        selFunction->Dispatcher().Seams().masterPanels = masterDisplay.get();
        // Asked for only after the desktops seam above points at the stored desktop list.
        selFunction->Dispatcher().GetDesktopNames();
        cuelistf = std::make_unique<Tcuelistf>();
        VistrelForms().cuelistf = cuelistf.get();
        cuelistf->SetKeypad(keypad.get());
        cuelistf->WatchMainForm(masterDisplay.get());
        TRefreshSeams seams = masterDisplay->Refresh().CurrentSeams();
        seams.cueList = cuelistf.get();
        masterDisplay->Refresh().SetSeams(seams);
        selFunction->Dispatcher().Seams().cueList = cuelistf.get();
        conform = std::make_unique<TConform>();
        VistrelForms().Conform = conform.get();
        variSpeed = std::make_unique<TVariSpeedF>();
        VistrelForms().VariSpeedF = variSpeed.get();
        selFunction->Dispatcher().Seams().variSpeed = variSpeed.get();
        s9inf = std::make_unique<Ts9inf>();
        VistrelForms().s9inf = s9inf.get();
        sckey = std::make_unique<Tsckeyf>();
        VistrelForms().sckeyf = sckey.get();
        // The two windows point at each other, so the links are made by setters once both exist.
        selFunction->SetCaptureDialog(sckey.get());
        sckey->SetSelFunction(selFunction.get());
        mushortcutf = std::make_unique<TMushortcutf>();
        VistrelForms().Mushortcutf = mushortcutf.get();
        selFunction->Dispatcher().Seams().menuShortcut = mushortcutf.get();
        // Every key of the main window acts through the dispatcher, which relights them and
        // toggles the main window's parts.
        functionKeys = std::make_unique<TSelFunctionKeys>(*selFunction, *sckey);
        // This hands out a plain pointer, which the destructor takes back before functionKeys is
        // freed.
        SetFunctionKeys(functionKeys.get());
        selFunction->Dispatcher().Seams().masterPanels = masterDisplay.get();
        selFunction->Dispatcher().Seams().machineControl = &masterDisplay->MachineControl();
        ConnectNinePinWindow(*s9inf, *masterDisplay, *selFunction);
        TMasterDisplay* master = masterDisplay.get();
        eventKeypad = std::make_unique<TKeypadEvents>(*keypad);
        // The handler keeps a plain pointer to the master display. That holds because eventf is
        // declared later and so is destroyed first.
        eventf = std::make_unique<Teventf>(*eventKeypad, [master](std::span<const std::uint8_t> m) {
            master->SendMidiToOutputs(m.data(), m.size());
        });
        VistrelForms().eventf = eventf.get();
    }
    // The body runs before any member is destroyed, so the windows still exist while they are
    // unhooked and the shared pointers are cleared.
    ~Forms() {
        // Either pointer is null when create() was cut short before making both windows.
        if (masterDisplay && selFunction)
            DisconnectNinePinWindow(*masterDisplay, *selFunction);
        SetFunctionKeys(nullptr);
        // This also clears the window over which the dialog service centres its messages; the
        // TQYForm destructor resets only its own record of the main form.
        TQYForm::SetMainForm(nullptr);
        // Code that runs while the windows are being destroyed finds null here, not a pointer to a
        // window already gone.
        VistrelForms() = TVistrelForms{};
    }
};

} // namespace

// The exit code is 0 when another copy runs or the splash returns false, 1 when making the windows
// is aborted, and otherwise what the event loop returns.
int RunVistrel(int argc, char** argv) {
    // Declared first so that it exists before any widget and is destroyed after all of them.
    QApplication app(argc, argv);
    qy::KeepModalWindowsShown();
    std::optional<qy::platform::SingleInstanceLock> lock;
    if (anotherCopyRuns(lock)) {
        showAlreadyRunning();
        return 0;
    }
    // The loop is ended by TQYForm::closeEvent, which calls exit when the main form closes.
    app.setQuitOnLastWindowClosed(false); // the program ends with its main window
    // No application name or display name is set: the window system adds a display name to
    // every caption and takes the name for the class of every window.
    qy::platform::trace("Vistrel: splash");
    if (!qy::ShowSplash())
        return 0;
    // Null when no scripted dialogs are set up. The service is installed before the windows are
    // made, so it is in place for dialogs raised while they are created or restored.
    const std::unique_ptr<TScriptedDialogs> scripted = TScriptedDialogs::FromEnvironment();
    if (scripted)
        qy::SetDialogService(scripted.get());

    int result = 0;
    {
        // The inner block destroys the windows before the settings file is released and the dialog
        // service is reset. sessionEnd is declared after forms, so it goes before the windows it
        // refers to.
        Forms forms;
        try {
            forms.create();
        } catch (const StartupAbort&) {
            return 1;
        }
        SessionEnd sessionEnd(forms.masterDisplay.get(),
                              [cues = forms.cuelistf.get()] { cues->TerminateRequested(); });
        ApplyAllSettings();
        // Restoring leaves the main form's visibility alone, so it is shown here, after its stored
        // place and size have been applied.
        forms.masterDisplay->show();
        RaiseShownForms();
        forms.optionScr->RestoreMidiDevices();
        SendTestKeys(forms.masterDisplay.get());
        qy::platform::trace("Vistrel: running");
        sessionEnd.Running();
        // Blocks until the program ends. Closing the main form closes the settings file, then the
        // other visible windows, and calls exit(0), which makes result 0.
        result = app.exec();
    }
    ReleaseSettingsFile();
    if (scripted)
        qy::SetDialogService(nullptr);
    return result;
}
