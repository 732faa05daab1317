// The master display's model values read through the model library's exports.
#include "display/master/master_model_reader.h"

#include "display/cues/code_page.h"
#include "model/QYNModelU.h"

#include <array>

namespace {

// A zero-terminated text from a model getter, read into a buffer with room to spare.
template <typename Getter> std::string text(Getter get) {
    // The buffer starts zeroed, so a getter that writes nothing yields an empty string. The getter
    // receives only the pointer and no size, so it must keep within these 32 bytes.
    std::array<char, 32> buffer{};
    get(buffer.data());
    // A text that fills all 32 bytes is cut to 31 here, which makes the string built from the
    // pointer below end inside the buffer.
    buffer.back() = '\0';
    return buffer.data();
}

} // namespace

// Like the getters below, this asks the model anew and keeps no copy, so two calls can differ if
// the model changes between them.
std::int8_t QYNModelReader::Master() const {
    return getQY_Master();
}
std::int8_t QYNModelReader::SelectedMcn() const {
    return getQY_SelectedMcn();
}
std::int8_t QYNModelReader::MaxMachine() const {
    return getQY_MaxMachine();
}
bool QYNModelReader::McnIsSlow(std::int8_t m) const {
    return getQY_McnIsSlow(m);
}
bool QYNModelReader::McnInLockedPlay(std::int8_t m) const {
    return getQY_McnInLockedPlay(m);
}
std::uint8_t QYNModelReader::McnRecordState(std::int8_t m) const {
    return getQY_McnRecordState(m);
}
// The bytes come in the model's code page and leave as UTF-8.
std::string QYNModelReader::McnIDName(std::int8_t m) const {
    return CodePageToUtf8(text([m](char* b) { getQY_McnIDNamePChar(m, b); }));
}
bool QYNModelReader::SystemLocked() const {
    return getQY_SystemLocked();
}
bool QYNModelReader::SystemIsLocating() const {
    return getQY_SystemIsLocating();
}
bool QYNModelReader::SystemInPlay() const {
    return getQY_SystemInPlay();
}
bool QYNModelReader::SystemInLockedPlay() const {
    return getQY_SystemInLockedPlay();
}
bool QYNModelReader::SystemInRecord() const {
    return getQY_SystemInRecord();
}
// Unlike McnIDName, this hands on the model's bytes without conversion.
std::string QYNModelReader::ErrorText() const {
    return text([](char* b) { getQY_ErrorPChar(b); });
}
std::uint8_t QYNModelReader::RecordBank() const {
    return getQY_RecordBank();
}
std::uint8_t QYNModelReader::LogicalDataSize() const {
    return getQY_LogicalDataSize();
}
