#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QIcon>
#include <QWidget>

// The line under the preview: the source application's icon and name, then,
// at the trailing end, the capture date, "•" and the detailed metadata.
class PreviewCaptionBar : public QWidget {
  public:
    static constexpr int horizontalPadding = 18;
    static constexpr int verticalPadding = 10;
    static constexpr int iconSide = 18;

    explicit PreviewCaptionBar(QWidget* parent = nullptr);

    void setItem(const ClipboardItem& item, const QIcon& appIcon);

    // The application's name, else its id, else "Unknown app".
    static QString appName(const ClipboardItem& item);
    // The capture date in the locale's long date and short time.
    static QString dateText(double createdAt, const QLocale& locale = QLocale());

    const QString& name() const { return m_name; }
    const QString& date() const { return m_date; }
    const QString& metadata() const { return m_metadata; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QIcon m_icon;
    QString m_name;
    QString m_date;
    QString m_metadata;
};
