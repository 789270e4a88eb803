#pragma once
#include <QString>
#include <optional>

// Whether Kestrova may synthesize the paste keystroke, and, when not, why.
// A value: two statuses are equal when they are the same case and, for
// stale, name the same build.
class AccessibilityStatus {
  public:
    enum class Case {
        // Not trusted while the permission is evidently held by another build.
        stale,
        granted,
        // Not trusted, and nothing suggests a permission held by another build.
        notGranted,
        // Not trusted, no trusted build remembered, but the install was
        // upgraded from builds that did not remember one.
        possiblyStale,
    };

    // version: the description of the build that holds the permission.
    static AccessibilityStatus stale(const QString& version) { return {Case::stale, version}; }
    static AccessibilityStatus granted() { return {Case::granted, {}}; }
    static AccessibilityStatus notGranted() { return {Case::notGranted, {}}; }
    static AccessibilityStatus possiblyStale() { return {Case::possiblyStale, {}}; }

    Case kind() const { return m_case; }
    bool isGranted() const { return m_case == Case::granted; }
    // The build named by stale; empty for the other cases.
    const QString& version() const { return m_version; }

    // What the menu, the confirmation card and the Welcome page tell the
    // user in the two stale cases; nothing otherwise.
    std::optional<QString> explanation() const;

    bool operator==(const AccessibilityStatus&) const = default;

  private:
    AccessibilityStatus(Case c, QString version) : m_case(c), m_version(std::move(version)) {}

    Case m_case;
    QString m_version;
};
