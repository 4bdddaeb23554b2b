#pragma once
// The entry life cycle for a header record with a grid of detail lines (a
// voucher and its lines). The header is edited as in EntryController; the
// lines are copied into a second edit buffer, marked per row in STATE as
// unchanged (0), new (1), changed (2) or deleted (-1), and written back when
// the header is saved. Header, lines, both change logs and the lock release
// are one transaction: a failure leaves the stored voucher as it was and the
// user's lines in the buffer.
//
// A change is written only while it writes over nothing another workstation
// saved since the edit began: the header as in EntryController (field by
// field), the lines as a whole: a save that writes lines is refused when the
// stored lines differ from those read at the edit (one added, deleted or
// changed meanwhile), since lines are written and numbered together.
#include "frame/shell/EntryController.h"
#include "frame/data/TableAccess.h"

#include <optional>

namespace qw {

class MasterDetailController : public EntryController {
    Q_OBJECT
public:
    explicit MasterDetailController(QObject* parent = nullptr);
    ~MasterDetailController() override;

    using EntryController::SetMasterDataSet;
    void SetMasterDataSet(Table* table) override;
    virtual void SetDetailDataSet(Table* table);
    void SetDetailDataSet(std::unique_ptr<Table> table);
    Table* DetailDataSet() const { return m_detail.data(); }
    // The line buffer (DTempTa); rows marked deleted are filtered out.
    Table& LineBuffer() { return *m_lines; }
    // What the line grid shows: the detail table while browsing, the line buffer while editing.
    DataSource& DetailDS() { return m_detailDs; }

    // The detail table holds the lines of the current header: the leading
    // fields of its order (detailFields) hold the header's masterFields.
    void SetMasterLink(const QString& masterFields, const QString& detailFields);
    // The fields that find a line in the detail table (";"-list).
    void SetDetailKeyFields(const QString& list);
    const QStringList& DetailKeyFieldList() const { return m_detailKeys; }
    QString DetailSetTextFieldList;    // line fields whose typed text goes through SetDetailFieldText
    QString DetailExcludedFieldList;   // line fields not copied back on a changed line
    bool Loading() const { return m_loading; }
    bool DetailOpenedHere() const { return m_detailOpenedHere; }

    void Create() override;
    void Destroy() override;

    // A new line at the end, or (Ins) before the current line; the line
    // buffer is ordered by LinePositionField, in which it keeps that place.
    // DeleteItem (Ctrl+Del) asks first; a stored line is only marked deleted
    // (and hidden), a new one goes at once.
    bool InsertItem(bool beforeCurrent = false);
    bool DeleteItem();
    static inline const QString& LinePositionField = WorkRowPlaceField;
    void HookDetailTextFields(Table& dataset);

protected:
    // Before each line is deleted, changed or appended: the detail table stands
    // on the stored line (kinds 1, 2), the line buffer on its new version.
    virtual void BeforeDetailWrite(int /*kind*/) {}
    // Once before the lines are written.
    virtual void StartDetailWrite(int /*kind*/) {}
    // The text-input handler of the fields of DetailSetTextFieldList; the base
    // stores the text by the field's type.
    virtual void SetDetailFieldText(Field& field, const QString& text);
    // The detail table now holds the lines of the header the master stands on
    // (it moved, was reread or written); the base does nothing.
    virtual void DetailFollowed() {}

    void PrepareNew() override;
    void PrepareEdit() override;
    void CancelEdit() override;
    void WriteRecord(int kind) override;
    RecordImage SnapshotDetail(int kind) override;
    void FlushSnapshot(RecordImage& image) override;
    void PostBuffers() override;
    void RestoreAfterFailedWrite(int kind) override;
    void RereadStoredTables() override;
    void FinishWrite(int kind) override;
    void ShowSavedBuffers() override;
    void WriteFailed(int kind, const std::exception_ptr& error) override;
    QList<std::shared_ptr<Database>> SaveDatabases() override;
    // A line field by its label; one without is part of the lines ("明细").
    QString FieldLabel(const QString& table, const QString& fieldName) override;

    // The stored lines of the edited header as they were read when the edit
    // began, by the detail table's field names.
    const QList<QVariantMap>& ReadLines() const { return m_readLines; }

private:
    void syncDetail();
    void orderLineBuffer();
    void writeLines(int kind);
    void propagateMasterKeys();
    QStringList locateFields() const;
    bool locateStoredLine(const QStringList& fields, QString* pairs);
    void closeDetail();
    void applyLineFilter();
    bool savesLines();
    void refuseLinesChangedSinceRead();

    QPointer<Table> m_detail;
    std::unique_ptr<Table> m_ownedDetail;
    std::unique_ptr<Table> m_lines;
    DataSource m_detailDs;
    QStringList m_masterLink;
    QStringList m_detailLink;
    QStringList m_detailKeys;
    QList<QVariantMap> m_readLines;
    bool m_linesRead = false;
    bool m_loading = false;
    bool m_detailOpenedHere = false;
    bool m_marking = false;
    bool m_lastDeleteMarked = false;
    double m_lastPlace = 0;               // the highest place given in the line buffer
    std::optional<double> m_insertPlace;  // the place of the line being inserted
    QPointer<Table> m_hookedMaster;
    int m_hookScroll = 0, m_hookPost = 0, m_hookDelete = 0;
};

} // namespace qw
