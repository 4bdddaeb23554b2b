// Every window and dialog with a masked edit, typed into as a user types:
// what the window stores or hands on holds every character typed. The edits
// got their masks in the tables' grammar while Qt read them in its own, so
// that a date lost its 1s, an account its 0s and took "cccccc" instead. And
// the report windows' account edits move on only once the last place of the
// account is typed.
#include "assets/ui/AssetCommands.h"
#include "assets/ui/TF4K1RDNFm.h"
#include "assets/ui/TPosFixDFm.h"
#include "assets/ui/TPsFixDFm.h"
#include "assets/ui/TStaFixFm.h"
#include "frame/data/Query.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/DataControls.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TCpyBgrDFm.h"
#include "periodend/ui/TCloseDaFm.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "reports/general/ui/LedgerReportCommands.h"
#include "reports/general/ui/TF3BListsRNFm.h"
#include "reports/general/ui/TF3CRDNFm.h"
#include "support/CommandWindows.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "treasury/ui/TNoteDialogsDlg.h"
#include "vouchers/ui/TF1C2DFm.h"
#include "vouchers/ui/TF1C3DFm.h"
#include "vouchers/ui/TF1C4DFm.h"
#include "vouchers/ui/TF1J1DFm.h"
#include "vouchers/ui/TF1J2DFm.h"
#include "vouchers/ui/TF1J4DFm.h"
#include "vouchers/ui/TLineQueryDlg.h"
#include "vouchers/ui/TPkAcjrnFm.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace qw;

