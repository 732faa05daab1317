// Joins Preferences and the password and alias form to the master display and System Details at
// start-up.
#include "display/options/options_wiring.h"

#include "display/machines/full_display.h"
#include "display/master/master_display.h"
#include "display/options/options_form.h"
#include "display/options/password_form.h"
#include "frame/settings_store.h"

#include <QColorDialog>
#include <QFontDialog>

// Fills the callback slots of Preferences, the master display and System Details with lambdas that
// do their work only when called. Each lambda captures a window by reference, so the four windows
// must outlive any call through these slots. A request for a page runs from either display into
// Preferences, whose own slots lead back to the password form and the master display.
void ConnectOptionWindows(TOptionScr& options, TPasswordF& password, TMasterDisplay& master,
                          TQYFullDisplay& details) {
    TOptionSeams& seams = options.Seams;
    seams.AskOptionsPassword = [&password] { return password.AskOptionsPassword(); };
    seams.MasterFontSize = [&master] { return master.MasterFontSize(); };
    seams.SetMasterFontSize = [&master](int size) { master.SetMasterFontSize(size); };
    seams.LockedColour = [&master] { return master.LockedColour(); };
    seams.SetLockedColour = [&master](qy::TColor colour) {
        master.SetLockedColour(colour);
        // Comes after the colour is stored, so that the redraw picks up the new one.
        master.Refresh().SetFullDisplay();
    };
    seams.TrackArmFont = [&master] { return master.MachineControl().TrackArmLable->font(); };
    seams.SetTrackArmFont = [&master](const QFont& font) {
        master.MachineControl().TrackArmLable->setFont(font);
    };
    seams.SetResponse = [&master](int ms) { master.MachineControl().SetResponse(ms); };
    seams.MasterSettingsChange = [&master] {
        // The handler is looked up at each call, so one assigned after this wiring still runs, and
        // an unset one is skipped.
        if (master.OnSettingsChange)
            master.OnSettingsChange(master);
    };
    seams.ChooseColour = [&options](qy::TColor present) -> std::optional<qy::TColor> {
        const QColor chosen = QColorDialog::getColor(qy::QYColour(present), &options, "Colour");
        // A cancelled colour dialog returns an invalid colour, which becomes an empty result, so
        // black (0, 0, 0) still counts as a choice.
        if (!chosen.isValid())
            return std::nullopt;
        return qy::RGBColour(std::uint8_t(chosen.red()), std::uint8_t(chosen.green()),
                             std::uint8_t(chosen.blue()));
    };
    seams.ChooseFont = [&options](const QFont& present) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, present, &options, "Font");
        // A cancelled font dialog hands back the font it was given, so only the flag tells a
        // cancel from choosing the same font again.
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };

    // The master display's Opt menu and its quick popup open Preferences on the given page.
    master.ShowPreferences = [&options](int page) { options.ShowPreferences(page); };

    details.Seams.AskOptionsPassword = [&password] { return password.AskOptionsPassword(); };
    details.Seams.ShowPreferences = [&options](int page) { return options.ShowPreferences(page); };
    // A cancelled entry comes back as no value, while an empty line accepted with OK comes back as
    // an empty string.
    details.Seams.EnterAlias = [&password](const QString& present) {
        return password.AskAlias(present);
    };
}
