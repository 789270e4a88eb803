#pragma once
#include <QSize>
#include <QString>
#include <QWidget>

// What the shelf's windows share: a frameless tool window above ordinary
// windows (out of the taskbar and the pager), clear where its content does
// not paint, kept when closed, showing one content view.
class FramelessPanel : public QWidget {
    Q_OBJECT
  public:
    QWidget* contentView() const { return m_contentView; }

  protected:
    // flags: added to the frameless, stay-on-top tool window's.
    FramelessPanel(const QString& name, const QString& title, QSize size, Qt::WindowFlags flags, QWidget* parent);

    QWidget* m_contentView = nullptr;
};
