#include "core/ExamResult.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"

namespace core {

namespace {

namespace users = db::schema::users;

// Two exams of the same user rarely end in the same moment; a few tries are plenty.
constexpr int kAttempts = 5;

} // namespace

void recordExamResult(db::Query& user, int rightAnswers)
{
    for (int attempt = 1;; ++attempt) {
        user.refreshRecord();
        const int tries = db::convert::toInt(user.fieldText(users::TriesU));
        const int best = db::convert::toInt(user.fieldText(users::BestU));
        user.edit();
        try {
            user.setFieldText(users::TriesU, db::convert::fromInt(tries + 1));
            if (best < rightAnswers)
                user.setFieldText(users::BestU, db::convert::fromInt(rightAnswers));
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
