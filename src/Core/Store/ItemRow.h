#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Store/ColumnStart.h"
#include "Core/Store/TextInterner.h"

#include <QString>
#include <QStringList>

struct sqlite3;
class Statement;

// An item's row of the items table: how it is bound for writing and
// decoded when read.
namespace ItemRow {

// The nineteen columns, in the order bind() binds them as ?1 to ?19.
inline const QString columns = QStringLiteral(
    "id, kind, plain_text, rtf_data, html_string, image_file, thumb_file, file_paths, color_hex, url_string, "
    "source_bundle_id, source_app_name, created_at, char_count, pixel_width, pixel_height, byte_count, "
    "pinboard_id, sort_order");

// The columns of the launch's abridged read. An RTF payload over the limit
// comes back as NULL, column 19 saying so: length() of a blob is read from
// the record header, so SQLite never reads the payload. A text has no such
// shortcut, so in a row whose byte count (the stored sizes of its contents)
// says it may be long, the text and the HTML are not selected (columns 20
// and 21 say so; typeof() reads no content either) but read in place by
// their start. The byte count only picks the way: both read the same. The
// bytes read in place are the stored ones, so that way is taken only in a
// file that stores its texts as UTF-8 (`inPlace`).
QString abridgedColumns(bool inPlace);

void bind(const ClipboardItem& item, Statement& s);

// What the launch's abridged read keeps across rows.
struct LaunchRead {
    explicit LaunchRead(sqlite3* db, QStringList* heldLines = nullptr)
        : db(db), text(db, "plain_text"), html(db, "html_string"), heldLines(heldLines)
    {
    }
    sqlite3* db;
    ColumnStart text;
    ColumnStart html;
    // The source applications' names and identifiers, shared.
    TextInterner names;
    // A range of a parallel read holds its log lines, written in the order
    // of the rows once every range is read (and none when it is read again).
    QStringList* heldLines;
};

// Reads a row into `item`; false when the row is skipped.
// `launch`: the launch's abridged read, or none for whole rows.
bool decode(const Statement& s, LaunchRead* launch, ClipboardItem& item);

} // namespace ItemRow
