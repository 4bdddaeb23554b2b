/*
 * Turns up to six condition rows and an approval filter into a voucher query and shows the
 * matching lines in a modal result window. A field choice drives the rest of its row: its kind
 * fills the relation list and prepares the value box, and the next row opens. Clearing a row moves
 * the conditions below it up. Outside user-item mode, named schemes save and restore the whole
 * condition through condition() and setCondition(). In user-item mode ComboBox1 stays null, and
 * the scheme methods test for that before they do anything.
 */
#include "vouchers/ui/TQRJRNFM.h"

#include "frame/rules/Dates.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ui/TQRJRNRFM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qw {

namespace {

struct Busy {
    int& n;
    explicit Busy(int& c) : n(c) { ++n; }
    ~Busy() { --n; }
};

QString caption(bool userItems) { return userItems ? QStringLiteral("凭证自定义项目查询") : QStringLiteral("凭证查询"); }

} // namespace

TQRJRNFM::TQRJRNFM(bool userItems, QWidget* parent) : TRpDlgMFm(parent), m_userItems(userItems)
{
    setObjectName(userItems ? QStringLiteral("QRADefFm") : QStringLiteral("QRJRNFM"));
    setWindowTitle(caption(userItems));
    // A condition holds a field as its position in this list, so cmbField must offer the texts in
    // the same order. Position 0 stands for no field.
    m_fields = userItems ? UserItemQueryFields() : VoucherQueryFields();
    auto* lay = new QVBoxLayout(formArea());
    // SaveasAcExecute asks for the name only through this member, so a caller can replace it and
    // answer without a dialog. Cancel gives nullopt; OK on an empty box gives an empty string,
    // which SaveasAcExecute also takes as no name.
    AskSchemeName = [this](const QString& current) -> std::optional<QString> {
        QInputDialog box(this);
        box.setWindowTitle(QStringLiteral("保存方案"));
        box.setLabelText(QStringLiteral("查询方案另存为"));
        box.setTextValue(current);
        box.setOkButtonText(QStringLiteral("确定"));
        box.setCancelButtonText(QStringLiteral("取消"));
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    };
    if (!userItems) {
        auto* bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("查询方案"), formArea()));
        ComboBox1 = new QComboBox(formArea());
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setMinimumWidth(200);
        bar->addWidget(ComboBox1, 1);
        SaveasBtn = new QPushButton(QStringLiteral("另存为"), formArea());
        SaveasBtn->setObjectName(QStringLiteral("SaveasBtn"));
        DeleteBtn = new QPushButton(QStringLiteral("删除"), formArea());
        DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
        for (QPushButton* b : {SaveasBtn, DeleteBtn}) {
            // Push buttons in a QDialog are auto-default, so without this Enter could save or
            // delete a scheme.
            b->setAutoDefault(false);
            bar->addWidget(b);
        }
        lay->addLayout(bar);
        connect(SaveasBtn, &QPushButton::clicked, this, [this] { SaveasAcExecute(); });
        connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteAcExecute(); });
        connect(new QShortcut(Qt::Key_F6, this), &QShortcut::activated, this, [this] { SaveasAcExecute(); });
        connect(new QShortcut(Qt::Key_F4, this), &QShortcut::activated, this, [this] { DeleteAcExecute(); });
        // activated fires when the user picks an entry, not on setCurrentIndex, so listSchemes and
        // loadScheme can move the selection without loading a scheme again. The field and relation
        // lists below rely on the same rule.
        connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int i) { loadScheme(i); });
    }
    auto* rows = new QGridLayout;
    QStringList fieldTexts;
    for (const QueryField& f : m_fields)
        fieldTexts << f.text;
    for (int r = 0; r < 6; ++r) {
        const QString n = QString::number(r + 1);
        // The first row has nothing before it to join, so cmbAndOr[0] stays null and code that
        // walks the array must skip it.
        if (r > 0) {
            cmbAndOr[size_t(r)] = new QComboBox(formArea());
            cmbAndOr[size_t(r)]->setObjectName(QStringLiteral("cmbAndOr") + n);
            cmbAndOr[size_t(r)]->addItems(ConjunctionTexts);
            rows->addWidget(cmbAndOr[size_t(r)], r, 0);
        }
        // This and the two references below stand for the array slots, so assigning to them fills
        // the arrays the other methods read.
        QComboBox*& field = cmbField[size_t(r)];
        field = new QComboBox(formArea());
        field->setObjectName(QStringLiteral("cmbField") + n);
        field->addItems(fieldTexts);
        field->setMinimumWidth(120);
        rows->addWidget(field, r, 1);
        QComboBox*& rel = cmbRelation[size_t(r)];
        rel = new QComboBox(formArea());
        rel->setObjectName(QStringLiteral("cmbRelation") + n);
        rel->setMinimumWidth(100);
        rows->addWidget(rel, r, 2);
        QComboBox*& value = cmbValue[size_t(r)];
        value = new QComboBox(formArea());
        value->setObjectName(QStringLiteral("cmbValue") + n);
        value->setEditable(true);
        value->setMinimumWidth(200);
        rows->addWidget(value, r, 3);
        connect(field, qOverload<int>(&QComboBox::activated), this, [this, r](int i) { chooseField(r, i); });
        connect(rel, qOverload<int>(&QComboBox::activated), this, [this, r](int i) { chooseRelation(r, i); });
    }
    lay->addLayout(rows);
    auto* group = new QGroupBox(formArea());
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QHBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        // A button's position is the approval number that condition() returns and setCondition()
        // checks. Sharing one parent makes the buttons exclusive.
        RadioGroup1[size_t(i)] = new QRadioButton(ApprovalTexts.at(i), group);
        gl->addWidget(RadioGroup1[size_t(i)]);
    }
    RadioGroup1[AnyApproval]->setChecked(true);
    lay->addWidget(group);

    NewBtn = new QPushButton(QStringLiteral("全部清除"), Panel1);
    NewBtn->setObjectName(QStringLiteral("NewBtn"));
    NewBtn->setAutoDefault(false);
    if (auto* bl = qobject_cast<QBoxLayout*>(Panel1->layout()))
        bl->insertWidget(0, NewBtn);
    connect(NewBtn, &QPushButton::clicked, this, [this] { NewAcExecute(); });
    connect(new QShortcut(Qt::Key_F7, this), &QShortcut::activated, this, [this] { NewAcExecute(); });
    connect(new QShortcut(Qt::Key_F11, this), &QShortcut::activated, bbtnOK, &QPushButton::click);

    // Row 1 starts on "(无)", the others out of use.
    for (int r = 0; r < 6; ++r)
        setRowInUse(r, false);
    // The loop has disabled the first field list too, and chooseField does not enable the list of
    // its own row, so that happens here.
    cmbField[0]->setEnabled(true);
    cmbField[0]->setCurrentIndex(0);
    chooseField(0, 0);
}

