#pragma once
#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <optional>

class AppSettings;
class QVBoxLayout;

// One row of the Shortcuts page: its shortcuts in order, each the caps of its
// keys ({"…"} stands between shortcuts as plain text), what they do, and an
// optional smaller note.
struct ShortcutRowModel {
    QList<QStringList> keys;
    QString detail;
    std::optional<QString> note;
    bool operator==(const ShortcutRowModel&) const = default;

    // The keys as they are read out: "Ctrl+1 … 9", "Left Right".
    QString keysText() const;
};

// The Shortcuts page: a read-only reference of every key the shelf
// understands, in three titled groups, with the stored global shortcut in
// its first row, kept live.
class ShortcutsView : public QScrollArea {
    Q_OBJECT
  public:
    explicit ShortcutsView(AppSettings& settings, QWidget* parent = nullptr);

    static QList<ShortcutRowModel> shelfRows(const AppSettings& settings);
    static QList<ShortcutRowModel> selectionRows();
    static QList<ShortcutRowModel> searchRows();

  private:
    void rebuild();
    QWidget* group(const QString& title, const QList<ShortcutRowModel>& rows);

    AppSettings& m_settings;
};
