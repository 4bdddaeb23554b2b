#pragma once
// What the opening-items window of a control account (期初建档) does,
// without its widgets: the items open at the start of the year (LYC12) of
// one control account, each under the number of the voucher it comes from,
// numbered within the account, with its description built from the
// account's codes.
#include "masterdata/PickingEntry.h"

#include <QObject>
#include <QString>
#include <functional>

namespace qw {

// The control-item dialog of voucher lines over an account's codes, given
// the current description; gives the description composed, or the one given
// when the user left. The voucher layer sets it; without it the description
// is only typed.
inline std::function<QString(const QString& account, const QString& description, QObject* window)>
    ControlItemDescriptionDialog;

class ControlOpeningEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit ControlOpeningEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("期初建档"); }

    // Links the items to the current record of a control-account dataset
    // (ACC12): its number and name, and the title "%s --- %s" of the name
    // and the window's own title. "Error,%s must be opened!" when the
    // dataset is not open.
    void SetMasterAccount(Table& accounts);
    const QString& Account() const { return m_account; }
    const QString& AccountName() const { return m_accountName; }

    // The description button: the control-item dialog over the account's
    // codes; a text different from the current one is written into the
    // description. True when it changed.
    bool PickDescription(QObject* window = nullptr);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void WriteRecord(int kind) override;
    QList<ShownParent> ShownParents(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    QString m_account;
    QString m_accountName;
};

} // namespace qw
