// The note and discount windows over their controllers: the commands open
// them under the menu's right codes, the state group stores the state's code,
// the batch window's two grids follow the current batch and show what the
// transfer and the detail windows wrote, the renumber dialog keeps a
// taken number, the delete question names a record by its number as
// stored, and a click into the amount after a full number selects it.
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/DepartmentEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"
#include "support/CommandWindows.h"
#include "support/ModalWatch.h"
#include "support_notefixture.h"
#include "treasury/NoteDiscounting.h"
#include "treasury/ui/TACCK1Fm.h"
#include "treasury/ui/TCkpayRDFm.h"
#include "treasury/ui/TNoteDialogsDlg.h"
#include "treasury/ui/TNoteEntryFm.h"
#include "treasury/ui/TreasuryCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QTimer>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {

template <class T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

void typeInto(QWidget* w, const QString& field, const QString& text)
{
    auto* e = child<QLineEdit>(w, field);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

QStringList column(QTableView* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString().trimmed();
    return out;
}

} // namespace

class TstNoteWindows : public NoteCase {
    Q_OBJECT

    void addBatch(const QString& no, const QVariantMap& extra = {})
    {
        QVariantMap m{{"CK1_NO", no}, {"REC1_DA", QDate(2026, 3, 1)}, {"REC2_DA", QDate(2026, 3, 3)},
                      {"PAS_AMT", 800}, {"SBJ_NO", "110201"}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            m.insert(it.key(), it.value());
        InsertRow(db, "ACCK1", m);
    }
    void addBatchNote(const QString& batch, int item, const QString& ticket, double amount, const QDate& due)
    {
        InsertRow(db, "ACCK2", {{"CK1_NO", batch}, {"ITEM", item}, {"TICKET", ticket}, {"TIC_AMT", amount}, {"DUE_DA", due}});
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("receivable notes") << "CKRECAc" << "应收票据";
        QTest::newRow("payable notes") << "CKPAYAc" << "应付票据";
        QTest::newRow("discounting") << "Acck1Ac" << "票据贴现作业";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        const auto w = qwtest::openCommandWindow(qwtest::registeredCommands(registerTreasuryCommands), command);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption + "[浏览中]");
    }

