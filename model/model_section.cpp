// Attaches the shared model block when the library is loaded and detaches it when unloaded.
#include "model/model_access.h"
#include "platform/shared_section.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <unistd.h>

namespace qy::model {

ModelBlock* attachedBlock = nullptr;

namespace {

constexpr const char* SectionName = "/SharedVQModel";

class ModelAttachment {
public:
    ModelAttachment() {
        try {
            section_ = std::make_unique<platform::SharedSection>(
                platform::SharedSection::nameFromEnvironment(SectionName), sizeof(ModelBlock));
        } catch (const std::exception& e) {
            // An exception cannot leave a library's initialisation; the process cannot run
            // without the block, so it ends here with the message and the reason.
            std::fprintf(stderr, "Error creating memory mapped file: %s\n", e.what());
            std::fflush(stderr);
            _exit(1);
        }
        attachedBlock = reinterpret_cast<ModelBlock*>(section_->bytes().data());
        // Every attach marks every machine as not communicating until its status arrives.
        for (McnRecord& r : attachedBlock->Machines) {
            store(r.McnChangeCursor, std::uint8_t{1});
            store(r.NoComms, std::uint8_t{1});
        }
    }
    ~ModelAttachment() { attachedBlock = nullptr; }

private:
    std::unique_ptr<platform::SharedSection> section_;
};

ModelAttachment attachment;

} // namespace
} // namespace qy::model
