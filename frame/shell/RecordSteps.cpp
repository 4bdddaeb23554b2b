/*
 * Moves a table's cursor by one button step and reports from its record number whether it is at
 * either end.
 */
#include "frame/shell/RecordSteps.h"

#include "frame/data/Table.h"

namespace qw {

bool StepRecord(Table& t, int move)
{
    if (!t.isOpen())
        return false;
    switch (move) {
    case 1:
        t.first();
        break;
    case 2:
        t.prior();
        // Stepping past the first record can leave none current; first() returns to the end
        // record.
        if (t.bof() && !t.hasRecord())
            t.first();
        break;
    case 3:
        t.next();
        if (t.eof() && !t.hasRecord())
            t.last();
        break;
    case 4:
        t.last();
        break;
    default:
        return false;
    }
    return true;
}

RecordEnds RecordEndsOf(Table& t)
{
    RecordEnds e;
    e.any = t.isOpen() && t.hasRecord();
    if (e.any) {
        // Numbers count from 1, so a single record is both first and last.
        const int n = t.recNo();
        e.atFirst = n <= 1;
        e.atLast = n >= t.recordCount();
    }
    return e;
}

} // namespace qw