namespace {

// The asset reports read their ranges in a protected member.
class AssetReport : public TF4K1RDNFm {
public:
    using TAssetReportBaseRDNFm::panelRanges;
};

// Gives an invalid date a text of its own, so that a data row can expect "(none)" for an edit left
// empty. A valid one reads like 2026-12-31.
QString dateOf(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("(none)"); }

// One masked edit: the window it stands in, the edit, and what the window
// makes of it (stores, or hands to the engine).
struct MaskedEdit {
    // Makes a new window at each call; the caller owns it.
    std::function<QWidget*()> window;
    // Finds the edit inside the window just made, so the pointer is good only as long as that
    // window lives.
    std::function<QLineEdit*(QWidget*)> edit;
    // Asked after the typing. It may work the window as well as read it, as the closing date's
    // does by clicking OK.
    std::function<QString(QWidget*)> value;
};

// The cast is unchecked: W must be the class that the same entry's window function creates, or the
// behaviour is undefined.
template <class W>
W* as(QWidget* w)
{
    return static_cast<W*>(w);
}

// The key is the name the data rows use to pick an edit. The map is built once and holds only
// functions, so no window exists until a row asks for one. A new entry is tried only when
// typedIsWhatTheWindowTakes_data() has a row with its name.
const std::map<QString, MaskedEdit>& maskedEdits()
{
    static const std::map<QString, MaskedEdit> all = {
        // Voucher maintenance hands the texts to the renumbering and the redating.
        {"凭证号码替换 number",
         {[] { return new TF1C2DFm; }, [](QWidget* w) { return as<TF1C2DFm>(w)->mkedJrnNo; },
          [](QWidget* w) { return EditMaskText(*as<TF1C2DFm>(w)->mkedJrnNo); }}},
        {"凭证号码替换 sequence",
         {[] { return new TF1C2DFm; }, [](QWidget* w) { return as<TF1C2DFm>(w)->mkedNewSeq; },
          [](QWidget* w) { return EditMaskText(*as<TF1C2DFm>(w)->mkedNewSeq); }}},
        {"凭证日期更正 number",
         {[] { return new TF1C3DFm; }, [](QWidget* w) { return as<TF1C3DFm>(w)->mkedJrnNo; },
          [](QWidget* w) { return EditMaskText(*as<TF1C3DFm>(w)->mkedJrnNo); }}},
        {"凭证日期更正 date",
         {[] { return new TF1C3DFm; }, [](QWidget* w) { return as<TF1C3DFm>(w)->mkedNewDate; },
          [](QWidget* w) { return dateOf(ParseFullDateText(EditMaskText(*as<TF1C3DFm>(w)->mkedNewDate), false)); }}},
        {"凭证科目集体替换 account",
         {[] { return new TF1C4DFm; }, [](QWidget* w) { return as<TF1C4DFm>(w)->mkedSbjNo; },
          [](QWidget* w) { return TF1C4DFm::accountOf(as<TF1C4DFm>(w)->mkedSbjNo); }}},
        {"凭证科目集体替换 month",
         {[] { return new TF1C4DFm; }, [](QWidget* w) { return as<TF1C4DFm>(w)->mkedMonth1; },
          [](QWidget* w) { return EditMaskText(*as<TF1C4DFm>(w)->mkedMonth1); }}},
        // The staged vouchers.
        {"修改凭证日期",
         {[] { return new TF1J1DFm("260105001", QDate(2026, 1, 5)); },
          [](QWidget* w) { return as<TF1J1DFm>(w)->edDate; },
          [](QWidget* w) { return dateOf(as<TF1J1DFm>(w)->date()); }}},
        {"修改会计科目",
         {[] { return new TF1J2DFm("3201"); }, [](QWidget* w) { return as<TF1J2DFm>(w)->edNew; },
          [](QWidget* w) { return as<TF1J2DFm>(w)->account(); }}},
        {"新增分录",
         {[] { return new TF1J4DFm("260105001"); }, [](QWidget* w) { return as<TF1J4DFm>(w)->edAccount; },
          [](QWidget* w) { return as<TF1J4DFm>(w)->line().account; }}},
        {"查询会计凭证",
         {[] { return new TPkAcjrnFm; }, [](QWidget* w) { return as<TPkAcjrnFm>(w)->MaskEdit1; },
          [](QWidget* w) { return EditMaskText(*as<TPkAcjrnFm>(w)->MaskEdit1); }}},
        {"凭证查询 account",
         {[] { return new TLineQueryDlg("TF1B3DFm"); }, [](QWidget* w) { return as<TLineQueryDlg>(w)->mkedValue; },
          [](QWidget* w) { return as<TLineQueryDlg>(w)->search().text; }}},
        {"明细分类帐查询 account",
         {[] { return new TLineQueryDlg("TF1GDFm"); }, [](QWidget* w) { return as<TLineQueryDlg>(w)->mkedValue; },
          [](QWidget* w) { return as<TLineQueryDlg>(w)->ledgerQuery().value; }}},
        // Notes.
        {"应收票据 票态 stage date",
         {[] { return new TStaRecFm(1); }, [](QWidget* w) { return as<TStaRecFm>(w)->mked01; },
          [](QWidget* w) { return as<TStaRecFm>(w)->choice().stageDate; }}},
        {"应收票据 票态 repay date",
         {[] { return new TStaRecFm(4); }, [](QWidget* w) { return as<TStaRecFm>(w)->mked04; },
          [](QWidget* w) { return as<TStaRecFm>(w)->choice().repayDate; }}},
        {"应付票据 票态",
         {[] { return new TStaPayFm(1); }, [](QWidget* w) { return as<TStaPayFm>(w)->mked01; },
          [](QWidget* w) { return as<TStaPayFm>(w)->choice().stageDate; }}},
        {"改到期日",
         {[] { return new TChgDueDFm(QDate(2026, 5, 1)); }, [](QWidget* w) { return as<TChgDueDFm>(w)->mked01; },
          [](QWidget* w) { return as<TChgDueDFm>(w)->dueText(); }}},
        // Assets.
        {"提列折旧 month",
         {[] { return new TPsFixDFm(nullptr); }, [](QWidget* w) { return as<TPsFixDFm>(w)->mked01; },
          [](QWidget* w) { return QString::number(as<TPsFixDFm>(w)->month()); }}},
        {"折旧传输 month",
         {[] { return new TPosFixDFm; }, [](QWidget* w) { return as<TPosFixDFm>(w)->mked01; },
          [](QWidget* w) { return QString::number(as<TPosFixDFm>(w)->month()); }}},
        {"固定资产 销帐日期",
         {[] { return new TStaFixFm; }, [](QWidget* w) { return as<TStaFixFm>(w)->mked01; },
          [](QWidget* w) { return as<TStaFixFm>(w)->writeOffText(); }}},
        {"资产报表 account",
         {[] { return new AssetReport; }, [](QWidget* w) { return as<AssetReport>(w)->mkedSbjNo1; },
          [](QWidget* w) { return as<AssetReport>(w)->panelRanges().accountFrom; }}},
        // Chart, budgets, closing date, reports.
        {"会计科目 科目代号",
         {[] { return new TACSBJFm; }, [](QWidget* w) { return as<TACSBJFm>(w)->wwDBEdit1; },
          [](QWidget* w) { return as<TACSBJFm>(w)->wwDBEdit1->controlText(); }}},
        {"拷贝去年预算 ratio",
         {[] { return new TCpyBgrDFm; }, [](QWidget* w) { return as<TCpyBgrDFm>(w)->mked01; },
          [](QWidget* w) { return as<TCpyBgrDFm>(w)->Choice().ratioText; }}},
        {"关帐日期",
         {[] { return new TCloseDaFm; }, [](QWidget* w) { return as<TCloseDaFm>(w)->mkedCloseDa; },
          [](QWidget* w) {
              auto* d = as<TCloseDaFm>(w);
              // The choice is confirmed first, and the date then read is the one the window
              // settled on, not the text in the edit.
              d->bbtnOK->click();
              return dateOf(d->chosenDate());
          }}},
        {"日记簿 account",
         {[] { return new TF3CRDNFm; }, [](QWidget* w) { return as<TF3CRDNFm>(w)->mkedSbjNo1; },
          [](QWidget* w) { return as<TF3CRDNFm>(w)->panelOptions().accountFrom; }}},
        {"会计科目表 account",
         {[] { return new TF3B5RNFm; }, [](QWidget* w) { return as<TF3B5RNFm>(w)->codeFrom; },
          [](QWidget* w) { return as<TF3B5RNFm>(w)->panelOptions().codeFrom; }}},
    };
    return all;
}

} // namespace

