// Draws the five transport pictures of the System Details rows.
#include "display/machines/tally_pictures.h"

#include "display/machines/row_tables.h"

#include <QPainter>
#include <QPolygon>

namespace machines {

namespace {

// Paints the transport pictures once into an array indexed by picture number, so a row can look
// one up instead of drawing it. Each picture is a transparent 24 by 24 pixmap with a square or
// triangles centred on height 12. QPixmap needs a running QGuiApplication, so build the array
// after that exists.
QPolygon triangle(int x, int w, bool right) {
    return right ? QPolygon({QPoint(x, 4), QPoint(x + w, 12), QPoint(x, 20)})
                 : QPolygon({QPoint(x + w, 4), QPoint(x, 12), QPoint(x + w, 20)});
}

QPixmap picture(TallyPicture which) {
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    switch (which) {
    case Stop:
        g.setBrush(QColor(128, 0, 0));
        g.drawRect(5, 5, 14, 14);
        break;
    case Play:
        g.setBrush(QColor(0, 128, 0));
        g.drawPolygon(triangle(6, 13, true));
        break;
    case ReversePlay:
        g.setBrush(QColor(0, 128, 0));
        g.drawPolygon(triangle(5, 13, false));
        break;
    case FastForward:
        g.setBrush(QColor(0, 0, 160));
        g.drawPolygon(triangle(2, 10, true));
        // The first triangle spans x 2 to 12 and the second 12 to 22, so they touch without
        // overlapping.
        g.drawPolygon(triangle(12, 10, true));
        break;
    case FastReverse:
        g.setBrush(QColor(0, 0, 160));
        g.drawPolygon(triangle(2, 10, false));
        g.drawPolygon(triangle(12, 10, false));
        break;
    }
    return p;
}

} // namespace

std::array<QPixmap, 6> MakeTallyPictures() {
    std::array<QPixmap, 6> pictures;
    // Slot 0 has no picture and stays a null pixmap.
    for (TallyPicture t : {FastReverse, ReversePlay, Stop, Play, FastForward})
        pictures[t] = picture(t);
    return pictures;
}

} // namespace machines
