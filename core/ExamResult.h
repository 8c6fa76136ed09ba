#pragma once

namespace db {
class Query;
}

namespace core {

// Records a finished exam in the signed-in user's row, the current row of `user`: one more
// attempt, and the best result raised when `rightAnswers` is strictly higher. The row is read
// afresh first, so a change made meanwhile elsewhere is neither lost nor overwritten; a post
// refused because another workstation wrote the row in between is tried again.
//
// Attempts and best result must read as integers: otherwise the ConvertError is raised before
// anything is changed, and the row is left in browse mode as it was.
void recordExamResult(db::Query& user, int rightAnswers);

} // namespace core
