// cueimport edl|text1|text2|xml INPUT OUTPUT.qyl
// Imports INPUT as the display program does, writes the cue list file and prints the summary.
// Exit status 0 when the list was written; 1 with a message when the input is refused, the
// output is the input file itself (under any name), a FIFO, device or folder, or cannot be
// written; 2 for a wrong command line. An OUTPUT that is a symbolic link writes the file it
// names (made when missing), and the link stays.
#include "display/cues/cue_import.h"
#include "display/cues/cue_list_file.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The file that OUTPUT names, through any links; nothing, after a message, when it is not a
// regular file or the links cannot be followed.
std::optional<fs::path> outputFile(const fs::path& output) {
    fs::path file = output;
    std::error_code ec;
    for (int links = 0; fs::is_symlink(fs::symlink_status(file, ec)); ++links) {
        const fs::path next = fs::read_symlink(file, ec);
        if (ec || links == 40) {
            std::cerr << "cueimport: the link " << output.string() << " cannot be followed"
                      << (ec ? " (" + ec.message() + ")" : std::string()) << ".\n";
            return std::nullopt;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    const fs::file_type type = fs::status(file, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::regular)
        return file;
    const char* kind = type == fs::file_type::fifo        ? "a FIFO, "
                       : type == fs::file_type::directory ? "a folder, "
                       : type == fs::file_type::block || type == fs::file_type::character
                           ? "a device, "
                           : "";
    std::cerr << "cueimport: " << file.string() << " is " << kind
              << "not a regular file; nothing was written.\n";
    return std::nullopt;
}

} // namespace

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
    const std::optional<fs::path> output = outputFile(argv[3]);
    if (!output)
        return 1;
    if (const std::string error = WriteCueListFile(output->string(), result.cues); !error.empty()) {
        std::cerr << "cueimport: " << error << "\n";
        return 1;
    }
    std::cout << argv[2] << ": " << ImportSummary(result.summary) << "\n"
              << result.cues.size() << " rows written to " << argv[3] << "\n";
    return 0;
}
