#pragma once

#include "office/ImportRun.h"

#include <QString>
#include <QStringList>

// The office's files the desk's import tests load, each both through the window and through
// gai-admin: what the boxes hold, the command line of the same import, and what the database
// holds before it.
namespace importcases {

struct Case {
    office::ImportChoice choice; // the files' paths filled in
    QStringList admin;           // gai-admin's arguments for the same import
    QStringList before;          // statements run on the database first (both engines)
    QString writingStep;         // the progress step in which the rows are written
};

// Writes the files of the case `name` into `folder`.
Case make(const QString& name, const QString& folder);

// Every case; those refused say so in their name ("refused", "not empty").
QStringList names();

// The cases whose writing step reports often enough to be cancelled in its middle.
QStringList longCases();

} // namespace importcases
