#pragma once
#include <QStringView>

// Canonical equivalence of Unicode texts: "café" with a composed é and with
// an e and a combining accent are the same text.
namespace CanonicalText {

// Whether the two texts have the same normal form (NFC, or equally NFD).
// Equal code units answer at once; otherwise only the texts from their first
// difference on are examined, and that work is linear in their length (a
// single run of combining marks in n log n) and stops at the first
// difference of the normal forms.
bool equivalent(QStringView a, QStringView b);

} // namespace CanonicalText
