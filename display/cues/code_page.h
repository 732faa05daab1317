// The 8-bit code page of cue texts (records and files): one byte a character. Texts from outside
// (UTF-8 files, XML character references) are brought into it before they are cut, so that a
// cut never splits a character; the window turns the bytes back into characters to show them.
#pragma once
#include <string>
#include <string_view>

// The character of a code-page byte.
char32_t CodePageToUnicode(unsigned char c);
// The code-page byte of a character; '?' for one the code page lacks.
char UnicodeToCodePage(char32_t c);
// A text in UTF-8 (with or without a byte-order mark) in the code page; a text that is not
// UTF-8 is taken as code-page text already and comes back unchanged.
std::string ToCodePage(std::string_view text);
// A code-page text in UTF-8.
std::string CodePageToUtf8(std::string_view text);
