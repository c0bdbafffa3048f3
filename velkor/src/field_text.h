#pragma once
// What a text field of the pages holds: only characters that its data file,
// its print and the barcode of the print all carry alike, so that the text
// the operator sees is the text saved, restored and printed.
//
// - Characters of Windows-1251: the print and its barcode are in that code
//   page, and a character it lacks would reach the blank form as '?'.
// - No control character but the tab. The data file (XML) cannot hold the
//   others below U+0020 at all; DEL and the rest show in no field and on no
//   sheet, yet would ride along in the barcode unseen.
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

// `text` as a field of `lines` takes it. `cursor`, when given, is a position
// in `text` and moves back by what is left out before it. Length is not
// looked at.
AdmittedText AdmitFieldText(const QString& text, FieldLines lines, int* cursor = nullptr);

// What the operator is told of the changes AdmitFieldText made, in a
// sentence or two naming every character left out (the first few and how
// many more, when there are many); empty when nothing changed.
QString ChangesSentence(const AdmittedText& admitted);

// Why a text of `length` characters is not taken into a one-line field.
QString TooLongSentence(qsizetype length);

} // namespace velkor
