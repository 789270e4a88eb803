#include "Core/Capture/RtfText.h"

#include <QStringDecoder>
#include <QStringView>
#include <array>
#include <vector>

namespace RtfText {

namespace {

// Deeper groups still get a stack entry, so each '}' pairs up. Their text is left out and reported
// through leftOutDeepText.
constexpr int kMaxDepth = 512;

// Windows-1252 for 0x80-0x9F; the rest of the byte range is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High{0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                               0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Destinations whose content is not part of the text.
bool isHiddenDestination(QByteArrayView word)
{
    // A linear scan of this list, made for each control word that no earlier branch of controlWord
    // handled.
    static const QByteArrayView hidden[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "mmathPr",
        "pgdsctbl",
        "filetbl",
        "revtbl",
        "bkmkstart",
        "bkmkend",
        "nonshppict",
        "shpinst",
        "xe",
        "tc",
        "txe",
        "private",
        "userprops",
        "operator",
        "author",
    };
    for (QByteArrayView h : hidden) {
        if (word == h) return true;
    }
    return false;
}

struct GroupState {
    bool hidden = false;
    bool tooDeep = false; // hidden for its depth, not for what it is
    int unicodeSkip = 1;
};

class Reader {
  public:
    Reader(const QByteArray& rtf, qsizetype maxUtf8Bytes) : m_in(rtf), m_limit(maxUtf8Bytes) {}

    // The document is the first group; nothing before or after it is text.
    QString run()
    {
        // Starts just past the first '{'. The outermost GroupState stands for that group, so its
        // closing '}' empties the stack and ends the loop.
        m_pos = m_in.indexOf('{') + 1;
        m_groups.push_back(GroupState{});
        // The limit is checked only between input bytes, so m_utf8Size may pass it by the last run
        // appended.
        while (m_pos < m_in.size() && m_utf8Size < m_limit && !m_groups.empty()) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                flushBytes();
                m_groups.push_back(m_groups.back());
                // For example, the 513th stacked entry, counting the document's own group, is the
                // first one hidden for depth.
                if (m_groups.size() > kMaxDepth) m_groups.back().hidden = m_groups.back().tooDeep = true;
                break;
            case '}':
                flushBytes();
                m_groups.pop_back();
                break;
            case '\\': controlSequence(); break;
            case '\r':
            case '\n': break;
            default: textByte(quint8(c));
            }
        }
        // flushBytes reads the innermost group and so needs a non-empty stack. When the first
        // group has closed, its '}' already flushed.
        if (!m_groups.empty()) flushBytes();
        return m_out;
    }

    bool leftOutDeepText() const { return m_leftOutDeepText; }

  private:
    GroupState& group() { return m_groups.back(); }

    // Whether text here is left out, noting text lost to the depth limit.
    bool isHidden()
    {
        if (group().tooDeep) m_leftOutDeepText = true;
        return group().hidden;
    }

    void append(QStringView text)
    {
        flushBytes();
        if (isHidden()) return;
        if (m_pendingSkip > 0) { // characters that stand in for the last \u
            --m_pendingSkip;
            return;
        }
        m_out += text;
        // Counts UTF-8 bytes per UTF-16 unit. Each half of a surrogate pair counts 2, giving the
        // pair's 4 bytes.
        for (QChar ch : text)
            m_utf8Size += ch.unicode() < 0x80 ? 1 : (ch.unicode() < 0x800 || ch.isSurrogate() ? 2 : 3);
    }

    void textByte(quint8 byte)
    {
        if (isHidden()) return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        // ASCII goes straight out only when no 8-bit run is pending. Otherwise it joins the run
        // and is decoded with it, which a double-byte code page needs for trail bytes below 0x80.
        if (byte < 0x80 && m_bytes.isEmpty()) {
            const char16_t ch = byte;
            append(QStringView(&ch, 1));
            return;
        }
        m_bytes.append(char(byte));
    }

