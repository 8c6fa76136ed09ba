#pragma once

#include "core/AttemptRecord.h"

#include <QString>

namespace testhelpers {

// A finished exam of `count` questions taking a minute, the first `right` of them answered right
// (option 2, the right one), the rest with option 3.
inline core::Attempt attemptOf(int count, int right, const QString& workstation = core::workstationName())
{
    core::Attempt attempt = core::startAttempt();
    attempt.workstation = workstation;
    for (int i = 0; i < count; ++i)
        attempt.answers.append(
            {i + 1, QStringLiteral("Вопрос %1").arg(i + 1), i < right ? 2 : 3, QStringLiteral("2"), i < right});
    attempt.finishedAt = attempt.startedAt.addSecs(60);
    return attempt;
}

} // namespace testhelpers
