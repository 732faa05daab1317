/*
 * Sets up the main window without a border, light grey on black at 640 by 160, then calls Loaded()
 * last.
 */
#include "display/masterdisplay.h"

#include <QPalette>

TMasterDisplay::TMasterDisplay(QWidget* parent) : TQYForm("MasterDisplay", parent) {
    setWindowTitle("Master Display");
    SetFormBorderStyle(BorderStyle::None);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);
    resize(640, 160);
    Loaded();
}
