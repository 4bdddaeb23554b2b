/*
 * Moves functions between a catalogue tree and the list of loaded tools, and previews the picture
 * of the one chosen. ToolBoxSetup holds the data; the widgets are a view of it, filled by fillTree
 * and fillLists. An add or remove goes to the setup first, and when it succeeds both views are
 * filled anew and a nearby row is made current. Tree items hold plain pointers into the catalogue,
 * so the tree must be refilled after each change.
 */
#include "frame/ui/windows/TQRunFm.h"

#include "frame/ui/windows/CommandGlyphs.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/ToolBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace qw {

namespace {

// Holds the node's address as a quintptr; the item does not own the node, and readers cast it back
// to the same type.
constexpr int kNodeRole = Qt::UserRole + 1;   // the catalogue node
constexpr int kNumberRole = Qt::UserRole + 2;

// Walks the children depth first. A null parent puts items at the top level of the tree; the node
// passed first gets no item of its own, so the catalogue root is not shown.
void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const CatalogueNode& node)
{
    for (const auto& c : node.children) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, c->text);
        item->setData(0, kNodeRole, QVariant::fromValue(quintptr(c.get())));
        item->setData(0, kNumberRole, c->number);
        addNodes(item, tree, *c);
    }
}

// Searches below functions too, and lists them in the same order as the tree.
void collectFunctions(const CatalogueNode& node, QList<const CatalogueNode*>& out)
{
    for (const auto& c : node.children) {
        if (c->isFunction())
            out << c.get();
        collectFunctions(*c, out);
    }
}

} // namespace

TQRunFm::TQRunFm(const QString& user, ToolBoxWindow* toolBox, QWidget* parent)
    : QDialog(parent), m_toolBox(toolBox)
{
    setObjectName(QStringLiteral("QRunFm"));
    setWindowTitle(QStringLiteral("工具盒设定"));
    m_setup = std::make_unique<ToolBoxSetup>(user, toolBox);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("未载入"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("已载入"), this), 0, 2);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumSize(220, 300);
    grid->addWidget(TreeView1, 1, 0);

    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("加入(&>)"));
    BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("除去(&<)"));
    BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("全加入(&A)"));
    BitBtn4 = button(QStringLiteral("BitBtn4"), QStringLiteral("全除去(&D)"));
    BitBtn3->setVisible(false);
    BitBtn4->setVisible(false);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(40, 40);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Panel);
    Image1->setFrameShadow(QFrame::Sunken);
    buttons->addWidget(Image1, 0, Qt::AlignHCenter);
    buttons->addStretch();
    BitBtn5 = button(QStringLiteral("BitBtn5"), QStringLiteral("结束(&C)"));
    grid->addLayout(buttons, 1, 1);

    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setMinimumSize(180, 300);
    grid->addWidget(ListBox2, 1, 2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setVisible(false);

    connect(BitBtn1, &QPushButton::clicked, this, &TQRunFm::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TQRunFm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TQRunFm::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TQRunFm::BitBtn2Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TQRunFm::BitBtn5Click);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Click(); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { BitBtn2Click(); });
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this] { ListBox2Click(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem* it = ListBox1->item(row))
            preview(it->data(Qt::UserRole).toString(), it->data(kNumberRole).toInt());
    });

    // The signals are already connected here, so the handlers must cope with empty views and no
    // current item.
    fillTree();
    fillLists();
    // What 加入 and 除去 take is what is shown chosen.
    KeepCurrentRowSelected(TreeView1);
    KeepCurrentRowSelected(ListBox2);
}

TQRunFm::~TQRunFm() = default;

void TQRunFm::fillTree()
{
    TreeView1->clear();
    addNodes(nullptr, TreeView1, m_setup->root());
    TreeView1->expandAll();
}

