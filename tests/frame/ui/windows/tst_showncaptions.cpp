// The words a window shows for a control, as a message about its field
// names it: its label however the window lays it out, the group box it
// stands in, a check box's own text; nothing for a control without one.
#include "frame/ui/windows/ShownCaptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace qw;

namespace {

QLineEdit* namedEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A window laid out as the entry windows lay out theirs.
struct LaidOutWindow {
    QWidget w;
    LaidOutWindow()
    {
        auto* v = new QVBoxLayout(&w);
        // A form of labelled rows.
        auto* formBox = new QWidget(&w);
        auto* form = new QFormLayout(formBox);
        form->addRow(QStringLiteral("部门名称"), namedEdit("form", formBox));
        form->addRow(QStringLiteral("&N 名称:"), namedEdit("mnemonic", formBox));
        v->addWidget(formBox);
        // A header grid: label before each edit, the first row edits too.
        auto* headBox = new QWidget(&w);
        auto* head = new QGridLayout(headBox);
        head->addWidget(new QLabel(QStringLiteral("凭证日期"), headBox), 0, 0);
        head->addWidget(namedEdit("date", headBox), 0, 1);
        head->addWidget(new QLabel(QStringLiteral("凭证备注"), headBox), 1, 0);
        head->addWidget(namedEdit("remark", headBox), 1, 1);
        head->addWidget(namedEdit("unlabelled", headBox), 2, 1);
        v->addWidget(headBox);
        // A table of edits: a label over each column, one before each row.
        auto* tableBox = new QWidget(&w);
        auto* table = new QGridLayout(tableBox);
        table->addWidget(new QLabel(QStringLiteral("月份"), tableBox), 0, 0);
        table->addWidget(new QLabel(QStringLiteral("预算"), tableBox), 0, 1);
        table->addWidget(new QLabel(QStringLiteral("实际"), tableBox), 0, 2);
        table->addWidget(new QLabel(QStringLiteral("01 月"), tableBox), 1, 0);
        table->addWidget(namedEdit("budget", tableBox), 1, 1);
        table->addWidget(namedEdit("actual", tableBox), 1, 2);
        v->addWidget(tableBox);
        // Column heads below a first row, a blank label between two edits,
        // a banner over the whole form that heads no column.
        auto* pageBox = new QWidget(&w);
        auto* page = new QGridLayout(pageBox);
        page->addWidget(new QLabel(QStringLiteral("折旧"), pageBox), 0, 0, 1, 4);
        page->addWidget(new QLabel(QStringLiteral("期初"), pageBox), 1, 0);
        page->addWidget(namedEdit("opening", pageBox), 1, 1);
        page->addWidget(new QLabel(QStringLiteral("折旧金额"), pageBox), 2, 1);
        page->addWidget(new QLabel(QStringLiteral("提列凭证"), pageBox), 2, 3);
        page->addWidget(new QLabel(QStringLiteral("１月"), pageBox), 3, 0);
        page->addWidget(namedEdit("amount", pageBox), 3, 1);
        page->addWidget(new QLabel(QString(), pageBox), 3, 2);
        page->addWidget(namedEdit("voucher", pageBox), 3, 3);
        v->addWidget(pageBox);
        // An edit with its picker button in a box, named by a label's buddy.
        auto* pickBox = new QWidget(&w);
        auto* pick = new QGridLayout(pickBox);
        auto* label = new QLabel(QStringLiteral("帐    号："), pickBox);
        auto* inner = new QWidget(pickBox);
        auto* h = new QHBoxLayout(inner);
        auto* picked = namedEdit("picked", inner);
        h->addWidget(picked);
        h->addWidget(new QPushButton(QStringLiteral("..."), inner));
        label->setBuddy(picked);
        pick->addWidget(label, 0, 0);
        pick->addWidget(inner, 0, 1);
        v->addWidget(pickBox);
        // Fields alike in two boxes.
        for (const QString& title : {QStringLiteral("借款作业"), QStringLiteral("还款作业")}) {
            auto* box = new QGroupBox(title, &w);
            auto* f = new QFormLayout(box);
            f->addRow(QStringLiteral("金额"), namedEdit(title == QStringLiteral("借款作业") ? "loan" : "repaid", box));
            v->addWidget(box);
        }
        auto* check = new QCheckBox(QStringLiteral("已审核"), &w);
        check->setObjectName("check");
        v->addWidget(check);
    }
};

} // namespace

class TstShownCaptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aControlIsNamedByWhatTheWindowShowsOfIt_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a form's row") << "form" << "部门名称";
        QTest::newRow("its mnemonic and colon left out") << "mnemonic" << "N 名称";
        QTest::newRow("a header grid's first row") << "date" << "凭证日期";
        QTest::newRow("below an edit, by its own label") << "remark" << "凭证备注";
        QTest::newRow("a table of edits: column and row") << "budget" << "预算 01 月";
        QTest::newRow("a table of edits: another column") << "actual" << "实际 01 月";
        QTest::newRow("a row under a banner") << "opening" << "期初";
        QTest::newRow("a head below the first row") << "amount" << "折旧金额 １月";
        QTest::newRow("past a blank label to the row's") << "voucher" << "提列凭证 １月";
        QTest::newRow("a buddy, its spacing and colon left out") << "picked" << "帐号";
        QTest::newRow("a group box's field") << "loan" << "借款作业 金额";
        QTest::newRow("the same field in another box") << "repaid" << "还款作业 金额";
        QTest::newRow("a check box") << "check" << "已审核";
        QTest::newRow("no label") << "unlabelled" << "";
    }
    void aControlIsNamedByWhatTheWindowShowsOfIt()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        LaidOutWindow window;
        auto* w = window.w.findChild<QWidget*>(control);
        QVERIFY(w);
        QCOMPARE(ShownCaption(w), caption);
    }
};

QTEST_MAIN(TstShownCaptions)
#include "tst_showncaptions.moc"
