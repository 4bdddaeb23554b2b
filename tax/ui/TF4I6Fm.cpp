/*
 * Builds the two-page editor of a tax return from tables of captions and field names. The
 * constructor creates the controller through the base window, then one layout routine turns each
 * table into labels and edits bound to the controller's fields. Edits are found again by object
 * name, which equals the field name except for the month on the second page. Creating and deleting
 * records is kept switched off here, and the preview passes the current record on to
 * PrintTaxReturn.
 */
#include "tax/ui/TF4I6Fm.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/ui/windows/DataControls.h"
#include "tax/ui/TF4I6RDFm.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

// One line of a page: a caption and up to two field names. An empty name leaves its cell free, so
// a row with only `second` set puts its edit under the second heading.
struct Row {
    const char* caption;
    QString first;
    QString second;
};

// Names with the prefix "C_" are treated as calculated fields, and the page routine makes their
// edits read-only.
bool isTotal(const QString& f) { return f.startsWith(QLatin1String("C_")); }

// The 403 page shows the month again; its edit needs a name of its own.
QString secondPageMonthName() { return tax40::kX40No + QStringLiteral("_2"); }

} // namespace

// The base constructor receives the new controller, and m_entry is the same object seen through
// its real type. The static_cast holds only as long as the controller created here is a
// TaxReturnEditController.
TF4I6Fm::TF4I6Fm(QWidget* parent)
    : TOTOMTFm(new TaxReturnEditController, TaxReturnEditController::WindowCaption(), false, parent),
      m_entry(static_cast<TaxReturnEditController*>(controller()))
{
    setObjectName(QStringLiteral("F4I6Fm"));
    PageControl1 = new QTabWidget(formArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* lay = new QVBoxLayout(formArea());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(PageControl1);

    // Lays out one tab. Every entry of `columns` is a block of rows set side by side, and `titles`
    // holds two headings per block, so block c uses titles 2c and 2c + 1. `pageNo` only serves to
    // give the repeated month its second name.
    const auto page = [&](const QString& title, int pageNo, const QList<QList<Row>>& columns, const QStringList& titles) {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(2);
        for (int c = 0; c < columns.size(); ++c) {
            // Each block is four grid columns apart: caption at x, fields at x + 1 and x + 2, and
            // x + 3 left free as a gap. The second block thus has its caption in column 4 and its
            // edits in columns 5 and 6.
            const int x = c * 4;
            for (int t = 0; t < 2; ++t)
                if (!titles.value(c * 2 + t).isEmpty())
                    g->addWidget(new QLabel(titles[c * 2 + t], w), 0, x + 1 + t, Qt::AlignCenter);
            // Row 0 belongs to the headings.
            int r = 1;
            for (const Row& row : columns[c]) {
                g->addWidget(new QLabel(QString::fromUtf8(row.caption), w), r, x);
                for (int k = 0; k < 2; ++k) {
                    const QString& name = k == 0 ? row.first : row.second;
                    if (name.isEmpty())
                        continue;
                    // Box 129 is bound to a check box instead of an edit. The `continue` keeps it
                    // out of the edit setup below and out of m_boxes.
                    if (name == tax40::box(129)) {
                        auto* cb = new QwDBCheckBox(QStringLiteral("应退税额处理"), w);
                        cb->setObjectName(name);
                        g->addWidget(cb, r, x + 1 + k);
                        bindControl(cb, name);
                        continue;
                    }
                    auto* e = new QwDBEdit(w);
                    // The month is bound to the same field on both pages, but findChild goes by
                    // object name, so equal names would make the two edits indistinguishable to
                    // edit().
                    e->setObjectName(pageNo == 1 && name == tax40::kX40No ? secondPageMonthName() : name);
                    e->setAlignment(Qt::AlignRight);
                    // The month and the calculated totals are shown for reading only; the other
                    // edits are left as they come.
                    e->alwaysReadOnly = name == tax40::kX40No || isTotal(name);
                    g->addWidget(e, r, x + 1 + k);
                    bindControl(e, name);
                    m_boxes << e;
                }
                ++r;
            }
        }
        // The longest block ends at row 24, so row 40 is empty and takes up the spare height,
        // which keeps the lines together at the top. A block that grew to 40 rows would need a
        // higher number here.
        g->setRowStretch(40, 1);
        auto* scroll = new QScrollArea;
        // The scroll area takes ownership of the page widget, which was created without a parent.
        scroll->setWidget(w);
        scroll->setWidgetResizable(true);
        PageControl1->addTab(scroll, title);
    };

    using tax40::box, tax40::kX40No, tax40::kX43003, tax40::kX43011, tax40::kX43073, tax40::kX401New1;
    // Gives the name of the calculated field that belongs to a box. Rows using total() show that
    // field, while rows using box() show the stored one, as boxes 21 and 22 do.
    const auto total = [](int n) { return TaxReturnEditController::CalcName(box(n)); };
    page(QStringLiteral("401申报书"), 0,
         {{{"月份", kX40No, {}},
           {"三联式发票:", box(1), box(2)},
           {"收银机发票:", box(5), box(6)},
           {"二联式发票:", box(9), box(10)},
           {"免用发票  :", box(13), box(14)},
           {"退回及折让:", box(17), box(18)},
           {"合      计:", box(21), box(22)},
           {"零税  3  7:", box(3), box(7)},
           {"零税 11 15:", box(11), box(15)},
           {"零税率  退回及折让:", {}, box(19)},
           {"零税率  合      计:", {}, box(23)},
           {"销售额总计:", box(25), box(27)},
           {"税额计算(代号): 号 1:", box(101), {}},
           {"号 7:", box(107), {}},
           {"号 8:", box(108), {}},
           {"号10:", box(110), {}},
           {"号11:", {}, box(111)},
           {"号12:", {}, box(112)},
           {"号13:", {}, box(113)},
           {"号14:", {}, box(114)},
           {"号15:", {}, box(115)},
           {"免发票销售额:", {}, kX401New1},
           {"", box(129), {}}},
          {{"统一发票抵扣联:", box(28), box(29)},
           {"固定资产:", box(30), box(31)},
           {"三联式收银机发票:", box(32), box(33)},
           {"固定资产:", box(34), box(35)},
           {"载有税额其他凭证:", box(36), box(37)},
           {"固定资产:", box(38), box(39)},
           {"海关代徵营业税:", box(78), box(79)},
           {"固定资产:", box(80), box(81)},
           {"减: 退出及折让:", box(40), box(41)},
           {"固定资产:", box(42), box(43)},
           {"进项发票 合 计:", total(44), total(45)},
           {"固定资产:", total(46), total(47)},
           {"进项总48:", box(48), {}},
           {"固定资49:", box(49), {}},
           {"进口免税货物:", box(73), {}},
           {"购买国外劳务:", box(74), {}},
           {"使用发票份数:", box(123), {}},
           {"附1:", box(124), {}},
           {" 2-1:", box(125), {}},
           {"2-2:", box(126), {}},
           {" 3:", box(130), {}},
           {"4:", box(127), {}},
           {"5:", box(128), {}},
           {"6:", box(131), {}}}},
         {QStringLiteral("应税销售额"), QStringLiteral("应税税额"), QStringLiteral("金  额"), QStringLiteral("税  额")});
    // The fourth heading is empty, so no label is made for the second field column of the
    // right-hand block, where the rows name one field each.
    page(QStringLiteral("403申报书"), 1,
         {{{"月份", kX40No, {}},
           {"三联式发票:", kX43003, box(4)},
           {"收银机发票:", {}, box(8)},
           {"二联式发票:", kX43011, box(12)},
           {"免用发票  :", {}, box(16)},
           {"退回及折让:", {}, box(20)},
           {"合      计:", {}, total(24)},
           {"特  税额  特  饮食业:", box(52), box(53)},
           {"    １５％:", box(54), box(55)},
           {"  金融保险:", box(56), box(57)},
           {"  免用自缴:", box(58), box(59)},
           {"再保收入%1:", box(60), box(61)},
           {"免税收入  :", box(62), {}},
           {"退回及折让:", box(63), box(64)},
           {"合      计:", box(65), box(66)},
           {"销售额总计: (元(土地))", box(26), {}}},
          {{"不可抵扣比率:", box(50), {}},
           {"得扣抵之进项税额:", box(51), {}},
           {"进口货物及购买国外劳务计算 68:", box(68), {}},
           {"69:", box(69), {}},
           {"71:", box(71), {}},
           {"72:", box(72), {}},
           {"73:", kX43073, {}},
           {"75:", box(75), {}},
           {"76:", box(76), {}},
           {"2.          进口货物应纳税额:", total(102), {}},
           {"3.      购买国外劳务应纳税额:", box(103), {}},
           {"4.    特  税额计算之应纳税额:", box(104), {}},
           {"5.    中途歇业 补徵 应纳税额:", box(105), {}},
           {"6.                      小计:", total(106), {}},
           {"9.  中途歇业        应退税额:", box(109), {}}}},
         {QStringLiteral("零税率售额"), QStringLiteral("免税销售额"), QStringLiteral("税额"), QString()});
    NewAC->setVisible(false);
    DeleteAc->setVisible(false);
    // A virtual call made while the base class is being constructed does not reach this class's
    // override, so the current state is applied once more here.
    OnStateChanged(m_entry->State());
    resize(900, 640);
}

// Only the month on page 1 needs translating; for other fields `page` makes no difference. Returns
// null when no edit carries the name.
QwDBEdit* TF4I6Fm::edit(const QString& fieldName, int page) const
{
    const QString name = page == 1 && fieldName == tax40::kX40No ? secondPageMonthName() : fieldName;
    return findChild<QwDBEdit*>(name);
}

// The base sets its actions first and the two are disabled afterwards, so they stay off in
// whatever state the base has just handled. The pointers are tested before use.
void TF4I6Fm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    if (NewAC)
        NewAC->setEnabled(false);
    if (DeleteAc)
        DeleteAc->setEnabled(false);
}

// Stops when the base refuses the preview or when there is no record to print. PrintTaxReturn
// reports nothing back, so the result is true even if the user cancels its filing-date dialog.
bool TF4I6Fm::PreviewAcExecute()
{
    if (!TOTOMTFm::PreviewAcExecute())
        return false;
    Table* t = m_entry->MasterDataSet();
    if (!t || t->isEmpty())
        return false;
    PrintTaxReturn(*t);
    return true;
}

} // namespace qw
