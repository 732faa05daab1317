// The cue list file (".qyl"): records 1 to CueCount, 439 bytes each, no header, nothing after.
// The codec knows no widgets: it turns records into bytes and checks bytes whole before any of
// them become records.
#pragma once
#include "display/cues/cue_record.h"

#include <span>
#include <string>
#include <vector>

std::vector<std::byte> EncodeCueList(std::span<const CueRecord> cues);

struct TCueListDecode {
    std::vector<CueRecord> cues;
    std::string error; // empty when the bytes are a cue list
    explicit operator bool() const { return error.empty(); }
};

// A cue list only when the size is a whole number of records, at most 2048 of them, and every
// length byte is within its field. The error names the file as shown.
TCueListDecode DecodeCueList(std::span<const std::byte> bytes, const std::string& fileName);

// Reads and checks the file whole.
TCueListDecode ReadCueListFile(const std::string& path);

// Writes the list through the platform's safe replace; the error is empty on success.
std::string WriteCueListFile(const std::string& path, std::span<const CueRecord> cues);
