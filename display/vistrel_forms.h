// Vistrel's windows: one global instance each, made at start-up in a fixed order (the master
// display first) and living as long as the program. A pointer is null until its window is made,
// so a caller that runs before start-up has finished (or in a test) checks it.
#pragma once
class TMasterDisplay;
class TSelFunctionF;
class TQYFullDisplay;
class TOptionScr;
class TSystemSetup;
class TTrkMapEdit;
class TRecordTracksF;
class TPopUpF;
class TKeypadF;
class TSysRec;
class TPasswordF;
class Tcuelistf;
class TConform;
class TVariSpeedF;
class Ts9inf;
class Tsckeyf;
class TMushortcutf;
class Teventf;

struct TVistrelForms {
    TMasterDisplay* MasterDisplay = nullptr;
    TSelFunctionF* SelFunctionF = nullptr;
    TQYFullDisplay* QYFullDisplay = nullptr;
    TOptionScr* OptionScr = nullptr;
    TSystemSetup* SystemSetup = nullptr;
    TTrkMapEdit* TrkMapEdit = nullptr;
    TRecordTracksF* RecordTracksF = nullptr;
    TPopUpF* PopUpF = nullptr;
    TKeypadF* KeypadF = nullptr;
    TSysRec* SysRec = nullptr;
    TPasswordF* PasswordF = nullptr;
    Tcuelistf* cuelistf = nullptr;
    TConform* Conform = nullptr;
    TVariSpeedF* VariSpeedF = nullptr;
    Ts9inf* s9inf = nullptr;
    Tsckeyf* sckeyf = nullptr;
    TMushortcutf* Mushortcutf = nullptr;
    Teventf* eventf = nullptr;
};

// The program's one set of windows.
TVistrelForms& VistrelForms();
