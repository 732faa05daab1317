#pragma once
// The master display: Vistrel's main window. It is the first settings-aware window made, so the
// settings store is created while it is built; closing it saves every window's geometry.
#include "frame/qyform.h"

class TMasterDisplay : public TQYForm {
    Q_OBJECT
public:
    explicit TMasterDisplay(QWidget* parent = nullptr);
};
