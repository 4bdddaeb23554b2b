/*
 * Runs the index rebuild and shows how far it has come. ReindexDatabase asks first, then builds
 * the window and the engine inside RunExclusive; the engine reports through onTable, which feeds
 * showTable. The list of problems found decides the end message.
 */
#include "periodend/ui/TDbIdxFm.h"

#include "frame/session/Logon.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/shell/UiPort.h"
#include "periodend/Reindex.h"
#include "frame/ui/windows/QwApplication.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qw {

TDbIdxFm::TDbIdxFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DbIdxFm"));
    setWindowTitle(QStringLiteral("资料库整档"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    Label1 = new QLabel(QStringLiteral("整档中:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    top->addWidget(Label1);
    top->addWidget(Label3, 1);
    layout->addLayout(top);
    auto* bar = new QHBoxLayout();
    Label6 = new QLabel(QStringLiteral("0"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label2 = new QLabel(QStringLiteral("100%"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    bar->addWidget(Label6);
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(Label2);
    layout->addLayout(bar);
    resize(360, 90);
}

void TDbIdxFm::showTable(int counter, int total, const QString& table)
{
    Label3->setText(table);
    // Integer division rounds down: table 7 of 40 gives 700 / 40 = 17. A total of 0 shows 0
    // instead of dividing by zero.
    ProgressBar1->setValue(total > 0 ? counter * 100 / total : 0);
    if (!isVisible())
        show();
    raise();
    // The window is not run with exec(), so events are handled here to let it repaint between
    // tables.
    Ui().processEvents();
}

void ReindexDatabase()
{
    RequireSingleUser(false);
    if (ShowMsg(QStringLiteral("是否确定执行资料库整档?"), 3) != 1)
        return;
    // Stays false when RunExclusive returns without calling the lambda; an empty problem list
    // alone would then look like a finished rebuild.
    bool ran = false;
    QStringList problems;
    // The window lives inside the lambda, so it is gone before the end message appears.
    RunExclusive(false, [&] {
        TDbIdxFm fm(DialogOwner());
        DatabaseReindex r;
        r.onTable = [&fm](int n, int total, const QString& t) { fm.showTable(n, total, t); };
        problems = r.RebuildAllIndexes();
        ran = true;
    });
    if (!ran)
        return;
    if (problems.isEmpty()) {
        ShowMsg(QStringLiteral("资料库整档完毕!"), 2);
        return;
    }
    ShowMsg(QStringLiteral("资料库整档完毕, 发现 %1 项问题, 请查看系统错误记录!").arg(problems.size()), 2);
    ShowErrorList();
}

} // namespace qw
