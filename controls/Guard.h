#pragma once

#include "db/Errors.h"

#include <QObject>
#include <exception>
#include <utility>

// Errors are exceptions; they must never cross Qt's event loop. Every event handler runs
// through guarded(): an exception shows in the application's error display, the rest of the
// handler does not run, and the program goes on. What a bound control does to follow its
// dataset outside any handler (painting a cell, showing the current row) runs through
// followed() instead, which shows a failure once for all the controls of a data source.
namespace controls {

class DataSource;

// Shows an exception's message in the error display.
void showException(const std::exception_ptr& error) noexcept;

// Runs an action; returns false when it raised (the error has then been shown).
template <class Action> bool guarded(Action&& action) noexcept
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

// Hands a failed read of a control that follows `source` to the source, which shows the first
// one only (DataSource::reportReadError); without a source it is shown after the current event.
void reportReadError(DataSource* source, const std::exception_ptr& error) noexcept;

// Runs a read a control makes to follow its dataset; returns false when it raised (the error has
// then been reported to the source).
template <class Read> bool followed(DataSource* source, Read&& read) noexcept
{
    try {
        std::forward<Read>(read)();
        return true;
    } catch (...) {
        reportReadError(source, std::current_exception());
        return false;
    }
}

// connect() to a data source's signal whose slot runs through followed(): a dataset's signal is
// emitted inside whatever changed it, so a slot must never let an exception back into Qt.
template <class Source, class Signal, class Slot>
QMetaObject::Connection connectFollowing(Source* source, Signal signal, const QObject* context, Slot slot)
{
    return QObject::connect(source, signal, context, [source, slot = std::move(slot)](auto&&... args) {
        followed(source, [&] { slot(args...); });
    });
}

} // namespace controls
