// Machine identity names, operator aliases and display labels. A stored name holds at most 6
// characters; a length byte above 6 (as a model file may bring) reads as 6.
#include "model/QYNModelU.h"
#include "model/change_events.h"
#include "model/model_access.h"
#include "model/text_results.h"

#include <string>
#include <string_view>

using namespace qy::model;

namespace {

std::size_t storedLength(const ShortName& name) {
    return std::min<std::size_t>(load(name[0]), NameCapacity);
}

// The stored characters.
std::string storedText(const ShortName& name) {
    std::string text(storedLength(name), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(load(name[i + 1]));
    return text;
}

// The stored name as a zero-terminated text reads it: up to its first zero character.
std::string storedCText(const ShortName& name) {
    std::string text = storedText(name);
    return text.substr(0, text.find('\0'));
}

void storeText(ShortName& name, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), NameCapacity);
    for (std::size_t i = 0; i < n; ++i)
        store(name[i + 1], static_cast<std::uint8_t>(text[i]));
    store(name[0], static_cast<std::uint8_t>(n));
}

// Stores the first 6 characters of a zero-terminated text when it differs from the stored one.
bool setFromCText(int8_t m, ShortName McnRecord::*field, const char* text) {
    McnRecord* r = machine(m);
    if (!r)
        return false;
    const std::string_view given = text ? std::string_view(text) : std::string_view();
    if (given == storedCText(r->*field))
        return false;
    storeText(r->*field, given);
    return true;
}

} // namespace

extern "C" {

bool setQY_McnIDName(int8_t m, const uint8_t* name) {
    McnRecord* r = machine(m);
    if (!r || !name)
        return false;
    // Compared byte by byte, length included; a name longer than 6 is cut when stored and
    // therefore always differs.
    const std::size_t length = name[0];
    bool differs = length > NameCapacity;
    for (std::size_t i = 0; !differs && i <= length; ++i)
        differs = name[i] != load(r->IDName[i]);
    if (!differs)
        return false;
    storeText(r->IDName, {reinterpret_cast<const char*>(name + 1), length});
    raise(*r, McnIdentityFlag);
    return true;
}

void getQY_McnIDName(int8_t m, uint8_t* result) {
    const McnRecord* r = machine(m);
    writeLengthPrefixed(result, r ? storedText(r->IDName) : std::string());
}

bool setQY_McnIDNamePChar(int8_t m, const char* name) {
    return setFromCText(m, &McnRecord::IDName, name);
}

bool setQY_McnAlias(int8_t m, const char* alias) {
    return setFromCText(m, &McnRecord::Alias, alias);
}

void getQY_McnIDNamePChar(int8_t m, char* buffer) {
    const McnRecord* r = machine(m);
    if (!r) {
        writeZeroTerminated(buffer, "");
        return;
    }
    const bool useAlias = storedLength(r->Alias) >= 2;
    writeZeroTerminated(buffer, storedCText(useAlias ? r->Alias : r->IDName));
}

void getQY_C_McnName(int8_t m, uint8_t* result) {
    const McnRecord* r = machine(m);
    if (!r) {
        writeLengthPrefixed(result, "");
        return;
    }
    std::string label = m == -1 ? "Generator" : m == 0 ? "Reader" : std::string(1, char(64 + m));
    writeLengthPrefixed(result, label + ": " + storedText(r->IDName));
}

} // extern "C"