// Gives None both for a row out of use (index -1) and for one with no field chosen (index 0).
QueryKind TQRJRNFM::kindOf(int row) const
{
    const int f = cmbField[size_t(row)]->currentIndex();
    return f > 0 && f < m_fields.size() ? m_fields.at(f).kind : QueryKind::None;
}

// Puts a row in use with no field chosen, or out of use with its indexes at -1. Relation and value
// are emptied and disabled either way, because they mean nothing until the row has a field above
// 0.
void TQRJRNFM::setRowInUse(int r, bool inUse)
{
    if (r > 0) {
        cmbAndOr[size_t(r)]->setEnabled(inUse);
        cmbAndOr[size_t(r)]->setCurrentIndex(inUse ? AndRow : -1);
    }
    cmbField[size_t(r)]->setEnabled(inUse);
    cmbField[size_t(r)]->setCurrentIndex(inUse ? 0 : -1);
    cmbRelation[size_t(r)]->clear();
    cmbRelation[size_t(r)]->setEnabled(false);
    cmbValue[size_t(r)]->clear();
    cmbValue[size_t(r)]->setEnabled(false);
}

// The field must be set before this call, since kindOf reads it from the list. The row's relation
// and value are lost, so callers that carry them over write them back afterwards. A kind without
// relations leaves the value box disabled.
void TQRJRNFM::fillRelations(int r)
{
    QComboBox* rel = cmbRelation[size_t(r)];
    QComboBox* value = cmbValue[size_t(r)];
    rel->clear();
    rel->addItems(RelationTexts(kindOf(r)));
    rel->setCurrentIndex(rel->count() > 0 ? 0 : -1);
    value->clear();
    value->setEnabled(rel->count() > 0);
    switch (kindOf(r)) {
    case QueryKind::Date:
        value->setEditText(FormatDateText(true, QDate::currentDate()));
        break;
    case QueryKind::Logical:
        value->addItems({QStringLiteral("True"), QStringLiteral("False")});
        value->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

// Sets the field of row r and repairs the rows after it. A field above 0 opens the next row if it
// is closed. Field 0 pulls the next condition up and then clears the next row by calling itself,
// so the gap travels down. With A, B and C in rows 0 to 2, chooseField(0, 0) copies B into row 0
// and C into row 1, empties row 2 and closes row 3.
void TQRJRNFM::chooseField(int r, int field)
{
    Busy busy(m_busy);
    cmbField[size_t(r)]->setCurrentIndex(field);
    if (field > 0) {
        cmbRelation[size_t(r)]->setEnabled(true);
        fillRelations(r);
        if (r < 5 && !cmbField[size_t(r + 1)]->isEnabled()) {
            cmbAndOr[size_t(r + 1)]->setEnabled(true);
            cmbAndOr[size_t(r + 1)]->setCurrentIndex(AndRow);
            cmbField[size_t(r + 1)]->setEnabled(true);
            cmbField[size_t(r + 1)]->setCurrentIndex(0);
        }
        return;
    }
    if (r < 5 && cmbField[size_t(r + 1)]->currentIndex() > 0) {
        // The rows below move up by one.
        const size_t n = size_t(r + 1);
        const int nextRel = cmbRelation[n]->currentIndex();
        const QString nextValue = cmbValue[n]->currentText();
        const int nextConj = cmbAndOr[n]->currentIndex();
        cmbField[size_t(r)]->setCurrentIndex(cmbField[n]->currentIndex());
        cmbRelation[size_t(r)]->setEnabled(true);
        fillRelations(r);
        // fillRelations has just reset relation and value. The relation goes back first, because
        // chooseRelation may empty the value and decides whether its box is enabled.
        cmbRelation[size_t(r)]->setCurrentIndex(nextRel);
        chooseRelation(r, nextRel);
        cmbValue[size_t(r)]->setEditText(nextValue);
        // The condition keeps its conjunction as it moves up, except into row 0, which has none.
        if (r > 0)
            cmbAndOr[size_t(r)]->setCurrentIndex(nextConj);
        chooseField(r + 1, 0);
        return;
    }
    cmbRelation[size_t(r)]->clear();
    cmbRelation[size_t(r)]->setEnabled(false);
    cmbValue[size_t(r)]->clear();
    cmbValue[size_t(r)]->setEnabled(false);
    // The next row holds no field at this point, or the branch above would have returned, so
    // closing it loses no condition.
    if (r < 5)
        setRowInUse(r + 1, false);
}

// The relation is an index into the list for the row's kind, so the two null tests are recognised
// on Text rows only. They need no value: the box is emptied and disabled, and condition() then
// reads an empty text.
void TQRJRNFM::chooseRelation(int r, int relation)
{
    cmbRelation[size_t(r)]->setCurrentIndex(relation);
    QComboBox* value = cmbValue[size_t(r)];
    const bool noValue = kindOf(r) == QueryKind::Text && (relation == RelIsNull || relation == RelNotNull);
    if (noValue)
        value->clearEditText();
    value->setEnabled(!noValue && cmbField[size_t(r)]->currentIndex() > 0);
}

// Works from the last row up, so the row below is already empty each time and chooseField has
// nothing to move up. Closed rows are skipped, because chooseField would set their field from -1
// to 0. The approval filter keeps its setting.
void TQRJRNFM::NewAcExecute()
{
    for (int r = 5; r >= 0; --r)
        if (cmbField[size_t(r)]->isEnabled())
            chooseField(r, 0);
}

// Reads the widgets without changing them. A closed row gives -1 for field and relation and an
// empty value; an open row with no field gives field 0 and relation -1. Row 0 has no conjunction
// list and reports AndRow.
QueryCondition TQRJRNFM::condition() const
{
    QueryCondition c;
    for (int r = 0; r < 6; ++r) {
        QueryRow& row = c.rows[size_t(r)];
        const bool used = cmbField[size_t(r)]->isEnabled();
        row.field = used ? cmbField[size_t(r)]->currentIndex() : -1;
        row.relation = used ? cmbRelation[size_t(r)]->currentIndex() : -1;
        row.value = used ? cmbValue[size_t(r)]->currentText() : QString();
        row.conjunction = r > 0 && used ? cmbAndOr[size_t(r)]->currentIndex() : (r > 0 ? -1 : AndRow);
    }
    for (int i = 0; i < 3; ++i)
        if (RadioGroup1[size_t(i)]->isChecked())
            c.approval = i;
    return c;
}

// The reverse of condition(). It sets each row directly instead of through chooseField, which
// would open or move neighbouring rows while they are still being filled.
void TQRJRNFM::setCondition(const QueryCondition& c)
{
    Busy busy(m_busy);
    for (int r = 0; r < 6; ++r) {
        const QueryRow& row = c.rows[size_t(r)];
        // With 10 fields, a stored 12 or -1 closes the row, while 0 leaves it open with no field
        // chosen.
        const bool used = row.field >= 0 && row.field < m_fields.size();
        if (r > 0) {
            cmbAndOr[size_t(r)]->setEnabled(used);
            cmbAndOr[size_t(r)]->setCurrentIndex(used ? qBound(-1, row.conjunction, 1) : -1);
        }
        cmbField[size_t(r)]->setEnabled(used);
        cmbField[size_t(r)]->setCurrentIndex(used ? row.field : -1);
        if (used && row.field > 0) {
            cmbRelation[size_t(r)]->setEnabled(true);
            fillRelations(r);
            // A relation past the end of the list falls back to the first one: with 4 relations, a
            // stored 6 becomes 0.
            const int rel = row.relation < cmbRelation[size_t(r)]->count() ? row.relation : 0;
            chooseRelation(r, rel);
            cmbValue[size_t(r)]->setEditText(row.value);
        } else {
            cmbRelation[size_t(r)]->clear();
            cmbRelation[size_t(r)]->setEnabled(false);
            cmbValue[size_t(r)]->clear();
            cmbValue[size_t(r)]->setEnabled(false);
        }
    }
    RadioGroup1[size_t(qBound(0, c.approval, 2))]->setChecked(true);
}

// Refilling the list loses the selection, so callers choose an entry again afterwards.
void TQRJRNFM::listSchemes()
{
    if (!ComboBox1)
        return;
    ComboBox1->clear();
    ComboBox1->addItems(m_schemes.names());
}

void TQRJRNFM::loadScheme(int index)
{
    if (!ComboBox1 || index < 0 || index >= ComboBox1->count())
        return;
    ComboBox1->setCurrentIndex(index);
    setCondition(m_schemes.load(ComboBox1->itemText(index)));
}

void TQRJRNFM::showEvent(QShowEvent* e)
{
    TRpDlgMFm::showEvent(e);
    // The active scheme is loaded on the first show only; showing the window again keeps the rows
    // as the user left them.
    if (m_shown || !ComboBox1)
        return;
    m_shown = true;
    listSchemes();
    const int active = m_schemes.activeIndex();
    if (active >= 0)
        loadScheme(active);
}

void TQRJRNFM::SaveasAcExecute()
{
    if (!ComboBox1)
        return;
    const std::optional<QString> name = AskSchemeName(ComboBox1->currentText());
    if (!name || name->trimmed().isEmpty())
        return;
    m_schemes.saveAs(name->trimmed(), condition());
    listSchemes();
    // Only the selection is restored. The rows already hold the condition just saved, so nothing
    // is loaded.
    ComboBox1->setCurrentIndex(ComboBox1->findText(name->trimmed()));
}

void TQRJRNFM::DeleteAcExecute()
{
    if (!ComboBox1 || ComboBox1->currentIndex() < 0)
        return;
    if (!m_schemes.remove(ComboBox1->currentText()))
        return;
    listSchemes();
    // The last remaining scheme replaces the rows. When none is left, the rows stay as they are.
    if (ComboBox1->count() > 0)
        loadScheme(ComboBox1->count() - 1);
}

std::optional<QueryBuild> TQRJRNFM::buildQuery()
{
    const QueryBuild b = BuildVoucherQuery(m_fields, condition(), m_userItems);
    // A bad date is handled before the general error, so the user gets the specific message with
    // the focus in the value box of that row.
    if (b.badDateRow >= 0) {
        cmbValue[size_t(b.badDateRow)]->setFocus();
        ShowMsg(QStringLiteral("日期格式不正确!"), 2);
        return std::nullopt;
    }
    if (b.invalid) {
        ShowMsg(QStringLiteral("查询语句有误,请重新设置!"), 2);
        return std::nullopt;
    }
    return b;
}

// accept() does nothing in this class, so accepting does not close the dialog and the rows stay
// for another query. An empty caption lets the result window use its own title.
void TQRJRNFM::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    const std::optional<QueryBuild> b = buildQuery();
    if (b)
        ShowVoucherQueryResult(*b, m_userItems ? caption(true) : QString(), this);
}

} // namespace qw
