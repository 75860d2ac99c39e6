#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Windows-1251 stands for the system's 8-bit code page. Text taken in from outside (a file,
// the clipboard) is held in it until the sentence split converts it to UTF-8.
namespace glossaro::codepage {

// The code page's replacement for a character it lacks, as on a Windows desktop.
inline constexpr char Replacement = '?';

// UTF-8 to Windows-1251: one byte per character; "?" for a character the code page lacks and
// for every byte of a malformed sequence.
std::string fromUtf8(std::string_view utf8);

// Windows-1251 to UTF-8. Every byte has a character, so the conversion cannot fail.
std::string toUtf8(std::string_view bytes);

// True when every byte is below 0x80, where both encodings agree.
bool isAscii(std::string_view bytes);

// True when the bytes form well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Lines end at CR LF, a lone LF or a lone CR. A break at the very end adds no empty line;
// empty lines elsewhere stay.
std::vector<std::string> splitLines(std::string_view text);
// The same lines, handed over one by one as views into text, without a copy of the text.
void forEachLine(std::string_view text, const std::function<void(std::string_view)>& onLine);

} // namespace glossaro::codepage
