#include "core/Rights.h"

namespace core::rights {

QList<Item> disabledItems(int group)
{
    switch (group) {
    case 1: // админ
        return {};
    case 2: // п_юзер
        return {Item::N6, Item::N8};
    case 4: // корректор
        return {Item::N6, Item::N9};
    case 3: // юзер
    default:
        // An unknown group fails closed: exam and exit only.
        return {Item::N5};
    }
}

bool mayUse(int group, Item item)
{
    const QList<Item> disabled = disabledItems(group);
    if (disabled.contains(item))
        return false;
    const bool inSettings = item == Item::N6 || item == Item::N8 || item == Item::N9;
    return !(inSettings && disabled.contains(Item::N5));
}

} // namespace core::rights
