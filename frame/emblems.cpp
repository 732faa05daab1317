// Draws the dialog icons, the question icon and the product emblem.
#include "frame/emblems.h"

#include "frame/colours.h"

#include <QPainter>
#include <QPainterPath>

namespace qy {
namespace {

constexpr int kIconSize = 49;

// A new QPixmap holds undefined pixels, so the fill must come before any painting.
QPixmap blank(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap DialogIcon(int iconType) {
    if (iconType < 0 || iconType > 2) {
        return QPixmap();
    }
    QPixmap pixmap = blank(kIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Spans 4 to 45 both ways, so its centre is 24.5, half of kIconSize. The shapes below use
    // fixed coordinates around that centre, so changing kIconSize alone would leave them off
    // centre.
    const QRectF disc(4, 4, 41, 41);
    switch (iconType) {
    case 0: { // an "i" on a navy disc
        p.setPen(Qt::NoPen);
        p.setBrush(QYColour(clNavy));
        p.drawEllipse(disc);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(21.5, 11, 6, 6));
        p.drawRoundedRect(QRectF(21.5, 20, 6, 17), 2, 2);
        break;
    }
    case 1: { // a white bar on a red disc
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(disc);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 21.5, 27, 6));
        break;
    }
    case 2: { // a padlock
        p.setPen(QPen(QColor(90, 90, 90), 4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse. It ends at y 18, where the two lines carry on down to 23, behind the body
        // painted later from 22.
        p.drawArc(QRectF(14, 6, 21, 24), 0, 180 * 16);
        p.drawLine(QPointF(14, 18), QPointF(14, 23));
        p.drawLine(QPointF(35, 18), QPointF(35, 23));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 150, 20));
        p.drawRoundedRect(QRectF(8, 22, 33, 22), 3, 3);
        p.setBrush(QColor(60, 40, 0));
        p.drawEllipse(QRectF(21.5, 28, 6, 6));
        p.drawRect(QRectF(23, 32, 3, 7));
        break;
    }
    }
    return pixmap;
}

QPixmap QuestionIcon() {
    QPixmap pixmap = blank(kIconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QYColour(clNavy));
    p.drawEllipse(QRectF(4, 4, 41, 41));
    p.setBrush(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(30);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    // addText puts the baseline at the origin and the glyph's extent depends on the font, so the
    // mark is centred by its measured box: one centred on (8, -11) is shifted by (16.5, 35.5).
    const QRectF box = mark.boundingRect();
    p.drawPath(mark.translated(24.5 - box.center().x(), 24.5 - box.center().y()));
    return pixmap;
}

QPixmap ProductEmblem() {
    QPixmap pixmap = blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QYColour(clNavy));
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    // A reel: two circles and a hub.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 9, 14, 14));
    p.drawEllipse(QRectF(16, 9, 14, 14));
    // The hubs come last, in the background colour, so that they look like holes at the reel
    // centres (11, 16) and (23, 16).
    p.setBrush(QYColour(clNavy));
    p.drawEllipse(QRectF(9, 14, 4, 4));
    p.drawEllipse(QRectF(21, 14, 4, 4));
    return pixmap;
}

} // namespace qy
