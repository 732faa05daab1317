// Imports of cue lists that other programs wrote: edit decision lists, two plain-text timecode
// list layouts and a property-list style XML list. Each import parses into a scratch list of
// records and knows no widgets; the caller replaces its list only when an import succeeds.
#pragma once
#include "display/cues/cue_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TCueImportKind { Edl, Text1, Text2, Xml };

// What an import made of a file, for the summary the operator sees.
struct TCueImportSummary {
    int cues = 0;         // events that became cues
    int comments = 0;     // lines kept as comments
    int commentsCut = 0;  // comments cut at 255 characters
    int leftOut = 0;      // events past the list's 2048 records
    int linesLeftOut = 0; // comment lines that belonged to events left out
};

struct TCueImportResult {
    std::vector<CueRecord> cues; // the list's records 1 to n
    TCueImportSummary summary;
    std::string error; // empty when the file was imported
    explicit operator bool() const { return error.empty(); }
};

// Imports the text of a file; fileName names it in an error.
TCueImportResult ImportCues(TCueImportKind kind, std::string_view text,
                            const std::string& fileName);
// Reads the file whole and imports it.
TCueImportResult ImportCueFile(TCueImportKind kind, const std::string& path);

// "edl", "text1", "text2" or "xml".
std::optional<TCueImportKind> CueImportKindNamed(std::string_view word);
// The operator's summary of an import.
std::string ImportSummary(const TCueImportSummary& summary);
