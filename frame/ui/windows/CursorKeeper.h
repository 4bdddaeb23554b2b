#pragma once
// Walks over a table without disturbing its users: the cursor goes back to
// its row afterwards and data-aware controls are told nothing meanwhile.
#include "frame/data/Table.h"

namespace qw {

class CursorKeeper {
public:
    explicit CursorKeeper(Table& t, bool backToFirst = false)
        : m_t(t), m_mark(t.bookmark()), m_first(backToFirst)
    {
        m_t.disableControls();
    }
    ~CursorKeeper()
    {
        try {
            if (m_first)
                m_t.first();
            else if (m_mark.valid())
                m_t.gotoBookmark(m_mark);
        } catch (...) {
            // The row is gone: the cursor stays where the walk left it.
        }
        m_t.enableControls();
    }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    Table& m_t;
    Table::Bookmark m_mark;
    bool m_first;
};

} // namespace qw
