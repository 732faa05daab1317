// cueimport edl|text1|text2|xml INPUT OUTPUT.qyl
// Imports INPUT as the display program does, writes the cue list file and prints the summary.
// Exit status 0 when the list was written; 1 with a message when the input is refused, the
// output is the input file itself (under any name), a FIFO, device or folder, or cannot be
// written; 2 for a wrong command line. An OUTPUT that is a symbolic link writes the file it
// names (made when missing), and the link stays.
#include "display/cues/cue_import.h"
#include "display/cues/cue_list_file.h"
#include "platform/atomic_file.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const auto kind = argc == 4 ? CueImportKindNamed(argv[1]) : std::nullopt;
    if (!kind) {
        std::cerr << "usage: cueimport edl|text1|text2|xml INPUT OUTPUT.qyl\n";
        return 2;
    }
    // The same file by identity (a link, another spelling): writing would replace the input.
    std::error_code ec;
    if (std::filesystem::equivalent(argv[2], argv[3], ec)) {
        std::cerr << "cueimport: " << argv[3] << " is the input file; nothing was written.\n";
        return 1;
    }
    const TCueImportResult result = ImportCueFile(*kind, argv[2]);
    if (!result) {
        std::cerr << "cueimport: " << result.error << "\n";
        return 1;
    }
    // The file OUTPUT names through its links, refused before anything is written when it is no
    // regular file.
    const qy::platform::ReplaceResult output = qy::platform::saveTarget(argv[3]);
    if (output.step == qy::platform::ReplaceStep::Resolve) {
        std::cerr << "cueimport: the link " << argv[3] << " cannot be followed (" << output.reason()
                  << ").\n";
        return 1;
    }
    if (!output) {
        std::cerr << "cueimport: " << output.reason() << "; nothing was written.\n";
        return 1;
    }
    if (const std::string error = WriteCueListFile(output.target, result.cues); !error.empty()) {
        std::cerr << "cueimport: " << error << "\n";
        return 1;
    }
    std::cout << argv[2] << ": " << ImportSummary(result.summary) << "\n"
              << result.cues.size() << " rows written to " << argv[3] << "\n";
    return 0;
}