// Each row carries its glyph and number, so a preview needs no look-up in the setup. Rows of
// ListBox2 stand in the order of loaded(), and BitBtn2Click passes the row number straight to
// remove, so this list must not be sorted or filtered.
void TQRunFm::fillLists()
{
    ListBox2->clear();
    for (const ToolFunction& f : m_setup->loaded()) {
        auto* it = new QListWidgetItem(f.name, ListBox2);
        it->setData(Qt::UserRole, f.glyph);
        it->setData(kNumberRole, f.number);
    }
    ListBox1->clear();
    QList<const CatalogueNode*> all;
    collectFunctions(m_setup->root(), all);
    for (const CatalogueNode* n : std::as_const(all)) {
        auto* it = new QListWidgetItem(n->text, ListBox1);
        it->setData(Qt::UserRole, n->glyph);
        it->setData(kNumberRole, n->number);
    }
}

void TQRunFm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (ListBox1->count() > 0) {
        // Row 0 may already be current, and then setCurrentRow(0) would send no signal; going
        // through -1 forces the first picture to be shown.
        ListBox1->setCurrentRow(-1);
        ListBox1->setCurrentRow(0);
    }
}

void TQRunFm::preview(const QString& glyph, int number)
{
    QPixmap pm;
    const GlyphChoice c = ChooseToolGlyph(ToolGlyphFolder() + glyph, number);
    if (c.source == GlyphSource::File)
        pm = QIcon(c.path).pixmap(32, 32);
    else if (c.source == GlyphSource::BuiltIn)
        pm = BuiltInFunctionGlyph(number);
    // Catches both a glyph without a source and a file that gave no picture.
    if (pm.isNull())
        pm = ApplicationIconPicture().pixmap(32, 32);
    Image1->setPixmap(pm);
}

void TQRunFm::TreeView1Click()
{
    QTreeWidgetItem* it = TreeView1->currentItem();
    if (!it)
        return;
    const auto* node = reinterpret_cast<const CatalogueNode*>(it->data(0, kNodeRole).value<quintptr>());
    // A node that is no function leaves the last picture standing.
    if (node && node->isFunction())
        preview(node->glyph, node->number);
}

void TQRunFm::ListBox2Click()
{
    QListWidgetItem* it = ListBox2->currentItem();
    if (it)
        preview(it->data(Qt::UserRole).toString(), it->data(kNumberRole).toInt());
}

void TQRunFm::BitBtn1Click()
{
    QTreeWidgetItem* it = TreeView1->currentItem();
    if (!it)
        return;
    const auto* node = reinterpret_cast<const CatalogueNode*>(it->data(0, kNodeRole).value<quintptr>());
    if (!node || !node->isFunction())
        return;
    // Stay near the place the function left (the tree is made anew).
    const CatalogueNode* parentNode = node->parent;
    const auto& siblings = parentNode->children;
    // The index must be taken before add, while the node is still among its siblings. The third of
    // three gives 2; two remain afterwards, so qMin(2, 1) below picks the new last one.
    const int at = int(std::find_if(siblings.begin(), siblings.end(),
                                    [node](const std::unique_ptr<CatalogueNode>& k) { return k.get() == node; })
                       - siblings.begin());
    if (!m_setup->add(node))
        return;
    fillTree();
    fillLists();
    // Only the address of parentNode is compared here, nothing is read through it. If the parent
    // was the root, no item matches, the iterator ends at null and no tree row is chosen.
    QTreeWidgetItemIterator find(TreeView1);
    for (; *find; ++find)
        if (reinterpret_cast<const CatalogueNode*>((*find)->data(0, kNodeRole).value<quintptr>()) == parentNode)
            break;
    if (QTreeWidgetItem* p = *find) {
        QTreeWidgetItem* next = p->childCount() ? p->child(qMin(at, p->childCount() - 1)) : p;
        TreeView1->setCurrentItem(next);
    }
    // Each choice triggers a preview; as this one comes last, the picture ends on the last loaded
    // function.
    ListBox2->setCurrentRow(ListBox2->count() - 1);
}

void TQRunFm::BitBtn2Click()
{
    const int row = ListBox2->currentRow();
    if (row < 0)
        return;
    if (!m_setup->remove(row))
        return;
    fillTree();
    fillLists();
    // The row after the removed one moves up into its place. Removing row 3 of four leaves three,
    // so qMin(3, 2) chooses row 2; an emptied list gives -1, no row.
    ListBox2->setCurrentRow(qMin(row, ListBox2->count() - 1));
}

void TQRunFm::BitBtn5Click() { accept(); }

} // namespace qw
