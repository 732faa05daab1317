// Attaches the shared model block when the library is loaded and detaches it when unloaded;
// the process that creates the block starts it.
#include "model/model_access.h"
#include "model/model_start.h"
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
            // The process that creates the block starts it before another can join; one that
            // joins a block another process holds leaves its live state alone.
            section_ = std::make_unique<platform::SharedSection>(
                platform::SharedSection::nameFromEnvironment(SectionName), sizeof(ModelBlock),
                [](std::span<std::byte> bytes) {
                    startCreatedBlock(*reinterpret_cast<ModelBlock*>(bytes.data()));
                });
        } catch (const std::exception& e) {
            // An exception cannot leave a library's initialisation; the process cannot run
            // without the block, so it ends here with the message and the reason.
            std::fprintf(stderr, "Error creating memory mapped file: %s\n", e.what());
            std::fflush(stderr);
            _exit(1);
        }
        attachedBlock = reinterpret_cast<ModelBlock*>(section_->bytes().data());
        blockCreated = section_->first();
    }
    ~ModelAttachment() { attachedBlock = nullptr; }

private:
    std::unique_ptr<platform::SharedSection> section_;
};

ModelAttachment attachment;

} // namespace
} // namespace qy::model
