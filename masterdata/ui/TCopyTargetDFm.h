#pragma once
// base of the dialogs 拷贝料表 and 拷贝结构 -- 条件设定 · no function · engine: none
// The copy dialogs of the item files (拷贝料表, 拷贝结构): the source shown,
// the target typed or picked from its file, OK refused with "条件不符!"
// while the target does not fit.
#include "frame/ui/windows/TRpDlgMFm.h"

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace qw {

class Database;

class TCopyTargetDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    using TargetCheck = std::function<bool(const std::shared_ptr<Database>&, const QString& source, const QString& target)>;

    QLineEdit* mked01 = nullptr;       // the source
    QLineEdit* mked02 = nullptr;       // the target
    QPushButton* bbtnPrjNo = nullptr;  // the picker of mked02

    // The target chosen, nothing when the dialog is left.
    std::optional<QString> ask();

protected:
    // `what` names the key in the captions ("专案", "品号"); `pickTable` is
    // the file the picker lists.
    TCopyTargetDFm(const QString& title, const QString& what, const QString& source, const QString& pickTable,
                   TargetCheck check, QWidget* parent);
    QGridLayout* conditionGrid() const { return m_grid; }
    void bbtnOKClick() override;

private:
    QGridLayout* m_grid = nullptr;
    TargetCheck m_check;
};

} // namespace qw
