/*
 * Signals before storing, so slots calling tab() still read the previous page.
 */
#include "UI/MainWindow/Window/MainWindowModel.h"

void MainWindowModel::setTab(MainTab tab)
{
    emit tabChanged(tab);
    m_tab = tab;
}
