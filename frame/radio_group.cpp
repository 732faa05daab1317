// The radio group: its items laid out in columns, the selection, and the operator's choice and
// focus leaving reported.
#include "frame/radio_group.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(6, 2, 6, 2);
    grid_->setVerticalSpacing(0);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int) { emit OnClick(this); });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TRadioGroup::FocusChanged);
}

// The focus leaves the buttons while the base class destroys them: by then the group no longer
// listens.
TRadioGroup::~TRadioGroup() {
    disconnect(focusWatch_);
}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items,
                         int columns)
    : TRadioGroup(parent) {
    SetCaption(caption);
    SetItems(items);
    SetColumns(columns);
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QRadioButton* b : items_) {
        buttons_->removeButton(b);
        delete b;
    }
    items_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->show(); // a child made while the group shows is not shown with it
        buttons_->addButton(b, i);
        items_.push_back(b);
    }
    Arrange();
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* b : items_)
        items << b->text();
    return items;
}

void TRadioGroup::SetColumns(int columns) {
    columns_ = std::max(columns, 1);
    Arrange();
}

void TRadioGroup::Arrange() {
    for (QRadioButton* b : items_)
        grid_->removeWidget(b);
    // Items run down the columns, as many rows as the widest column needs.
    const int count = static_cast<int>(items_.size());
    const int rows = std::max(1, (count + columns_ - 1) / columns_);
    for (int i = 0; i < count; ++i)
        grid_->addWidget(items_[static_cast<std::size_t>(i)], i % rows, i / rows);
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
    grid_->activate();
}

int TRadioGroup::ItemIndex() const {
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    const QSignalBlocker quiet(buttons_);
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        items_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    buttons_->setExclusive(false);
    for (QRadioButton* b : items_)
        b->setChecked(false);
    buttons_->setExclusive(true);
}

QRadioButton* TRadioGroup::Button(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

void TRadioGroup::FocusChanged(QWidget* old, QWidget* now) {
    const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    if (inside(old) && !inside(now))
        emit OnExit(this);
}
