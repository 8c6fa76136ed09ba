#pragma once

namespace db {
struct Connection;
}

// Whole tickets of the ticket bank changed at once, as its editor changes them; in one transaction
// each, and taken up again after a lost connection without doing it twice.
namespace core::bankedit {

// Copies every question of ticket `from`, pictures shared, into ticket `to`, which must hold none
// (Refused otherwise, as when `from` holds none). Returns the questions copied.
int copyTicket(const db::Connection& connection, int from, int to);

// Removes every question of a ticket. Returns how many there were.
int removeTicket(const db::Connection& connection, int ticket);

} // namespace core::bankedit
