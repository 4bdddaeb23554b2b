#pragma once
// What the standard-descriptions window (标准摘要建档) does, without its
// widgets: the rights of its actions, the code check, and the position
// number of a text within its code.
#include "masterdata/PickingEntry.h"

namespace qw {

class DescriptionEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit DescriptionEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("标准摘要建档"); }
    static bool DataEditable(int state) { return state == StNew || state == StEdit; }

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
};

} // namespace qw
