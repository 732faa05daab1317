// The "Depress Shortcut key" dialog, and the dispatch of a released key to every function bound to
// it.
#include "display/functions/sckey_form.h"

#include "display/functions/sel_function_form.h"
#include "frame/virtual_keys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

Tsckeyf::Tsckeyf(QWidget* parent) : QDialog(parent) {
    setObjectName("sckeyf");
    setWindowTitle("sckeyf");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Depress Shortcut key", this);
    auto* groupLayout = new QVBoxLayout(group);
    kpanel = new QLabel(group);
    kpanel->setObjectName("kpanel");
    kpanel->setFrameShape(QFrame::Panel);
    kpanel->setFrameShadow(QFrame::Sunken);
    kpanel->setMinimumSize(180, 28);
    kpanel->setAlignment(Qt::AlignCenter);
    groupLayout->addWidget(kpanel);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    OkButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    for (QPushButton* b : {OkButton, CancelButton}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    connect(OkButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    layout->addLayout(buttons);
}

void Tsckeyf::ShowPanel() {
    kpanel->setText(QString::fromLatin1(capture_.Panel.c_str()));
}

void Tsckeyf::scKeyDown(std::uint16_t key, bool alt) {
    capture_.scKeyDown(key, alt);
    ShowPanel();
}

void Tsckeyf::scKeyPress(char character) {
    capture_.scKeyPress(character);
    ShowPanel();
}

void Tsckeyf::DoShortcut(std::uint16_t key, bool alt) {
    const std::uint16_t code = capture_.scKeyDown(key, alt);
    if (capture_.Tag == 0 || functions_ == nullptr)
        return;
    for (const int n : functions_->ShortcutTable.FunctionsFor(code))
        functions_->OutputCommand(nullptr, std::uint8_t(n));
}

void Tsckeyf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    capture_.FormShow();
    ShowPanel();
}

void Tsckeyf::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat())
        return;
    // A modifier let go after its key keeps the capture, so that Alt combinations can be taken.
    const std::uint16_t code = qy::VirtualKeyCode(event->key(), event->modifiers());
    if (code == 16 || code == 17 || code == 18 || code == 20)
        return;
    scKeyDown(qy::VirtualKeyCode(event->key(), event->modifiers()),
              event->modifiers().testFlag(Qt::AltModifier));
}

// The buttons see every key first: a key going down is captured (its character too, while
// nothing is named), and no key works the buttons.
bool Tsckeyf::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        scKeyDown(qy::VirtualKeyCode(key->key(), key->modifiers()),
                  key->modifiers().testFlag(Qt::AltModifier));
        const QString text = key->text();
        if (text.size() == 1 && text[0].unicode() < 256)
            scKeyPress(char(text[0].unicode()));
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
