// The command table and its launchers: every function number and right code,
// the launch of every command with and without its right, reuse of open
// child windows, confirmations, exclusive runs and commands this build lacks.
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/shell/SessionHooks.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// The same text goes into SYSPAR.CUS_AB in initTestCase and into CompanyCode in init, so the
// session and the stored company record name the same company. Change it only here, or the two
// drift apart.
const QString kCompany = QStringLiteral("甲公司");
// Compared character for character with what the launcher sends to the test port, so a changed
// wording in the program fails the refusal tests.
const QString kRefused = QStringLiteral("错误: 权限不足");

// Child windows and modal windows as plain objects named after their class.
class FakeHost : public WindowHost {
public:
    // Owning list: closeAll deletes what stands in it. A test that puts in an object it owns
    // itself must take it out again before closeAll runs.
    QList<QObject*> open;
    // Keeps show, front and modal in the order they happened, which lets a test tell a new window
    // from a reused one, as in "show TF3CRDNFm" followed later by "front TF3CRDNFm".
    QStringList events;
    int beeps = 0;
    // Stands in for the time a modal window is on screen. It receives the live window, may read
    // the data at that moment, and may throw to play a window that fails.
    std::function<void(QObject*)> duringModal;

    // Hands out a copy of the list, so a caller can walk it while showChild adds to the original.
    QList<QObject*> childWindows() override { return open; }
    // The window joins the open list here, and that is what makes the next launch of the same
    // command find it. From now on the host frees it.
    void showChild(QObject* w) override
    {
        open << w;
        events << QStringLiteral("show ") + w->objectName();
    }
    // Leaves the open list alone, since the window must already be in it; only the log entry shows
    // that reuse took place.
    void bringForward(QObject* w) override { events << QStringLiteral("front ") + w->objectName(); }
    // The window is neither put into the open list nor deleted here. Freeing it stays with the
    // launcher, which modalWindowIsFreed checks.
    void runModal(QObject* w) override
    {
        // Logged before the hook runs, so the entry exists even when the hook throws.
        events << QStringLiteral("modal ") + w->objectName();
        // Calling an empty std::function throws std::bad_function_call, and most tests set no
        // hook.
        if (duringModal)
            duringModal(w);
    }
    void beep() override { ++beeps; }
    void closeAll()
    {
        // qDeleteAll frees the objects but leaves their pointers in the list, so the clear must
        // follow at once. A second call then finds an empty list and does nothing, which cleanup
        // relies on after tests that closed the windows themselves.
        qDeleteAll(open);
        open.clear();
    }
};

// The launch of a row in words: "child T…", "modal close exclusive T…", "run …".
QString launchOf(const CommandRow& r)
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when a launch kind is added. A value outside the enum falls through to the empty string
    // at the end, which matches no expected launch.
    switch (r.kind) {
    case LaunchKind::None:
        return QStringLiteral("none");
    case LaunchKind::Frame:
        return QStringLiteral("frame");
    case LaunchKind::Run:
        return QStringLiteral("run ") + CommandTarget(r);
    case LaunchKind::Modal: {
        // The flags are written in a fixed order, close before exclusive, whatever their bit
        // values. A row with both reads "modal close exclusive TYrCheckFm", one with CloseOthers
        // alone "modal close TSelAcYrFm".
        QString s = QStringLiteral("modal");
        if (r.flags & CloseOthers)
            s += QStringLiteral(" close");
        if (r.flags & Exclusive)
            s += QStringLiteral(" exclusive");
        return s + QLatin1Char(' ') + CommandTarget(r);
    }
    case LaunchKind::Child: {
        // The target comes first and the extras follow in fixed order: second window, confirm,
        // taxreturns. The expected strings in the data must keep to it, for example "child
        // TF1C1RDFm confirm".
        QString s = QStringLiteral("child ") + CommandTarget(r);
        if (r.flags & DebitCreditVariant)
            s += QLatin1Char('/') + QString::fromLatin1(r.altTarget);
        // Looks at the first character, so a row without a question must hold an empty string and
        // not a null pointer.
        if (*r.confirmation)
            s += QStringLiteral(" confirm");
        if (r.flags & NeedsTaxReturns)
            s += QStringLiteral(" taxreturns");
        return s;
    }
    }
    return QString();
}

// Builds a right string of 250 characters with a single one in it. Codes count from 1 and string
// positions from 0, so code 19 sets position 18. The code must lie between 1 and 250; 0 would
// index before the string.
QString onlyRight(int code)
{
    QString s(250, QLatin1Char('0'));
    s[code - 1] = QLatin1Char('1');
    return s;
}

// The counterpart of onlyRight: everything granted but one code. A refusal under this string can
// come only from that code, which shows that the command asks for the right it claims. The range
// is the same, 1 to 250.
QString allButRight(int code)
{
    QString s(250, QLatin1Char('1'));
    s[code - 1] = QLatin1Char('0');
    return s;
}

} // namespace

class TstCommandTable : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    // Made anew for each test, so messages and prepared answers never carry over from one test to
    // the next.
    std::unique_ptr<qwtest::TestPort> port;
    // Lives as long as the test object, unlike the port, so its windows, log and hook must be
    // emptied by hand in cleanup. The launcher gets only its address.
    FakeHost host;
    QStringList created, ran, filled;

    // Written only when changed: the many rows of the walk stay quick.
    void setRights(const QString& prights)
    {
        // Rests on the CLERK row that initTestCase inserts, the same user that init puts into
        // CurrentUserName.
        if (Query(root->companyDb(), "VGPASS").select({"PRIGHTS"}).where(Cond::eq("USER_NAME", "CLERK")).scalar()
            == prights)
            return;
        Update(root->companyDb(), "VGPASS").set("PRIGHTS", prights).where(Cond::eq("USER_NAME", "CLERK")).exec();
    }
    // Reads the stored value on each call and keeps nothing, so a hook that calls it while a modal
    // window is open sees the mark of that moment.
    int tuser() { return Query(root->companyDb(), "SYSPAR").select({"TUSER"}).scalar().toInt(); }
    void setTuser(int n)
    {
        if (tuser() != n)
            Update(root->companyDb(), "SYSPAR").set("TUSER", n).exec();
    }

    // Every window and procedure of the table, registered as a stand-in.
    void registerAll()
    {
        for (const CommandRow& r : CommandRows()) {
            for (const char* t : {r.target, r.altTarget}) {
                const QString name = QString::fromLatin1(t);
                // Rows without a window, and rows without a second one, have nothing to register.
                // A null pointer would also end here, as fromLatin1 turns it into an empty string.
                if (name.isEmpty())
                    continue;
                // The kind of the row decides between procedure and window factory, so a Run
                // command lands in ran and the others in created. The name is captured by value
                // because the loop variable is gone when the lambda is called.
                if (r.kind == LaunchKind::Run) {
                    RegisterCommandProcedure(name, [this, name] { ran << name; });
                } else {
                    // Stays empty for other windows, so filled can only ever hold the gap report.
                    AfterOpenHook after;
                    if (name == QLatin1String("TF1C1RDFm"))
                        after = [this](QObject* w) { filled << w->objectName(); };
                    // The object has no parent. A child window is freed through the open list of
                    // the host, a modal one by the launcher.
                    RegisterCommandTarget(name, [this, name] {
                        auto* o = new QObject;
                        o->setObjectName(name);
                        // Noted when the window is built, not when it is shown. An empty list
                        // therefore proves that a refused command did not even construct its
                        // window.
                        created << name;
                        return o;
                    }, after);
                }
            }
        }
    }
    // Window factories and procedures are removed by the same call, since a name may be registered
    // as either. Besides ending each test, it gives commandNotInThisBuild a build with no targets
    // at all.
    void forgetAll()
    {
        for (const CommandRow& r : CommandRows())
            for (const char* t : {r.target, r.altTarget})
                UnregisterCommandTarget(QString::fromLatin1(t));
    }
    void resetRecords()
    {
        // Closing the windows is more than tidying: a window left over would be reused instead of
        // created, and commands that need the others closed would refuse.
        host.closeAll();
        host.events.clear();
        host.beeps = 0;
        created.clear();
        ran.clear();
        filled.clear();
        port->clear();
    }

