#include "core/OfficeRights.h"

#include "db/Convert.h"
#include "db/Errors.h"

namespace core::officerights {

QList<Area> areasOf(const QString& groupText)
{
    int group = 0;
    try {
        group = db::convert::toInt(groupText);
    } catch (const db::ConvertError&) {
        return {};
    }
    switch (group) {
    case 1: // админ
        return {Area::Hall, Area::Journal, Area::Protocols, Area::Reports, Area::Files, Area::Backups, Area::Bank};
    case 2: // п_юзер
        return {Area::Hall, Area::Journal, Area::Protocols};
    case 4: // корректор: keeps the questions; looks at the journal, changes no record
        return {Area::Journal, Area::Bank};
    default:
        return {};
    }
}

bool mayUse(const QString& groupText, Area area)
{
    return areasOf(groupText).contains(area);
}

} // namespace core::officerights
