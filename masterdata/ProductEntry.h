#pragma once
// What the product window (期初单品建档) and its members window (组合商品建档)
// do, without their widgets: beyond the item file they share with
// materials, the assembled flag, the structure check and copy, and the fetch
// of products from the vouchers.
#include "masterdata/StockItemEntry.h"

namespace qw {

class ProductEntryController : public StockItemEntryController {
    Q_OBJECT
public:
    explicit ProductEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("期初单品建档"); }

    // The members of the current product (APRDM).
    Table* Members() const { return Detail(); }

    // Set by the window: the copy dialog giving the target product (it
    // refuses unfit targets itself); nothing when left.
    std::function<std::optional<QString>(const QString& source)> AskCopyTarget;

    // 品号
    bool ChangeProductNo() { return ChangeItemNo(); }
    // 组合: the checks before the members window opens.
    bool CanOpenMembers() { return CanOpenDetail(); }
    // 检查: gives the number of errors written to the error list; -1 when
    // nothing ran.
    int CheckStructure();
    // 拷贝: the members of the current assembled product into another one.
    bool CopyStructure();
    // 获取: gives the number of products fetched.
    int FetchFromVouchers();

protected:
    int RenameItem(const QString& oldNo, const QString& newNo) override;
    bool CanDoAction(int action) override;
};

// The members window over the caller's members table: new rows belong to the
// product and carry its assembled flag.
class AssemblyMemberController : public PickingEntryController {
    Q_OBJECT
public:
    AssemblyMemberController(Table* members, const QString& productNo, bool assembled, QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("组合商品建档"); }
    static QString MemberLabel() { return QStringLiteral("品    名"); }
    const QString& ProductNo() const { return m_product; }

    // The pick button: the product list, always shown; the choice goes
    // through AcceptMember.
    bool PickMember();
    // Refuses the assembled product itself and a member already listed,
    // stores the member and, when the row has no price yet, takes the
    // member's average price.
    void AcceptMember(const QString& memberNo);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    QList<ShownParent> ShownParents(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    QString m_product;
    bool m_assembled;
};

} // namespace qw
