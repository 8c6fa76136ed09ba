#include "core/ExamResult.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"

namespace core {

namespace {

// Columns of the user table, by position.
constexpr int kTries = 5;
constexpr int kBest = 6;

// Two exams of the same user rarely end in the same moment; a few tries are plenty.
constexpr int kAttempts = 5;

} // namespace

void recordExamResult(db::Query& user, int rightAnswers)
{
    for (int attempt = 1;; ++attempt) {
        user.refreshRecord();
        const int tries = db::convert::toInt(user.fieldText(kTries));
        const int best = db::convert::toInt(user.fieldText(kBest));
        user.edit();
        try {
            user.setFieldText(kTries, db::convert::fromInt(tries + 1));
            if (best < rightAnswers)
                user.setFieldText(kBest, db::convert::fromInt(rightAnswers));
            user.post();
            return;
        } catch (const db::ConflictError&) {
            user.cancel();
            if (attempt == kAttempts)
                throw;
        } catch (...) {
            user.cancel();
            throw;
        }
    }
}

} // namespace core
