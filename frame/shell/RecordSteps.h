#pragma once
// The first / prior / next / last buttons of a window that walks a master
// table: one step, and where the current record stands afterwards.
namespace qw {

class Table;

// Moves 1 first, 2 prior, 3 next, 4 last; prior and next stay on the end
// record. False (and no move) on a closed table or another number.
bool StepRecord(Table& t, int move);

struct RecordEnds {
    bool any = false;   // an open table with a current record
    bool atFirst = true;
    bool atLast = true;
};
RecordEnds RecordEndsOf(Table& t);

} // namespace qw
