#pragma once
// 标准摘要建档 · function 10 · engine: masterdata/DescriptionEntry.h
// Ready-made voucher-line texts filed under short codes.
#include "masterdata/DescriptionEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

namespace qw {

class TACDSPFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACDSPFm(QWidget* parent = nullptr);
    DescriptionEntryController* entry() const { return m_entry; }

private:
    DescriptionEntryController* m_entry;
};

} // namespace qw