private Q_SLOTS:
    // One data root for all: every test sets back what it changes.
    void initTestCase()
    {
        // Must come first, because the inserts below and each init work on the databases it
        // provides.
        root = std::make_unique<qwtest::TestDataRoot>();
        // Only the name is given; PRIGHTS is filled by setRights in init before a command is
        // launched.
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}});
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", kCompany).exec();
    }
    // Runs after the last cleanup, when no test needs the databases any more.
    void cleanupTestCase() { root.reset(); }
    void init()
    {
        port = std::make_unique<qwtest::TestPort>();
        // Starts from all 250 rights, so a test that is not about rights never meets a refusal;
        // the others narrow the string themselves.
        setRights(QString(250, QLatin1Char('1')));
        // One user on is the state in which the system check may run. exclusiveRun shows that a
        // value of 2 makes it refuse.
        setTuser(1);
        // taxReturnsFirst empties this table in the shared data root. Without a row here F4I6Ac
        // would be refused in rightIsChecked for lack of returns and not for lack of the right.
        // The check for existing rows avoids a second "0001".
        if (!Query(root->yearDb(), "TAX40").exists())
            InsertRow(root->yearDb(), "TAX40", {{"X40_NO", "0001"}});
        CompanyCode = kCompany;
        CurrentUserName = QStringLiteral("CLERK");
        // Fixes the entry style, so ACJRNAc starts out with TACJRNFm and not TAcjrxFm.
        UseDebitCreditEntry = false;
        SetCommandWindowHost(&host);
        // The operation guide counts as an open child window.
        Session.childWindowCount = [this] { return int(host.open.size()) + 1; };
        // The tests that go by number, through FunctionCommand and ExecuteFunction, look into the
        // slots filled here.
        BuildFunctionTable();
        // Repeated for each test because some tests remove targets or replace them, such as the
        // throwing TYrCheckFm in exclusiveRun.
        registerAll();
    }
    // Also runs after a failed check, which leaves the test function early, so it assumes nothing
    // about how far the test got: windows may be open, a hook set, targets replaced.
    void cleanup()
    {
        forgetAll();
        host.closeAll();
        host.events.clear();
        // The hooks capture local variables of the test by reference. Those are gone by now, so a
        // hook left in place would write to dead storage on the next modal launch.
        host.duringModal = nullptr;
        SetCommandWindowHost(nullptr);
        // Fresh hooks drop the window counter, whose lambda holds the test object.
        Session = SessionHooks();
        created.clear();
        ran.clear();
        filled.clear();
        UseDebitCreditEntry = false;
        port.reset();
    }

    // The tag of each row is the command name, which the tests read back to find the command. An
    // empty number list means the command has no function number, an empty right that it asks for
    // none, and the launch is worded as launchOf writes it. rightIsChecked uses the same rows, so
    // a new command listed here gets both tests.
    void commandTable_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("launch");
        // The one command with two windows; the name after the slash is used with debit-credit
        // entry.
        QTest::newRow("ACJRNAc") << QList<int>{1} << QStringLiteral("&A 凭证建档作业") << QStringLiteral("001") << QStringLiteral("child TACJRNFm/TAcjrxFm");
        // Needs the other windows closed but sets no maintenance mark; closeOthersWithoutMark
        // follows this command.
        QTest::newRow("SelAcYrAc") << QList<int>{2} << QStringLiteral("&D 会计年度切换") << QStringLiteral("002") << QStringLiteral("modal close TSelAcYrFm");
        QTest::newRow("F1EAc") << QList<int>{3} << QStringLiteral("&E 日记帐查询") << QStringLiteral("003") << QStringLiteral("child TF1EDFm");
        QTest::newRow("F1FAc") << QList<int>{4} << QStringLiteral("&F 现金簿查询") << QStringLiteral("004") << QStringLiteral("child TF1FDFm");
        QTest::newRow("F1GAc") << QList<int>{5} << QStringLiteral("&G 明细分类帐查询") << QStringLiteral("005") << QStringLiteral("child TF1GDFm");
        QTest::newRow("F1HAc") << QList<int>{6} << QStringLiteral("&H 总分类帐查询") << QStringLiteral("006") << QStringLiteral("child TF1HDFm");
        QTest::newRow("F1IAc") << QList<int>{7} << QStringLiteral("&I  专案查询") << QStringLiteral("007") << QStringLiteral("child TF1IDFm");
        QTest::newRow("TacjrmAc") << QList<int>{8} << QStringLiteral("&J  进销存凭证编修") << QStringLiteral("008") << QStringLiteral("child TTACJRMFm");
        // A procedure and not a window: the name after "run" is the one it is registered under,
        // and its launch shows up in ran.
        QTest::newRow("posTjrmAc") << QList<int>{9} << QStringLiteral("&K 进销存凭证过帐") << QStringLiteral("009") << QStringLiteral("run PostTransferVouchers");
        QTest::newRow("AcdspAc") << QList<int>{10} << QStringLiteral("&A 标准摘要建档") << QStringLiteral("010") << QStringLiteral("child TACDSPFm");
        QTest::newRow("DepartAc") << QList<int>{11} << QStringLiteral("&B 部门建档") << QStringLiteral("011") << QStringLiteral("child TDEPARTFm");
        QTest::newRow("AcprjAc") << QList<int>{12} << QStringLiteral("&C 专案建档") << QStringLiteral("012") << QStringLiteral("child TACPRJFm");
        QTest::newRow("AcmidAc") << QList<int>{13} << QStringLiteral("&D 会计类别") << QStringLiteral("013") << QStringLiteral("child TACMIDFm");
        QTest::newRow("ACSBJAc") << QList<int>{14} << QStringLiteral("&E 会计科目") << QStringLiteral("014") << QStringLiteral("child TACSBJFm");
        QTest::newRow("ACBGMAc") << QList<int>{15} << QStringLiteral("&G 预算资料建档") << QStringLiteral("015") << QStringLiteral("child TACBGMFm");
        QTest::newRow("AcadrAc") << QList<int>{16} << QStringLiteral("&G 一般资产建档") << QStringLiteral("016") << QStringLiteral("child TFXFIXRFm");
        QTest::newRow("IvcusAc") << QList<int>{17} << QStringLiteral("&I 客户主档") << QStringLiteral("017") << QStringLiteral("child TIvcusFm");
        QTest::newRow("IvvdrAc") << QList<int>{18} << QStringLiteral("&J 厂商主档") << QStringLiteral("018") << QStringLiteral("child TIvvdrFm");
        QTest::newRow("ACPRDAc") << QList<int>{19} << QStringLiteral("&L 期初单品建档") << QStringLiteral("019") << QStringLiteral("child TACPRDFm");
        QTest::newRow("AcmatAc") << QList<int>{20} << QStringLiteral("&M 期初料品建档") << QStringLiteral("020") << QStringLiteral("child TACMATFm");
        QTest::newRow("F3AAc") << QList<int>{21} << QStringLiteral("&A 凭证批次列印") << QStringLiteral("021") << QStringLiteral("child TF3ARDFm");
        QTest::newRow("F3CAc") << QList<int>{22} << QStringLiteral("&C 日记簿") << QStringLiteral("022") << QStringLiteral("child TF3CRDNFm");
        QTest::newRow("F3GAc") << QList<int>{23} << QStringLiteral("&D 损益表") << QStringLiteral("023") << QStringLiteral("child TF3GRDNFm");
        QTest::newRow("F3HAc") << QList<int>{24} << QStringLiteral("&H 部门损益表") << QStringLiteral("024") << QStringLiteral("child TF3HRDNFm");
        QTest::newRow("F3IAc") << QList<int>{25} << QStringLiteral("&D 资产负债表") << QStringLiteral("025") << QStringLiteral("child TF3IRDNFm");
        QTest::newRow("F3JAc") << QList<int>{26} << QStringLiteral("&J 类别年度合计") << QStringLiteral("026") << QStringLiteral("child TF3JRDNFm");
        QTest::newRow("F4AAc") << QList<int>{27} << QStringLiteral("&A 收入分析表") << QStringLiteral("027") << QStringLiteral("child TF4ARDNFm");
        QTest::newRow("F4BAc") << QList<int>{28} << QStringLiteral("&B 费用分析表") << QStringLiteral("028") << QStringLiteral("child TF4BRDNFm");
        QTest::newRow("CKRECAc") << QList<int>{29} << QStringLiteral("&A 应收票据建档") << QStringLiteral("029") << QStringLiteral("child TCKRECFm");
        QTest::newRow("CKPAYAc") << QList<int>{30} << QStringLiteral("&B 应付票据建档") << QStringLiteral("030") << QStringLiteral("child TCKPAYFm");
        QTest::newRow("TAXOUAc") << QList<int>{31} << QStringLiteral("&C 销项税额申报档") << QStringLiteral("031") << QStringLiteral("child TTAXOUFm");
        QTest::newRow("TaxInAc") << QList<int>{32} << QStringLiteral("&D 进项税额申报档") << QStringLiteral("032") << QStringLiteral("child TTAXINFm");
        QTest::newRow("FXCLAAc") << QList<int>{33} << QStringLiteral("&E 固定资产分类") << QStringLiteral("033") << QStringLiteral("child TFXCLAFm");
        QTest::newRow("FxfixAc") << QList<int>{34} << QStringLiteral("&F 固定资产建档") << QStringLiteral("034") << QStringLiteral("child TFXFIXFm");
        QTest::newRow("AcdolAc") << QList<int>{35} << QStringLiteral("&H 币别建档") << QStringLiteral("035") << QStringLiteral("child TACDOLFm");
        QTest::newRow("AcforAc") << QList<int>{36} << QStringLiteral("&H 外币期初建档") << QStringLiteral("036") << QStringLiteral("child TACFORFm");
        QTest::newRow("AcfioAc") << QList<int>{37} << QStringLiteral("&I  外币收支建档") << QStringLiteral("037") << QStringLiteral("child TACFIOFm");
        QTest::newRow("ACC12Ac") << QList<int>{38} << QStringLiteral("&F 资产负债管制档") << QStringLiteral("038") << QStringLiteral("child TACC12Fm");
        QTest::newRow("Acprj2Ac") << QList<int>{39} << QStringLiteral("&J 专案期初建档") << QStringLiteral("039") << QStringLiteral("child TACPRJ2Fm");
        QTest::newRow("dbIdxAc") << QList<int>{40} << QStringLiteral("&A 资料库整档") << QStringLiteral("040") << QStringLiteral("run ReindexDatabase");
        QTest::newRow("BackupAc") << QList<int>{41} << QStringLiteral("&B 资料备份作业") << QStringLiteral("041") << QStringLiteral("run BackupData");
        QTest::newRow("YrCloseAc") << QList<int>{42} << QStringLiteral("&E 年度结转") << QStringLiteral("042") << QStringLiteral("modal TYrCloseFm");
        // The only row that is both close and exclusive: no other window, no other user, and the
        // company marked while it runs.
        QTest::newRow("YrCheckAc") << QList<int>{43} << QStringLiteral("&E 系统侦错") << QStringLiteral("043") << QStringLiteral("modal close exclusive TYrCheckFm");
        QTest::newRow("VgpassAc") << QList<int>{44} << QStringLiteral("&G 权限密码设定") << QStringLiteral("044") << QStringLiteral("child TVgpassFm");
        QTest::newRow("KbLockAc") << QList<int>{45} << QStringLiteral("&B 键盘锁定") << QStringLiteral("045") << QStringLiteral("run ShowKeyboardLock");
        QTest::newRow("RestoreAc") << QList<int>{46} << QStringLiteral("&I 资料回存作业") << QStringLiteral("046") << QStringLiteral("run RestoreData");
        QTest::newRow("AcprAc") << QList<int>{47} << QStringLiteral("&K 资金预估作业") << QStringLiteral("047") << QStringLiteral("child TACPRFm");
        QTest::newRow("Acck1Ac") << QList<int>{48} << QStringLiteral("&L 票据贴现作业") << QStringLiteral("048") << QStringLiteral("child TACCK1Fm");
        QTest::newRow("VGViewAc") << QList<int>{49} << QStringLiteral("&A 系统进出记录") << QStringLiteral("049") << QStringLiteral("child TVGViewFm");
        QTest::newRow("BadOutAc") << QList<int>{50} << QStringLiteral("&B 非法离开系统明细") << QStringLiteral("050") << QStringLiteral("child TBadOutFm");
        QTest::newRow("ErrRepAc") << QList<int>{51} << QStringLiteral("&C 系统错误查询及列表") << QStringLiteral("051") << QStringLiteral("child TErrRepFm");
        QTest::newRow("F1B1Ac") << QList<int>{52} << QStringLiteral("&A 固定金额查询") << QStringLiteral("052") << QStringLiteral("child TF1B1DFm");
        QTest::newRow("F1B2Ac") << QList<int>{53} << QStringLiteral("&B 进销存单据查询") << QStringLiteral("053") << QStringLiteral("child TF1B2DFm");
        QTest::newRow("F1B3Ac") << QList<int>{54} << QStringLiteral("&C 科目＋金额查询") << QStringLiteral("054") << QStringLiteral("child TF1B3DFm");
        QTest::newRow("F1B4Ac") << QList<int>{55} << QStringLiteral("&D 进货发票查询") << QStringLiteral("055") << QStringLiteral("child TF1B4DFm");
        QTest::newRow("F1B5Ac") << QList<int>{56} << QStringLiteral("&E 销货发票查询") << QStringLiteral("056") << QStringLiteral("child TF1B5DFm");
        QTest::newRow("F1B6Ac") << QList<int>{57} << QStringLiteral("&F 应收票据查询") << QStringLiteral("057") << QStringLiteral("child TF1B6DFm");
        QTest::newRow("F1B7Ac") << QList<int>{58} << QStringLiteral("&G 应付票据查询") << QStringLiteral("058") << QStringLiteral("child TF1B7DFm");
        // The only row with a question, so the only one for which rightIsChecked prepares an
        // answer.
        QTest::newRow("F1C1Ac") << QList<int>{59} << QStringLiteral("&A 凭证跳号查询") << QStringLiteral("059") << QStringLiteral("child TF1C1RDFm confirm");
        QTest::newRow("F1C2Ac") << QList<int>{60} << QStringLiteral("&B 凭证号码替换(同日期)") << QStringLiteral("060") << QStringLiteral("child TF1C2DFm");
        QTest::newRow("F1C3Ac") << QList<int>{61} << QStringLiteral("&C 凭证日期更正") << QStringLiteral("061") << QStringLiteral("child TF1C3DFm");
        QTest::newRow("F1C4Ac") << QList<int>{62} << QStringLiteral("&D 凭证科目集体替换") << QStringLiteral("062") << QStringLiteral("child TF1C4DFm");
        QTest::newRow("F1C5Ac") << QList<int>{63} << QStringLiteral("&E 凭证集体删除") << QStringLiteral("063") << QStringLiteral("child TF1C5DFm");
        // The numbers jump from 63 to 65; slot 64 stays empty, and functionSlots expects
        // ExecuteFunction(64) to return false.
        QTest::newRow("SameAbAc") << QList<int>{65} << QStringLiteral("&F Ａ帐Ｂ帐同步") << QStringLiteral("065") << QStringLiteral("run ShowSameABForm");
        QTest::newRow("SysparAc") << QList<int>{66} << QStringLiteral("&A 公司资料建档") << QStringLiteral("066") << QStringLiteral("child TSYSPARFm");
        QTest::newRow("AccparAc") << QList<int>{67} << QStringLiteral("&B 会计参数档") << QStringLiteral("067") << QStringLiteral("modal close TACCPARFm");
        QTest::newRow("CloseDaAc") << QList<int>{68} << QStringLiteral("&C 关帐日期设定") << QStringLiteral("068") << QStringLiteral("run SetClosingDate");
        QTest::newRow("PreTaxAc") << QList<int>{69} << QStringLiteral("&D 预计所得税输入") << QStringLiteral("069") << QStringLiteral("run ShowEstimatedTax");
        QTest::newRow("F3B1Ac") << QList<int>{70} << QStringLiteral("&A 标准摘要表") << QStringLiteral("070") << QStringLiteral("child TF3B1RNFm");
        QTest::newRow("F3B2Ac") << QList<int>{71} << QStringLiteral("&B 部门明细表") << QStringLiteral("071") << QStringLiteral("child TF3B2RNFm");
        QTest::newRow("F3B3Ac") << QList<int>{72} << QStringLiteral("&C 专案明细表") << QStringLiteral("072") << QStringLiteral("child TF3B3RNFm");
        QTest::newRow("F3B4Ac") << QList<int>{73} << QStringLiteral("&D 会计类别列表") << QStringLiteral("073") << QStringLiteral("child TF3B4RNFm");
        QTest::newRow("F3B5Ac") << QList<int>{74} << QStringLiteral("&E 会计科目列表") << QStringLiteral("074") << QStringLiteral("child TF3B5RNFm");
        QTest::newRow("F3B6Ac") << QList<int>{75} << QStringLiteral("&F 客户资料列表") << QStringLiteral("075") << QStringLiteral("child TF3B6RDNFm");
        QTest::newRow("F3B7Ac") << QList<int>{76} << QStringLiteral("&G 厂商资料列表") << QStringLiteral("076") << QStringLiteral("child TF3B7RDNFm");
        QTest::newRow("F3B8Ac") << QList<int>{77} << QStringLiteral("&I 一般资产列表") << QStringLiteral("077") << QStringLiteral("child TF3B8RDNFm");
        QTest::newRow("F3B9Ac") << QList<int>{78} << QStringLiteral("&J  期初单品列表") << QStringLiteral("078") << QStringLiteral("child TF3B9RDNFm");
        QTest::newRow("F3BAAc") << QList<int>{79} << QStringLiteral("&K  期初料品列表") << QStringLiteral("079") << QStringLiteral("child TF3BARDNFm");
        QTest::newRow("F3D1Ac") << QList<int>{80} << QStringLiteral("&A 现金簿") << QStringLiteral("080") << QStringLiteral("child TF3D1RDNFm");
        QTest::newRow("F3D2Ac") << QList<int>{81} << QStringLiteral("&B 零用金簿") << QStringLiteral("081") << QStringLiteral("child TF3D2RDNFm");
        QTest::newRow("F3E1Ac") << QList<int>{82} << QStringLiteral("&A 明细分类帐") << QStringLiteral("082") << QStringLiteral("child TF3E1RDNFm");
        QTest::newRow("F3E2Ac") << QList<int>{83} << QStringLiteral("&B 总分类帐") << QStringLiteral("083") << QStringLiteral("child TF3E2RDNFm");
        QTest::newRow("F3F1Ac") << QList<int>{84} << QStringLiteral("&A 余额式试算表") << QStringLiteral("084") << QStringLiteral("child TF3F1RDNFm");
        QTest::newRow("F3F2Ac") << QList<int>{85} << QStringLiteral("&B 合计式试算表") << QStringLiteral("085") << QStringLiteral("child TF3F2RDNFm");
        QTest::newRow("F4C1Ac") << QList<int>{86} << QStringLiteral("&C 营业成本明细表") << QStringLiteral("086") << QStringLiteral("child TF4C1RDNFm");
        // Holds slot 87 although it launches nothing and has no right. A filled slot therefore
        // does not mean that something opens.
        QTest::newRow("CsttblAc") << QList<int>{87} << QStringLiteral("&B 公式设定") << QStringLiteral("") << QStringLiteral("none");
        // The window is named after TF4D2 while the command is F4D1, so a target cannot be worked
        // out from the command name.
        QTest::newRow("F4D1Ac") << QList<int>{88} << QStringLiteral("&A 财务比率分析表") << QStringLiteral("088") << QStringLiteral("child TF4D2RDNFm");
        QTest::newRow("FintblAc") << QList<int>{89} << QStringLiteral("&B 公式设定") << QStringLiteral("089") << QStringLiteral("child TFINTBLNFm");
        QTest::newRow("F4O1Ac") << QList<int>{90} << QStringLiteral("&A 现金流量分析表") << QStringLiteral("090") << QStringLiteral("child TF4O1NFm");
        QTest::newRow("CfltblAc") << QList<int>{91} << QStringLiteral("&B 公式设定") << QStringLiteral("091") << QStringLiteral("child TCFLTBLNFm");
        QTest::newRow("F4E1Ac") << QList<int>{92} << QStringLiteral("&A 专案进料明细表") << QStringLiteral("092") << QStringLiteral("child TF4E1RDNFm");
        QTest::newRow("F4E2Ac") << QList<int>{93} << QStringLiteral("&B 专案进料分析表") << QStringLiteral("093") << QStringLiteral("child TF4E2RDNFm");
        QTest::newRow("F4E3Ac") << QList<int>{94} << QStringLiteral("&C 直接材料明细表") << QStringLiteral("094") << QStringLiteral("child TF4E3RDNFm");
        QTest::newRow("F4E4Ac") << QList<int>{95} << QStringLiteral("&D 进料进销存明细表") << QStringLiteral("095") << QStringLiteral("child TF4E4RDNFm");
        QTest::newRow("F4E5Ac") << QList<int>{96} << QStringLiteral("&E 进料进销存分析表") << QStringLiteral("096") << QStringLiteral("child TF4E5RDNFm");
        QTest::newRow("F4E6Ac") << QList<int>{97} << QStringLiteral("&F 单位成本分析表") << QStringLiteral("097") << QStringLiteral("child TF4E6RDNFm");
        QTest::newRow("F4E7Ac") << QList<int>{98} << QStringLiteral("&G 产销存表") << QStringLiteral("098") << QStringLiteral("child TF4E7RDNFm");
        QTest::newRow("F4F1Ac") << QList<int>{99} << QStringLiteral("&A 进销存明细表") << QStringLiteral("099") << QStringLiteral("child TF4F1RDNFm");
        QTest::newRow("F4F2Ac") << QList<int>{100} << QStringLiteral("&B 进销存分析表") << QStringLiteral("100") << QStringLiteral("child TF4F2RDNFm");
        QTest::newRow("F4F3Ac") << QList<int>{101} << QStringLiteral("&C 销货毛利明细表") << QStringLiteral("101") << QStringLiteral("child TF4F3RDNFm");
        QTest::newRow("F4F4Ac") << QList<int>{102} << QStringLiteral("&D 销货毛利分析表") << QStringLiteral("102") << QStringLiteral("child TF4F4RDNFm");
        QTest::newRow("F4F5Ac") << QList<int>{103} << QStringLiteral("&E 成本差异明细表") << QStringLiteral("103") << QStringLiteral("child TF4F5RDNFm");
        QTest::newRow("F4G1Ac") << QList<int>{104} << QStringLiteral("&A 应收帐款查询") << QStringLiteral("104") << QStringLiteral("child TF4G1DNFm");
        QTest::newRow("F4G2Ac") << QList<int>{105} << QStringLiteral("&B 应付帐款查询") << QStringLiteral("105") << QStringLiteral("child TF4G2DNFm");
        QTest::newRow("F4G3Ac") << QList<int>{106} << QStringLiteral("&C 应收帐款对帐单") << QStringLiteral("106") << QStringLiteral("child TF4G3RDNFm");
        QTest::newRow("F4G4Ac") << QList<int>{107} << QStringLiteral("&D 应付帐款对帐单") << QStringLiteral("107") << QStringLiteral("child TF4G4RDNFm");
        QTest::newRow("F4G5Ac") << QList<int>{108} << QStringLiteral("&E 应收帐款帐龄分析表") << QStringLiteral("108") << QStringLiteral("child TF4G5RDNFm");
        QTest::newRow("F4G6Ac") << QList<int>{109} << QStringLiteral("&F 应付帐款帐龄分析表") << QStringLiteral("109") << QStringLiteral("child TF4G6RDNFm");
        QTest::newRow("F4G7Ac") << QList<int>{110} << QStringLiteral("&G 客户排行榜") << QStringLiteral("110") << QStringLiteral("child TF4G7RDNFm");
        QTest::newRow("F4G8Ac") << QList<int>{111} << QStringLiteral("&H 厂商排行榜") << QStringLiteral("111") << QStringLiteral("child TF4G8RDNFm");
        QTest::newRow("F4H1Ac") << QList<int>{112} << QStringLiteral("&A 比较损益表") << QStringLiteral("112") << QStringLiteral("child TF4H1RDNFm");
        QTest::newRow("F4H2Ac") << QList<int>{113} << QStringLiteral("&B 比较资产负债表") << QStringLiteral("113") << QStringLiteral("child TF4H2RDNFm");
        QTest::newRow("F4H3Ac") << QList<int>{114} << QStringLiteral("&C 收入比较表") << QStringLiteral("114") << QStringLiteral("child TF4H3RDNFm");
        QTest::newRow("F4H4Ac") << QList<int>{115} << QStringLiteral("&D 费用比较表") << QStringLiteral("115") << QStringLiteral("child TF4H4RDNFm");
        QTest::newRow("F4I1Ac") << QList<int>{116} << QStringLiteral("&A 统一发票明细表") << QStringLiteral("116") << QStringLiteral("child TF4I1RDFm");
        QTest::newRow("F4I2Ac") << QList<int>{117} << QStringLiteral("&B 销项税额检查表") << QStringLiteral("117") << QStringLiteral("child TF4I2RDNFm");
        QTest::newRow("F4I3Ac") << QList<int>{118} << QStringLiteral("&C 进项税额检查表") << QStringLiteral("118") << QStringLiteral("child TF4I3RDNFm");
        QTest::newRow("F4I4Ac") << QList<int>{119} << QStringLiteral("&D 进销项税媒体申报") << QStringLiteral("119") << QStringLiteral("child TF4I4RDFm");
        QTest::newRow("F4I5Ac") << QList<int>{120} << QStringLiteral("&E 产生 40x  申报书") << QStringLiteral("120") << QStringLiteral("child TF4I5RDFm");
        // The only row that needs tax returns on file; that test comes before the check of the
        // right.
        QTest::newRow("F4I6Ac") << QList<int>{121} << QStringLiteral("&F 套印 40x  申报书") << QStringLiteral("121") << QStringLiteral("child TF4I6Fm taxreturns");
        QTest::newRow("F4I7Ac") << QList<int>{122} << QStringLiteral("&G 媒体档案递送单") << QStringLiteral("122") << QStringLiteral("child TF4I7RDFm");
        QTest::newRow("F4I8Ac") << QList<int>{123} << QStringLiteral("&H 套印营业税缴款书") << QStringLiteral("123") << QStringLiteral("child TF4I8Fm");
        QTest::newRow("F4I9Ac") << QList<int>{124} << QStringLiteral("&I 零税率销售清单") << QStringLiteral("124") << QStringLiteral("child TF4I9RDFm");
        QTest::newRow("F4J1Ac") << QList<int>{125} << QStringLiteral("&A 票龄分析查询") << QStringLiteral("125") << QStringLiteral("modal TF4J1Fm");
        QTest::newRow("F4J2Ac") << QList<int>{126} << QStringLiteral("&B 票据到期追踪表") << QStringLiteral("126") << QStringLiteral("child TF4J2RDNFm");
        QTest::newRow("F4J3Ac") << QList<int>{127} << QStringLiteral("&C 应收票据明细表") << QStringLiteral("127") << QStringLiteral("child TF4J3RDNFm");
        QTest::newRow("F4J4Ac") << QList<int>{128} << QStringLiteral("&D 应付票据明细表") << QStringLiteral("128") << QStringLiteral("child TF4J4RDNFm");
        QTest::newRow("F4J5Ac") << QList<int>{129} << QStringLiteral("&E 付款签回单") << QStringLiteral("129") << QStringLiteral("child TF4J5RDFm");
        QTest::newRow("F4K1Ac") << QList<int>{130} << QStringLiteral("&A 资产目录") << QStringLiteral("130") << QStringLiteral("child TF4K1RDNFm");
        QTest::newRow("F4K2Ac") << QList<int>{131} << QStringLiteral("&B 资产折旧月报表") << QStringLiteral("131") << QStringLiteral("child TF4K2RDNFm");
        QTest::newRow("F4K3Ac") << QList<int>{132} << QStringLiteral("&C 财产销帐清表") << QStringLiteral("132") << QStringLiteral("child TF4K3RDNFm");
        QTest::newRow("F4K4Ac") << QList<int>{133} << QStringLiteral("&D 固定资产清表") << QStringLiteral("133") << QStringLiteral("child TF4K4RDNFm");
        QTest::newRow("F4L1Ac") << QList<int>{134} << QStringLiteral("&A 管制科目查询") << QStringLiteral("134") << QStringLiteral("child TF4L1RDNFm");
        QTest::newRow("F4L2Ac") << QList<int>{135} << QStringLiteral("&B 管制科目对帐表") << QStringLiteral("135") << QStringLiteral("child TF4L2RDNFm");
        QTest::newRow("F4M1Ac") << QList<int>{136} << QStringLiteral("&A 专案实际与预算比较表") << QStringLiteral("136") << QStringLiteral("child TF4M1RDNFm");
        QTest::newRow("F4M2Ac") << QList<int>{137} << QStringLiteral("&B 专案科目交易明细表") << QStringLiteral("137") << QStringLiteral("child TF4M2RDNFm");
        QTest::newRow("F4M3Ac") << QList<int>{138} << QStringLiteral("&C 专案科目交易汇总表") << QStringLiteral("138") << QStringLiteral("child TF4M3RDNFm");
        QTest::newRow("F4M4Ac") << QList<int>{139} << QStringLiteral("&D 专案别损益表") << QStringLiteral("139") << QStringLiteral("child TF4M4RDNFm");
        QTest::newRow("AcratAc") << QList<int>{140} << QStringLiteral("&M 银行额度开帐") << QStringLiteral("140") << QStringLiteral("child TACRATFm");
        QTest::newRow("Aclc1Ac") << QList<int>{141} << QStringLiteral("&N Ｌ／Ｃ作业") << QStringLiteral("141") << QStringLiteral("child TACLC1Fm");
        QTest::newRow("F4N1Ac") << QList<int>{142} << QStringLiteral("&A   L/C 借款明细表") << QStringLiteral("142") << QStringLiteral("child TF4N1RDNFm");
        QTest::newRow("F4N2Ac") << QList<int>{143} << QStringLiteral("&B 银行额度明细表") << QStringLiteral("143") << QStringLiteral("child TF4N2RDNFm");
        QTest::newRow("F4N3Ac") << QList<int>{144} << QStringLiteral("&C 专案Ｌ／Ｃ借款明细表") << QStringLiteral("144") << QStringLiteral("child TF4N3RDNFm");
        // From here to number 150 the right code is one above the function number: 145 asks for
        // 146, and so on up to 150, which asks for 151. Deriving the code from the number would
        // check the wrong right.
        QTest::newRow("F4P1Ac") << QList<int>{145} << QStringLiteral("&A 自定义资产负债表") << QStringLiteral("146") << QStringLiteral("child TZCFZSDRPFm");
        QTest::newRow("F4P2Ac") << QList<int>{146} << QStringLiteral("&B 公式设定") << QStringLiteral("147") << QStringLiteral("child TZCFZSDFm");
        QTest::newRow("F4P3Ac") << QList<int>{147} << QStringLiteral("&C 合并资产负债表") << QStringLiteral("148") << QStringLiteral("child TZCFZHBRPFm");
        // Two numbers lead to this one command, so both slots must give the same row.
        QTest::newRow("F4Q1Ac") << QList<int>{148, 153} << QStringLiteral("&A 自定义损益表") << QStringLiteral("149") << QStringLiteral("child TSYFXSDREPFrm");
        QTest::newRow("F4Q2Ac") << QList<int>{149} << QStringLiteral("&B 公式设定") << QStringLiteral("150") << QStringLiteral("child TSYFXSDFrm");
        QTest::newRow("F4Q3Ac") << QList<int>{150} << QStringLiteral("&C 合并损益表") << QStringLiteral("151") << QStringLiteral("child TSYFXHBRPFrm");
        // Number 151, but right code 019, the one that ACPRDAc asks for as well. Granting 19 opens
        // both.
        QTest::newRow("CpbempAc") << QList<int>{151} << QStringLiteral("&K 员工主档") << QStringLiteral("019") << QStringLiteral("child TCpbempFm");
        QTest::newRow("AcmonAc") << QList<int>{152} << QStringLiteral("&P 常用分录建档") << QStringLiteral("152") << QStringLiteral("child TAcmonFm");
        // Takes code 145, which number 145 leaves free by asking for 146.
        QTest::newRow("F3BBAc") << QList<int>{154} << QStringLiteral("&H 员工资料列表") << QStringLiteral("145") << QStringLiteral("child TF3BBRDNFm");
        QTest::newRow("F1B8Ac") << QList<int>{155} << QStringLiteral("&H 凭证综合查询") << QStringLiteral("155") << QStringLiteral("child TQRJRNFM");
        // A window without a right code: rightIsChecked skips the refusal for it and expects it to
        // open under a string of 250 zeros.
        QTest::newRow("F4G9Ac") << QList<int>{158} << QStringLiteral("&I 库存系统帐款比较表") << QStringLiteral("") << QStringLiteral("child TF4G9RDNFm");
        QTest::newRow("F4E8Ac") << QList<int>{159} << QStringLiteral("&H 制造成本平均分摊") << QStringLiteral("153") << QStringLiteral("child TCstShareFm");
        // Number 160 shares code 100 with F4F2Ac, the stock analysis.
        QTest::newRow("F4F6Ac") << QList<int>{160} << QStringLiteral("&F 会计贸易库存比较表") << QStringLiteral("100") << QStringLiteral("child TF4F6RDNFm");
        // The numbers jump from 160 to 186, and the slots between stay empty. The window is modal
        // without "close", so other windows may stay open behind it.
        QTest::newRow("SbjCloseAc") << QList<int>{186} << QStringLiteral("&D 结转损益") << QStringLiteral("186") << QStringLiteral("modal TSbjCloseFm");
        QTest::newRow("DolCloseAc") << QList<int>{187} << QStringLiteral("&C 期末调汇") << QStringLiteral("187") << QStringLiteral("modal TDolCloseFm");
        QTest::newRow("AcrecAc") << QList<int>{188} << QStringLiteral("&N 应收帐款期初导入") << QStringLiteral("188") << QStringLiteral("child TACRECFm");
        QTest::newRow("AcpayAc") << QList<int>{189} << QStringLiteral("&O 应付帐款期初导入") << QStringLiteral("189") << QStringLiteral("child TACPAYFm");
        QTest::newRow("F1B9Ac") << QList<int>{190} << QStringLiteral("&I 凭证自定义查询") << QStringLiteral("190") << QStringLiteral("child TQRADefFm");
        QTest::newRow("F3E3Ac") << QList<int>{191} << QStringLiteral("&C 数量金额式明细帐") << QStringLiteral("191") << QStringLiteral("child TF3E3RDNFm");
        QTest::newRow("F3E4Ac") << QList<int>{192} << QStringLiteral("&D 数量金额式总帐") << QStringLiteral("192") << QStringLiteral("child TF3E4RDNFm");
        // Commands of the kind "frame" have no number, no right and no target. Only their name,
        // caption and kind are checked; rightIsChecked returns early on them.
        QTest::newRow("EditCut1") << QList<int>{} << QStringLiteral("剪下") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("EditCopy1") << QList<int>{} << QStringLiteral("复制") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("EditPaste1") << QList<int>{} << QStringLiteral("贴上") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("WindowCascade1") << QList<int>{} << QStringLiteral("重叠显示(&C)") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("WindowTileHorizontal1") << QList<int>{} << QStringLiteral("水平非重叠显示(&H)") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("WindowTileVertical1") << QList<int>{} << QStringLiteral("垂直非重叠显示(&T)") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("WindowMinAllAc") << QList<int>{} << QStringLiteral("缩小所有视窗(&M)") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("WindowCloseAllAc") << QList<int>{} << QStringLiteral("关闭所有视窗(&A)") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("WindowCloseAc") << QList<int>{} << QStringLiteral("关闭目前使用视窗(&X)") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("CloseAc") << QList<int>{} << QStringLiteral("&X 退出系统") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("PrinterSetupAc") << QList<int>{} << QStringLiteral("&P 列印设定") << QStringLiteral("") << QStringLiteral("frame");
        // Has no function number and yet opens a window, so it is reached by name only. It shares
        // code 131 with the monthly report F4K2Ac.
        QTest::newRow("F4K5Ac") << QList<int>{} << QStringLiteral("&E 资产折旧年报表") << QStringLiteral("131") << QStringLiteral("child TF4K5RDNFm");
        QTest::newRow("ChgUserAc") << QList<int>{} << QStringLiteral("&C 切换用户") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("ToolAc") << QList<int>{} << QStringLiteral("&T 工具盒") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("SysInfoAc") << QList<int>{} << QStringLiteral("&A 系统资讯") << QStringLiteral("") << QStringLiteral("frame");
        QTest::newRow("F3F3Ac") << QList<int>{} << QStringLiteral("&C 余额式试算表") << QStringLiteral("085") << QStringLiteral("child TF3F3RDNFm");
        // Codes 193 and 194 lie beyond the highest function number in use, 192, and belong to
        // commands without a number.
        QTest::newRow("F4H5Ac") << QList<int>{} << QStringLiteral("&E 月份别预算比较表") << QStringLiteral("193") << QStringLiteral("child TF4H5RDNFm");
        QTest::newRow("F4L3Ac") << QList<int>{} << QStringLiteral("&C 核算项目明细表") << QStringLiteral("194") << QStringLiteral("child TF4L3RDNFm");
    }
    // Each command under its name, with its caption, numbers, right code and launch.
    void commandTable()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, caption);
        QFETCH(QString, right);
        QFETCH(QString, launch);
        // The tag of the current data row is the command name itself.
        const CommandRow* r = FindCommand(QString::fromLatin1(QTest::currentDataTag()));
        // Must come before the row is dereferenced; on a null pointer QVERIFY leaves the test.
        QVERIFY(r);
        QCOMPARE(CommandCaption(*r), caption);
        QCOMPARE(CommandRight(*r), right);
        QCOMPARE(launchOf(*r), launch);
        // Compares addresses, not contents: the slot has to point to the very row that the lookup
        // by name returns. For F4Q1Ac the loop runs twice, for 148 and 153.
        for (int n : numbers)
            QCOMPARE(FunctionCommand(n), r);
        // With an empty list the loop above checks nothing, so the row itself must say that it has
        // no number, which is written as 0.
        if (numbers.isEmpty())
            QCOMPARE(r->number, 0);
    }

    // The filled slots are exactly those of the table; the rest stay empty.
    void functionSlots()
    {
        // Hides the member of the same name within this test; here it holds slot numbers, not
        // window names.
        QSet<int> filled;
        for (int n = 1; n <= 63; ++n)
            filled << n;
        for (int n = 65; n <= 155; ++n)
            filled << n;
        filled << 158 << 159 << 160;
        for (int n = 186; n <= 192; ++n)
            filled << n;
        // Guards the ranges above against a slip: 1 to 63 are 63 slots, 65 to 155 are 91, then 3
        // single ones and 186 to 192 with 7, together 164.
        QCOMPARE(filled.size(), 164);
        // Checks both directions at once, so a slot that is missing and one filled by mistake both
        // fail, and the message names the number.
        for (int n = 1; n <= FunctionCount; ++n)
            QVERIFY2((FunctionCommand(n) != nullptr) == filled.contains(n), qPrintable(QString::number(n)));
        QCOMPARE(FunctionCommand(148), FunctionCommand(153));
        QCOMPARE(CommandName(*FunctionCommand(153)), QStringLiteral("F4Q1Ac"));
        // 0 and 201 lie just outside 1 to 200; the lookup must answer null there and not read past
        // its table.
        QVERIFY(!FunctionCommand(0));
        QVERIFY(!FunctionCommand(201));
        // An empty slot answers false and opens nothing. The single entry expected in created
        // further down also proves that these two calls built no window.
        QVERIFY(!ExecuteFunction(64));
        QVERIFY(!ExecuteFunction(170));
        // True says that the slot held a command, not that something opened: commandNotInThisBuild
        // gets true for 41 although its procedure is gone.
        QVERIFY(ExecuteFunction(153));
        QCOMPARE(created, QStringList{"TSYFXSDREPFrm"});
        // The actions without handler are in the table too.
        for (const char* name : {"SaveAc", "CancelAc", "FindAc", "PrintAc", "PreviewAc"})
            QCOMPARE(FindCommand(QString::fromLatin1(name))->kind, LaunchKind::None);
    }

    // Every command is refused to a user without its right code and nothing
    // opens or runs; with only that right it starts its window or procedure.
    void rightIsChecked_data() { commandTable_data(); }
    // Runs each command twice, first with all rights but its own, then with its own alone. The
    // first run shows that the right is required, the second that no other right is.
    void rightIsChecked()
    {
        QFETCH(QString, right);
        QFETCH(QString, launch);
        const CommandRow* r = FindCommand(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(r);
        // These kinds have no window or procedure in the registry, so there is nothing to see open
        // or run.
        if (r->kind == LaunchKind::None || r->kind == LaunchKind::Frame)
            return;
        const QString target = CommandTarget(*r);
        if (!right.isEmpty()) {
            // toInt reads base 10, so "019" is 19 and not an octal number, and allButRight clears
            // position 18.
            setRights(allButRight(right.toInt()));
            resetRecords();
            ExecuteCommand(*r);
            // Exactly one message: the refusal must end the launch, with no question or notice
            // after it.
            QCOMPARE(port->messages.size(), 1);
            QCOMPARE(port->messages.first(), qMakePair(kRefused, 2));
            QVERIFY(created.isEmpty() && ran.isEmpty() && host.events.isEmpty());
            // Matters for the system check: a refused launch must not leave the company marked as
            // in maintenance.
            QCOMPARE(tuser(), 1);
        }
        // Granted: the right alone (none at all for a command that passes none).
        setRights(right.isEmpty() ? QString(250, QLatin1Char('0')) : onlyRight(right.toInt()));
        // Clears the refusal of the first run, which would otherwise be seen again by the check
        // below.
        resetRecords();
        // Given after the reset, because that also clears the port. Answer 1 goes on with the
        // launch; confirmationAndFill shows that 2 cancels it.
        if (*r->confirmation)
            port->answer(1);
        ExecuteCommand(*r);
        // Looks for the refusal alone, since a question may be among the messages; on failure the
        // last message is printed.
        QVERIFY2(!port->saw(kRefused), qPrintable(port->lastMessage()));
        if (r->kind == LaunchKind::Run)
            QCOMPARE(ran, QStringList{target});
        else
            QCOMPARE(created, QStringList{target});
        // For the system check this shows that the mark set during the run was taken back.
        QCOMPARE(tuser(), 1);
    }

    // The same right code opens two commands; another code opens neither.
    void sharedRightCodes_data()
    {
        // "granted" is the one right the user holds, and "opens" whether the command starts with
        // it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("granted");
        QTest::addColumn<bool>("opens");
        QTest::newRow("employees by the products code") << "CpbempAc" << 19 << true;
        // 151 is the function number of this command but not its right code, which is 019. A check
        // that went by the number would open it here.
        QTest::newRow("employees not by their number") << "CpbempAc" << 151 << false;
        QTest::newRow("yearly depreciation by the monthly code") << "F4K5Ac" << 131 << true;
        QTest::newRow("balance trial by the trial code") << "F3F3Ac" << 85 << true;
        QTest::newRow("stock comparison by the stock analysis code") << "F4F6Ac" << 100 << true;
        QTest::newRow("stock comparison not by its number") << "F4F6Ac" << 160 << false;
        // With the row below it this pins the shift by one: number 145 opens with code 146 and is
        // refused with 145.
        QTest::newRow("balance sheet one above its number") << "F4P1Ac" << 146 << true;
        QTest::newRow("balance sheet not by its number") << "F4P1Ac" << 145 << false;
        QTest::newRow("employee list") << "F3BBAc" << 145 << true;
        QTest::newRow("cost sharing") << "F4E8Ac" << 153 << true;
        QTest::newRow("budget comparison") << "F4H5Ac" << 193 << true;
        QTest::newRow("item ledger") << "F4L3Ac" << 194 << true;
    }
    void sharedRightCodes()
    {
        QFETCH(QString, command);
        QFETCH(int, granted);
        QFETCH(bool, opens);
        setRights(onlyRight(granted));
        ExecuteCommand(command);
        // Window and refusal are checked together, so a command that neither opens nor says why
        // fails as well.
        QCOMPARE(created.size(), opens ? 1 : 0);
        QCOMPARE(port->saw(kRefused), !opens);
    }

    // A second launch brings the open window forward instead of a second one.
    void openChildIsReused()
    {
        ExecuteCommand(QStringLiteral("F3CAc"));
        ExecuteCommand(QStringLiteral("F3E1Ac"));
        ExecuteCommand(QStringLiteral("F3CAc"));
        // Three launches but two windows. The other window opened in between shows that all open
        // windows are searched and not only the last one.
        QCOMPARE(created, (QStringList{"TF3CRDNFm", "TF3E1RDNFm"}));
        QCOMPARE(host.events, (QStringList{"show TF3CRDNFm", "show TF3E1RDNFm", "front TF3CRDNFm"}));
        // A window of the class opened another way is found too.
        QObject other;
        // The object name differs from the class on purpose, so only the property set next can
        // identify the window.
        other.setObjectName(QStringLiteral("TF4AExtra"));
        other.setProperty(WindowClassProperty, QStringLiteral("TF4ARDNFm"));
        // Put in directly and not through showChild, so no "show" is logged and the launcher has
        // had no part in it.
        host.open << &other;
        ExecuteCommand(QStringLiteral("F4AAc"));
        // Comes before the checks, because a failing check leaves the test at once. The object
        // lives on the stack, and closeAll in cleanup would otherwise delete it.
        host.open.removeAll(&other);
        QCOMPARE(created.size(), 2);
        QCOMPARE(host.events.last(), QStringLiteral("front TF4AExtra"));
    }

    // The voucher command opens the window of the user's entry style; a
    // window of the other style does not stand in for it.
    void voucherWindowByEntryStyle()
    {
        ExecuteCommand(QStringLiteral("ACJRNAc"));
        UseDebitCreditEntry = true;
        // TACJRNFm is still open at this point. Reusing it would leave created with one name, so
        // the expected pair proves that the second style gets a window of its own.
        ExecuteCommand(QStringLiteral("ACJRNAc"));
        ExecuteCommand(QStringLiteral("ACJRNAc"));
        QCOMPARE(created, (QStringList{"TACJRNFm", "TAcjrxFm"}));
        QCOMPARE(host.events.last(), QStringLiteral("front TAcjrxFm"));
        // Both windows are open now, and the command is refused all the same: an open window does
        // not spare the check of the right.
        setRights(allButRight(1));
        ExecuteCommand(QStringLiteral("ACJRNAc"));
        QCOMPARE(port->lastMessage(), kRefused);
    }

    // The gap report asks first; "取消操作" opens nothing; after it was shown or
    // brought forward its grid is filled.
    void confirmationAndFill()
    {
        // Answers are laid down before the launch, as the question is asked and answered within
        // ExecuteCommand.
        port->answer(2);
        ExecuteCommand(QStringLiteral("F1C1Ac"));
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->messages.first(), qMakePair(QStringLiteral("是否确定检查凭证是否跳号？"), 3));
        QVERIFY(created.isEmpty() && filled.isEmpty());
        port->answer(1);
        ExecuteCommand(QStringLiteral("F1C1Ac"));
        // The window is already open, yet the question comes again, so each launch needs its own
        // answer.
        port->answer(1);
        ExecuteCommand(QStringLiteral("F1C1Ac"));
        QCOMPARE(created, QStringList{"TF1C1RDFm"});
        // One window but two fills: the after-open hook runs after bringing forward too, so a
        // reused window shows current figures.
        QCOMPARE(filled, (QStringList{"TF1C1RDFm", "TF1C1RDFm"}));
    }

    // The tax-return print refuses a year without returns before anything else.
    void taxReturnsFirst()
    {
        // The empty condition matches all rows. The next init puts one back.
        DeleteRows(root->yearDb(), "TAX40", Cond());
        // Now there are two reasons to refuse. Exactly one message, the one about the returns,
        // proves that this test comes before the right.
        setRights(QString(250, QLatin1Char('0')));
        ExecuteCommand(QStringLiteral("F4I6Ac"));
        QCOMPARE(host.beeps, 1);
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->messages.first(), qMakePair(QStringLiteral("无任何税额申报书可供套印!"), 1));
        QVERIFY(created.isEmpty());
    }

    // The system check: refused with another window open or another user on;
    // otherwise the company is in maintenance exactly while its window is open,
    // also when the window fails.
    void exclusiveRun()
    {
        // One window makes childWindowCount 2, the guide included, and the check refuses. After
        // closeAll the count is 1, and it may run.
        ExecuteCommand(QStringLiteral("F3CAc"));
        port->clear();
        ExecuteCommand(QStringLiteral("YrCheckAc"));
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->lastMessage(), QStringLiteral("执行此作业前请关闭已打开的所有窗体!!!"));
        QCOMPARE(created, QStringList{"TF3CRDNFm"});
        // Frees the window but leaves created as it was, which is why the next check still expects
        // TF3CRDNFm and nothing more.
        host.closeAll();

        setTuser(2);
        port->clear();
        ExecuteCommand(QStringLiteral("YrCheckAc"));
        QCOMPARE(port->lastMessage(), QStringLiteral("其它用户正在使用中，无法完成此作业!!!"));
        QCOMPARE(created, QStringList{"TF3CRDNFm"});
        // The refused run must not touch the count, or the other user would vanish from it.
        QCOMPARE(tuser(), 2);

        setTuser(1);
        int during = 0;
        // Reads TUSER while the window is open, the only moment the mark can be seen; before and
        // after it is 1.
        host.duringModal = [&](QObject*) { during = tuser(); };
        ExecuteCommand(QStringLiteral("YrCheckAc"));
        QCOMPARE(during, kMaintenanceMark);
        QCOMPARE(tuser(), 1);
        QCOMPARE(created.last(), QStringLiteral("TYrCheckFm"));

        // The window fails while open: the error goes on, the mark is released.
        host.duringModal = [](QObject*) { throw EDbError(QStringLiteral("资料档已损坏: ERRREP")); };
        // The error has to reach the caller and the mark must still go. A launcher that took it
        // back only on normal return would leave the company in maintenance.
        QVERIFY_THROWS_EXCEPTION(EDbError, ExecuteCommand(QStringLiteral("YrCheckAc")));
        QCOMPARE(tuser(), 1);
        // The window cannot even be made.
        host.duringModal = nullptr;
        RegisterCommandTarget(QStringLiteral("TYrCheckFm"), []() -> QObject* { throw EAppErr(QStringLiteral("坏")); });
        QVERIFY_THROWS_EXCEPTION(EAppErr, ExecuteCommand(QStringLiteral("YrCheckAc")));
        // Holds whether the window fails while open or while being built: TUSER is back at 1 in
        // both cases.
        QCOMPARE(tuser(), 1);
    }

    // Windows that need the others closed: the year switch refuses, nothing is marked.
    void closeOthersWithoutMark()
    {
        ExecuteCommand(QStringLiteral("F3CAc"));
        port->clear();
        ExecuteCommand(QStringLiteral("SelAcYrAc"));
        QCOMPARE(port->lastMessage(), QStringLiteral("执行此作业前请关闭已打开的所有窗体!!!"));
        host.closeAll();
        int during = 0;
        host.duringModal = [&](QObject*) { during = tuser(); };
        ExecuteCommand(QStringLiteral("SelAcYrAc"));
        // Still 1 while the window is open: closing the others is a demand of its own and does not
        // bring the maintenance mark with it.
        QCOMPARE(during, 1);
        QCOMPARE(created.last(), QStringLiteral("TSelAcYrFm"));
    }

    // A modal window is freed when it closes; a modal procedure runs its own window.
    void modalWindowIsFreed()
    {
        // A QPointer turns null by itself when its object is destroyed, so the test can ask about
        // the window after its end without touching freed memory.
        QPointer<QObject> shown;
        host.duringModal = [&](QObject* w) { shown = w; };
        ExecuteCommand(QStringLiteral("YrCloseAc"));
        // Needed next to the null check, since the pointer would also be null if no window had
        // been made.
        QVERIFY(created.contains(QStringLiteral("TYrCloseFm")));
        QVERIFY(shown.isNull());
        int showed = 0;
        // A procedure under the window name of a modal row takes the place of the window, and the
        // launcher calls it once. It holds a local variable by reference, so it must be gone after
        // this test, which forgetAll in cleanup sees to.
        RegisterCommandProcedure(QStringLiteral("TSbjCloseFm"), [&] { ++showed; });
        ExecuteCommand(QStringLiteral("SbjCloseAc"));
        QCOMPARE(showed, 1);
    }

    // A command whose window this build lacks stays harmless: it says so.
    void commandNotInThisBuild()
    {
        UnregisterCommandTarget(QStringLiteral("TF4K1RDNFm"));
        QVERIFY(MissingCommandTargets().contains(QStringLiteral("TF4K1RDNFm")));
        ExecuteCommand(QStringLiteral("F4K1Ac"));
        QCOMPARE(port->messages.size(), 1);
        // The notice names the command by its caption without the leading "&A ", so "&A 资产目录"
        // becomes "资产目录".
        QCOMPARE(port->messages.first(), qMakePair(NotAvailableText(QStringLiteral("资产目录")), 2));
        QVERIFY(host.events.isEmpty());
        // The same call removes a procedure, so a missing Run command is covered as well as a
        // missing window.
        UnregisterCommandTarget(QStringLiteral("BackupData"));
        QVERIFY(ExecuteFunction(41));
        QCOMPARE(port->lastMessage(), NotAvailableText(QStringLiteral("资料备份作业")));
        forgetAll();
        // No command of the table is left out of the list.
        QStringList targets;
        // Commands of the kinds None and Frame are passed over, as they have no target that could
        // be missing.
        for (const CommandRow& r : CommandRows())
            if (r.kind == LaunchKind::Child || r.kind == LaunchKind::Modal || r.kind == LaunchKind::Run)
                targets << CommandTarget(r);
        // as_const keeps the loop from detaching the list, that is from copying it just to read
        // it.
        for (const QString& t : std::as_const(targets))
            QVERIFY2(MissingCommandTargets().contains(t), qPrintable(t));
    }

    // A procedure is refused without its right and asked when it has a confirmation.
    void runCommandChecksAlways()
    {
        int runs = 0;
        // The user holds all rights here, so the refusal comes from the empty code alone: a
        // procedure without a code is never run. The window launchers below take an empty code the
        // other way, as no check.
        QVERIFY(!RunCommand([&] { ++runs; }, QString()));
        setRights(onlyRight(41));
        // The right is granted, so the false that follows is the work of the answer 2 and not of a
        // missing right.
        port->answer(2);
        QVERIFY(!RunCommand([&] { ++runs; }, QStringLiteral("041"), QStringLiteral("是否确定执行备份作业?")));
        // Without a question text nothing is asked, and no answer is prepared.
        QVERIFY(RunCommand([&] { ++runs; }, QStringLiteral("041")));
        // One run out of three calls: the missing code and the declined question both kept the
        // procedure from being called.
        QCOMPARE(runs, 1);
        // Launchers used by windows: no right code means no check.
        QVERIFY(OpenChildForm(QStringLiteral("TLogViewFm"), [] {
            auto* o = new QObject;
            o->setObjectName(QStringLiteral("TLogViewFm"));
            return o;
        }, QString()));
        // Nothing in the test keeps or deletes this object; it is freed by the launcher, as
        // modalWindowIsFreed checks for a command.
        QVERIFY(RunModalForm([] { return new QObject; }, QString(), false, false));
    }
};

// The windows are plain objects, so an event loop without a GUI is enough and the tests need no
// display. The moc file has to be included because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TstCommandTable)
#include "tst_commandtable.moc"
