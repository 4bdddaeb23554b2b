#include "frame/ui/windows/TOTOMTFm.h"

#include "frame/shell/UiPort.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/CommandHost.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/ShownCaptions.h"
#include "frame/ui/windows/WindowFit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

TOTOMTFm::TOTOMTFm(EntryController* controller, const QString& caption, bool modal, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_modal(modal)
{
    m_controller->setParent(this);
    m_controller->setView(this);
    m_controller->Modal = modal;
    setWindowTitle(caption);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    ModuleMenu = new QMenuBar(this);
    m_layout->addWidget(ModuleMenu);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_layout->addWidget(ToolBar1);
    buildActions();
    m_form = new QWidget(this);
    m_formHolder = new FormScroller(m_form, this);
    m_layout->addWidget(m_formHolder, 1);

    connect(m_controller, &EntryController::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_controller, &EntryController::statusTextChanged, this, [this](const QString& text) {
        if (!m_modal)
            SendStatusText(0, text);
        Q_EMIT statusTextChanged(text);
    });
    connect(m_controller, &EntryController::stateChanged, this, [this](int s) {
        const bool hadKeys = holdsKeys();
        OnStateChanged(s);
        // The control with the keys may have been shut with the state (the
        // fields once a save is done). A window of its own leaves them with
        // nothing: Tab goes on from there (in the company window, to the
        // login once a new company is saved).
        if (hadKeys && window() != this)
            takeKeysLeftAlone();
    });
    connect(m_controller, &EntryController::deleteModeRequested, this, &TOTOMTFm::deleteModeRequested);
    connect(m_controller, &EntryController::modalResultChanged, this, [this](int) {
        Later(this, [this] { close(); });
    });
    if (!modal)
        setAttribute(Qt::WA_DeleteOnClose);
    m_controller->SetBaseCaption(caption);
    m_controller->Create();
}

TOTOMTFm::~TOTOMTFm()
{
    m_controller->setView(nullptr);
    // The controller gives up a record still being edited only as it goes,
    // after the descendant's members: the grids and controls left must not
    // read the stored rows through their handlers then.
    m_controller->DS().blockSignals(true);
}

QAction* TOTOMTFm::makeAction(const QString& text, const QKeySequence& key, const std::function<void()>& handler)
{
    auto* a = new QAction(text, this);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [this, handler] { runAction(handler); });
    addAction(a);
    return a;
}

