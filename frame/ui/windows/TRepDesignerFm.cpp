/*
 * Edits a report's layout in a dialog with tabs for the page, the header and footer texts and the
 * columns. setLayout spreads a ReportLayout over the controls and editedLayout gathers it back;
 * moving a column, opening or saving a file and applying to the report all go through one or both
 * of them. The report is changed only by apply, which OK calls, so Cancel leaves it as it was.
 * Until then the controls are the only copy of the edits.
 */
#include "frame/ui/windows/TRepDesignerFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

// The order is fixed: alignIndex and alignOf use these positions as numbers, 0 left, 1 centre, 2
// right.
const QStringList kAligns = {QStringLiteral("靠左"), QStringLiteral("置中"), QStringLiteral("靠右")};

// Flags with neither centre nor right, the empty alignment included, count as left.
int alignIndex(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignRight)
        return 2;
    return 0;
}

Qt::Alignment alignOf(int i) { return i == 1 ? Qt::AlignHCenter : i == 2 ? Qt::AlignRight : Qt::AlignLeft; }

QComboBox* alignBox(Qt::Alignment a, bool withAuto)
{
    auto* c = new QComboBox();
    if (withAuto)
        c->addItem(QStringLiteral("自动"));
    c->addItems(kAligns);
    // With 自动 at the front the three alignments move up by one: right is 2 in kAligns and 3 in the
    // box. An empty alignment means 自动 and takes 0. editedLayout undoes the shift.
    c->setCurrentIndex(withAuto ? (a ? alignIndex(a) + 1 : 0) : alignIndex(a));
    return c;
}

QTableWidgetItem* checkItem(bool on)
{
    auto* it = new QTableWidgetItem();
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return it;
}

} // namespace