// Two table-driven tests. The first makes a single window, types into one edit and compares what
// the window makes of it; the window is never shown. The second opens the report windows by
// command and follows the keyboard focus, so it needs a shown and active window. Test data and
// port are made once for all rows, so what one row stores is still there for the next.
class TstMaskedInputs : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
    }
    // Taken down in the reverse order of their making.
    void cleanupTestCase()
    {
        port.reset();
        root.reset();
    }

    // The typed text holds only the keys a user presses; the separators come from the mask. A new
    // row needs an edit name that is also a key of maskedEdits().
    void typedIsWhatTheWindowTakes_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        // The names hold Chinese characters, so they are read as UTF-8; the edit's name must come
        // out equal to its key in the map.
        const auto row = [](const char* edit, const char* typed, const char* value) {
            QTest::addRow("%s: %s", edit, typed) << QString::fromUtf8(edit) << QString::fromUtf8(typed)
                                                 << QString::fromUtf8(value);
        };
        // Dates: two of them hold every digit.
        // An edit left empty hands on nothing: no separators, no blanks.
        for (const char* edit : {"应收票据 票态 stage date", "应收票据 票态 repay date", "应付票据 票态", "改到期日",
                                 "固定资产 销帐日期"}) {
            // These windows hand on a text, so the separators of the mask are part of the expected
            // value.
            row(edit, "20261231", "2026/12/31");
            row(edit, "19870524", "1987/05/24");
            // Also holds for 改到期日, which is created with 2026-05-01: the edit is cleared before
            // the typing.
            row(edit, "", "");
        }
        for (const char* edit : {"凭证日期更正 date", "修改凭证日期", "关帐日期"}) {
            // These windows are compared through a QDate, hence the ISO form with dashes instead
            // of the slashes above.
            row(edit, "20261231", "2026-12-31");
            row(edit, "19870524", "1987-05-24");
            row(edit, "20261220", "2026-12-20");
            row(edit, "", "(none)");
        }
        // Accounts: all ten digits, and the letters a sub-account may hold.
        for (const char* edit : {"凭证科目集体替换 account", "修改会计科目", "新增分录", "凭证查询 account",
                                 "明细分类帐查询 account", "资产报表 account", "会计科目 科目代号", "日记簿 account",
                                 "会计科目表 account"}) {
            // Each of the ten digits occurs once, so a mask that drops any one of them changes the
            // result.
            row(edit, "1098765432", "1098765432");
            // Capitals, small letters and the hyphen must come through unchanged, with no change
            // of case.
            row(edit, "3201aZ-x", "3201aZ-x");
            // Shorter than the mask: the places left open must not come back as blanks.
            row(edit, "1131", "1131");
            row(edit, "", "");
        }
        // Numbers.
        row("凭证号码替换 number", "109876543", "109876543");
        row("凭证号码替换 number", "261231005", "261231005");
        row("凭证号码替换 sequence", "100", "100");
        row("凭证日期更正 number", "261231005", "261231005");
        // The first place takes a letter as well as a digit.
        row("查询会计凭证", "B51231010", "B51231010");
        row("查询会计凭证", "261231009", "261231009");
        row("凭证科目集体替换 month", "10", "10");
        // This window hands on the text, so the leading zero stays.
        row("凭证科目集体替换 month", "01", "01");
        row("提列折旧 month", "10", "10");
        // Here month() gives a number, so "01" comes back as "1". The "10" above would also read
        // "1" if its zero were lost.
        row("折旧传输 month", "01", "1");
        row("拷贝去年预算 ratio", "109", "109");
        row("拷贝去年预算 ratio", "100", "100");
    }
    void typedIsWhatTheWindowTakes()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        // Looked up with find, not at(), so that a misspelt name fails with that name instead of
        // throwing.
        const auto it = maskedEdits().find(edit);
        QVERIFY2(it != maskedEdits().end(), qPrintable(edit));
        std::unique_ptr<QWidget> w(it->second.window());
        QLineEdit* e = it->second.edit(w.get());
        QVERIFY(e);
        // Without a mask an edit would take any key, and the comparison at the end would say
        // nothing about masks.
        QVERIFY2(!e->inputMask().isEmpty(), "the edit has its mask");
        // Some stand disabled until the window is edited.
        e->setEnabled(true);
        // A read-only edit would ignore the keys.
        e->setReadOnly(false);
        // Removes what the window filled in. The cursor then goes to the first place, because with
        // a mask typing starts where the cursor stands.
        e->clear();
        e->setCursorPosition(0);
        // The keys are sent straight to the edit, so it needs neither focus nor a visible window.
        QTest::keyClicks(e, typed);
        QCOMPARE(it->second.value(w.get()), value);
    }

    // A ten-place account typed into a report window's account edit stays
    // there for nine keys and moves on after the tenth, whole: the edit's
    // point was counted twice, so the keys moved on after the ninth, whose
    // nine places opened the account picker and the tenth key was lost.
    void aFullAccountMovesOnAfterItsLastPlace_data()
    {
        QTest::addColumn<QString>("command");
        // The windows whose conditions take accounts.
        for (const char* c : {"F3CAc", "F3E1Ac", "F3E2Ac", "F3E3Ac", "F3E4Ac", "F3F1Ac", "F3B5Ac", "F4K1Ac", "F4K4Ac",
                              "F4L1Ac", "F4L2Ac", "F4L3Ac", "F4M2Ac"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void aFullAccountMovesOnAfterItsLastPlace()
    {
        QFETCH(QString, command);
        const QString account = QStringLiteral("1101010101");
        const auto db = root->yearDb();
        // The data root is shared by all rows of this test, so only the first one to get here
        // inserts the account.
        if (!Query(db, "ACSBJ").where(Cond::eq("SBJ_NO", account)).exists()) {
            InsertRow(db, "ACSBJ", {{"SBJ_NO", account}, {"SBJ_NAME", QStringLiteral("北京分行")}});
            InsertRow(db, "ACC12", {{"SBJ_NO", account}, {"ID2_FLAG", "2"}});
        }
        // Only commands registered by these three functions can be opened here. A row for a
        // command from elsewhere needs its register function added.
        QList<WindowCommand> registered = qwtest::registeredCommands(registerLedgerReportCommands);
        registered += qwtest::registeredCommands(registerAnalysisReportCommands);
        registered += qwtest::registeredCommands(registerAssetCommands);
        std::unique_ptr<QWidget> w = qwtest::openCommandWindow(registered, command);
        QVERIFY(w);
        w->resize(1000, 700);
        w->show();
        // A widget has the keyboard focus only in the active window, so every hasFocus() below
        // depends on this.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QList<QLineEdit*> edits;
        // Account edits are recognised by the mask kept in their property, not by name. Hidden and
        // disabled ones are left out, since they cannot take the focus.
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->property(kEditMaskProperty).toString() == AccountEditMask(false) && e->isVisible() && e->isEnabled())
                edits << e;
        // Without this a window with no matching edit would pass, as the loop would not run at
        // all.
        QVERIFY(!edits.isEmpty());
        // A picker or any other dialog opened on the way is noted and closed.
        QStringList dialogs;
        // A modal dialog run by a key press would hold up the test, but its own event loop still
        // fires this timer, which closes it. The timer is declared after the list it fills, so it
        // is gone before the list is.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&dialogs] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogs << d->windowTitle();
                d->reject();
            }
        });
        watch.start(20);
        // Messages from opening the window do not count, only those that come while typing.
        port->clear();
        for (QLineEdit* e : edits) {
            e->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(e->hasFocus());
            e->clear();
            e->setCursorPosition(0);
            // Nine of the ten digits, "110101010". The focus is checked after each key, so a
            // failure names the text at which the edit was left.
            for (QChar c : account.chopped(1)) {
                QTest::keyClick(e, c.toLatin1());
                QVERIFY2(e->hasFocus(), qPrintable(e->objectName() + " left after " + e->text()));
            }
            QTest::keyClick(e, account.back().toLatin1());
            QVERIFY2(!e->hasFocus(), qPrintable(e->objectName()));
            // The text on screen has eleven characters, ten places and the point. AccountEditText
            // gives the account back without the point, "1101010101".
            QCOMPARE(e->text(), QStringLiteral("1101.010101"));
            QCOMPARE(AccountEditText(*e), account);
        }
        // Lets calls queued by the last change of focus run before dialogs and messages are looked
        // at.
        QCoreApplication::processEvents();
        // Comparing with an empty list, not just its size, prints the titles of the dialogs that
        // came up.
        QCOMPARE(dialogs, QStringList());
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
    }
};

QTEST_MAIN(TstMaskedInputs)
#include "tst_maskedinputs.moc"
