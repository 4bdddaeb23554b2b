#pragma once
// What the categories window does, without its widgets: the rights of its
// actions, the checks of the code and the class.
#include "frame/shell/EntryController.h"

namespace qw {

// Worked out beside a category: its class's name.
namespace categoryfigures {
inline const QString kBigName = QStringLiteral("BIG_NAME");
} // namespace categoryfigures

class CategoryEntryController : public EntryController {
    Q_OBJECT
public:
    explicit CategoryEntryController(QObject* parent = nullptr);

protected:
    bool CanDoAction(int action) override;
    void SetFieldText(Field& field, const QString& text) override;
};

} // namespace qw
