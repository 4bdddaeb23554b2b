/*
 * Provides the account, department and project code edits of small dialogs, each with the name of
 * its record beside it. AddStagedCodeEdit builds the controls and installs a check that runs when
 * the edit is left: it normalises or completes the code, then looks the name up again.
 * StagedCodeText and StagedCodeName serve that check and can be called by the dialogs themselves.
 */
#include "vouchers/ui/TStagedCodeDlg.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditMasks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TRpDlgMFm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

namespace {

struct CodeTable {
    QString key;
    QString name;
};

// Any table other than the account and department ones is taken as the project table, so a further
// table needs its own branch here.
CodeTable codeTable(const QString& table)
{
    if (table == acsbj::kTable)
        return {acsbj::kSbjNo, acsbj::kSbjName};
    if (table == depart::kTable)
        return {depart::kDepNo, depart::kDepName};
    return {acprj::kPrjNo, acprj::kPrjName};
}

} // namespace

QString StagedCodeText(const QLineEdit* edit, const QString& table)
{
    if (table == acsbj::kTable)
        return AccountEditText(*edit);
    // A project's number may keep a leading blank, as the project stores it.
    const QString text = EditMaskText(*edit);
    // With blanks on both sides of P1, a project keeps the leading blank and loses the trailing
    // one, while a department loses both.
    return table == acprj::kTable ? TrimRight(text) : text.trimmed();
}

// An empty result can mean a blank code, a code without a record or a record with a blank name. A
// caller that must tell these apart has to test for the record too.
QString StagedCodeName(const QString& table, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    const CodeTable c = codeTable(table);
    // The project code is searched as given, since its leading blank is part of the key.
    const QString key = table == acprj::kTable ? code : code.trimmed();
    return Query(DataDatabase().get(), table).select({c.name}).where(Cond::eq(c.key, key)).scalar().toString().trimmed();
}

QLineEdit* AddStagedCodeEdit(TRpDlgMFm* dialog, QGridLayout* grid, int row, const QString& label, const QString& table,
                             bool required, QLabel** nameLabel)
{
    QWidget* area = dialog->formArea();
    grid->addWidget(new QLabel(label, area), row, 0);
    auto* edit = new QLineEdit(area);
    edit->setObjectName(QStringLiteral("ed%1").arg(table));
    if (table == acsbj::kTable)
        SetAccountEditMask(*edit, false);
    grid->addWidget(edit, row, 1);
    auto* name = new QLabel(area);
    name->setObjectName(QStringLiteral("lb%1").arg(table));
    grid->addWidget(name, row, 2);
    if (nameLabel)
        *nameLabel = name;
    dialog->setExitCheck(edit, [table, required, name](QLineEdit* e) {
        const QString code = StagedCodeText(e, table);
        if (code.isEmpty()) {
            name->clear();
            if (required)
                ShowMsg(QStringLiteral("%1 必须输入!").arg(table == acsbj::kTable ? QStringLiteral("会计科目")
                                                                                              : QStringLiteral("部门")), 1);
            return;
        }
        // A department or project typed names its record as stored.
        const QString key = codeTable(table).key;
        // Accounts skip the stored-key lookup and go on to the test below.
        const QString stored = table == acsbj::kTable ? QString() : StoredKeyOf(code, table, key, DataDatabase().get());
        if (!stored.isEmpty()) {
            if (stored != code)
                e->setText(stored);
        } else if (StagedCodeName(table, code).isEmpty() && !Query(DataDatabase().get(), table).where(Cond::eq(key, code)).exists()) {
            // A code only one key begins with is completed to that key, as
            // a choice from the list is.
            const OnPicked complete = [e, table, key](Table& t) {
                // For an account this callback leaves the edit alone.
                if (table != acsbj::kTable)
                    e->setText(t.field(key).asString());
            };
            if (!PickByField(e, table, false, complete))
                ShowMsg(QStringLiteral("%1 不存在!").arg(code), 1);
        }
        // The code is read from the edit again, because the steps above may have replaced it.
        name->setText(StagedCodeName(table, StagedCodeText(e, table)));
    });
    return edit;
}

} // namespace qw
