// TRadioGroup: a framed group of choices laid out in columns, at most one of them selected.
// Setting the selection from code fires nothing; a choice the operator makes fires OnClick.
#pragma once
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    ~TRadioGroup() override;
    // A titled group of the items, `columns` to a row.
    TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns = 1);

    int Tag = 0;

    void SetCaption(const QString& caption) { setTitle(caption); }
    QString Caption() const { return title(); }

    // Replaces the items; none is selected afterwards.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    void ClearItems() { SetItems({}); }

    int Columns() const { return columns_; }
    void SetColumns(int columns);

    // The selected item, -1 for none; an index outside the items selects none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The button of an item (for tests and screenshots); nullptr outside the items.
    QRadioButton* Button(int index) const;

signals:
    // The operator chose an item.
    void OnClick(TRadioGroup* sender);
    // The keyboard focus left the group.
    void OnExit(TRadioGroup* sender);

private:
    void Arrange();
    void FocusChanged(QWidget* old, QWidget* now);

    QButtonGroup* buttons_;
    QGridLayout* grid_;
    std::vector<QRadioButton*> items_;
    int columns_ = 1;
    QMetaObject::Connection focusWatch_;
};
