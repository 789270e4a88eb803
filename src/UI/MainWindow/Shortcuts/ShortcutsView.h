#pragma once
#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <optional>

class AppSettings;
class QVBoxLayout;

// One row of the Shortcuts page: the key caps in order ("…" stands between
// caps as plain text), what they do, and an optional smaller note.
struct ShortcutRowModel {
    QStringList keys;
    QString detail;
    std::optional<QString> note;
    bool operator==(const ShortcutRowModel&) const = default;
};

// The Shortcuts page: a read-only reference of every key the shelf
// understands, in three titled groups, with the stored global shortcut in
// its first row, kept live.
class ShortcutsView : public QScrollArea {
    Q_OBJECT
  public:
    explicit ShortcutsView(AppSettings& settings, QWidget* parent = nullptr);

    // The stored shortcut's symbols, or the default shortcut's when its key
    // has no name: one key cap.
    static QString shelfShortcut(const AppSettings& settings);
    static QList<ShortcutRowModel> shelfRows(const AppSettings& settings);
    static QList<ShortcutRowModel> selectionRows();
    static QList<ShortcutRowModel> searchRows();

  private:
    void rebuild();
    QWidget* group(const QString& title, const QList<ShortcutRowModel>& rows);

    AppSettings& m_settings;
};
