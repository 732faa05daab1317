// A control's hint: shown beside the pointer, and in the status bar of a window that has one
// while the pointer is over the control.
#pragma once
#include <QString>
#include <QWidget>

namespace qy {

inline void SetHint(QWidget& control, const QString& hint) {
    control.setToolTip(hint);
    control.setStatusTip(hint);
}

} // namespace qy
