#pragma once
// The words and symbols no text of the program shows may hold: they tell a
// Linux user about a Mac. One table for every test that reads the program's
// texts; log lines are not read, they keep their wording.
#include <QRegularExpression>
#include <QStringList>

namespace LinuxWording {

// The words no text may hold. Example programs are matched in any case, as
// search examples write them in lower case.
struct Forbidden {
    const char* pattern;
    const char* what;
};
inline const Forbidden forbiddenWords[] = {
    {"\u2318", "the Mac's Command key (Linux says Ctrl)"},
    {"\u2325", "the Mac's Option key (Linux says Alt)"},
    {"\u2303", "the Mac's Control key (Linux says Super)"},
    {"\u21E7", "the Mac's Shift symbol (Linux says Shift)"},
    {R"(macOS)", "the Mac's system"},
    {R"(\bMac\b)", "a Mac"},
    {R"(\.app\b)", "an application bundle"},
    {R"(System Settings)", "the Mac's settings application"},
    {R"((?i)\bsafari\b)", "a Mac browser as an example"},
    {R"((?i)\bxcode\b)", "a Mac editor as an example"},
    {R"(\bFinder\b)", "the Mac's file manager"},
    {R"(\bDock\b)", "the Mac's dock"},
    {R"((?i)\bsettings pane\b)", "a pane of the Mac's settings application"},
    {R"(\bHide Kestrova\b)", "hiding an application, which Linux desktops do not do"},
    {R"(\d\s?pt\b)", "the Mac's points (Linux desktops size in px)"},
    {R"((?i)\bfrontmost\b)", "the Mac's front application (Linux says active)"},
    {R"(system's packages)", "the distribution's packages, to a user who may have built it"},
};

// Each text that holds a forbidden word, with the word. Web and mail
// addresses are no words ("https://kestrova.app").
inline QStringList offences(const QStringList& texts)
{
    static const QRegularExpression address(QStringLiteral(R"((https?|mailto):\S+)"));
    QStringList found;
    for (const QString& text : texts) {
        QString words = text;
        words.remove(address);
        for (const Forbidden& word : forbiddenWords) {
            if (QRegularExpression(QString::fromUtf8(word.pattern)).match(words).hasMatch())
                found << QStringLiteral("%1 (%2) in \"%3\"").arg(word.pattern, word.what, text);
        }
    }
    return found;
}

} // namespace LinuxWording
