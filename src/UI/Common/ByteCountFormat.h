#pragma once
#include <QString>

// Sizes of stored content as the shelf shows them: decimal units (1 KB is
// 1000 bytes), "Zero KB" for nothing, whole bytes and kilobytes, one decimal
// for megabytes and two from gigabytes on, without trailing zeros; a value
// that rounds up to 1000 of a unit is shown in the next one. Digits are never
// grouped and the decimal mark is ".".
namespace ByteCountFormat {
QString fileSize(qint64 bytes);
} // namespace ByteCountFormat
