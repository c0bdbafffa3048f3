#pragma once
// What a text field of the pages holds: only characters that its data file,
// its print and the barcode of the print all carry alike, so that the text
// the operator sees is the text saved, restored and printed.
//
// - Characters of Windows-1251: the print and its barcode are in that code
//   page, and a character it lacks would reach the blank form as '?'.
// - No control character but the tab. The data file (XML) cannot hold the
//   others below U+0020 at all; DEL and the rest show in no field and on no
//   sheet, yet would ride along in the barcode unseen. So would the soft
//   hyphen, the one character of the code page that shows nowhere.
// - Composed (Unicode NFC): a letter given as its base and a combining mark,
//   as some programs copy text, is the code page's one letter, not a base
//   letter and a mark left out. What is canonically the same text needs no
//   word to the operator.
// - Line breaks only in a multi-line field. CR LF, CR, LF and the Unicode
//   line and paragraph separators are each one break; the field gives its
//   breaks as CR LF, the print and the barcode carry them so, and the data
//   file keeps them as LF, the form an XML reader gives back anyway. A
//   one-line field takes each break as one blank.
//
// Every road into a field passes here: the operator's typing, pasting,
// dropping and input method (FieldInputGuard), and text the program sets,
// a restored data file's above all (CMarkedEdit::setText). What the rule
// leaves out or changes is never silent: the operator is told, naming each
// character.

#include <QString>
#include <QStringList>

#include <vector>

namespace velkor {

enum class FieldLines { Single, Multi };

// The most characters a one-line field holds.
inline constexpr int kOneLineMaxLength = 32767;

struct AdmittedText {
    QString text;
    // The characters left out, each once, in the order they came.
    std::vector<char32_t> refused;
    // The line breaks a one-line field took as blanks.
    int breaksToBlanks = 0;

    bool Changed() const { return !refused.empty() || breaksToBlanks > 0; }
};

// `text` as a field of `lines` takes it, in time proportional to its
// length. Length is not looked at. The result may differ from `text` with
// nothing Changed(): composing is no change the operator sees.
AdmittedText AdmitFieldText(const QString& text, FieldLines lines);

// What the operator is told of the changes AdmitFieldText made, in a
// sentence or a few naming every character left out (the first few and how
// many more, when there are many); empty when nothing changed.
QStringList ChangesSentences(const AdmittedText& admitted);

// One replacement that makes a field's text `now` the text `target`: of
// the part [from, to) an input went into, widened only as far as the two
// differ beyond it (a mark the input began with composes with the letter
// before it).
struct TextReplacement {
    qsizetype from = 0;
    qsizetype length = 0;
    QString text;
};
TextReplacement ReplacementOf(const QString& now, qsizetype from, qsizetype to, const QString& target);

// Why a text of `length` characters is not taken into a one-line field.
QString TooLongSentence(qsizetype length);

} // namespace velkor
