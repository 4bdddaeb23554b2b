/*
 * Adds to the picking window a key edit with a pick button that is usable only while a new row is
 * entered. The derived window calls addKeyEdit() to make them; until then m_pick is null.
 */
#include "masterdata/ui/TBomFm.h"

#include "frame/ui/windows/ActionGuard.h"

#include <QPushButton>

namespace qw {

TBomFm::TBomFm(Table* bills, BomEntryController::Fixed fixed, const QString& fixedNo, const QString& captionText,
               QWidget* parent)
    : TPickingEntryFm(new BomEntryController(bills, fixed, fixedNo, captionText),
                      QStringLiteral("%1 --- %2").arg(captionText, BomEntryController::WindowCaption()), true, parent),
      m_entry(static_cast<BomEntryController*>(pickingController()))
{
}

void TBomFm::addKeyEdit(const QString& buttonName)
{
    addEdit(m_entry->KeyLabel(), m_entry->KeyField(), 0, 0)->setRequired(true);
    m_pick = new QPushButton(QStringLiteral("..."), EditPanel);
    m_pick->setObjectName(buttonName);
    m_pick->setMaximumWidth(28);
    m_edits->addWidget(m_pick, 0, 2);
    setNewOnlyField(m_entry->KeyField());
    connect(m_pick, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // The focus moves on only after a key was picked; a cancelled pick leaves it where it
            // was.
            if (m_entry->PickKey())
                focusNextChild();
        });
    });
}

void TBomFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // State changes can come before addKeyEdit(), hence the null test. In StDelete the button
    // keeps the state it had.
    if (m_pick && state != StDelete)
        m_pick->setEnabled(state == StNew);
}

} // namespace qw
