#include "UI/Shelf/Panel/KestrovaPanel.h"

#include <QCloseEvent>
#include <QVBoxLayout>

KestrovaPanel::KestrovaPanel(QWidget* parent)
    : FramelessPanel(QStringLiteral("KestrovaPanel"), QStringLiteral("Kestrova Shelf"), initialSize, {}, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void KestrovaPanel::setContentView(QWidget* view)
{
    if (m_contentView) {
        // Gone at once: a view left alive would still follow the store and
        // the shelf's notifications.
        layout()->removeWidget(m_contentView);
        delete m_contentView;
    }
    m_contentView = view;
    if (view) layout()->addWidget(view);
}

void KestrovaPanel::closeEvent(QCloseEvent* event)
{
    // Closed behind its controller's back, the shelf would keep the search
    // and the selection that every hide clears.
    emit closing();
    FramelessPanel::closeEvent(event);
}
