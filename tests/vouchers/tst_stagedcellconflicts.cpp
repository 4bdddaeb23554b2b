// Two workstations in 进销存凭证编修 on one staged line, the other one
// (ADMIN) a program of its own: what LI types into a cell whose stored value
// ADMIN changed after LI's grid showed it never writes over ADMIN's, whether
// ADMIN saved before LI began typing or while LI's cell editor was open. LI
// is told, the grid shows what is stored, and what LI types next is saved.
// A cell of the line ADMIN did not touch is saved beside ADMIN's change.
#include "frame/data/Query.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TableGridView.h"
#include "support/MainWindowRoad.h"
#include "support/WorkerProcess.h"
#include "support_voucherfixture.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ui/TTACJRMFm.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using namespace qw;

namespace {

constexpr int kAmountColumn = 3;

QString refusal(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

} // namespace

class TstStagedCellConflicts : public vouchertest::VoucherCase {
    Q_OBJECT
    QString number;

    QVariant stored(const QString& field)
    {
        return Query(db, "TACJRM").select({field}).where(Cond::eq("JRN_NO", number) && Cond::eq("ITEM", 10.0)).scalar();
    }
    // ADMIN at the other workstation types into the first line's cell and leaves the line.
    bool otherSaves(const QString& field, const QString& text)
    {
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_stagedposter"),
                {"cell", root->root(), "2026", number, "10", field, text});
        if (!p.waitForFinished(60000))
            return false;
        const QByteArray out = p.readAllStandardOutput();
        if (!out.contains("SAVED"))
            qWarning("%s%s", out.constData(), p.readAllStandardError().constData());
        return p.exitCode() == 0 && out.contains("SAVED");
    }
    // A click on the cell, a key opening its editor with what it types.
    static QLineEdit* typeIntoCell(TTACJRMFm& w, int row, int column, const QString& text)
    {
        TableGridView* grid = w.DBGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        if (grid->currentIndex() != grid->model()->index(row, column))
            return nullptr;
        qwtest::typeText(grid, text.left(1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor)
            qwtest::typeText(editor, text.mid(1));
        return editor;
    }
    // Return in the editor, then Down: the line is left.
    static void leaveLine(QLineEdit* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        StagedVoucher v;
        v.date = QDate(2026, 1, 31);
        v.remark = QStringLiteral("结转损益");
        v.lines.push_back({.account = "6101", .department = "A0", .amount = 600});
        v.lines.push_back({.account = "2101", .department = "A0", .amount = -600});
        number = WriteStagedVoucher(v);
    }
    void cleanup() { closeYear(); }

    void aCellSavedElsewhereAfterTheGridShowedItIsNotWrittenOver_data()
    {
        QTest::addColumn<bool>("editorOpen");   // ADMIN saves while LI's editor is open, else before LI types
        QTest::addColumn<QString>("theirField");
        QTest::addColumn<QString>("theirText");
        QTest::addColumn<bool>("refused");
        QTest::newRow("amount, before the typing") << false << "JRAMT" << "900" << true;
        QTest::newRow("amount, editor open") << true << "JRAMT" << "700" << true;
        QTest::newRow("department, before the typing") << false << "DEP_NO" << "B0" << false;
        QTest::newRow("department, editor open") << true << "DEP_NO" << "B0" << false;
    }
    void aCellSavedElsewhereAfterTheGridShowedItIsNotWrittenOver()
    {
        QFETCH(bool, editorOpen);
        QFETCH(QString, theirField);
        QFETCH(QString, theirText);
        QFETCH(bool, refused);
        QVERIFY(!number.isEmpty());
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TableGridModel* m = w->DBGrid1->gridModel();
        QCOMPARE(m->index(0, kAmountColumn).data().toString(), QStringLiteral("600.00"));

        if (!editorOpen)
            QVERIFY(otherSaves(theirField, theirText));
        // LI's grid still shows the line as it read it.
        QCOMPARE(m->index(0, kAmountColumn).data().toString(), QStringLiteral("600.00"));
        QLineEdit* editor = typeIntoCell(*w, 0, kAmountColumn, "650");
        QVERIFY(editor);
        if (editorOpen)
            QVERIFY(otherSaves(theirField, theirText));
        leaveLine(editor);

        QCOMPARE(stored(theirField).toString().trimmed(), theirText);
        if (!refused) {
            QVERIFY2(port->errors.isEmpty(), qPrintable(port->errors.join('\n')));
            QCOMPARE(stored("JRAMT").toDouble(), 650.0);
            w->close();
            return;
        }
        QCOMPARE(port->errors, QStringList{refusal(QStringLiteral("凭证金额"))});
        const QString theirs = theirText + QStringLiteral(".00");
        QTRY_COMPARE(m->index(0, kAmountColumn).data().toString(), theirs);

        // Typed again over what the grid now shows, it is saved.
        editor = typeIntoCell(*w, 0, kAmountColumn, "720");
        QVERIFY(editor);
        leaveLine(editor);
        QCOMPARE(port->errors.size(), 1);
        QCOMPARE(stored("JRAMT").toDouble(), 720.0);
        QTRY_COMPARE(m->index(0, kAmountColumn).data().toString(), QStringLiteral("720.00"));
        w->close();
    }
};

QTEST_MAIN(TstStagedCellConflicts)
#include "tst_stagedcellconflicts.moc"