    // Bytes from \'hh escapes and 8-bit text, decoded in the document's code page.
    void flushBytes()
    {
        if (m_bytes.isEmpty()) return;
        const QByteArray bytes = std::exchange(m_bytes, {});
        // Bytes collected before the group became hidden, for example by a following \*, are
        // dropped with it.
        if (group().hidden) return;
        QString text;
        if (QStringDecoder* decoder = codePageDecoder()) text = decoder->decode(bytes);
        // With no decoder, text is still null and each byte is mapped as Windows-1252: 0x80-0x9F
        // through the table, every other byte to the same code point.
        if (text.isNull()) {
            for (char b : bytes) {
                const quint8 u = quint8(b);
                text += QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u));
            }
        }
        m_out += text;
        m_utf8Size += text.toUtf8().size();
    }

    // The decoder of the document's code page, built once per code page:
    // building one costs far more than decoding a short run of bytes.
    // Nothing for Windows-1252 and for code pages without a decoder.
    QStringDecoder* codePageDecoder()
    {
        // m_codePage starts at 1252, and \ansicpg replaces it. A zero or negative parameter also
        // takes the built-in mapping.
        if (m_codePage == 1252 || m_codePage <= 0) return nullptr;
        if (m_decoderCodePage != m_codePage) {
            m_decoderCodePage = m_codePage;
            // Stateless: a run cut short ends in U+FFFD instead of joining the next one.
            m_decoder = QStringDecoder(QByteArray("windows-" + QByteArray::number(m_codePage)).constData(),
                                       QStringDecoder::Flag::Stateless);
        }
        // An unknown name gives an invalid decoder. m_decoderCodePage keeps it from being rebuilt,
        // and flushBytes falls back to the built-in mapping.
        return m_decoder.isValid() ? &m_decoder : nullptr;
    }

    void controlSequence()
    {
        if (m_pos >= m_in.size()) return;
        const char c = m_in[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        // Words stop at 32 letters. Any letters after that are read back as plain text.
        while (m_pos < m_in.size() && isLetter(m_in[m_pos]) && m_pos - start < 32)
            ++m_pos;
        const QByteArrayView word(m_in.constData() + start, m_pos - start);
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        const qsizetype digitsStart = m_pos;
        while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9' && m_pos - digitsStart < 10) {
            parameter = parameter * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        hasParameter = m_pos > digitsStart;
        if (negative) parameter = -parameter;
        // One space ends a word and is not text. A second space is text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos; // the delimiter belongs to the word
        controlWord(word, hasParameter, parameter);
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\': append(u"\\"); break;
        case '{': append(u"{"); break;
        case '}': append(u"}"); break;
        case '~': append(u"\u00A0"); break;
        case '_': append(u"\u2011"); break;
        case '-': break; // optional hyphen
        case '\r':
        case '\n': append(u"\n"); break;
        case '*': group().hidden = true; break; // an ignorable destination we do not know
        case '\'': {
            // A \' with fewer than two bytes left is dropped. Invalid hex digits are consumed but
            // produce nothing.
            if (m_pos + 2 > m_in.size()) return;
            bool ok = false;
            const int value = QByteArray(m_in.constData() + m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (ok) textByte(quint8(value));
            break;
        }
        default: break;
        }
    }

    void controlWord(QByteArrayView word, bool hasParameter, long long parameter)
    {
        if (word == "par" || word == "line" || word == "row" || word == "page" || word == "sect") {
            append(u"\n");
        } else if (word == "tab" || word == "cell") {
            append(u"\t");
        } else if (word == "u" && hasParameter) {
            char16_t unit = char16_t(parameter < 0 ? parameter + 65536 : parameter);
            append(QStringView(&unit, 1));
            m_pendingSkip = group().unicodeSkip;
        } else if (word == "uc" && hasParameter) {
            group().unicodeSkip = int(std::clamp(parameter, 0LL, 8LL));
        } else if (word == "bin" && hasParameter) {
            // Raw binary data (pictures); its bytes are not RTF.
            m_pos = std::min(m_in.size(), m_pos + qsizetype(std::max(0LL, parameter)));
        } else if (word == "ansicpg" && hasParameter) {
            flushBytes(); // bytes before the change are in the old code page
            m_codePage = int(parameter);
        } else if (word == "emdash") {
            append(u"\u2014");
        } else if (word == "endash") {
            append(u"\u2013");
        } else if (word == "bullet") {
            append(u"\u2022");
        } else if (word == "lquote") {
            append(u"\u2018");
        } else if (word == "rquote") {
            append(u"\u2019");
        } else if (word == "ldblquote") {
            append(u"\u201C");
        } else if (word == "rdblquote") {
            append(u"\u201D");
        } else if (isHiddenDestination(word)) {
            group().hidden = true;
        }
    }

    // Borrowed: the byte array must outlive the Reader.
    const QByteArray& m_in;
    qsizetype m_pos = 0;
    qsizetype m_limit;
    qsizetype m_utf8Size = 0;
    std::vector<GroupState> m_groups;
    QString m_out;
    QByteArray m_bytes;
    int m_codePage = 1252;
    int m_decoderCodePage = 0;
    QStringDecoder m_decoder;
    int m_pendingSkip = 0;
    bool m_leftOutDeepText = false;
};

} // namespace

// Only data whose trimmed start is "{\rtf" is read. Anything else gives nothing, with
// nestedTooDeep left false.
std::optional<QString> plainText(const QByteArray& rtf, qsizetype maxUtf8Bytes, bool* nestedTooDeep)
{
    if (nestedTooDeep) *nestedTooDeep = false;
    if (!QByteArrayView(rtf).trimmed().startsWith("{\\rtf")) return std::nullopt;
    Reader reader(rtf, maxUtf8Bytes);
    QString text = reader.run();
    if (nestedTooDeep) *nestedTooDeep = reader.leftOutDeepText();
    return text;
}

} // namespace RtfText
