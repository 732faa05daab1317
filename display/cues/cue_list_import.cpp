// The cue list's import commands: a foreign list replaces the list only when its import
// succeeded, and the operator is told what became of every line.
#include "display/cues/cue_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// Every refusal returns before the first member changes, so a failed import leaves the list, its
// name and the caption as they were. A missing file returns false without a message. Unsaved
// changes are not asked about here; importCommand does that first.
bool TCueList::ImportCueList(TCueImportKind kind, const std::string& path, bool quiet) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec))
        return false;
    TCueImportResult result = ImportCueFile(kind, path);
    if (!result) {
        message(result.error + " The cue list is unchanged.");
        return false;
    }
    SaveName = fs::path(path).replace_extension(".qyl").string();
    SaveNameFromImport = true;
    // Cues counts from 1, so the first imported cue goes to Cues[1]. The copy has no bound of its
    // own and relies on at most kMaxCues results.
    std::copy(result.cues.begin(), result.cues.end(), Cues.begin() + 1);
    const std::size_t count = result.cues.size();
    // Clears what a longer previous list left behind: after 3 imported cues, from Cues[4] on. A
    // full list has no tail to clear.
    if (count < kMaxCues)
        std::memset(static_cast<void*>(&Cues[count + 1]), 0, (kMaxCues - count) * kCueRecordSize);
    CueCount = static_cast<std::uint16_t>(count);
    Status[4] = std::to_string(CueCount);
    CueListModified = false;
    cuelist2grid();
    Caption = path;
    setLastFile(path);
    LastImport = result.summary;
    const bool lost = result.summary.leftOut > 0 || result.summary.commentsCut > 0;
    if (!quiet || lost)
        message(fs::path(path).filename().string() + ": " + ImportSummary(result.summary));
    return true;
}

void TCueList::importCommand(TCueImportKind kind, const char* folderKey, const char* filter) {
    if (CueListModified && !asksave())
        return;
    if (!ports_.files)
        return;
    const std::string folder = ports_.settings ? ports_.settings->ReadString(folderKey) : "";
    const auto chosen = ports_.files->OpenImportFile(folder, filter);
    std::error_code ec;
    if (!chosen || !fs::exists(*chosen, ec))
        return;
    // Stored before the import runs, so the next dialog starts in this folder even when the file
    // is refused.
    if (ports_.settings)
        ports_.settings->WriteString(folderKey, fs::path(*chosen).parent_path().string());
    ImportCueList(kind, *chosen);
}

void TCueList::Import1Click() {
    importCommand(TCueImportKind::Edl, "edldir", "EDL Files (*.edl *.EDL)");
}

// Layout 2 picks Text2 and any other value Text1; both share one folder setting.
void TCueList::Text11Click(int layout) {
    importCommand(layout == 2 ? TCueImportKind::Text2 : TCueImportKind::Text1, "txtdir",
                  "EDL Files (*.txt *.TXT)");
}

void TCueList::GalleryXML1Click() {
    importCommand(TCueImportKind::Xml, "xmldir", "XML Files (*.xml *.XML)");
}
