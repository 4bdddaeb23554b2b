#pragma once
// 日记簿 · function 22 · engine: reports/general/JournalBook.h
// The journal book window. The period, the account range with its lookups and
// pickers ("..." beside each edit, and BaseBk on the tool bar for both in
// turn), the three options of the books, the grid of the lines, the drill-down
// to a line's voucher, preview, print and the .xlsx export.
#include "reports/general/JournalBook.h"
#include "reports/general/ui/TJournalBaseRDNFm.h"

namespace qw {

class TF3CRDNFm : public TJournalBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3CRDNFm(QWidget* parent = nullptr);

    QAction* BaseBk = nullptr;   // both account pickers, one after the other

    JournalBookOptions panelOptions() const;
    const JournalBookOptions& confirmedOptions() const { return m_confirmed; }
    void BaseBkClick();

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> bookColumns() const override;
    QString dataLine() const override;

private:
    JournalBookOptions m_confirmed;
};

} // namespace qw
