#pragma once
#include <QString>
#include <optional>

// Whether the application starts when the user logs in.
class LoginItemService {
  public:
    // The numeric values are fixed; they are also what the status means elsewhere.
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    virtual ~LoginItemService() = default;

    virtual Status status() const = 0;
    // Each gives nothing on success and the error's description on failure;
    // neither throws.
    [[nodiscard]] virtual std::optional<QString> registerItem() = 0;
    [[nodiscard]] virtual std::optional<QString> unregisterItem() = 0;
};
