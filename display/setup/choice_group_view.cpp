// Fills a radio group from a choice group of a setup description.
#include "display/setup/choice_group_view.h"

void FillChoiceGroup(TRadioGroup& group, const qy::setup::TChoiceGroup& choices, int selected) {
    group.Tag = choices.index;
    QStringList items;
    for (const std::string& item : choices.items)
        items << QString::fromStdString(item);
    group.SetItems(items);
    group.SetColumns(static_cast<int>(choices.items.size()));
    group.SetItemIndex(selected);
    group.SetCaption(QString::fromStdString(GroupCaption(choices)));
}
