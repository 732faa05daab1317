// For unattended runs (end-to-end tests): when QY_DIALOG_ANSWERS holds a comma-separated list of
// modal results, Vistrel answers its messages and questions from it in turn (Cancel once it is
// used up) and traces each one as "dialog: <caption>: <text> -> <result>".
#pragma once
#include "frame/dialog_service.h"

#include <deque>
#include <memory>

class TScriptedDialogs : public qy::TQYDialogService {
public:
    // The service the environment asks for, or none.
    static std::unique_ptr<TScriptedDialogs> FromEnvironment();

protected:
    qy::TQYDialogAnswer Execute(const qy::TQYDialogRequest& request) override;

private:
    std::deque<int> answers_;
};
