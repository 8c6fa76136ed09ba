#pragma once

#include "db/Errors.h"

#include <QObject>
#include <exception>
#include <utility>

// Errors are exceptions; they must never cross Qt's event loop. Every event handler runs
// through guarded(): an exception shows in the application's error display, the rest of the
// handler does not run, and the program goes on.
namespace controls {

// Shows an exception's message in the error display.
void showException(const std::exception_ptr& error) noexcept;

// Runs an action; returns false when it raised (the error has then been shown).
template <class Action>
bool guarded(Action&& action) noexcept
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

// connect() whose slot runs through guarded().
template <class Sender, class Signal, class Slot>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context, Slot slot)
{
    return QObject::connect(sender, signal, context,
                            [slot = std::move(slot)](auto&&... args) { guarded([&] { slot(args...); }); });
}

} // namespace controls
