// The parsers of the cue list imports: edit decision lists, the two plain-text timecode list
// layouts and the XML list, each into a scratch list with its summary.
#include "display/cues/cue_import.h"

#include "display/cues/code_page.h"
#include "tcode/tc_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kMaxImportBytes = 16u << 20;
constexpr std::size_t kCommentCapacity = 255;
constexpr const char* kSeparator = "  -//-  ";
constexpr const char* kZeroTimecode = "00:00:00:00";

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// ":" and the drop-frame notations ";" and ".".
bool isTcSeparator(char c) {
    return qy::tcode::isSeparator(c);
}

// Without leading and trailing spaces and control characters.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The lines of a text: each ends at CR, LF or CR LF.
std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// A whole field that is a timecode token: digits and separators, with a ":" or ";" or written
// all in "." (four fields).
bool isTimecodeField(std::string_view f) {
    while (!f.empty() && isTcSeparator(f.back()))
        f.remove_suffix(1);
    if (f.size() < 5 || !isDigit(f.front()))
        return false;
    bool colon = false;
    int separators = 0;
    for (char c : f) {
        if (!isDigit(c) && !isTcSeparator(c))
            return false;
        colon = colon || c == ':' || c == ';';
        separators += isTcSeparator(c) ? 1 : 0;
    }
    return colon || separators == 3;
}

// Where the timecode token of a line stands, from its first character to the one after it: it
// starts at most two characters before the line's first ":" (or ";" when there is no ":") and
// runs over digits and separators, at least 5 characters from a digit. Nothing when the line has
// no token.
std::optional<std::pair<std::size_t, std::size_t>> tokenAt(std::string_view line) {
    std::size_t p = line.find(':');
    if (p == std::string_view::npos)
        p = line.find(';');
    if (p == std::string_view::npos || p == 0)
        return std::nullopt;
    const std::size_t s = p >= 2 ? p - 2 : 0;
    std::size_t e = s;
    while (e < line.size() && (isDigit(line[e]) || isTcSeparator(line[e])))
        ++e;
    while (e > s && isTcSeparator(line[e - 1]))
        --e;
    if (e - s < 5 || !isDigit(line[s]))
        return std::nullopt;
    return std::pair{s, e};
}

// The fields of a line, separated by blanks or tabs.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A key of an XML dict with the value that follows it, cut at 255 characters.
struct TXmlPair {
    std::string key, value;
    bool cut = false; // the value was longer
};

class TCueImport {
public:
    explicit TCueImport(std::string fileName) : fileName_(std::move(fileName)) {
        // Records 0 to 2048, and one beyond that takes the events past the list's end.
        cues_.resize(kMaxCues + 2);
        cut_.assign(kMaxCues + 2, false);
    }

    TCueImportResult run(TCueImportKind kind, std::string_view raw);

private:
    bool overflowing() const { return ImportIndex > kMaxCues; }
    CueRecord& record() { return cues_[std::min<std::size_t>(ImportIndex, kMaxCues + 1)]; }
    // A new event in the next record; past the list's end it goes to the record beyond.
    CueRecord& newEvent();
    std::string previousName() const;

    std::optional<std::string> complete(std::string token);
    std::optional<std::string> gettctoken(std::string& line);
    // The record's comment := text, cut at 255; alreadyCut: the text was cut before it came.
    void setComment(CueRecord& cue, std::string_view text, bool alreadyCut = false);
    void appendcomment(std::string_view text);
    void commentLine(std::string_view line);

    void parseedlline(std::string_view line);
    void parsetext1(std::string line);
    void parsetext2(std::string line);
    bool importxml(std::string_view text, std::string& error);
    void parsexmldict(const std::vector<TXmlPair>& pairs);

    std::string fileName_;
    std::vector<CueRecord> cues_;
    std::vector<bool> cut_;
    std::size_t ImportIndex = 1;
    std::string LastTimecodeToken = kZeroTimecode;
    bool AwaitingIn = true;
    TCueImportSummary summary_;
};

