// Shows the record tracks popup, the system record dialog, the quick popup and the track map
// entry dialog with a seeded model and saves their pictures into the folder given.
#include "frame/popup_form.h"
#include "frame/record_tracks_form.h"
#include "frame/sys_rec_form.h"
#include "frame/trk_map_edit.h"
#include "model/QYNModelU.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? argv[1] : ".";
    setQY_MaxMachine(4);
    setQY_McnIDNamePChar(2, "VTR2");
    setQY_McnRecordTracks(2, 0x24);
    setQY_McnStatus4(2, 1);
    setQY_McnOffset(2, 1250);
    setQY_McnIsRecordEnabled(2, true);
    setQY_Master(1);
    setQY_SystemRdyLength(1);
    setQY_RdyKeyLength(16);
    const std::uint8_t arm = 2;
    const std::uint8_t* p = &arm;
    setQY_UnitData(&p, 0, 29, 1);

    TRecordTracksF record;
    record.SetTag(2);
    record.show();
    record.Offset1->SetLit(true);
    record.Panel1->show();
    record.RecordTracks->show();
    record.Analogue->show();
    record.ArrangeControls();
    TSysRec sysRec;
    sysRec.show();
    sysRec.banktypeClick();
    TPopUpF popup;
    popup.show();
    TTrkMapEdit edit;
    edit.setWindowTitle("5");
    edit.PortSelect->setCurrentIndex(2);
    edit.FromTrk->setText("1");
    edit.ToTrk->setText("4");
    edit.show();
    QTimer::singleShot(500, [&] {
        record.grab().save(folder + "/record_tracks.png");
        sysRec.grab().save(folder + "/sys_rec.png");
        popup.grab().save(folder + "/quick_popup.png");
        edit.grab().save(folder + "/trk_map_edit.png");
        app.quit();
    });
    return app.exec();
}
