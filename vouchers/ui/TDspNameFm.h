#pragma once
// 凭证摘要 · no function (opened from a voucher line's description) · engine: vouchers/LineDspEditors.h, vouchers/ControlDescription.h
// The three-part description editor of a voucher line. Each part has its
// caption above its edit, holds at most its width in double-byte columns, and
// OK composes the parts left-aligned in their widths. "标准摘要(F2)" puts a
// standard description into the edit that last had the focus. TJrDsp2Fm and
// TJrDsp3Fm are its partner, stock and control-account forms.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/LineDspEditors.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qw {

class Table;

class TDspNameFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TDspNameFm(const QString& initial, const QStringList& captions, const QList<int>& widths,
               QWidget* parent = nullptr);
    ~TDspNameFm() override;

    DspNameEditor& editor() { return *m_editor; }
    // The composed description after OK.
    const QString& description() const { return m_description; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* DspBtn = nullptr;   // "标准摘要(F2)"
    QWidget* ButtonRow = nullptr;    // the dialog's own buttons, below the edits

    QLineEdit* edit(int part) const;
    void ValidateExit(QLineEdit* edit) override;
    // The description of OK (the editor's, from the edits as they stand).
    virtual QString ComposeDescription();

protected:
    // For the descendants: the editor of their kind replaces the base's.
    TDspNameFm(std::unique_ptr<DspNameEditor> editor, QWidget* parent);

    void bbtnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // F2 and the button; the base picks a standard description.
    virtual void DspBtnClick();
    // Copies the edits into the editor, and the editor's texts back.
    void syncToEditor();
    void syncFromEditor();
    // Closes the dialog as confirmed with the composed description.
    void finishConfirmed();

private:
    void build();

    std::unique_ptr<DspNameEditor> m_editor;
    QString m_description;
};

// Picks a row of an open table by one of its fields: a text that only one
// key begins with is taken at once (unless `always`), otherwise the pick
// dialog of the lookup named `lookup` (its columns and title) opens at the
// text, keyed on `keyField`. True with the table on the chosen row.
bool PickTableRow(Table& table, const QString& keyField, const QString& text, bool always, const QString& lookup,
                  QWidget* parent);

// Plugs the description dialogs into the control-description builder
// (VoucherLineDialogs of ControlDescription.h). Run once at start-up; the
// dialog entry points of this folder run it too.
void InstallVoucherLineDialogs();

} // namespace qw
