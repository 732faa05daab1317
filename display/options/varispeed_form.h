// The varispeed calculator window: a thin form over TVariSpeedCalc. It copies the operator's
// texts into the calculation, runs the handler of the control that was used and shows the
// result. The dispatcher shows and hides it through its varispeed seam.
#pragma once
#include "display/functions/function_seams.h"
#include "display/options/varispeed_calc.h"
#include "frame/base_form.h"
#include "frame/tally_key.h"
#include "frame/window_toggle.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <array>
#include <memory>

class TVariSpeedF : public TQYForm, public TVariSpeedSeam {
    Q_OBJECT
public:
    explicit TVariSpeedF(QWidget* parent = nullptr);
    ~TVariSpeedF() override;

    TVariSpeedCalc& Calc() { return *calc_; }

    // The dispatcher's seam, and the toggle that a menu item uses.
    bool Visible() const override { return isVisible(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    void Toggle() override { qy::ToggleInFront(*this); }

    QLineEdit* masterstart = nullptr;
    QLineEdit* slavestart = nullptr;
    QLineEdit* startdiff = nullptr;
    QLineEdit* masterfinish = nullptr;
    QLineEdit* slavefinish = nullptr;
    QLineEdit* finishdiff = nullptr;
    QLineEdit* vsedit = nullptr;
    QLineEdit* vsname = nullptr;
    QLabel* Offset = nullptr;
    QLabel* MasterName = nullptr;
    QLabel* SlaveName = nullptr;
    QLabel* MasterStd = nullptr;
    QLabel* SlaveStd = nullptr;
    QLabel* note = nullptr;
    QButtonGroup* varispeedr = nullptr;
    QWidget* incdec = nullptr;
    qy::TQynButton* fixed = nullptr;
    qy::TQynButton* fdur = nullptr;
    qy::TQynButton* vsapply = nullptr;
    qy::TQynButton* vsok = nullptr;
    qy::TQynButton* vsCancel = nullptr;
    qy::TQynButton* resetk = nullptr;
    QToolButton* Cmstart = nullptr;
    QToolButton* csstart = nullptr;
    QToolButton* cmfinish = nullptr;
    QToolButton* csfinish = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void QYFormSettingsChange();
    // Copies the edits into the calculation, runs the handler, shows the result.
    template <class F> void run(F&& handler);
    void ShowCalc();
    // The exit handler of an edit (nothing for other widgets).
    void RunExit(QObject* edit);
    // "Apply" (and the first step of "OK"), after the exit of the edit that has the focus. False
    // when the typed percentage is refused: the note says why, the edit keeps the focus and
    // nothing is stored.
    bool Apply();

    std::unique_ptr<TVariSpeedMachines> machines_;
    std::unique_ptr<TVariSpeedSettings> settings_;
    std::unique_ptr<TVariSpeedCalc> calc_;
    std::array<QLineEdit*, 8> edits_{};
};
