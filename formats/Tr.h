#pragma once

#include <QCoreApplication>

namespace formats {

// The translation context of the formats' texts for Qt Linguist (core/Language.h installs the
// translation): Tr::tr("...").
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(formats)
};

} // namespace formats