CueRecord& TCueImport::newEvent() {
    ++ImportIndex;
    if (overflowing()) {
        ImportIndex = kMaxCues + 1;
        cues_[ImportIndex] = CueRecord{};
        ++summary_.leftOut;
    } else {
        ++summary_.cues;
    }
    return record();
}

// The decimal name of the record before the one being filled, plus 1.
std::string TCueImport::previousName() const {
    const std::string prev = cues_[std::min<std::size_t>(ImportIndex, kMaxCues + 1) - 1].name.get();
    long long n = 0;
    const auto [end, ec] = std::from_chars(prev.data(), prev.data() + prev.size(), n);
    if (prev.empty() || ec != std::errc{} || end != prev.data() + prev.size() || n < 0)
        n = 0;
    return std::to_string(n + 1);
}

// A short token stands for the trailing fields of a timecode: the first fields come from the
// last token of this import (or zero). Separators are written as ":".
std::optional<std::string> TCueImport::complete(std::string token) {
    while (!token.empty() && isTcSeparator(token.back()))
        token.pop_back();
    if (token.size() < 5)
        return std::nullopt;
    std::replace_if(token.begin(), token.end(), isTcSeparator, ':');
    if (token.size() < 11)
        token = LastTimecodeToken.substr(0, 11 - token.size()) + token;
    LastTimecodeToken = token;
    return token;
}

// The timecode token of a line (tokenAt), completed and cut out of the line.
std::optional<std::string> TCueImport::gettctoken(std::string& line) {
    const auto at = tokenAt(line);
    if (!at)
        return std::nullopt;
    const auto [s, e] = *at;
    auto token = complete(line.substr(s, e - s));
    if (token)
        line = line.substr(0, s) + line.substr(e);
    return token;
}

void TCueImport::setComment(CueRecord& cue, std::string_view text, bool alreadyCut) {
    if (!overflowing())
        cut_[ImportIndex] = alreadyCut || text.size() > kCommentCapacity;
    cue.comment.set(text);
}

void TCueImport::appendcomment(std::string_view text) {
    if (text.empty())
        return;
    CueRecord& cue = record();
    const std::string old = cue.comment.get();
    setComment(cue, old.empty() ? std::string(text) : old + kSeparator + std::string(text));
}

// A whole line kept as a comment of the record being filled.
void TCueImport::commentLine(std::string_view line) {
    appendcomment(line);
    if (overflowing())
        ++summary_.linesLeftOut;
    else
        ++summary_.comments;
}

// An event line starts with a digit and holds a timecode (a token, or a time written all in
// "."): number, reel, track, transition (a key "K B" or "K O" in two fields), an optional
// duration, then source In, source Out, record In and record Out, each stored as written. The
// times start at the first field after the number that holds a ":" or ";" or is a time written
// all in "."; a line that ends early leaves the last of them empty, and what follows the record
// Out is the event's comment. Any other line is a comment of the record being filled.
void TCueImport::parseedlline(std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    const bool holdsTimecode = tokenAt(line) || std::ranges::any_of(f, isTimecodeField);
    if (!isDigit(line.front()) || !holdsTimecode) {
        commentLine(line);
        return;
    }
    const auto isTime = [](std::string_view field) {
        return field.find_first_of(":;") != std::string_view::npos || isTimecodeField(field);
    };
    std::size_t first = 1;
    while (first < f.size() && !isTime(f[first]))
        ++first;
    CueRecord& cue = newEvent();
    cue.name.set(f[0]);
    if (first > 1)
        cue.reel.set(f[1]);
    if (first > 2)
        cue.track.set(f[2]);
    // The transition and duration stand between the track and the first time; a line whose
    // times start before the third field has none.
    std::size_t i = std::min<std::size_t>(3, first);
    std::string transition;
    if (i < first) {
        transition = f[i++];
        if (transition == "K" && i < first && (f[i] == "B" || f[i] == "O"))
            transition += " " + std::string(f[i++]);
    }
    // A transition written in more fields than these keeps them all.
    while (first - i > 1)
        transition += " " + std::string(f[i++]);
    cue.transition.set(transition);
    if (i < first)
        cue.duration.set(f[i]);
    TCueText<11>* const targets[] = {&cue.sourceIn, &cue.sourceOut, &cue.in, &cue.out};
    std::size_t k = first;
    for (TCueText<11>* target : targets)
        if (k < f.size())
            target->set(f[k++]);
    std::string rest;
    for (; k < f.size(); ++k)
        rest += (rest.empty() ? "" : " ") + std::string(f[k]);
    appendcomment(rest);
}

