#pragma once
// A titled group of radio buttons with one item index, as the small dialogs use it: setting the
// index from code selects quietly (-1 or an index past the items selects nothing); only the
// operator's click reports the new index.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, int columns = 1,
                QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(group_.buttons().size()); }
    // Clicks item index as the operator would.
    void ClickItem(int index);

signals:
    void Click(int index);

private:
    QButtonGroup group_;
};