    // The group shows the stored state and stores the code of the choice:
    // payable notes have no state 2, so their third choice is 3.
    void stateGroupStoresTheCode_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("texts");
        const QStringList rec{"未兑", "托兑", "现兑", "退票", "贴现"};
        const QStringList pay{"未兑", "已兑", "退票"};
        QTest::newRow("receivable 贴现") << true << 4 << 4 << rec;
        QTest::newRow("receivable 托兑") << true << 1 << 1 << rec;
        QTest::newRow("payable 退票") << false << 2 << 3 << pay;
        QTest::newRow("payable 已兑") << false << 1 << 1 << pay;
    }
    void stateGroupStoresTheCode()
    {
        QFETCH(bool, receivable);
        QFETCH(int, button);
        QFETCH(int, code);
        QFETCH(QStringList, texts);
        if (receivable)
            addNoteRec("N1", 100, QDate(2026, 3, 1), QDate(2026, 5, 1), {{"STATUS", 3}, {"DEL_FLAG", true}});
        else
            addNotePay("N1", 100, QDate(2026, 3, 1), QDate(2026, 5, 1), {{"STATUS", 3}, {"DEL_FLAG", true}});
        std::unique_ptr<TNoteEntryFm> w(receivable ? static_cast<TNoteEntryFm*>(new TCKRECFm)
                                                   : static_cast<TNoteEntryFm*>(new TCKPAYFm));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QList<QAbstractButton*> buttons = w->StatusGroup->findChildren<QAbstractButton*>();
        QStringList shown;
        for (QAbstractButton* b : buttons)
            shown << b->text();
        QCOMPARE(shown, texts);
        QVERIFY(buttons[texts.indexOf("退票")]->isChecked());
        QVERIFY(!w->StatusGroup->isEnabled());
        QCOMPARE(child<QLineEdit>(w.get(), "DEL_FLAG")->text(), QString("作废"));
        w->EditAc->trigger();
        QVERIFY(w->StatusGroup->isEnabled());
        buttons[button]->click();
        QCOMPARE(w->note()->Buffer().field("STATUS").asInteger(), code);
        QVERIFY(buttons[button]->isChecked());
        port->answer(1);
        w->CancelAc->trigger();
        QCOMPARE(note(receivable, "N1").value("STATUS").toInt(), 3);
    }

    // The state dialog opens with empty dates, and every digit typed in one
    // is the date the note keeps.
    void typedStageDatesAreStored_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<int>("button");   // 1-based, as the dialog lists them
        QTest::addColumn<int>("edit");     // mked01 .. mked04
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QDate>("date");
        QTest::newRow("collected through the bank") << true << 1 << 1 << "20261231" << "REC1_DA" << QDate(2026, 12, 31);
        QTest::newRow("bounced") << true << 3 << 1 << "20261001" << "REC3_DA" << QDate(2026, 10, 1);
        QTest::newRow("discount loan") << true << 4 << 3 << "20261110" << "REC5_DA" << QDate(2026, 11, 10);
        QTest::newRow("payable cashed") << false << 1 << 1 << "20261210" << "PAY1_DA" << QDate(2026, 12, 10);
    }
    void typedStageDatesAreStored()
    {
        QFETCH(bool, receivable);
        QFETCH(int, button);
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QDate, date);
        if (receivable)
            addNoteRec("N1", 100, QDate(2026, 3, 1), QDate(2026, 5, 1));
        else
            addNotePay("N1", 100, QDate(2026, 3, 1), QDate(2026, 5, 1));
        std::unique_ptr<TNoteEntryFm> w(receivable ? static_cast<TNoteEntryFm*>(new TCKRECFm)
                                                   : static_cast<TNoteEntryFm*>(new TCKPAYFm));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QStringList shownEmpty;
        const auto act = [&](QList<QRadioButton*> buttons, QList<QLineEdit*> edits, TRpDlgMFm* d) {
            for (QLineEdit* e : edits)
                shownEmpty << e->displayText();
            buttons[button - 1]->click();
            QTest::keyClicks(edits[edit - 1], typed);
            d->bbtnOK->click();
            if (d->isVisible())   // refused: the note stays as it was
                d->reject();
        };
        if (receivable)
            qwtest::onModal<TStaRecFm>([&](TStaRecFm* d) {
                act({d->rb01, d->rb02, d->rb03, d->rb04}, {d->mked01, d->mked02, d->mked03, d->mked04}, d);
            });
        else
            qwtest::onModal<TStaPayFm>([&](TStaPayFm* d) { act({d->rb01, d->rb02}, {d->mked01}, d); });
        w->StateAc->trigger();
        QCOMPARE(shownEmpty, QStringList(receivable ? 4 : 1, QStringLiteral("____/__/__")));
        QCOMPARE(note(receivable, "N1").value(field).toDate(), date);
    }

    // The picker buttons beside the partner and the bank: taken only while a
    // note is edited, they fill their fields as typing a code would.
    void pickerButtonsFillTheirFields_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("partnerButton");
        QTest::addColumn<QString>("partnerTable");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("ticket");
        QTest::newRow("receivable") << true << "bbtnCusNo" << "IVCUS" << "C00002" << "声宝" << "";
        // A new payable note's number follows the bank's last cheque.
        QTest::newRow("payable") << false << "bbtnVdrNo" << "IVVDR" << "V00001" << "中钢" << "CH0013";
    }
    void pickerButtonsFillTheirFields()
    {
        QFETCH(bool, receivable);
        QFETCH(QString, partnerButton);
        QFETCH(QString, partnerTable);
        QFETCH(QString, code);
        QFETCH(QString, abbreviation);
        QFETCH(QString, ticket);
        addNotePay("CH0012", 100, QDate(2026, 3, 1), QDate(2026, 5, 1), {{"SBJ_NO", "110201"}});
        std::unique_ptr<TNoteEntryFm> w(receivable ? static_cast<TNoteEntryFm*>(new TCKRECFm)
                                                   : static_cast<TNoteEntryFm*>(new TCKPAYFm));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QStringList asked;
        w->pickingController()->Picker = [&](const LookupRequest& r) -> std::optional<QString> {
            asked << r.tableName;
            return code;
        };
        QStringList titles;
        const auto keep = Pickers;
        Pickers.pickAccountAs = [&](const QString&, bool leafOnly, const QString& title) -> std::optional<QString> {
            titles << title + (leafOnly ? "" : " (any)");
            return QString("110201");
        };
        auto* partner = child<QPushButton>(w.get(), partnerButton);
        auto* bank = child<QPushButton>(w.get(), "bbtnSbjNO");
        QVERIFY(partner && bank);
        QVERIFY(!partner->isEnabled() && !bank->isEnabled());
        w->NewAC->trigger();
        QVERIFY(partner->isEnabled() && bank->isEnabled());
        partner->click();
        QCOMPARE(asked, QStringList{partnerTable});
        const NoteTables& k = w->note()->Tables();
        QCOMPARE(w->note()->Buffer().field(k.partnerNo).asString(), code);
        QCOMPARE(w->note()->Buffer().field(k.partnerAb).asString(), abbreviation);
        QCOMPARE(child<QLineEdit>(w.get(), k.partnerNo)->text(), code);
        bank->click();
        QCOMPARE(titles, QStringList{"挑选托收银行"});
        QCOMPARE(w->note()->Buffer().field("SBJ_NO").asString(), QString("110201"));
        QCOMPARE(w->note()->Buffer().field("TICKET").asString(), ticket);
        Pickers = keep;
        port->answer(1);
        w->CancelAc->trigger();
    }

    // 应付票据 shows the receiving slips of the note it stands on beside it.
    void receivingSlipsFollowTheNote()
    {
        addNotePay("Q001", 100, QDate(2026, 3, 1), QDate(2026, 5, 1));
        addNotePay("Q002", 200, QDate(2026, 3, 1), QDate(2026, 5, 2));
        addSlip(false, "Q001", 1, "RC-101", 60);
        addSlip(false, "Q001", 2, "RC-102", 40);
        addSlip(false, "Q002", 1, "RC-201", 200);
        addSlip(true, "Q001", 1, "IS-999", 5);   // a receivable note's slip of the same number
        TCKPAYFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.DBGrid2);
        QCOMPARE(w.DBGrid2->model()->headerData(0, Qt::Horizontal).toString(), QString("进货单号"));
        QVERIFY(w.note()->MasterDataSet()->locate("TICKET", "Q001"));
        QCOMPARE(column(w.DBGrid2, 0), (QStringList{"RC-101", "RC-102"}));
        QCOMPARE(column(w.DBGrid2, 1), (QStringList{"60.00", "40.00"}));
        QVERIFY(w.DBGrid2->isEnabled());
        QVERIFY(w.note()->MasterDataSet()->locate("TICKET", "Q002"));
        QCOMPARE(column(w.DBGrid2, 0), QStringList{"RC-201"});
        w.EditAc->trigger();
        QVERIFY(!w.DBGrid2->isEnabled());
        port->answer(1);
        w.CancelAc->trigger();
        QVERIFY(w.DBGrid2->isEnabled());
        // The receivable window has no such grid.
        TCKRECFm r;
        QVERIFY(!r.DBGrid2);
    }

    // 列印 of the payable note window opens the cheque print dialog on the
    // current note, with layout A chosen.
    void chequePrintOpensOnTheCurrentNote()
    {
        addNotePay("Q001", 100, QDate(2026, 3, 1), QDate(2026, 5, 1));
        addNotePay("Q002", 200, QDate(2026, 3, 1), QDate(2026, 5, 2));
        TCKPAYFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TCkpayRDFm*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            seen << dlg->Edit1->text() << dlg->Edit2->text() << QString::number(dlg->RadioGroup1->checkedId())
                 << dlg->windowTitle();
            dlg->bbtnCancel->click();
        });
        w.PreviewAc->trigger();
        const QString current = w.controller()->MasterDataSet()->field("TICKET").asString();
        QCOMPARE(seen, QStringList({current, current, "0", "票据批次列印"}));
    }

    // A batch typed into the window is saved; the grids of notes and
    // repayments follow the batch that is current, and the actions work
    // only while browsing.
    void batchWindowFollowsTheCurrentBatch()
    {
        addBatch("A");
        addBatch("B");
        addBatchNote("A", 1, "A1", 100, QDate(2026, 5, 1));
        addBatchNote("A", 2, "A2", 200, QDate(2026, 5, 2));
        addBatchNote("B", 1, "B1", 300, QDate(2026, 6, 1));
        InsertRow(db, "ACCK3", {{"CK1_NO", "B"}, {"ITEM", 1}, {"RET_DA", QDate(2026, 6, 1)}, {"RET_AMT2", 50}});
        TACCK1Fm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.batch()->CurrentBatch(), QString("B"));
        QCOMPARE(column(w.DBGrid3, 0), QStringList({"B1"}));
        QCOMPARE(column(w.DBGrid2, 3), QStringList({"50.00"}));
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
        QCOMPARE(w.batch()->CurrentBatch(), QString("A"));
        QCOMPARE(column(w.DBGrid3, 0), QStringList({"A1", "A2"}));
        QCOMPARE(w.DBGrid2->model()->rowCount(), 0);

        w.NewAC->trigger();
        QVERIFY(!w.TransferAc->isEnabled());
        QVERIFY(!w.DBGrid3->isEnabled());
        QCOMPARE(w.DBGrid3->model()->rowCount(), 0);
        typeInto(&w, "CK1_NO", "C");
        typeInto(&w, "REC1_DA", "2026/03/05");
        typeInto(&w, "REC2_DA", "2026/03/06");
        typeInto(&w, "PAS_AMT", "900");
        typeInto(&w, "SBJ_NO", "110202");
        typeInto(&w, "REC1_NO", "12ab3");
        w.SaveAc->trigger();
        QCOMPARE(w.windowTitle(), QString("票据贴现作业[浏览中]"));
        const ResultSet rs = Query(db, "ACCK1").where(Cond::eq("CK1_NO", "C")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.value(0, "REC1_DA").toDate(), QDate(2026, 3, 5));
        QCOMPARE(rs.text(0, "SBJ_NO"), QString("110202"));
        QCOMPARE(rs.text(0, "REC1_NO"), QString("123"));   // digits only
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        QVERIFY(w.TransferAc->isEnabled());
        QCOMPARE(w.DBGrid3->model()->rowCount(), 0);

        // A batch with notes is not deleted.
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
        w.DeleteAc->trigger();
        QCOMPARE(port->lastMessage(), QString("错误：此记录有支票或还款记录，不能删除  "));
        QCOMPARE(count("ACCK1"), 3);
    }

    // The transfer from the window writes the vouchers and the grids show
    // the repayment's voucher at once.
    void transferShowsTheVoucherInTheGrid()
    {
        addNoteRec("A1", 100, QDate(2026, 1, 5), QDate(2026, 5, 1));
        addBatch("A", {{"PAS_AMT", 80}});
        addBatchNote("A", 1, "A1", 100, QDate(2026, 5, 1));
        InsertRow(db, "ACCK3", {{"CK1_NO", "A"}, {"ITEM", 1}, {"RET_DA", QDate(2026, 5, 1)}, {"RET_AMT1", 80},
                                {"PAS_INT", 2}, {"RET_AMT2", 18}});
        TACCK1Fm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(column(w.DBGrid2, 4), QStringList({""}));
        port->answer(1);
        w.TransferAc->trigger();
        QCOMPARE(port->lastMessage(), QString("共传输至凭证计 3 笔."));
        const QString ret = Query(db, "ACCK3").select({"RET_NO"}).scalar().toString();
        QVERIFY(!ret.isEmpty());
        QCOMPARE(column(w.DBGrid2, 4), QStringList({ret}));
        QCOMPARE(child<QLineEdit>(&w, "REC1_NO")->text().trimmed(),
                 Query(db, "ACCK1").select({"REC1_NO"}).scalar().toString());
        QCOMPARE(ledgerCheck(), QString());
    }

    // The notes window of a batch: a typed number of a note takes its amount
    // and due date, the note button takes the chosen note, rows are numbered
    // on within the batch.
    void batchNotesTakeTheNote()
    {
        addNoteRec("N1", 100, QDate(2026, 1, 5), QDate(2026, 5, 1));
        addNoteRec("N2", 250, QDate(2026, 1, 5), QDate(2026, 6, 9));
        addBatch("A");
        addBatchNote("A", 4, "OLD", 1, QDate(2026, 5, 1));
        TACCK2Fm w("A", 3);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.detail()->State(), int(StNew));
        QCOMPARE(w.windowTitle(), QString("A --- 贴现支票[新增中]"));
        QVERIFY(w.bbtnTicket->isEnabled());
        typeInto(&w, "TICKET", "N1");
        w.SaveAc->trigger();
        QCOMPARE(w.detail()->State(), int(StBrowse));
        QVERIFY(!w.bbtnTicket->isEnabled());
        ResultSet rs = Query(db, "ACCK2").where(Cond::eq("TICKET", "N1")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "CK1_NO"), QString("A"));
        QCOMPARE(rs.number(0, "ITEM"), 5.0);
        QCOMPARE(rs.number(0, "TIC_AMT"), 100.0);
        QCOMPARE(rs.value(0, "DUE_DA").toDate(), QDate(2026, 5, 1));

        w.NewAC->trigger();
        w.detail()->Picker = [](const LookupRequest& r) -> std::optional<QString> {
            return r.tableName == "CKREC" ? std::optional<QString>("N2") : std::nullopt;
        };
        w.bbtnTicket->click();
        QCOMPARE(child<QLineEdit>(&w, "TIC_AMT")->text(), QString("250.00"));
        w.SaveAc->trigger();
        rs = Query(db, "ACCK2").where(Cond::eq("TICKET", "N2")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.number(0, "ITEM"), 6.0);
        QCOMPARE(rs.value(0, "DUE_DA").toDate(), QDate(2026, 6, 9));
        QCOMPARE(w.gridModel()->rowCount(), 3);
    }

    // The delete question names the record by its number as stored: a
    // note or a batch numbered " 01" beside one numbered "01" reads apart
    // from it, and only the record asked of goes. An ordinary number keeps
    // the plain form.
    void deleteAsksOfTheNumberAsStored_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("asked");
        QTest::newRow("note with a leading blank") << "CKRECAc" << " 01" << "01" << "是否确定删除该笔 应收票据 \" 01\" ?";
        QTest::newRow("note beside it") << "CKRECAc" << "01" << " 01" << "是否确定删除该笔 应收票据 01 ?";
        QTest::newRow("batch with a leading blank")
            << "Acck1Ac" << " 01" << "01" << "是否确定删除该笔 票据贴现作业 \" 01\" ?";
        QTest::newRow("batch beside it") << "Acck1Ac" << "01" << " 01" << "是否确定删除该笔 票据贴现作业 01 ?";
        QTest::newRow("department") << "DepartAc" << "05" << "06" << "是否确定删除该笔 部门建档 05 ?";
    }
    void deleteAsksOfTheNumberAsStored()
    {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(QString, other);
        QFETCH(QString, asked);
        QString table, key;
        for (const QString& number : {chosen, other}) {
            if (command == "CKRECAc") {
                enterNote(true, number, 100);
                table = "CKREC", key = "TICKET";
            } else if (command == "Acck1Ac") {
                enterBatch(number);
                table = "ACCK1", key = "CK1_NO";
            } else {
                DepartmentEntryController d;
                d.Create();
                QVERIFY(d.New());
                typeInto(d, "DEP_NO", number);
                typeInto(d, "DEP_NAME", QStringLiteral("部门") + number);
                port->answer(1);
                QVERIFY(d.Save());
                d.Destroy();
                table = "DEPART", key = "DEP_NO";
            }
        }
        const auto stored = [&](const QString& number) {
            return Query(db, table).where(Cond::eq(key, number)).exists();
        };
        QVERIFY(stored(chosen) && stored(other));

        QList<WindowCommand> commands = qwtest::registeredCommands(registerTreasuryCommands);
        commands += qwtest::registeredCommands(registerMasterDataCommands);
        const auto w = qwtest::openCommandWindow(commands, command);
        QVERIFY(w);
        auto* fm = qobject_cast<TPickingEntryFm*>(w.get());
        QVERIFY(fm);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The record is chosen in the window's list.
        QAbstractItemModel* list = fm->DBGrid1->model();
        int row = -1;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->index(r, 0).data().toString() == chosen)
                row = r;
        QVERIFY(row >= 0);
        fm->DBGrid1->setCurrentIndex(list->index(row, 0));
        QCOMPARE(fm->controller()->MasterDataSet()->field(key).asString(), chosen);

        port->clear();
        port->answer(1);
        if (auto* note = qobject_cast<TNoteEntryFm*>(fm)) {
            // A note goes through 作废's choice of deleting it.
            qwtest::onModal<TDelRecDFm>([](TDelRecDFm* d) {
                d->rbDelete->setChecked(true);
                d->bbtnOK->click();
            });
            note->DiscardAc->trigger();
        } else {
            fm->DeleteAc->trigger();
        }
        QCOMPARE(port->messages.value(0).first, asked);
        QVERIFY(!stored(chosen));
        QVERIFY(stored(other));
    }

    // Typing a number of double-width characters into a full number edit
    // hands the keys on to the amount after it, where the next character is
    // refused; the click into the amount that follows selects its 0.00, as
    // a click that enters it does, so that the amount typed replaces it
    // instead of being refused as a third decimal. In the note window and
    // in its slip window.
    void aClickIntoTheAmountAfterAFullNumberTakesTheAmount_data()
    {
        QTest::addColumn<bool>("slips");
        QTest::addColumn<QString>("number");   // the field of the number
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("typed");    // one character more than the number holds
        QTest::newRow("note") << false << "TICKET" << "TIC_AMT" << QStringLiteral("一二三四五六");
        QTest::newRow("slip") << true << "ISU_NO" << "TOTAL" << QStringLiteral("一二三四五六七");
    }
    void aClickIntoTheAmountAfterAFullNumberTakesTheAmount()
    {
        QFETCH(bool, slips);
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(QString, typed);
        std::unique_ptr<TOTOMTFm> w;
        if (slips) {
            enterNote(true, "N1", 100);
            w = std::make_unique<TCKREMFm>("N1");
        } else {
            w = std::make_unique<TCKRECFm>();
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->NewAC->trigger();
        auto* numberEdit = child<QLineEdit>(w.get(), number);
        auto* amountEdit = child<QLineEdit>(w.get(), amount);
        QVERIFY(numberEdit && amountEdit);
        numberEdit->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(numberEdit->hasFocus());
        // Each character to the control that has the keys, as an input method gives it.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(numberEdit->text(), typed.chopped(1));
        QCOMPARE(amountEdit->text(), QString("0.00"));
        port->clear();
        QTest::mouseClick(amountEdit, Qt::LeftButton, {}, QPoint(amountEdit->width() - 4, amountEdit->height() / 2));
        QTest::keyClicks(amountEdit, "1000");
        QCOMPARE(amountEdit->text(), QString("1000"));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        // A second click puts the caret where it is.
        QTest::mouseClick(amountEdit, Qt::LeftButton, {}, QPoint(2, amountEdit->height() / 2));
        QVERIFY(!amountEdit->hasSelectedText());
        port->answer(1);
        w->CancelAc->trigger();
    }

    // Renaming to a number another batch holds keeps the dialog open with
    // the focus in the edit; a free number closes it.
    void renumberDialogKeepsATakenNumber()
    {
        addBatch("OLD");
        addBatch("TAKEN");
        QWidget host;
        TChgCk1DFm d("OLD", 10, [](const QString& t) { return IsDiscountBatchNumberFree(t, "OLD"); }, &host);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.mked01->setFocus();
        d.mked01->selectAll();
        QTest::keyClicks(d.mked01, "TAKEN");
        d.bbtnOK->click();
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.mked01));
        d.mked01->selectAll();
        QTest::keyClicks(d.mked01, "NEW");
        d.bbtnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // The number is stored in the batch's columns, a Chinese character
    // taking two: the edit takes no more than the field keeps.
    void renumberDialogCountsColumns()
    {
        QWidget host;
        TChgCk1DFm d("", 10, nullptr, &host);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.mked01->setFocus();
        // One key event per character, as an input method delivers them.
        const auto type = [&d](const QString& text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, d.mked01, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        type(QStringLiteral("信用证华南AB12"));
        QCOMPARE(d.mked01->text(), QStringLiteral("信用证华南"));
        d.mked01->clear();
        type(QStringLiteral("LC华南12345"));
        QCOMPARE(d.mked01->text(), QStringLiteral("LC华南1234"));
    }
};

QTEST_MAIN(TstNoteWindows)
#include "tst_notewindows.moc"
