// How the accessors reach the block: the mapped block of this process, machine records with
// their range check, and relaxed single-access loads and stores of shared fields (another
// process may write the same field at any moment; each field is read or written in one access).
#pragma once
#include "model/model_layout.h"

#include <atomic>

namespace qy::model {

// Set while the library is loaded (attached in model_section.cpp).
extern ModelBlock* attachedBlock;

inline ModelBlock& block() {
    return *attachedBlock;
}
inline SystemArea& sys() {
    return attachedBlock->System;
}

// Machine m's record, or nullptr when m is outside -1..35.
inline McnRecord* machine(int m) {
    if (m < MinMachine || m > MaxMachineNumber)
        return nullptr;
    return &attachedBlock->Machines[static_cast<std::size_t>(m - MinMachine)];
}

template <class T> T load(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T> void store(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// The setter rule: store only a real change and say whether one happened.
template <class T> bool storeChanged(T& field, T value) {
    if (load(field) == value)
        return false;
    store(field, value);
    return true;
}

inline std::uint8_t flag(bool on) {
    return on ? 1 : 0;
}

// A machine's field through a getter: zero for a machine outside -1..35.
template <class F> auto readMachine(int m, F read) -> decltype(read(*machine(m))) {
    const McnRecord* r = machine(m);
    return r ? read(*r) : decltype(read(*r)){};
}

} // namespace qy::model