void TCueImport::parsetext1(std::string line) {
    std::string spaced;
    for (char c : line)
        spaced += c == '\t' ? std::string("  ") : std::string(1, c);
    line = std::move(spaced);
    auto in = gettctoken(line);
    if (!in) {
        commentLine(line);
        return;
    }
    CueRecord& cue = newEvent();
    cue.out.set(kZeroTimecode);
    cue.in.set(*in);
    cue.name.set(previousName());
    if (line.find(':') != std::string::npos || line.find(';') != std::string::npos)
        if (auto out = gettctoken(line))
            cue.out.set(*out);
    setComment(cue, line);
}

void TCueImport::parsetext2(std::string line) {
    const bool wholeLine = !AwaitingIn;
    if (AwaitingIn) {
        auto in = gettctoken(line);
        if (!in) {
            commentLine(line);
            return;
        }
        AwaitingIn = false;
        // The cue fills the record that comment lines before it went into.
        if (overflowing()) {
            ++summary_.leftOut;
            cues_[ImportIndex] = CueRecord{};
        } else {
            ++summary_.cues;
        }
        const std::string name = previousName();
        record().in.set(*in);
        record().name.set(name);
    }
    auto out = gettctoken(line);
    if (!out) {
        if (wholeLine)
            commentLine(line);
        else
            appendcomment(line);
        return;
    }
    record().out.set(*out);
    appendcomment(line);
    AwaitingIn = true;
    ImportIndex = std::min<std::size_t>(ImportIndex + 1, kMaxCues + 1);
    if (overflowing())
        cues_[ImportIndex] = CueRecord{};
}

// ---- XML

// A control character named for the operator: its code and its key ("0x07 (Ctrl-G)").
std::string controlName(char32_t c) {
    char hex[12];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
    const std::string name = c == 0      ? "NUL"
                             : c == 0x1B ? "Esc"
                             : c == 0x7F ? "Del"
                             : c < 0x20  ? "Ctrl-" + std::string(1, static_cast<char>('@' + c))
                                         : "control";
    return std::string(hex) + " (" + name + ")";
}

// The kind of list an import reads, for its messages.
const char* kindName(TCueImportKind kind) {
    switch (kind) {
    case TCueImportKind::Edl:
        return "an EDL";
    case TCueImportKind::Text1:
        return "a Text-1 list";
    case TCueImportKind::Text2:
        return "a Text-2 list";
    case TCueImportKind::Xml:
        break;
    }
    return "an XML list";
}

// A line break, tab or form feed: kept in a value as a space.
bool isSpacingByte(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// The same among characters, with the next-line control.
bool isSpacing(char32_t c) {
    return c == 0x85 || (c < 0x80 && isSpacingByte(static_cast<char>(c)));
}
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A character reference whose character no cue text may hold.
struct TBadReference {
    std::size_t at = 0; // offset of its "&"
    char32_t code = 0;
};

// Text with its character references and the five named entities decoded into the code page; a
// reference to a line break or tab gives a space. Nothing (and the first bad reference in bad)
// when a reference names another control character.
std::optional<std::string> decodeEntities(std::string_view s, TBadReference& bad) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        // A reference ends within 12 characters: the search looks no further, so a text of
        // many '&' without ';' costs time in its length only.
        const std::size_t semi = s.substr(i, 13).find(';');
        if (semi == std::string_view::npos) {
            out += s[i];
            continue;
        }
        const std::string_view name = s.substr(i + 1, semi - 1);
        static constexpr std::pair<std::string_view, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto& [n, c] : named)
            if (name == n) {
                out += c;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (!digits.empty() && ec == std::errc{} && end == digits.data() + digits.size()) {
                if (isSpacing(code)) {
                    out += ' ';
                } else if (isControl(code)) {
                    bad = {i, code};
                    return std::nullopt;
                } else {
                    out += UnicodeToCodePage(code);
                }
                done = true;
            }
        }
        if (!done) {
            out += s[i];
            continue;
        }
        i += semi;
    }
    return out;
}

