/*
 * Centres the title, at 20 points and semi-bold, between two stretches that share the spare
 * height.
 */
#include "UI/MainWindow/Window/PlaceholderPage.h"

#include "UI/MainWindow/Brand/MainLabel.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(new MainLabel(title, 20, QFont::DemiBold), 0, Qt::AlignHCenter);
    column->addStretch();
}
