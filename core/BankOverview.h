#pragma once

#include "core/TicketBank.h"

#include <QList>
#include <QString>
#include <array>

namespace db {
struct Connection;
}

// The ticket bank as its editor lists it: each ticket with what it holds of each group's block and
// whether the exam can draw that block, and whether an exam can start on the bank at all, in the
// exam's own words.
namespace core::bankview {

struct TicketState {
    int ticket = 0;
    int questions = 0;
    // By group (index 0 is group 1): the numbers of the ticket's block the bank holds (0 to 5), and
    // whether the exam draws the block (all five there and each one askable).
    std::array<int, tickets::kGroups> held{};
    std::array<bool, tickets::kGroups> whole{};
};

struct Overview {
    QList<TicketState> tickets; // by ticket
    QString shortage;           // tickets::bankShortage(): empty when an exam can start
};

// Reads the overview on `connection`, without the pictures. Engine errors are DatabaseErrors.
Overview readOverview(const db::Connection& connection);

} // namespace core::bankview