void TOTOMTFm::buildActions()
{
    QStyle* st = style();
    NewAC = makeAction(QStringLiteral("新增"), QKeySequence(Qt::Key_F2), [this] {
        if (m_controller->New()) {
            const auto controls = DataControlsOf(m_form);
            for (DataControl* c : controls)
                if (c->widget()->isEnabled()) {
                    c->widget()->setFocus();
                    break;
                }
        }
    });
    EditAc = makeAction(QStringLiteral("修改"), QKeySequence(Qt::Key_F3), [this] { m_controller->Edit(); });
    DeleteAc = makeAction(QStringLiteral("删除"), QKeySequence(Qt::Key_F4), [this] { m_controller->Delete(); });
    FindAc = makeAction(QStringLiteral("查询"), QKeySequence(Qt::Key_F5), [this] { FindAcExecute(); });
    PreviewAc = makeAction(QStringLiteral("预览"), QKeySequence(Qt::Key_F6), [this] { PreviewAcExecute(); });
    SaveAc = makeAction(QStringLiteral("存档"), QKeySequence(Qt::Key_F11), [this] {
        CommitActiveInput();
        m_controller->Save();
    });
    CancelAc = makeAction(QStringLiteral("取消"), QKeySequence(Qt::Key_F12), [this] { m_controller->Cancel(); });
    CloseAc = makeAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { CloseChildWindow(this); });
    FirstAc = makeAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_controller->First(); });
    PriorAc = makeAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { m_controller->Prior(); });
    NextAc = makeAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { m_controller->Next(); });
    LastAc = makeAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { m_controller->Last(); });
    for (QAction* a : {NewAC, EditAc, DeleteAc, FindAc, PreviewAc, SaveAc, CancelAc, CloseAc})
        a->setToolTip(a->text());
    FirstAc->setIcon(st->standardIcon(QStyle::SP_MediaSkipBackward));
    PriorAc->setIcon(st->standardIcon(QStyle::SP_MediaSeekBackward));
    NextAc->setIcon(st->standardIcon(QStyle::SP_MediaSeekForward));
    LastAc->setIcon(st->standardIcon(QStyle::SP_MediaSkipForward));
    FirstAc->setToolTip(QStringLiteral("到头 (Ctrl+F)"));
    PriorAc->setToolTip(QStringLiteral("上一笔 (Ctrl+P)"));
    NextAc->setToolTip(QStringLiteral("下一笔 (Ctrl+N)"));
    LastAc->setToolTip(QStringLiteral("到尾 (Ctrl+L)"));
    NewAC->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    EditAc->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    DeleteAc->setIcon(st->standardIcon(QStyle::SP_TrashIcon));
    FindAc->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    SaveAc->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    CancelAc->setIcon(st->standardIcon(QStyle::SP_DialogCancelButton));
    PreviewAc->setIcon(st->standardIcon(QStyle::SP_FileDialogInfoView));
    CloseAc->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));

    ToolBar1->addAction(NewAC);
    ToolBar1->addAction(EditAc);
    ToolBar1->addAction(DeleteAc);
    ToolBar1->addAction(FindAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(FirstAc);
    ToolBar1->addAction(PriorAc);
    ToolBar1->addAction(NextAc);
    ToolBar1->addAction(LastAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(SaveAc);
    ToolBar1->addAction(CancelAc);
    ToolBar1->addAction(PreviewAc);
    ToolBar1->addAction(CloseAc);

    QMenu* m = ModuleMenu->addMenu(QStringLiteral("项目(&P)"));
    m->addAction(NewAC);
    m->addAction(EditAc);
    m->addAction(DeleteAc);
    m->addSeparator();
    m->addAction(SaveAc);
    // The menu names cancelling differently from the tool bar.
    QAction* cancelItem = m->addAction(QStringLiteral("放弃存档\tF12"));
    connect(cancelItem, &QAction::triggered, CancelAc, &QAction::trigger);
    connect(CancelAc, &QAction::enabledChanged, cancelItem, &QAction::setEnabled);
    m->addSeparator();
    m->addAction(FindAc);
    m->addSeparator();
    m->addAction(PreviewAc);
    m->addSeparator();
    m->addAction(CloseAc);
    SetActionsForEditing(false);
}

void TOTOMTFm::runAction(const std::function<void()>& action) { RunGuarded(action); }

void TOTOMTFm::connectPicker(QPushButton* button, const std::function<bool()>& pick)
{
    connect(button, &QPushButton::clicked, this, [this, pick] {
        runAction([this, pick] {
            if (pick())
                focusNextChild();
        });
    });
}

QwDBEdit* TOTOMTFm::addFieldEdit(const QString& label, const QString& fieldName, bool required)
{
    auto* e = new QwDBEdit(m_form);
    e->setObjectName(fieldName);
    addFieldControl(label, e, fieldName);
    e->setRequired(required);
    return e;
}

void TOTOMTFm::addFieldControl(const QString& label, DataControl* control, const QString& fieldName)
{
    if (!m_formLayout) {
        m_formLayout = new QFormLayout(m_form);
        m_formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    }
    control->widget()->setParent(m_form);
    m_formLayout->addRow(label, control->widget());
    bindControl(control, fieldName);
}

void TOTOMTFm::bindControl(DataControl* control, const QString& fieldName)
{
    control->bind(&m_controller->DS(), fieldName);
    const bool editing = m_controller->IsEditing();
    control->onEnterExit = editing ? [this](DataControl* c, bool in) { ControlExit(c, in); }
                                   : std::function<void(DataControl*, bool)>();
    control->setEditable(editing);
}

bool TOTOMTFm::hasDataEdit(const QString& fieldName) const
{
    for (DataControl* c : DataControlsOf(const_cast<TOTOMTFm*>(this)))
        if (c->dataSource() == &m_controller->DS() && c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TOTOMTFm::fieldCaption(const QString& table, const QString& fieldName) const
{
    const Table* master = m_controller->MasterDataSet();
    if (!master || master->tableName().compare(table, Qt::CaseInsensitive) != 0)
        return {};
    return ShownFieldCaption(const_cast<TOTOMTFm*>(this), &m_controller->DS(), fieldName);
}

void TOTOMTFm::focusDataEdit(const QString& fieldName)
{
    // The program puts the keys there (a field in error, the next one to
    // type): the field that had them is not left by the user.
    for (DataControl* c : DataControlsOf(this))
        if (c->dataSource() == &m_controller->DS() && c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0
            && c->widget()->isEnabled() && c->widget()->isVisible()) {
            ReturnKeysTo(c->widget());
            return;
        }
}

void TOTOMTFm::ControlExit(DataControl* control, bool entering)
{
    control->setChangedMark(m_controller->FieldChanged(control->fieldName()));
    if (!entering)
        m_controller->CheckFieldOnExit(control->fieldName(), control->controlText());
}

void TOTOMTFm::SetActionsForEditing(bool editing)
{
    SaveAc->setEnabled(editing);
    CancelAc->setEnabled(editing);
    for (QAction* a : {NewAC, EditAc, DeleteAc, FindAc, PreviewAc, FirstAc, PriorAc, NextAc, LastAc})
        a->setEnabled(!editing);
}

void TOTOMTFm::OnStateChanged(int state)
{
    if (state == StDelete)
        return;
    const bool editing = state == StEdit || state == StNew;
    SetActionsForEditing(editing);
    for (DataControl* c : DataControlsOf(this)) {
        if (c->dataSource() != &m_controller->DS())
            continue;
        if (editing) {
            c->onEnterExit = [this](DataControl* dc, bool in) { ControlExit(dc, in); };
        } else {
            c->onEnterExit = nullptr;
            c->setChangedMark(false);
        }
        c->setEditable(editing);
    }
}

bool TOTOMTFm::FindAcExecute() { return m_controller->Find(); }
bool TOTOMTFm::PreviewAcExecute() { return m_controller->Preview(); }

bool TOTOMTFm::holdsKeys() const
{
    const QWidget* f = window()->focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void TOTOMTFm::takeKeysLeftAlone()
{
    if (!isVisible() || holdsKeys())
        return;
    // Keys left with the frame around a child window, or with nothing, come
    // into the window, whose actions (Ctrl+Q, F3 ...) take them only from
    // inside it; Tab goes on from there. So do the keys of a window of its
    // own that opens with every control shut (the accounting parameters
    // while browsing): nothing there takes them of itself.
    const QWidget* now = window()->focusWidget();
    if (!now || now->isAncestorOf(this) || !now->isEnabled() || !now->isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TOTOMTFm::CommitActiveInput()
{
    QWidget* const f = QApplication::focusWidget();
    for (QWidget* w = f; w && w != this; w = w->parentWidget()) {
        if (auto* dc = dynamic_cast<DataControl*>(w)) {
            dc->commit();
            return;
        }
        // A grid's open cell editor gives its text as it does when left.
        if (auto* grid = qobject_cast<QAbstractItemView*>(w)) {
            if (grid != f)
                grid->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The keys are on no control: a click on a blank part of a page took
    // them from an edit without leaving it, which still holds its typing.
    for (DataControl* c : DataControlsOf(this))
        if (c->dataSource() == &m_controller->DS() && dynamic_cast<QwDBEdit*>(c))
            c->commit();
}

void TOTOMTFm::keepToolBarHidden()
{
    m_toolBarHidden = true;
    ToolBar1->hide();
}

int TOTOMTFm::execModal()
{
    RunWindowModal(this, m_loop);
    return m_controller->ModalResult();
}

void TOTOMTFm::FormActivate()
{
    runAction([this] { m_controller->Activate(); });
    if (!m_modal) {
        ToolBar1->setVisible(!m_toolBarHidden);
        NotifyChildActivated(this);
        Q_EMIT childActivated(this);
    }
}

bool TOTOMTFm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isWindow()) {
        // Its activation work (a refresh, a delete asked for) never runs
        // under work in front; it runs once that work has ended.
        if (TurningBehindWork())
            Later(this, [this] {
                if (isActiveWindow())
                    FormActivate();
            });
        else
            FormActivate();
        // Once the activation has given the keys to the first control that
        // takes them, if there is one.
        Later(this, [this] { takeKeysLeftAlone(); });
    }
    return QWidget::event(e);
}

void TOTOMTFm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    if (!m_modal)
        Q_EMIT childCreated(this);
    Later(this, [this] { runAction([this] { m_controller->Show(); }); });
}

void TOTOMTFm::closeEvent(QCloseEvent* e)
{
    // A window in the middle of its save or delete stays until that has
    // ended: its work is still on the stack.
    if (m_controller->Busy()) {
        e->ignore();
        return;
    }
    bool allowed = true;
    if (!RunGuarded([&] { allowed = m_controller->CloseQuery(); }))
        allowed = false;
    if (!allowed) {
        m_controller->SetModalResult(MrNone);
        e->ignore();
        return;
    }
    e->accept();
    // The last child window going (the operation guide may stay) takes its
    // state text along.
    if (!m_modal && AppMainFrame()) {
        QList<QWidget*> left = OpenChildWindows();
        left.removeAll(this);
        if (left.size() <= 1)
            SendStatusText(0, QString());
    }
    Q_EMIT childClosed(this);
    if (m_loop)
        m_loop->quit();
}

void TOTOMTFm::keyPressEvent(QKeyEvent* e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int state = m_controller->State();
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !alt
        && (state == StEdit || state == StNew)) {
        focusNextChild();
        return;
    }
    if (state == StBrowse && !alt) {
        switch (e->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_Up:
            runAction([&] { ctrl ? m_controller->First() : m_controller->Prior(); });
            return;
        case Qt::Key_PageDown:
        case Qt::Key_Down:
            runAction([&] { ctrl ? m_controller->Last() : m_controller->Next(); });
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(e);
}

} // namespace qw
