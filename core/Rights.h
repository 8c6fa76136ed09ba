#pragma once

#include <QList>
#include <QString>

// Which menu commands a group may use. Kept apart from the windows so the table is checked
// without a screen; the main window applies it to its menu and checks it again in each command.
namespace core::rights {

// The menu items a group's rights can concern: the exam, the "Настройки" submenu and its three
// editors.
enum class Item { N2, N5, N6, N8, N9 };

// The items the group may not use. A group outside 1 to 4 gets the rights of group 3.
QList<Item> disabledItems(int group);

// Whether the group may use an item: neither the item nor the submenu holding it is disabled.
bool mayUse(int group, Item item);

} // namespace core::rights
