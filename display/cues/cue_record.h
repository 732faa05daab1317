// The 439-byte cue record, which is also the record of the cue list file, and the one list of
// at most 2048 cues. Every text field is a length byte followed by its capacity of characters;
// a text is stored with everything after it zero, so equal lists give equal files.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t Capacity> struct TCueText {
    std::uint8_t length = 0;
    std::array<char, Capacity> chars{};

    static constexpr std::size_t capacity = Capacity;
    std::string get() const { return std::string(chars.data(), length <= Capacity ? length : 0); }
    // Stores the first Capacity characters; the rest of the field is zeroed.
    void set(std::string_view text) {
        chars.fill(0);
        length = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
        text.copy(chars.data(), length);
    }
    bool fits() const { return length <= Capacity; }
};

struct CueRecord {
    TCueText<2> reserved;
    TCueText<6> name;
    TCueText<4> reel;
    TCueText<11> sourceIn;
    TCueText<11> sourceOut;
    TCueText<11> in;
    TCueText<11> out;
    TCueText<8> track;
    std::array<std::uint8_t, 2> keyboardBytes{};
    TCueText<11> transition;
    TCueText<9> duration;
    char flag = 0;
    char star = 0;
    std::array<std::uint8_t, 7> reserved2{};
    TCueText<64> character;
    TCueText<12> actor;
    TCueText<255> comment;

    // Every length byte within its field's capacity.
    bool fits() const;
};

static_assert(sizeof(CueRecord) == 439);
static_assert(alignof(CueRecord) == 1);
static_assert(offsetof(CueRecord, name) == 3);
static_assert(offsetof(CueRecord, reel) == 10);
static_assert(offsetof(CueRecord, sourceIn) == 15);
static_assert(offsetof(CueRecord, sourceOut) == 27);
static_assert(offsetof(CueRecord, in) == 39);
static_assert(offsetof(CueRecord, out) == 51);
static_assert(offsetof(CueRecord, track) == 63);
static_assert(offsetof(CueRecord, keyboardBytes) == 72);
static_assert(offsetof(CueRecord, transition) == 74);
static_assert(offsetof(CueRecord, duration) == 86);
static_assert(offsetof(CueRecord, flag) == 96);
static_assert(offsetof(CueRecord, star) == 97);
static_assert(offsetof(CueRecord, reserved2) == 98);
static_assert(offsetof(CueRecord, character) == 105);
static_assert(offsetof(CueRecord, actor) == 170);
static_assert(offsetof(CueRecord, comment) == 183);

inline constexpr std::size_t kCueRecordSize = sizeof(CueRecord);
inline constexpr std::uint16_t kMaxCues = 2048;

// Records 1 to CueCount are the list; record 0 is never part of it.
inline std::array<CueRecord, kMaxCues + 1> Cues{};
inline std::uint16_t CueCount = 0;
