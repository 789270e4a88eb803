#pragma once
#include <QListView>
#include <QStringList>

class CardFileIconCache;
class QStringListModel;

// A file item's files, one painted row each, in a scrolling list at most 760
// wide; "No files" when the item holds none.
class PreviewFileHero : public QWidget {
  public:
    static constexpr int maxWidth = 760;

    PreviewFileHero(const QStringList& paths, CardFileIconCache& icons, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QListView* m_list = nullptr;
};
