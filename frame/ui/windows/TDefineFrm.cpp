/*
 * Shows a fixed help text on report formulas in a read-only, modal window. The text is one static
 * list of lines, which the constructor joins into the edit; ShowFormulaHelp runs the dialog until
 * it is closed. The lines only describe the formulas: nothing here parses or computes one, so
 * editing them changes the help and no result.
 */
#include "frame/ui/windows/TDefineFrm.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qw {

// The list is built on the first call and kept until the program ends; callers get a reference to
// that one list, so they must not expect a copy of their own.
const QStringList& TDefineFrm::HelpLines()
{
    // Each entry is one line on the screen, and the blanks at its start are its indentation: they
    // place the explanations and examples under the code they belong to.
    static const QStringList lines{
        QStringLiteral("系统提供16种取数关系,带有4个内置函数(资产负债,损益表和现金流量表相同)."),
        QStringLiteral("一. 以下为16种取数关系"),
        QStringLiteral("    说明:各种取数关系只支持会计科目和科目中类取数,不支持科目大类取数,"),
        QStringLiteral("         科目请用括号(\"()\")包含,取数关系前用 \".\"号连接"),
        QStringLiteral("         如: (1001).B 表示1001科目(含其下属所有子科目)的期初余额"),
        QStringLiteral("         符号'@'表示具体期初月份的指定符号"),
        QStringLiteral("         如: (1001).B@1 表示1001科目(含其下属所有子科目)的1月的期初余额"),
        QStringLiteral("         符号':'表示区间连接符号"),
        QStringLiteral("         如: (1001:1002).B@1 表示1001和1002科目之间(含本身)的1月的期初余额"),
        QStringLiteral("         另外可以支持不带括号的'+,-,*,/'运算,如果需要带括号的运算,请分开来"),
        QStringLiteral("         计算使用."),
        QStringLiteral("         如: (1151).CE+(2121).CE"),
        QStringLiteral("           表示1151的期末贷方余额 + 2121的期末贷方余额"),
        QStringLiteral("         如:A15+A19+A29+A34+A37"),
        QStringLiteral("           表示A15 + A19 + A29 + A34 + A37"),
        QStringLiteral(""),
        QStringLiteral("    1. 期初相关取数关系"),
        QStringLiteral("      B  : 期初余额"),
        QStringLiteral("      DB : 期初借方余额"),
        QStringLiteral("      CB : 期初贷方余额"),
        QStringLiteral("      AB : 期初余额绝对值"),
        QStringLiteral("      MB : 科目中类期初余额"),
        QStringLiteral("    2. 期末相关取数关系"),
        QStringLiteral("      E  : 期末余额"),
        QStringLiteral("      DE : 期末借方余额"),
        QStringLiteral("      CE : 期末贷方余额"),
        QStringLiteral("      AE : 期末余额绝对值"),
        QStringLiteral("      ME : 科目中类期末余额"),
        QStringLiteral("    3. 其他相关取数关系"),
        QStringLiteral("      DF : 借方发生额"),
        QStringLiteral("      CF : 贷方发生额"),
        QStringLiteral("      DL : 借方本年累计发生额"),
        QStringLiteral("      CL : 贷方本年累计发生额"),
        QStringLiteral("      SN : 损益本期发生额"),
        QStringLiteral("           说明: 会计科目所在方向本期发生额 -"),
        QStringLiteral("                 会计科目所在方向的反方向本期发生额"),
        QStringLiteral("      SY : 损益本年累计发生额"),
        QStringLiteral("           说明: 会计科目所在方向的本年累计发生额 -"),
        QStringLiteral("                 会计科目所在方向的反方向的本年累计发生额"),
        QStringLiteral("      IN    : 现金流量流入函数"),
        QStringLiteral("           说明: 本函数取数的对象为现金流量项目的专案"),
        QStringLiteral("           如: (BL001).IN 表示BL001的现金流入项金额"),
        QStringLiteral("      OUT: 现金流量流出函数"),
        QStringLiteral("           说明: 本函数取数的对象为现金流量项目的专案"),
        QStringLiteral("           如: (BL001).OUT 表示BL001的现金流出项金额"),
        QStringLiteral(""),
        QStringLiteral("二. 以下为4个内置函数以及用法"),
        QStringLiteral("  说明:A,B,C,D为资产负债表, 损益表的年初,年末栏位的代号."),
        QStringLiteral("  1. SUM 求和函数"),
        QStringLiteral("     说明:可以求多个数值之和"),
        QStringLiteral("         如:SUM(A31:A33) 表示求A31至A33的数值之和."),
        QStringLiteral("         如:SUM(A31,A33,A35) 表示求A31,A33和A35的数值之和."),
        QStringLiteral("  2. MIN 求最小数函数"),
        QStringLiteral("     说明:可以求多个数值之间的最小数"),
        QStringLiteral("         如:MIN(A31:A33) 表示求A31至A33的数值的最小数."),
        QStringLiteral("         如:MIN(A31,A33,A35) 表示求A31,A33和A35的数值的最小数."),
        QStringLiteral("  3. MAX 求最大数函数"),
        QStringLiteral("     说明:可以求多个数值之间的最大数"),
        QStringLiteral("         如:MAX(A31:A33) 表示求A31至A33的数值的最大数"),
        QStringLiteral("         如:MAX(A31,A33,A35) 表示求A31,A33和A35的数值的最大数"),
        QStringLiteral("  4. AVG 求平均数函数"),
        QStringLiteral("     说明:可以求多个数值之间的平均数"),
        QStringLiteral("         如:AVG(A31:A33) 表示求A31至A33的数值的平均数"),
        QStringLiteral("         如:AVG(A31,A33,A35) 表示求A31,A33和A35的数值的平均数"),
        QStringLiteral(""),
        QStringLiteral("  如果有不明白请来电咨询,谢谢合作!"),
        QStringLiteral(""),
    };
    return lines;
}

TDefineFrm::TDefineFrm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("自定义公式说明"));
    resize(634, 384);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    // Wrapping would break the indentation the lines carry; a line wider than the window is
    // reached with the horizontal scroll bar instead.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The bar stays even when the text fits, so the width left for the text does not jump while
    // the window is resized.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No entry holds a line break of its own, so entries and lines of the edit match one to one.
    Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
    layout->addWidget(Memo1);
}

// A key arrives here when the focused child, normally the read-only text, has left it unhandled.
void TDefineFrm::keyPressEvent(QKeyEvent* e)
{
    // Ctrl is looked for among the modifiers, not as the only one, so Ctrl+Shift+Q closes the
    // window too, while a plain Q goes on to QDialog.
    if (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_Q && (e->modifiers() & Qt::ControlModifier))) {
        // Closing a visible dialog rejects it, which ends the exec() in ShowFormulaHelp.
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ShowFormulaHelp(QWidget* parent)
{
    // The dialog lives on the stack and exec() waits for it, so the calling editor goes on only
    // after the help is closed. A null parent makes it a window without an owner.
    TDefineFrm dlg(parent);
    dlg.exec();
}

} // namespace qw
