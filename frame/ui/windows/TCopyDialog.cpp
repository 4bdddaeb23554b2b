/*
 * Lays out a progress window of caption and value rows over a percent bar, and updates it through
 * a free function. The constructor only builds the empty rows; the window comes up with the first
 * ShowCopyProgress call, and each later call rewrites the values in place.
 */
#include "frame/ui/windows/TCopyDialog.h"

#include "frame/shell/UiPort.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace qw {

TCopyDialog::TCopyDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("复制资料档"));
    auto* grid = new QGridLayout(this);
    // The value label is handed back through the reference, so the four member pointers are set by
    // these calls and stay without text until the first report.
    auto row = [&](int r, const QString& caption, QLabel*& value) {
        grid->addWidget(new QLabel(caption, this), r, 0);
        value = new QLabel(this);
        grid->addWidget(value, r, 1);
    };
    row(0, QStringLiteral("源资料档："), SrcLabel);
    row(1, QStringLiteral("目标资料档："), DestLabel);
    row(2, QStringLiteral("资料档总数："), CountLabel);
    row(3, QStringLiteral("已复制资料档数："), CopiedLabel);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("0"), this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(new QLabel(QStringLiteral("100%"), this));
    grid->addLayout(bar, 4, 0, 1, 2);
}

void ShowCopyProgress(TCopyDialog* dialog, const QString& source, const QString& destination, int total,
                      int copied)
{
    // A null dialog turns the call into a no-op, so a caller can copy without showing progress.
    if (!dialog)
        return;
    if (!dialog->isVisible())
        dialog->show();
    dialog->raise();
    dialog->CountLabel->setText(QString::number(total));
    dialog->CopiedLabel->setText(QString::number(copied));
    dialog->SrcLabel->setText(source);
    dialog->DestLabel->setText(destination);
    // The product is taken in 64 bits, since copied * 100 leaves the range of int above some 21
    // million. With 3 of 7 copied the bar gets 300 / 7 = 42.
    dialog->ProgressBar1->setValue(total > 0 ? int(qint64(copied) * 100 / total) : 0);
    Ui().processEvents();
}

} // namespace qw