// The line (from 1) of the character at an offset of a text.
std::size_t lineAt(std::string_view text, std::size_t offset) {
    return textLines(text.substr(0, offset + 1)).size();
}

// A small reader of the elements of a property-list style file.
class TXmlReader {
public:
    explicit TXmlReader(std::string_view text) : s_(text) {}

    struct Element {
        std::string name;
        bool container = false; // holds elements of its own (dict, array)
        std::string text;       // a leaf's decoded text
    };

    bool atEnd() {
        skipMisc();
        return pos_ >= s_.size();
    }
    // Moves past the first "<array>"; false when there is none.
    bool enterArray() {
        const std::size_t at = s_.find("<array>");
        if (at == std::string_view::npos)
            return false;
        pos_ = at + 7;
        return true;
    }
    // At a closing tag of that name (consumed when so).
    bool closing(std::string_view name) {
        skipMisc();
        const std::string tag = "</" + std::string(name) + ">";
        if (s_.substr(pos_).starts_with(tag)) {
            pos_ += tag.size();
            return true;
        }
        return false;
    }
    // The name of the next element without consuming it; empty when none stands next.
    std::string peekName() {
        skipMisc();
        if (pos_ >= s_.size() || s_[pos_] != '<' || pos_ + 1 >= s_.size() || s_[pos_ + 1] == '/')
            return {};
        std::size_t e = pos_ + 1;
        while (e < s_.size() && !isBlank(s_[e]) && s_[e] != '>' && s_[e] != '/')
            ++e;
        return std::string(s_.substr(pos_ + 1, e - pos_ - 1));
    }
    // Consumes an opening tag; false at a self-closing one (the element is then empty).
    bool open(bool& ok) {
        const std::size_t close = s_.find('>', pos_);
        if (close == std::string_view::npos) {
            ok = false;
            return false;
        }
        const bool selfClosing = s_[close - 1] == '/';
        pos_ = close + 1;
        return !selfClosing;
    }
    // Reads a whole element; false when the file ends inside it.
    bool element(Element& out) {
        out = {};
        out.name = peekName();
        bool ok = true;
        if (!open(ok))
            return ok;
        out.container = out.name == "dict" || out.name == "array";
        std::string raw;
        int depth = 1;
        const std::string openTag = "<" + out.name;
        const std::string closeTag = "</" + out.name + ">";
        while (pos_ < s_.size()) {
            const std::size_t lt = s_.find('<', pos_);
            if (lt == std::string_view::npos)
                return false;
            TBadReference bad;
            const auto text = decodeEntities(s_.substr(pos_, lt - pos_), bad);
            if (!text) {
                badReference_ = {pos_ + bad.at, bad.code};
                return false;
            }
            raw += *text;
            pos_ = lt;
            const std::string_view rest = s_.substr(pos_);
            if (rest.starts_with("<![CDATA[")) {
                const std::size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos)
                    return false;
                raw += s_.substr(pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
            } else if (rest.starts_with("<!--")) {
                const std::size_t end = s_.find("-->", pos_);
                if (end == std::string_view::npos)
                    return false;
                pos_ = end + 3;
            } else if (rest.starts_with(closeTag)) {
                pos_ += closeTag.size();
                if (out.container && --depth > 0)
                    continue;
                // Line breaks and tabs written as they are become spaces too.
                if (!out.container)
                    out.text = std::move(raw);
                std::replace_if(out.text.begin(), out.text.end(), isSpacingByte, ' ');
                return true;
            } else if (!out.container) {
                // A value's text runs to its closing tag: a "<" in it is text.
                raw += '<';
                ++pos_;
            } else {
                const std::size_t gt = s_.find('>', pos_);
                if (gt == std::string_view::npos)
                    return false;
                const std::string_view tag = s_.substr(pos_, gt - pos_ + 1);
                if (tag.starts_with(openTag) &&
                    (tag.size() > openTag.size() &&
                     (tag[openTag.size()] == '>' || isBlank(tag[openTag.size()]))) &&
                    tag[tag.size() - 2] != '/')
                    ++depth;
                pos_ = gt + 1;
            }
        }
        return false;
    }

