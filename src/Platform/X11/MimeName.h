#pragma once
#include <QString>

// A clipboard target read as a MIME type. Types, subtypes and parameter
// names ignore case, and so do charset values, so "Text/Plain; Charset=UTF-8"
// is text/plain in UTF-8. Targets that are no MIME types (UTF8_STRING,
// TARGETS, com.kestrova.self) have an empty essence.
struct MimeName {
    QString essence; // "type/subtype" in lower case
    QString charset; // the charset parameter, unquoted, in lower case; empty when absent

    static MimeName parse(const QString& target);
    bool isMime() const { return !essence.isEmpty(); }
};
