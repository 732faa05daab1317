// The dialog service while the program ends with nobody at the screen (a terminate request):
// nothing waits for an answer.
#pragma once
#include "frame/dialog_service.h"

// Each message and question goes to standard error instead of a window; a question is answered
// Cancel and a file dialog picks no file.
class TUnattendedDialogs : public qy::TQYDialogService {
protected:
    qy::TQYDialogAnswer Execute(const qy::TQYDialogRequest& request) override;
};
