#pragma once
// 银行额度开帐 without its window: one row per bank with the currency of its
// lines and the line amounts of the three kinds of letter of credit.
#include "masterdata/PickingEntry.h"

namespace qw {

// The line field of a kind letter: "LC" + letter + "_AMT".
QString LcLineField(const QString& kind);
// The kind letters in the order the reports list them.
inline const QStringList LcKindLetters = {QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("O")};

// Worked out beside a credit line: the name of its currency.
namespace creditlinefigures {
inline const QString kDolName = QStringLiteral("DOL_NAME");
} // namespace creditlinefigures

class CreditLineEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit CreditLineEntryController(QObject* parent = nullptr);
    static QString WindowCaption() { return QStringLiteral("银行额度开帐"); }
    bool PickCurrency();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
};

} // namespace qw
