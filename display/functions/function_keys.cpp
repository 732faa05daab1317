#include "display/functions/function_keys.h"

namespace {
TFunctionKeys standIn;
TFunctionKeys* current = &standIn;
} // namespace

TFunctionKeys& FunctionKeys() {
    return *current;
}

void SetFunctionKeys(TFunctionKeys* keys) {
    current = keys ? keys : &standIn;
}
