/*
 * Keeps one child widget centred across the width and as tall as the column, capping its width at
 * maxWidth on each resize.
 */
#include "UI/Shelf/Preview/CenteredColumn.h"

#include <algorithm>

CenteredColumn::CenteredColumn(QWidget* content, int maxWidth, QWidget* parent)
    : QWidget(parent), m_content(content), m_maxWidth(maxWidth)
{
    content->setParent(this);
}

void CenteredColumn::resizeEvent(QResizeEvent*)
{
    const int w = std::min(width(), m_maxWidth);
    m_content->setGeometry((width() - w) / 2, 0, w, height());
}
