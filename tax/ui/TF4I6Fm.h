#pragma once
// 套印 40x  申报书 · function 121 · engine: tax/TaxReturnEdit.h
// 编修申报书 (TF4I6Fm): the 401 and 403 pages of a period's return; the total
// boxes show their calculated values and are stored on save.
#include "frame/ui/windows/TOTOMTFm.h"
#include "tax/TaxReturnEdit.h"

class QCheckBox;
class QTabWidget;

namespace qw {

class QwDBEdit;

class TF4I6Fm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TF4I6Fm(QWidget* parent = nullptr);
    TaxReturnEditController* entry() const { return m_entry; }
    QwDBEdit* edit(const QString& fieldName, int page = 0) const;
    QTabWidget* PageControl1 = nullptr;

protected:
    bool PreviewAcExecute() override;
    void OnStateChanged(int state) override;

private:
    TaxReturnEditController* m_entry;
    QList<QwDBEdit*> m_boxes;
};

} // namespace qw
