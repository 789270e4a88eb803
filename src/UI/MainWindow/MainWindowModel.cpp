/*
 * Holds the main window's current tab and signals each change.
 */
#include "UI/MainWindow/MainWindowModel.h"

void MainWindowModel::setTab(MainTab tab)
{
    // While directly connected slots run, m_tab still holds the previous tab.
    emit tabChanged(tab);
    m_tab = tab;
}