TRepDesignerFm::TRepDesignerFm(ReportDocument* report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("设计报表 - %1").arg(report->title()));
    auto* main = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    main->addWidget(tabs, 1);

    auto* pagePage = new QWidget();
    auto* form = new QFormLayout(pagePage);
    m_paper = new QComboBox();
    m_paper->addItems(ReportLayout::paperNames());
    form->addRow(QStringLiteral("纸张"), m_paper);
    m_orientation = new QComboBox();
    m_orientation->addItems({QStringLiteral("直印"), QStringLiteral("横印")});
    form->addRow(QStringLiteral("方向"), m_orientation);
    const QStringList marginNames = {QStringLiteral("左边界(毫米)"), QStringLiteral("上边界(毫米)"),
                                     QStringLiteral("右边界(毫米)"), QStringLiteral("下边界(毫米)")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox();
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setDecimals(1);
        form->addRow(marginNames.at(i), m_margins[i]);
    }
    m_fontSize = new QDoubleSpinBox();
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    form->addRow(QStringLiteral("字号"), m_fontSize);
    m_picture = new QCheckBox(QStringLiteral("表头列印公司图档"));
    form->addRow(QString(), m_picture);
    tabs->addTab(pagePage, QStringLiteral("页面"));

    // Builds one text tab and stores the new table in the member passed by reference. Header and
    // footer get the same four columns, which fillTexts and readTexts address by number.
    auto textsPage = [this](QTableWidget*& table) {
        auto* page = new QWidget();
        auto* l = new QVBoxLayout(page);
        table = new QTableWidget(0, 4);
        table->setItemDelegate(new TextCellDelegate(table));
        table->setHorizontalHeaderLabels(
            {QStringLiteral("内容"), QStringLiteral("字号"), QStringLiteral("粗体"), QStringLiteral("对齐")});
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        l->addWidget(table, 1);
        auto* buttons = new QHBoxLayout();
        auto* add = new QPushButton(QStringLiteral("增加"));
        auto* del = new QPushButton(QStringLiteral("删除"));
        QTableWidget* t = table;
        connect(add, &QPushButton::clicked, page, [this, t] {
            // The table is read back first, as fillTexts empties it; without this, edits already
            // made would be lost when a line is added.
            auto texts = readTexts(t);
            texts << ReportText{QString(), 10, false, Qt::AlignLeft};
            fillTexts(t, texts);
        });
        connect(del, &QPushButton::clicked, page, [t] {
            if (t->currentRow() >= 0)
                t->removeRow(t->currentRow());
        });
        buttons->addWidget(add);
        buttons->addWidget(del);
        buttons->addStretch();
        l->addLayout(buttons);
        return page;
    };
    tabs->addTab(textsPage(m_header), QStringLiteral("表头"));
    tabs->addTab(textsPage(m_footer), QStringLiteral("表尾"));

    auto* colPage = new QWidget();
    auto* cl = new QVBoxLayout(colPage);
    m_columns = new QTableWidget(0, 6);
    m_columns->setItemDelegate(new TextCellDelegate(m_columns));
    m_columns->setHorizontalHeaderLabels({QStringLiteral("显示"), QStringLiteral("字段"), QStringLiteral("标题"),
                                          QStringLiteral("宽度(毫米)"), QStringLiteral("对齐"),
                                          QStringLiteral("组标题")});
    m_columns->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    cl->addWidget(m_columns, 1);
    auto* moves = new QHBoxLayout();
    auto* up = new QPushButton(QStringLiteral("上移"));
    auto* down = new QPushButton(QStringLiteral("下移"));
    connect(up, &QPushButton::clicked, this, [this] { moveColumn(m_columns->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveColumn(m_columns->currentRow(), 1); });
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    cl->addLayout(moves);
    tabs->addTab(colPage, QStringLiteral("栏位"));

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* open = box->addButton(QStringLiteral("打开格式档"), QDialogButtonBox::ActionRole);
    auto* save = box->addButton(QStringLiteral("保存格式档"), QDialogButtonBox::ActionRole);
    // Errors are caught inside the slot because exceptions must not pass through Qt's event
    // handling. A QwError shows its message and the designer stays open.
    connect(open, &QPushButton::clicked, this, [this] {
        try {
            openAsked();
        } catch (const QwError& e) {
            Ui().systemMessage(e.message(), false);
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        try {
            saveAsked();
        } catch (const QwError& e) {
            Ui().systemMessage(e.message(), false);
        }
    });
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(box);

    // The columns the report prints now, when its layout names none.
    ReportLayout l = report->layout();
    // Works on a copy, so the report's own layout stays without columns until apply. Width 0 and
    // the empty alignment stand for 自动, so columns taken from the report start with neither fixed.
    if (l.columns.isEmpty())
        for (const ReportDocument::Column& c : report->pageColumns())
            l.columns << ReportColumnLayout{c.field, c.title, 0, {}, true, c.group};
    setLayout(l);
    resize(640, 480);
}

void TRepDesignerFm::fillTexts(QTableWidget* t, const QList<ReportText>& texts)
{
    t->setRowCount(0);
    for (const ReportText& x : texts) {
        const int r = t->rowCount();
        t->insertRow(r);
        t->setItem(r, 0, new QTableWidgetItem(x.text));
        auto* size = new QDoubleSpinBox();
        // The spin box forces sizes into 4 to 72: a stored 3 is shown, and read back, as 4.
        size->setRange(4, 72);
        size->setValue(x.pointSize);
        t->setCellWidget(r, 1, size);
        t->setItem(r, 2, checkItem(x.bold));
        t->setCellWidget(r, 3, alignBox(x.align, false));
    }
}

// Casts the cell widgets without a check, so columns 1 and 3 of each row must hold what fillTexts
// put there. A missing item is allowed for, a missing widget is not.
QList<ReportText> TRepDesignerFm::readTexts(const QTableWidget* t) const
{
    QList<ReportText> out;
    for (int r = 0; r < t->rowCount(); ++r) {
        ReportText x;
        x.text = t->item(r, 0) ? t->item(r, 0)->text() : QString();
        x.pointSize = static_cast<QDoubleSpinBox*>(t->cellWidget(r, 1))->value();
        x.bold = t->item(r, 2) && t->item(r, 2)->checkState() == Qt::Checked;
        x.align = alignOf(static_cast<QComboBox*>(t->cellWidget(r, 3))->currentIndex());
        out << x;
    }
    return out;
}

// Hides QWidget::setLayout for this class; the widget layout is installed through the QVBoxLayout
// constructor instead. A field added to ReportLayout must be set here and read in editedLayout, or
// moving a column would reset it.
void TRepDesignerFm::setLayout(const ReportLayout& l)
{
    // No control shows the font family; the member carries it so that editedLayout can give it
    // back unchanged.
    m_fontFamily = l.fontFamily;
    m_paper->setCurrentText(l.paper);
    m_orientation->setCurrentIndex(l.landscape ? 1 : 0);
    // The order must match the rows made in the constructor and the indexes in editedLayout: left,
    // top, right, bottom. The boxes hold one decimal, so 12.34 becomes 12.3.
    const double mm[4] = {l.marginLeft, l.marginTop, l.marginRight, l.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(mm[i]);
    m_fontSize->setValue(l.fontSize);
    m_picture->setChecked(l.picture);
    fillTexts(m_header, l.header);
    fillTexts(m_footer, l.footer);
    m_columns->setRowCount(0);
    for (const ReportColumnLayout& c : l.columns) {
        const int r = m_columns->rowCount();
        m_columns->insertRow(r);
        m_columns->setItem(r, 0, checkItem(c.visible));
        auto* field = new QTableWidgetItem(c.field);
        // The field name ties the row to the report's data, so it can be selected but not edited.
        field->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_columns->setItem(r, 1, field);
        m_columns->setItem(r, 2, new QTableWidgetItem(c.title));
        auto* width = new QDoubleSpinBox();
        width->setRange(0, 1000);
        width->setDecimals(1);
        // The special text is shown at the range's minimum, so 0 mm appears as 自动 and is still
        // read back as 0.
        width->setSpecialValueText(QStringLiteral("自动"));
        width->setValue(c.widthMm);
        m_columns->setCellWidget(r, 3, width);
        m_columns->setCellWidget(r, 4, alignBox(c.align, true));
        m_columns->setItem(r, 5, new QTableWidgetItem(c.group));
    }
}

ReportLayout TRepDesignerFm::editedLayout() const
{
    ReportLayout l;
    l.fontFamily = m_fontFamily;
    l.paper = m_paper->currentText();
    l.landscape = m_orientation->currentIndex() == 1;
    l.marginLeft = m_margins[0]->value();
    l.marginTop = m_margins[1]->value();
    l.marginRight = m_margins[2]->value();
    l.marginBottom = m_margins[3]->value();
    l.fontSize = m_fontSize->value();
    l.picture = m_picture->isChecked();
    l.header = readTexts(m_header);
    l.footer = readTexts(m_footer);
    for (int r = 0; r < m_columns->rowCount(); ++r) {
        ReportColumnLayout c;
        c.visible = m_columns->item(r, 0)->checkState() == Qt::Checked;
        c.field = m_columns->item(r, 1)->text();
        c.title = m_columns->item(r, 2) ? m_columns->item(r, 2)->text() : QString();
        c.widthMm = static_cast<QDoubleSpinBox*>(m_columns->cellWidget(r, 3))->value();
        const int a = static_cast<QComboBox*>(m_columns->cellWidget(r, 4))->currentIndex();
        // Index 0 is 自动 and gives the empty alignment; index 3 becomes alignOf(2), right.
        c.align = a == 0 ? Qt::Alignment() : alignOf(a - 1);
        c.group = m_columns->item(r, 5) ? m_columns->item(r, 5)->text() : QString();
        l.columns << c;
    }
    return l;
}

void TRepDesignerFm::moveColumn(int row, int by)
{
    const int to = row + by;
    // The row is tested apart from the target: with no current row, -1 moved by 1 gives 0, which
    // would look valid.
    if (row < 0 || to < 0 || to >= m_columns->rowCount())
        return;
    // The swap is made in the layout and the tables are filled again, since widths and alignments
    // live in cell widgets, not in items. Edits in the other tabs make the same round trip.
    ReportLayout l = editedLayout();
    l.columns.swapItemsAt(row, to);
    setLayout(l);
    // Keeps the moved column current, so pressing the button again moves the same one further.
    m_columns->setCurrentCell(to, 2);
}

void TRepDesignerFm::apply() { m_report->setLayout(editedLayout()); }

// Saves what the controls show now, whether or not it was applied to the report.
void TRepDesignerFm::saveLayoutTo(const QString& path) const { editedLayout().save(path); }

// load runs before setLayout touches a control, so a file that makes it throw leaves the edits as
// they were.
void TRepDesignerFm::openLayoutFrom(const QString& path) { setLayout(ReportLayout::load(path)); }

void TRepDesignerFm::saveAsked()
{
    QString path = Ui().chooseSaveFile(QStringLiteral("保存格式档"), LayoutDir + m_report->title() + QStringLiteral(".frf"),
                                       QStringLiteral("自定义报表(*.frf)"));
    if (path.isEmpty())
        return;
    // The test ignores case: "a.FRF" stays as it is, while "a" becomes "a.frf".
    if (!path.endsWith(QStringLiteral(".frf"), Qt::CaseInsensitive))
        path += QStringLiteral(".frf");
    saveLayoutTo(path);
}

void TRepDesignerFm::openAsked()
{
    const QString path = Ui().chooseOpenFile(QStringLiteral("打开格式档"), LayoutDir, QStringLiteral("自定义报表(*.frf)"));
    if (!path.isEmpty())
        openLayoutFrom(path);
}

} // namespace qw
