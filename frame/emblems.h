// The pictures drawn in code: the dialog icons (default, no entry, lock), the question icon and the
// splash form's product emblem.
#pragma once
#include <QPixmap>

namespace qy {

// The dialog icons "DT_DEFAULT" (0), "DT_NOENTRY" (1) and "DT_LOCK" (2), 49 by 49 pixels;
// another type gives a null pixmap.
QPixmap DialogIcon(int iconType);

// The icon of a question (the query page's default): a question mark on the disc of
// "DT_DEFAULT".
QPixmap QuestionIcon();

// The 32 by 32 emblem of the splash form's header.
QPixmap ProductEmblem();

} // namespace qy
