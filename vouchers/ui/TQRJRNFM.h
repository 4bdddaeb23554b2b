#pragma once
// 凭证综合查询 · function 155 · engine: vouchers/VoucherQueries.h
// 凭证查询: six condition rows (conjunction, field, relation, value), the
// approval filter and the query schemes of QRJRN; "确定" shows the matching
// lines in 凭证综合查询. With userItems the same window is the user-item
// query (TQRADefFm): its field list from A_DEF and no schemes.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/VoucherQueries.h"

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QRadioButton;

namespace qw {

class TQRJRNFM : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TQRJRNFM(QWidget* parent = nullptr) : TQRJRNFM(false, parent) {}
    TQRJRNFM(bool userItems, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;   // 查询方案
    QPushButton* SaveasBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* NewBtn = nullptr;    // 全部清除
    std::array<QComboBox*, 6> cmbAndOr{};   // [0] unused
    std::array<QComboBox*, 6> cmbField{};
    std::array<QComboBox*, 6> cmbRelation{};
    std::array<QComboBox*, 6> cmbValue{};
    std::array<QRadioButton*, 3> RadioGroup1{};

    // The name asked for by "另存为" (tests answer it); nullopt when cancelled.
    std::function<std::optional<QString>(const QString& current)> AskSchemeName;

    // The rows as the user set them.
    QueryCondition condition() const;
    void setCondition(const QueryCondition& c);
    // Choosing a field or a relation on a row, as the lists do.
    void chooseField(int row, int field);
    void chooseRelation(int row, int relation);
    void NewAcExecute();
    void SaveasAcExecute();
    void DeleteAcExecute();
    void loadScheme(int index);
    // The statement of the rows, or nullopt after telling the user why not.
    std::optional<QueryBuild> buildQuery();

    void accept() override {}

protected:
    void bbtnOKClick() override;
    void showEvent(QShowEvent* e) override;

private:
    void fillRelations(int row);
    void setRowInUse(int row, bool inUse);
    void listSchemes();
    QueryKind kindOf(int row) const;

    bool m_userItems;
    QList<QueryField> m_fields;
    QuerySchemes m_schemes;
    bool m_shown = false;
    int m_busy = 0;
};

} // namespace qw
