// The names of cues in messages: a cue's name, or its row when it has none.
#include "display/cues/cue_naming.h"

#include "display/cues/code_page.h"

// Words cues for messages: NameCues joins the phrases that NameCue gives, and SentenceStart raises
// only a leading ASCII a to z.
std::string NameCue(const TCueRef& cue) {
    if (cue.name.empty())
        return "the cue in row " + std::to_string(cue.row);
    return "cue " + CodePageToUtf8(cue.name);
}

std::string NameCues(const std::vector<TCueRef>& cues) {
    constexpr std::size_t kNamed = 10;
    // Eleven cues are all named, so the tail never reads "and 1 more"; twelve give ten names and
    // "and 2 more".
    const std::size_t named = cues.size() > kNamed + 1 ? kNamed : cues.size();
    std::string text;
    for (std::size_t i = 0; i < named; ++i)
        text += (i == 0 ? "" : i + 1 == cues.size() ? " and " : ", ") + NameCue(cues[i]);
    if (named < cues.size())
        text += " and " + std::to_string(cues.size() - named) + " more";
    return text;
}

std::string SentenceStart(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}