    // Why element() failed, when a character reference named a control character.
    std::optional<TBadReference> BadReference() const { return badReference_; }

private:
    // Blanks, text between elements, comments and declarations.
    void skipMisc() {
        for (;;) {
            while (pos_ < s_.size() && s_[pos_] != '<')
                ++pos_;
            const std::string_view rest = s_.substr(pos_);
            std::string_view end;
            if (rest.starts_with("<!--"))
                end = "-->";
            else if (rest.starts_with("<?"))
                end = "?>";
            else if (rest.starts_with("<!"))
                end = ">";
            else
                return;
            const std::size_t at = s_.find(end, pos_ + 2);
            pos_ = at == std::string_view::npos ? s_.size() : at + end.size();
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::optional<TBadReference> badReference_;
};

void TCueImport::parsexmldict(const std::vector<TXmlPair>& pairs) {
    CueRecord& cue = newEvent();
    cue.name.set(std::to_string(ImportIndex));
    for (const auto& [key, value, cut] : pairs) {
        if (key == "actor") {
            cue.actor.set(value);
        } else if (key == "character") {
            cue.character.set(value);
        } else if (key == "clip name") {
            cue.name.set(value.size() < 5 ? value : value.substr(value.size() - 4));
        } else if (key == "dialog") {
            setComment(cue, value, cut);
        } else if (key == "in time") {
            cue.in.set(value);
        } else if (key == "out time") {
            cue.out.set(value);
        } else if (key == "notes") {
            setComment(cue, cue.comment.get() + "-//-" + value, cut);
        }
    }
}

bool TCueImport::importxml(std::string_view text, std::string& error) {
    TXmlReader xml(text);
    // Why the reader stopped: a character reference to a control character, or the file's end.
    const auto failed = [&] {
        if (const auto bad = xml.BadReference())
            error = fileName_ + " cannot be imported as " + kindName(TCueImportKind::Xml) +
                    ": line " + std::to_string(lineAt(text, bad->at)) +
                    " holds a character reference to the control character " +
                    controlName(bad->code) + ".";
        else
            error = fileName_ + " is not a complete XML cue list.";
        return false;
    };
    if (!xml.enterArray()) {
        error = fileName_ + " holds no list of cues (no <array>).";
        return false;
    }
    --ImportIndex; // each dict takes the next record, the first record 1
    while (!xml.atEnd() && !xml.closing("array")) {
        TXmlReader::Element e;
        if (xml.peekName() != "dict") {
            if (xml.peekName().empty() || !xml.element(e))
                return failed();
            continue;
        }
        bool ok = true;
        std::vector<TXmlPair> pairs;
        if (xml.open(ok)) {
            std::optional<std::string> key;
            while (!xml.closing("dict")) {
                if (xml.atEnd() || xml.peekName().empty() || !xml.element(e))
                    return failed();
                if (e.name == "key") {
                    key = lower(trim(e.text));
                    continue;
                }
                // A key takes the value element right after it; a container gives no text.
                if (key && !e.container) {
                    const std::string_view value = trim(e.text);
                    pairs.push_back({*key, std::string(value.substr(0, kCommentCapacity)),
                                     value.size() > kCommentCapacity});
                }
                key.reset();
            }
        } else if (!ok) {
            return failed();
        }
        parsexmldict(pairs);
    }
    ++ImportIndex; // the record after the last cue ends the list, empty
    if (ImportIndex > kMaxCues + 1)
        ImportIndex = kMaxCues + 1;
    return true;
}

// A list ends at its first Ctrl-Z: what follows (padding of older systems, NUL sectors, anything)
// is not read.
std::string_view withoutEndOfFile(std::string_view raw) {
    return raw.substr(0, raw.find('\x1A'));
}

// A list holds printable characters, tab, line ends and form feed; the first other control byte
// found, with its offset, or nothing.
std::optional<std::string> firstControlByte(std::string_view raw) {
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const auto c = static_cast<unsigned char>(raw[at]);
        if ((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\r' || c == '\n' || c == '\f')
            continue;
        return controlName(c) + " at offset " + std::to_string(at);
    }
    return std::nullopt;
}

TCueImportResult TCueImport::run(TCueImportKind kind, std::string_view raw) {
    TCueImportResult result;
    raw = withoutEndOfFile(raw);
    if (const auto control = firstControlByte(raw)) {
        result.error = fileName_ + " cannot be imported as " + kindName(kind) +
                       ": it holds the control byte " + *control + ".";
        return result;
    }
    const std::string text = ToCodePage(raw);
    if (kind == TCueImportKind::Xml) {
        if (!importxml(text, result.error))
            return result;
    } else {
        for (std::string_view line : textLines(text)) {
            line = trim(line);
            if (line.empty())
                continue;
            if (kind == TCueImportKind::Edl) {
                parseedlline(line);
                continue;
            }
            if (line.starts_with("-----"))
                continue;
            if (kind == TCueImportKind::Text1)
                parsetext1(std::string(line));
            else
                parsetext2(std::string(line));
        }
    }
    const std::size_t count = std::min<std::size_t>(ImportIndex, kMaxCues);
    result.cues.assign(cues_.begin() + 1, cues_.begin() + 1 + static_cast<std::ptrdiff_t>(count));
    summary_.commentsCut = static_cast<int>(
        std::count(cut_.begin() + 1, cut_.begin() + 1 + static_cast<std::ptrdiff_t>(count), true));
    result.summary = summary_;
    return result;
}

} // namespace

TCueImportResult ImportCues(TCueImportKind kind, std::string_view text,
                            const std::string& fileName) {
    return TCueImport(fileName).run(kind, text);
}

TCueImportResult ImportCueFile(TCueImportKind kind, const std::string& path) {
    TCueImportResult refused;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        refused.error = path + " cannot be read.";
        return refused;
    }
    if (size > kMaxImportBytes) {
        refused.error = path + " is too large for a cue list (" + std::to_string(size) + " bytes).";
        return refused;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in.read(text.data(), static_cast<std::streamsize>(size)) ||
        in.peek() != std::ifstream::traits_type::eof()) {
        refused.error = path + " cannot be read.";
        return refused;
    }
    return ImportCues(kind, text, path);
}

std::optional<TCueImportKind> CueImportKindNamed(std::string_view word) {
    if (word == "edl")
        return TCueImportKind::Edl;
    if (word == "text1")
        return TCueImportKind::Text1;
    if (word == "text2")
        return TCueImportKind::Text2;
    if (word == "xml")
        return TCueImportKind::Xml;
    return std::nullopt;
}

std::string ImportSummary(const TCueImportSummary& s) {
    const auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text =
        count(s.cues, "event became a cue", "events became cues") + ", " +
        count(s.comments, "line was kept as a comment", "lines were kept as comments") + ", " +
        count(s.commentsCut, "comment was cut at 255 characters",
              "comments were cut at 255 characters") +
        ", " + count(s.leftOut, "event was left out", "events were left out");
    if (s.leftOut > 0)
        text += " (a list holds at most " + std::to_string(kMaxCues) + " cues)";
    if (s.linesLeftOut > 0)
        text += " with " + count(s.linesLeftOut, "comment line", "comment lines");
    return text + ".";
}
