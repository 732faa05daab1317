// A named block of shared memory (POSIX shared memory and flock) that lives while any process has
// it attached: the model's shared block.
#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qy::platform {

// A named block of shared memory that lives while at least one process has it attached.
//
// Stands in for a named, paging-file backed section: a POSIX shared-memory object (mode 0600)
// plus a shared flock held by every attached process. Attach and detach are serialised by a
// record lock on the object, so that
//  - a process that attaches while no other holds the object is alone: it zero-fills the object
//    (a leftover of a crashed run is never trusted) and sizes it before anyone can map it;
//  - a detaching process that finds no other holder unlinks the name, so the block is gone
//    after the last process leaves.
// The first holder's start runs on the zero-filled bytes before any other process can map them.
// The object must belong to the calling user. Constructor failures throw std::system_error
// (or std::runtime_error) with the reason.
class SharedSection {
public:
    using Start = std::function<void(std::span<std::byte>)>;
    SharedSection(std::string name, std::size_t size, Start startFirst = {});
    ~SharedSection();
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    std::span<std::byte> bytes() const { return {static_cast<std::byte*>(view_), size_}; }
    const std::string& name() const { return name_; }
    // True when this attach found no other holder and zero-filled the object.
    bool first() const { return first_; }

    // The section name: $QY_SECTION when set and not empty, else defaultName.
    static std::string nameFromEnvironment(std::string_view defaultName);

private:
    bool tryAttach();

    std::string name_;
    std::size_t size_;
    int fd_ = -1;
    void* view_ = nullptr;
    bool first_ = false;
    Start startFirst_;
};

} // namespace qy::platform
