// A dialog service for tests: answers each dialog from a script and records what was asked.
#pragma once
#include "frame/dialog_service.h"

#include <deque>
#include <vector>

namespace qy {

// A dialog service for tests: installed while it lives, it answers each dialog from a script
// and records what was asked. An unscripted dialog is answered as closed by the system.
class TQYFakeDialogs : public TQYDialogService {
public:
    TQYFakeDialogs() : m_previous(SetDialogService(this)) {}
    ~TQYFakeDialogs() override { SetDialogService(m_previous); }
    TQYFakeDialogs(const TQYFakeDialogs&) = delete;
    TQYFakeDialogs& operator=(const TQYFakeDialogs&) = delete;

    // The next answer: a modal result and, for a string entry, the text in the edit.
    void Answer(int modalResult, const QString& text = QString()) {
        m_answers.push_back({modalResult, text});
    }

    const std::vector<TQYDialogRequest>& Requests() const { return m_requests; }
    std::size_t Unanswered() const { return m_answers.size(); }

protected:
    TQYDialogAnswer Execute(const TQYDialogRequest& request) override {
        m_requests.push_back(request);
        if (m_answers.empty()) {
            return {mrCancel, request.defaultText};
        }
        TQYDialogAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

private:
    TQYDialogService* m_previous;
    std::deque<TQYDialogAnswer> m_answers;
    std::vector<TQYDialogRequest> m_requests;
};

} // namespace qy
