// How the operator's messages name cues: by their names, and a cue without one by its row.
#pragma once
#include <string>
#include <vector>

// A cue as a message names it: its name (code-page text) and its grid row.
struct TCueRef {
    std::string name;
    int row = 0;
};

// "cue 003"; a cue without a name "the cue in row 3".
std::string NameCue(const TCueRef& cue);
// Cues in a sentence: "cue 003, the cue in row 4 and cue 007"; a long list names its first ten
// and counts the rest ("... and 5 more").
std::string NameCues(const std::vector<TCueRef>& cues);
// A name at the start of a sentence: "Cue 003", "The cue in row 3".
std::string SentenceStart(std::string text);
